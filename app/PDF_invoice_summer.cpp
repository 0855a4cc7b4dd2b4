/*
 * Builds the main window around a batch controller, two report flows and a screening flow, and
 * connects the menus to them. The working folder and summary file are references into one
 * program-wide values object, so a choice made here reaches the controller, the flows and the tool
 * windows that are given that object. Handlers either forward to one of these helpers or open a
 * window and hand it to keep(), which remembers it in a guarded pointer. A one-second timer writes
 * the clock into the status bar and pauses while the user is browsing a menu. The constructor's
 * order matters, because each step uses what earlier ones created.
 */
#include "app/PDF_invoice_summer.h"

#include "app/shared_variables_landuo.h"
#include "app/shell_windows.h"
#include "state/program_values.h"
#include "core/clock.h"
#include "core/data_files.h"
#include "core/dialogs.h"
#include "core/textfile.h"
#include "app/batch/batch_controller.h"
#include "manual_entry/manual_input_invoice.h"
#include "pdf_editor/pdf_merger.h"
#include "classification/accountant_viewing_editor.h"
#include "classification/expense_classified_20240719.h"
#include "classification/screening_flow.h"
#include "settlement/contract_book_paths.h"
#include "settlement/show_fapiao_in_tree_20240408.h"
#include "reconciliation/compare_with_platform_file.h"
#include "query/lookup_general_20250820.h"
#include "query/specify_total_summary_file.h"
#include "settlement/report_flows.h"
#include "resources/resources.h"
#include "workbook/total_summary_format.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>

namespace landuo {

// A reference cannot be rebound, so assigning to this name writes into the program-wide values. It
// is bound during static initialisation, which means program_values() has to work before main()
// starts and before an application object exists.
QString& curr_summary_file_path = state::program_values().curr_summary_file_path;

QString& MainPgm0909::pathandfile = state::program_values().pathandfile;
QString& MainPgm0909::summaryfilename = state::program_values().summaryfilename;

namespace {

// The function-local static is constructed on the first call, so the opener can be set or read
// from any point of start-up without depending on initialisation order.
MainPgm0909::FileOpener& file_opener()
{
    static MainPgm0909::FileOpener opener;
    return opener;
}

const QString kManualPath = QStringLiteral("mylib/岚朵发票管理软件使用说明.pdf");

QString& program_folder()
{
    static QString folder;
    return folder;
}

}  // namespace

void MainPgm0909::set_file_opener(FileOpener opener) { file_opener() = std::move(opener); }

bool MainPgm0909::open_with_associated_application(const QString& path)
{
    // An empty std::function tests false; calling it would throw, so the system's opener is used
    // instead.
    if (file_opener())
        return file_opener()(path);
    // fromLocalFile is needed for plain paths: parsed as an ordinary URL, the drive letter of
    // "C:/a.pdf" would be taken for a scheme, and a "#" in a file name would start a fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void MainPgm0909::set_program_folder(const QString& folder) { program_folder() = folder; }

// The program folder is read on each call, so a later set_program_folder() takes effect at once.
QString MainPgm0909::operation_manual_path() { return find_data_file(kManualPath, program_folder()); }

void MainPgm0909::open_path(const QString& path)
{
    const QFileInfo info(path);
    // Anything that is not an existing folder is treated as a file: "D:/inv/a.pdf" opens "D:/inv".
    // Relative paths are resolved against the current folder, so the shared working folder is
    // stored as an absolute path.
    batch_controller->open_folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

// 5 March 2024, 14:07:09 gives "240305140709". The stamp resolves whole seconds, so two calls
// within the same second return the same text.
QString MainPgm0909::get_time_suffix() { return now().toString(QStringLiteral("yyMMddHHmmss")); }

QString MainPgm0909::clock_text(const QTime& time)
{
    return QStringLiteral("当前时间：") + time.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("  |  软件版本 ") + QString::fromUtf8(software_version) + QStringLiteral("  |  ") +
           QString::fromUtf8(slogan);
}

QString MainPgm0909::dialog_start_folder()
{
    // The shared folder stays empty until a folder or a summary file has been chosen; from then on
    // file dialogs start there.
    if (!pathandfile.isEmpty())
        return pathandfile;
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    return QDir::rootPath();
#endif
}

MainPgm0909::MainPgm0909()
{
    init_resources();
    // Creates the form's widgets. It has to run before their pointers are copied into the batch
    // controls below.
    setupUi(this);
    batch::BatchWidgets batchWidgets {lineEdit_folder, pushButton_selectfolder, pushButton_starttorun,
                                      checkBox_rename, checkBox_merge,          lineEdit_totalqty,
                                      textBrowser};
    // Set apart from the list above; the controller accepts a null pointer here and then treats
    // the option as off.
    batchWidgets.checkBox_two_per_page = checkBox_two_per_page;
    // The controller writes the chosen folder and summary file into the shared values. The
    // callback lets it ask for a summary workbook through this window's dialog and returns false
    // when the user cancels.
    batch_controller = new batch::BatchController(
        batchWidgets,
        {&state::program_values(),
         [this] { return specify_curr_mon_summary_file(QStringLiteral("请选择【发票汇总文件】")); }},
        this);
    setWindowTitle(QStringLiteral("岚朵-发票管理(") + QString::fromUtf8(software_version) +
                   QStringLiteral(")"));
    // Created before the flows, since each of them receives a reference to it.
    report_reporter = shell::make_reporter();
    // The date is passed as a callback instead of a value, so the flow gets whatever the date
    // field shows when it asks, not the date at start-up.
    reimbursement_flow =
        new settlement::ReimbursementFlow(state::program_values(), *report_reporter,
                                          {[this] { return dateEdit->date(); },
                                           [this](const QString& text) { textBrowser->setPlainText(text); },
                                           settlement::template_path(QStringLiteral("std_template_b.docx"))},
                                          this);
    report_flow = new settlement::ClassifiedReportFlow(
        state::program_values(), *report_reporter,
        {[](const QString& title) {
             const QStringList files =
                 dialogs().openFileNames(title, dialog_start_folder(), QStringLiteral("excel文件(*.xlsx)"));
             // An empty string tells the flow that the user cancelled. Only the first file of a
             // multiple selection is used, with forward slashes like the other stored paths.
             return files.isEmpty() ? QString() : QDir::fromNativeSeparators(files.first());
         },
         settlement::template_path(QStringLiteral("std_template_a.docx"))},
        this);
    screening_flow = new classification::ScreeningFlow(
        state::program_values(), *report_reporter,
        [this](const QString& text) { textBrowser->setPlainText(text); }, this);
    show();
    // Must come before slot_functions(), which connects the timer created here; until then the
    // timer pointer is null.
    start_initialization();
    slot_functions();
}

// Defined here because the header only forward-declares Reporter, and destroying the unique_ptr to
// it needs the complete type.
MainPgm0909::~MainPgm0909() = default;

// Sets the starting state of the controls. The constructor calls it once, after the form and the
// helpers exist.
void MainPgm0909::start_initialization()
{
    is_menu_hovered = false;
    // The cumulative workbook stays the same from month to month: the stored
    // one is used when it still is one; otherwise the tools ask when they
    // need it and say why.
    (void)workbook::loadStoredTotalSummaryPath();

    // Renaming and merging are on by default. The controller reads the boxes when a run starts, so
    // later changes by the user count for the next run.
    checkBox_rename->setChecked(true);
    checkBox_merge->setChecked(true);
    // Only placeholder text: whether a folder has been chosen is decided by the shared working
    // folder, never by this field. Opening a folder replaces both placeholders.
    lineEdit_folder->setText(QStringLiteral("待选..."));
    lineEdit_totalqty->setText(QStringLiteral("待定..."));
    dateEdit->setDate(today());

    // The timer runs before its signal is connected, but ticks are delivered by the event loop, so
    // none is lost while the constructor is still at work. The first clock text appears about a
    // second after start-up.
    timer = new QTimer(this);
    timer->setInterval(1000);
    timer->start();

    set_status_tips();

    pushButton_selectfolder->setToolTip(QStringLiteral("选择存放待处理PDF发票的文件夹..."));
    pushButton_starttorun->setToolTip(QStringLiteral("开始处理..."));
    pushButton_exit->setToolTip(QStringLiteral("结束程序"));
    lineEdit_folder->setFocus();
    actiondayin->setText(QStringLiteral("打印统计图"));

    // Does nothing while the list is empty, so each action then keeps the state the form gave it.
    for (QAction* action : tools_not_yet_available())
        action->setEnabled(false);
}

// Gives the listed actions their status tip, hover handler and, where there is one, shortcut from
// a single table. An action missing from the table does not pause the clock when hovered, unless
// it is connected elsewhere as the contract books' action is.
void MainPgm0909::set_status_tips()
{
    // A null shortcut means that the action has none.
    struct Entry {
        QAction* action;
        const char* shortcut;
        const char* tip;
    };
    const Entry entries[] = {
        {actiondakai, "Ctrl+O", "打开一个已存在的文件"},
        {actionSave, "Ctrl+S", "将消息框里面的内容保存成一个文件"},
        {actionPreview, "Ctrl+W", "预览消息框里面的内容"},
        {actiondayin, "Ctrl+P", "按照指定的当月汇总文件打印统计图"},
        {actionCLose, "Ctrl+Q", "退出本程序！"},
        {actionmanual_input, nullptr, "手工输入发票信息，如打印的出租车票、高铁票等"},
        {addplfm, nullptr, "与平台下载的（全量发票查询导出结果.xlsx）文件比对，是否有缺失发票"},
        {actionpayment_method, nullptr, "为发票指定结算方式，如公账已付、公账待付、现金已付……"},
        {actionIrrelevant, nullptr, "查找【当月汇总文件】内是否存在与企业经营无关的发票"},
        {geshiqd, nullptr, "生成进项、销项和费用三个word格式的汇总报告"},
        {actionexpense_comb, nullptr, "生成【报销汇总清单】，汇总结算方式为 现金已付 的发票"},
        {actionchaxun, nullptr, "按照【综合汇总文件】进行统计查询"},
        {actionPDFedit, nullptr, "PDF文件合并，页面的删除或插入，添加水印"},
        {action_expense_classified, nullptr, "定义和编辑 费用分类名称及其项下的关键词"},
        {action_non_business, nullptr, "定义和编辑 与企业经营无关的发票的 关键词"},
        {action_fpath_total_summary, nullptr, "指定 【综合汇总文件】的路径"},
    };
    for (const Entry& e : entries) {
        if (e.shortcut)
            e.action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        const QString tip = QString::fromUtf8(e.tip);
        e.action->setStatusTip(tip);
        // The tip is captured by value because the local variable is gone when the signal fires.
        connect(e.action, &QAction::hovered, this, [this, tip] { on_menu_hovered(tip); });
    }
}

QList<QAction*> MainPgm0909::tools_not_yet_available() const { return {}; }

// Connects the controls and menus to their handlers. Call it once only: a second call would run
// the handlers twice for each click and add a second contract-books entry.
void MainPgm0909::slot_functions()
{
    // Hovering an action stops the clock, and the closing of one of these menus is what restarts
    // it. A new menu with hover tips has to be added here, or the clock would stay stopped after
    // its use.
    for (QMenu* menu : {menu_file, menu_tool, menu_setting, menu_help})
        connect(menu, &QMenu::aboutToHide, this, &MainPgm0909::on_menu_left);

    connect(pushButton_selectfolder, &QPushButton::clicked, this, &MainPgm0909::get_folder);
    connect(pushButton_starttorun, &QPushButton::clicked, this, &MainPgm0909::read_text);
    connect(pushButton_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(timer, &QTimer::timeout, this, &MainPgm0909::show_current_time);

    connect(actiondakai, &QAction::triggered, this, &MainPgm0909::menufile_action_open);
    connect(actionSave, &QAction::triggered, this, &MainPgm0909::menufile_action_save);
    connect(actionPreview, &QAction::triggered, this, &MainPgm0909::menufile_action_preview);
    connect(actionCLose, &QAction::triggered, this, &QWidget::close);

    connect(action_userguide, &QAction::triggered, this, &MainPgm0909::menuhelp_action_userguide);
    connect(action_oper_manual, &QAction::triggered, this, &MainPgm0909::show_operation_manual);
    connect(action_version, &QAction::triggered, this, &MainPgm0909::menuhelp_action_version);
    connect(actionContact_Us, &QAction::triggered, this, &MainPgm0909::menuhelp_action_contact);

    connect(actiondayin, &QAction::triggered, this, &MainPgm0909::menufile_action_print);
    connect(actionPDFedit, &QAction::triggered, this, &MainPgm0909::open_pdf_editor);
    connect(actionmanual_input, &QAction::triggered, this, &MainPgm0909::open_manual_input);
    connect(action_expense_classified, &QAction::triggered, this, &MainPgm0909::open_expense_classified);
    connect(action_non_business, &QAction::triggered, this, &MainPgm0909::open_non_business_editor);
    connect(actionpayment_method, &QAction::triggered, this,
            &MainPgm0909::menutool_action_choose_payment_method);
    connect(addplfm, &QAction::triggered, this, &MainPgm0909::open_platform_comparison);
    connect(actionchaxun, &QAction::triggered, this,
            [this] { keep<QWidget>(lookup_window, new query::LookUpGeneral()); });
    connect(action_fpath_total_summary, &QAction::triggered, this,
            [this] { keep<QWidget>(total_summary_path_window, new query::SpecifyTotalSummaryFile()); });
    // The contract books' paths, beside the cumulative workbook's.
    menu_setting->addSeparator();
    // Created in code and not in the form, so its name, font, tip and hover handler are set here
    // by hand; the table in set_status_tips() does not cover it.
    QAction* contractBooks = menu_setting->addAction(QStringLiteral("合同台账"));
    contractBooks->setObjectName(QStringLiteral("action_contract_books"));
    contractBooks->setFont(action_fpath_total_summary->font());
    contractBooks->setStatusTip(QStringLiteral("指定 【采购合同台账】和【销售合同台账】的路径"));
    connect(contractBooks, &QAction::hovered, this,
            [this, contractBooks] { on_menu_hovered(contractBooks->statusTip()); });
    connect(contractBooks, &QAction::triggered, this, [this] {
        keep<QWidget>(contract_books_window, new settlement::ContractBookPaths(state::program_values()));
    });
    connect(actionexpense_comb, &QAction::triggered, this, &MainPgm0909::pre_reimbursement_report);
    connect(geshiqd, &QAction::triggered, this, &MainPgm0909::menutool_action_report);
    connect(actionIrrelevant, &QAction::triggered, this, &MainPgm0909::pre_irrevelat_checking);

    statusbar->show();
}

// Runs on each timer tick. While a menu is being browsed it leaves the status bar alone, since the
// clock would otherwise overwrite the action's tip within a second.
void MainPgm0909::show_current_time()
{
    if (is_menu_hovered)
        return;
    statusbar->showMessage(clock_text(now().time()));
}

void MainPgm0909::on_menu_hovered(const QString& /*tip: Qt shows it itself*/) { is_menu_hovered = true; }

void MainPgm0909::on_menu_left() { is_menu_hovered = false; }

// Stores the window in a guarded pointer, which turns null by itself when the window is deleted.
// Storing a new window neither closes nor deletes the one remembered before, and nothing is shown
// here. Callers with a derived window name QWidget explicitly, because the member type and the
// argument type would otherwise deduce different template arguments.
template <class W> W* MainPgm0909::keep(QPointer<W>& member, W* window)
{
    member = window;
    return window;
}

// Unlike the other tool windows opened here, this one is shown by an explicit call.
void MainPgm0909::open_pdf_editor() { keep<QWidget>(pdf_editor_window, new PDFMergerApp())->show(); }

void MainPgm0909::open_manual_input()
{
    keep<QWidget>(manual_input_window, new ManualInputInvoice(state::program_values()));
}

// Every opening makes a fresh editor; each shows itself.
void MainPgm0909::open_expense_classified()
{
    keep<QWidget>(expense_classified_window, new ExpenseClassied());
}

void MainPgm0909::open_non_business_editor() { keep<QWidget>(non_business_window, new AccountantView()); }

void MainPgm0909::menutool_action_choose_payment_method()
{
    // Receives the shared values object, so it works on the folder and summary file currently
    // chosen there.
    keep<QWidget>(payment_method_window, new settlement::ShowFapiaoInTree(state::program_values()));
}

void MainPgm0909::open_platform_comparison()
{
    keep<QWidget>(platform_comparison_window, new reconciliation::Compare_with_platform());
}

void MainPgm0909::pre_reimbursement_report() { reimbursement_flow->pre_reimbursement_report(); }

void MainPgm0909::pre_irrevelat_checking() { screening_flow->pre_irrevelat_checking(); }

void MainPgm0909::menutool_action_report() { report_flow->menutool_action_report(); }

void MainPgm0909::menufile_action_open()
{
    // The double semicolon separates two filters the user can switch between: documents first,
    // then images.
    const QStringList files = dialogs().openFileNames(
        QStringLiteral("打开"), dialog_start_folder(),
        QStringLiteral("常用文件(*.pdf *.xlsx *.docx *.txt);;图片文件(*.jpg *.png *.bmp *.ico *.gif)"));
    if (files.isEmpty())
        return;
    open_with_associated_application(files.first());
}

// Writes the message area's text to a new time-stamped file without asking for a name. Each
// outcome is reported in a window: nothing to save, a failed write with its reason, or the file's
// path.
void MainPgm0909::menufile_action_save()
{
    const QString text = textBrowser->toPlainText();
    if (text.isEmpty()) {
        keep(msg_window, shell::show_information(500, 200, QStringLiteral("Warning"),
                                                 QStringLiteral("输出框内暂无汇总信息，无需保存！")));
        return;
    }
    // Before any folder is chosen the text goes to the program's own folder.
    const QString folder = pathandfile.isEmpty() ? QDir::currentPath() : pathandfile;
    // With the folder "D:/inv" and the stamp 240305140709 the file becomes
    // "D:/inv/汇总小结_240305140709.txt".
    const QString fileName =
        folder + QStringLiteral("/汇总小结_") + get_time_suffix() + QStringLiteral(".txt");
    // Splitting keeps empty parts, so blank lines in the message area are written as blank lines.
    const Status written = textfile::writeLines(fileName, text.split(QLatin1Char('\n')));
    if (!written) {
        keep(msg_window, shell::show_information(500, 200, QStringLiteral("Warning"),
                                                 QStringLiteral("汇总结果未能保存！\n") + written.error()));
        return;
    }
    keep(msg_window, shell::show_information(500, 200, QStringLiteral("Warning"),
                                             QStringLiteral("本次汇总操作的结果已保存！\n文件名称：") +
                                                 QDir::toNativeSeparators(fileName)));
}

void MainPgm0909::menufile_action_preview()
{
    const QString text = textBrowser->toPlainText();
    if (text.isEmpty()) {
        keep(msg_window, shell::show_information(300, 100, QStringLiteral("Warning"),
                                                 QStringLiteral("消息框内暂无信息，无需预览!")));
        return;
    }
    // The preview gets the text as it is at this moment; what a run appends afterwards is not
    // passed on to it.
    keep(preview_window, shell::show_preview(600, 500, QString(), text));
}

void MainPgm0909::menuhelp_action_userguide()
{
    keep(userguide_window,
         shell::show_preview(750, 500, QStringLiteral("岚朵—使用说明"), QString::fromUtf8(userguidetext)));
}

void MainPgm0909::show_operation_manual()
{
    // A missing manual is found here: some systems' openers start a helper
    // and report success before they find out.
    const QString manual = operation_manual_path();
    // An empty path means that none of the searched folders holds the manual.
    if (manual.isEmpty()) {
        keep(msg_window, shell::show_information(500, 100, QStringLiteral("文件打开失败"),
                                                 QStringLiteral("软件使用说明文件不存在或已经损坏")));
        return;
    }
    // The file exists but could not be handed to an application, so the message includes its path
    // for the user to open by hand.
    if (!open_with_associated_application(manual)) {
        keep(msg_window,
             shell::show_information(500, 200, QStringLiteral("文件打开失败"),
                                     QStringLiteral("系统没有能打开PDF文件的程序，软件使用说明未能打开。\n"
                                                    "请安装PDF阅读器后再试，或直接打开文件：\n") +
                                         QDir::toNativeSeparators(manual)));
    }
}

void MainPgm0909::menuhelp_action_version()
{
    keep(msg_window, shell::show_information(600, 300, QStringLiteral("Software Version"),
                                             QString::fromUtf8(version_brief), QStringLiteral("确定"),
                                             QStringLiteral("宋体"), 11));
}

void MainPgm0909::menuhelp_action_contact()
{
    keep(contact_window, shell::show_contact(QString::fromUtf8(contact_line_1)));
}

// Used by the batch controller as its way to ask for a summary workbook. On cancel it returns
// false and leaves the shared values and the message area untouched.
bool MainPgm0909::specify_curr_mon_summary_file(const QString& title)
{
    const QStringList files =
        dialogs().openFileNames(title, dialog_start_folder(), QStringLiteral("excel文件(*.xlsx)"));
    if (files.isEmpty())
        return false;
    const QString chosen = QDir::fromNativeSeparators(files.first());
    // The three values are set together so that they agree: choosing "D:/inv/may.xlsx" makes both
    // file names that path and the working folder "D:/inv". Later file dialogs start there, and
    // saved message texts go there too.
    summaryfilename = chosen;
    curr_summary_file_path = chosen;
    pathandfile = QFileInfo(chosen).path();
    textBrowser->setPlainText(QStringLiteral("所指定的汇总文件的路径及名称是：\n") +
                              QDir::toNativeSeparators(chosen));
    return true;
}

// ---- Batch run -------------------------------------------------------------
// Placeholders: the batch run replaces these bodies.

void MainPgm0909::get_folder() { batch_controller->get_folder(); }

void MainPgm0909::read_text() { batch_controller->read_text(); }

// The chart is drawn for the shared summary file, so it needs no argument from here.
void MainPgm0909::menufile_action_print() { batch_controller->prepare_to_plot(); }

}  // namespace landuo
