/*
 * Runs the window where invoices of a month sheet are ticked and booked with a settlement method
 * and date, and where booked ones are corrected. Loading a sheet replaces source_ and loaded_
 * together; show_rows_in_tree draws source_ and marks the serials found in settled_, and later
 * actions read ticks or the current row back from the tree. A save without a total workbook
 * detours through dialogs that pick or create one and then start the save again. After a save or a
 * correction the tree is redrawn from the workbook's present state.
 */
#include "settlement/show_fapiao_in_tree_20240408.h"

#include "records/column_titles.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "resources/resources.h"
#include "settlement/contract_sync.h"
#include "settlement/settlement_change.h"
#include "state/contract_books.h"
#include "state/total_summary.h"
#include "windows/LmsgBox.h"
#include "windows/msgwindow.h"
#include "windows/window_icon.h"
#include "windows/window_reporter.h"
#include "workbook/total_summary_format.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QBrush>
#include <QIcon>
#include <QUrl>

namespace landuo::settlement {

namespace {

// One opener is shared by all windows of this class. It is returned by reference so that
// set_file_opener can replace it, and while it is empty the system's own opening is used.
ShowFapiaoInTree::FileOpener& fileOpener()
{
    static ShowFapiaoInTree::FileOpener opener;
    return opener;
}

bool openWithSystem(const QString& path)
{
    if (fileOpener())
        return fileOpener()(path);
    // fromLocalFile is needed because a bare path such as C:/a.xlsx would be parsed as a URL with
    // the scheme c.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

const QString kExcelFilter = QStringLiteral("excel文件(*.xlsx)");
const QString kWarning = QStringLiteral("Warning");

// The two-button message window as this window uses it: 500 x 200, "Warning",
// the text in 宋体 11 pt; an empty button text keeps the form's.
windows::MessageWindow* two_button_warning(const QString& text, const QString& yes, const QString& no)
{
    auto* w = new windows::MessageWindow(500, 200);
    w->setWindowTitle(kWarning);
    w->textBrowser_preview->setFont(QFont(QStringLiteral("宋体"), 11));
    w->textBrowser_preview->setText(text);
    if (!yes.isEmpty())
        w->pushButton_yes->setText(yes);
    if (!no.isEmpty())
        w->pushButton_no->setText(no);
    return w;
}

// A folder of that name counts as missing, as does a path that was never set.
bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

void ShowFapiaoInTree::set_file_opener(FileOpener opener) { fileOpener() = std::move(opener); }

ShowFapiaoInTree::ShowFapiaoInTree(state::ProgramValues& values) : values_(values)
{
    // Creates the form's widgets, so it has to run before the lines below touch labels, buttons or
    // layouts.
    setupUi(this);
    windows::apply_program_icon(this);
    // Closing the window destroys it, so it must be created with new and not be used after it was
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1412, 837);
    setWindowTitle(QStringLiteral("选择结算方式"));
    label_5->setPixmap(QIcon(QString::fromLatin1(logo_path)).pixmap(150, 45));
    // Correcting a settled invoice (the current row of the tree).
    pushButton_change_settlement = new QPushButton(QStringLiteral("修改结算"), this);
    pushButton_change_settlement->setObjectName(QStringLiteral("pushButton_change_settlement"));
    pushButton_change_settlement->setToolTip(
        QStringLiteral("把所选已结算发票的结算方式和结算日期改为上方所选的结算方式和日期"));
    pushButton_take_back = new QPushButton(QStringLiteral("撤销结算"), this);
    pushButton_take_back->setObjectName(QStringLiteral("pushButton_take_back"));
    pushButton_take_back->setToolTip(
        QStringLiteral("把所选已结算发票从【综合汇总文件】中删除，其他记录不变"));
    for (QPushButton* b : {pushButton_change_settlement, pushButton_take_back}) {
        b->setFont(pushButton_save->font());
        // The position of pushButton is looked up again for each insertion because the previous
        // one moved it. The result is change, take back, then pushButton.
        horizontalLayout_2->insertWidget(horizontalLayout_2->indexOf(pushButton), b);
    }
    // Has to come before slot_functions: filling the sheet box changes its text, and with the
    // signal already connected that would run load_sheet and open a message while the window is
    // being built.
    start_initialization();
    slot_functions();
    show();
}

void ShowFapiaoInTree::start_initialization()
{
    dateEdit->setDate(today());
    // No method until one is chosen: a click on 保存结算方式 books nothing by default.
    comboBox_settle_method->setPlaceholderText(QStringLiteral("请选择结算方式"));
    // The sheet box has not been given its choices yet; for its empty text methodsForSheet returns
    // the purchase and sales methods together.
    refill_methods();
    comboBox_fiscal_mon->addItems(sheetChoices());
    treeWidget_fapiao->clear();
    treeWidget_fapiao->setColumnCount(1);
    treeWidget_fapiao->setHeaderLabels({QString()});
    checkBox_select_all->setEnabled(false);
}

void ShowFapiaoInTree::slot_functions()
{
    // A change of sheet also drops the chosen method, because purchase and sales sheets offer
    // different ones and a method of the old sheet must not be booked on the new one.
    connect(comboBox_fiscal_mon, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        load_sheet(text);
        refill_methods();
    });
    // Uses clicked, not toggled: the code unticks this box after loading and saving, and with
    // toggled that would invert the rows as well.
    connect(checkBox_select_all, &QCheckBox::clicked, this, &ShowFapiaoInTree::invert_all);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_excel_open, &QPushButton::clicked, this, &ShowFapiaoInTree::open_in_excel);
    connect(pushButton_save, &QPushButton::clicked, this, &ShowFapiaoInTree::save_the_checked_fapiao);
    connect(pushButton, &QPushButton::clicked, this, &ShowFapiaoInTree::update_purchasing_and_sales_contr);
    connect(pushButton_change_settlement, &QPushButton::clicked, this, &ShowFapiaoInTree::change_settlement);
    connect(pushButton_take_back, &QPushButton::clicked, this, &ShowFapiaoInTree::take_back_settlement);
}

void ShowFapiaoInTree::refill_methods()
{
    comboBox_settle_method->clear();
    QStringList methods = methodsForSheet(comboBox_fiscal_mon->currentText());
    // The prompt is shown as the box's placeholder, so it must not be a selectable entry too.
    methods.removeAll(kChooseMethod);
    comboBox_settle_method->addItems(methods);
    // Adding entries to an empty box selects the first one; -1 undoes that, so that the
    // placeholder shows and chosen_method returns an empty text.
    comboBox_settle_method->setCurrentIndex(-1);
}

QString ShowFapiaoInTree::chosen_method() const
{
    const QString method = comboBox_settle_method->currentText();
    // Without a selection, or with a prompt text selected, the result is empty, which callers take
    // as no method chosen.
    return comboBox_settle_method->currentIndex() < 0 || method.contains(QStringLiteral("请选")) ? QString()
                                                                                                 : method;
}

void ShowFapiaoInTree::show_message(int width, int height, const QString& title, const QString& text,
                                    std::function<void()> onOk)
{
    auto* w = new windows::Information(width, height, title, text);
    // Passing this as context drops the connection when the window is destroyed, so a message left
    // open cannot call into it.
    if (onOk)
        connect(w->pushButton_return, &QPushButton::clicked, this, std::move(onOk));
    msg_window = w;
}

// Loading a sheet ------------------------------------------------------------

void ShowFapiaoInTree::load_sheet(const QString& sheet)
{
    // Nothing is loaded until the message is confirmed; ask_month_file then calls this method
    // again with the sheet selected at that time.
    if (values_.curr_summary_file_path.isEmpty()) {
        show_message(
            500, 200, QStringLiteral("汇总文件未指定"),
            QStringLiteral(
                "1）【当月汇总文件】的路径不存在!\n2）请指定文件路径：点击[OK]继续，右上角[X]取消！"),
            [this] { ask_month_file(); });
        return;
    }
    // source_ and loaded_ are left alone here, so the tree keeps showing the earlier sheet and
    // loaded_ still names it.
    if (sheet.contains(QStringLiteral("选择表单"))) {
        show_message(500, 200, kWarning, QStringLiteral("请选择表单！"));
        return;
    }
    Result<Rows> rows = load_month_sheet(values_.curr_summary_file_path, sheet);
    if (!rows) {
        // Nothing of an earlier sheet stays to be saved under this one's name.
        source_.clear();
        loaded_.clear();
        treeWidget_fapiao->clear();
        checkBox_select_all->setChecked(false);
        checkBox_select_all->setEnabled(false);
        show_load_failure();
        return;
    }
    source_ = std::move(rows).value();
    // Must be set before the tree is drawn, because refresh_settled looks up the settled invoices
    // under this name.
    loaded_ = sheet;
    show_rows_in_tree();
    checkBox_select_all->setChecked(false);
}

QString ShowFapiaoInTree::choose_workbook(const QString& title) const
{
    const QString start = values_.pathandfile.isEmpty() ? QDir::homePath() : values_.pathandfile;
    // Paths are kept with forward slashes and turned into native ones for messages. An empty
    // result means that nothing was chosen, and the callers stop there.
    return QDir::fromNativeSeparators(dialogs().openFileName(title, start, kExcelFilter));
}

void ShowFapiaoInTree::ask_month_file()
{
    const QString chosen = choose_workbook(QStringLiteral("请选择【当月汇总文件】"));
    if (chosen.isEmpty())
        return;
    // Set before the file is known to be readable; if loading fails, show_load_failure clears it
    // again.
    values_.curr_summary_file_path = chosen;
    load_sheet(comboBox_fiscal_mon->currentText());
    refill_methods();
}

void ShowFapiaoInTree::show_load_failure()
{
    auto* w = two_button_warning(QStringLiteral("所指定的文件（") +
                                     QDir::toNativeSeparators(values_.curr_summary_file_path) +
                                     QStringLiteral("）格式不正确！"),
                                 QStringLiteral("手动选择"), QString());
    // Cleared only after the message text was built from it. The next load then asks for a file
    // instead of trying the unreadable one again.
    values_.curr_summary_file_path.clear();
    connect(w->pushButton_no, &QPushButton::clicked, w, &QWidget::close);
    connect(w->pushButton_yes, &QPushButton::clicked, this, [this, w] {
        w->close();
        ask_month_file();
    });
    msg_window = w;
}

void ShowFapiaoInTree::show_rows_in_tree()
{
    QTreeWidget* tree = treeWidget_fapiao;
    tree->setUpdatesEnabled(false);
    tree->clear();
    QStringList header;
    if (!source_.empty()) {
        for (const workbook::Value& c : source_.front())
            header << cellText(c);
    }
    // Comes before the headers are completed, since the two settlement columns appear only if at
    // least one invoice is settled.
    refresh_settled();
    // The index of the first column after the month's own. With 11 month titles the method goes to
    // index 11 and the date to 12.
    const int methodColumn = int(header.size());
    if (!settled_.empty())
        header << records::kSettlementColumn << records::kSettlementDateColumn;
    tree->setColumnCount(std::max(1, int(header.size())));
    tree->setHeaderLabels(header);
    // Long numbers and names lose their middle only where space runs out.
    tree->setTextElideMode(Qt::ElideMiddle);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAlternatingRowColors(true);
    // Every row is one line high: the view lays out thousands of rows
    // without asking each for its height.
    tree->setUniformRowHeights(true);
    // Column 0 holds the serials, all of one width: sizing it to the first
    // rows sizes it to all.
    tree->header()->setResizeContentsPrecision(100);

    // All invoices hang under this single item; invert_all and ticked_serials rely on it being
    // top-level item 0.
    auto* top = new QTreeWidgetItem(QStringList {QStringLiteral("发票清单")});
    QList<QTreeWidgetItem*> children;
    children.reserve(int(source_.size()));
    // Index 0 holds the titles, which are already in the header.
    for (size_t i = 1; i < source_.size(); ++i) {
        QStringList texts;
        texts.reserve(int(source_[i].size()));
        for (const workbook::Value& c : source_[i])
            texts << cellText(c);
        // Found by the reference serial, as the save finds ticked rows: numbers need not be unique.
        const auto settled = settled_.find(texts.value(0));
        if (settled != settled_.end()) {
            // Pads a narrow row so that method and date stand under their titles: with
            // methodColumn 11, a row of 9 texts gets two empty ones.
            while (texts.size() < methodColumn)
                texts << QString();
            texts << settled->second.method << settled->second.date;
        }
        auto* item = new QTreeWidgetItem(texts);
        for (int c = 0; c < texts.size(); ++c)
            item->setToolTip(c, texts[c]);
        // A tick box appears only on an item that has a check state, so settled rows get none and
        // cannot be ticked.
        if (settled == settled_.end()) {
            item->setCheckState(0, Qt::Unchecked);
        } else {
            // Already in the TotalSummaryWorkbook: not to be booked again; 修改结算/撤销结算 correct it.
            item->setData(0, kSettledRole, true);
            for (int c = 0; c < texts.size(); ++c)
                item->setForeground(c, QBrush(Qt::darkGray));
        }
        children << item;
    }
    // The rows are attached while the top item is still outside the tree, so the view receives
    // them in one insertion instead of one per invoice.
    top->addChildren(children);
    tree->addTopLevelItem(top);
    tree->expandAll();
    // Measured after expanding, because rows under a closed item do not count towards a column's
    // width.
    for (int c = 0; c < tree->columnCount(); ++c)
        tree->resizeColumnToContents(c);
    tree->setUpdatesEnabled(true);
    checkBox_select_all->setEnabled(true);
}

void ShowFapiaoInTree::invert_all()
{
    QTreeWidgetItem* top = treeWidget_fapiao->topLevelItem(0);
    if (!top)
        return;
    // Flips each row by itself, whatever the state of the select-all box: with only the first of
    // three rows ticked, a click leaves it unticked and the other two ticked.
    for (int i = 0; i < top->childCount(); ++i) {
        QTreeWidgetItem* c = top->child(i);
        // Setting a check state on a settled row would give it a tick box, so such rows are passed
        // over.
        if (!c->data(0, kSettledRole).toBool())
            c->setCheckState(0, c->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

QStringList ShowFapiaoInTree::ticked_serials() const
{
    QStringList numbers;
    QTreeWidgetItem* top = treeWidget_fapiao->topLevelItem(0);
    if (!top)
        return numbers;
    for (int i = 0; i < top->childCount(); ++i) {
        const QTreeWidgetItem* c = top->child(i);
        // The serials come out in tree order, which is the order of source_, and rows_to_save
        // keeps that order for the rows written.
        if (c->checkState(0) == Qt::Checked && !c->data(0, kSettledRole).toBool())
            numbers << c->text(0);  // the reference serial: numbers need not be unique
    }
    return numbers;
}

// Saving -----------------------------------------------------------------------

void ShowFapiaoInTree::save_the_checked_fapiao()
{
    // Checked before the files, so no file dialog opens for a save that has no method yet.
    const QString method = chosen_method();
    if (method.isEmpty()) {
        show_message(500, 200, kWarning, QStringLiteral("未选择结算方式！"));
        return;
    }
    const QString total = values_.total_summary_file_path;
    const QString month = values_.curr_summary_file_path;
    // A missing total workbook alone does not end the save, since it can be copied from the
    // month's file; this stops only when both are missing.
    if (!fileExists(total) && !fileExists(month)) {
        show_message(800, 300, kWarning,
                     QStringLiteral("【综合汇总文件】和【当月汇总文件】的路径均不存在，进程结束！"));
        return;
    }
    if (!fileExists(total)) {
        // This attempt ends here. The dialogs call the save again once a total workbook is set,
        // and method, date and ticks are then read anew from the window.
        ask_total_file();
        return;
    }
    const Rows rows = rows_to_save(source_, ticked_serials(), method, dateEdit->date());
    if (rows.empty()) {
        show_message(500, 200, kWarning, QStringLiteral("没有勾选任何记录！"));
        return;
    }
    // Uses loaded_ rather than the text of the sheet box, because the rows were taken from
    // source_, which belongs to that sheet.
    const SaveOutcome outcome = save_rows(rows, total, loaded_);
    switch (outcome.kind) {
    case SaveOutcome::Kind::Saved:
        break;
    case SaveOutcome::Kind::Repeated:
        show_message(500, 200, kWarning, repeated_text(outcome.serial));
        return;
    case SaveOutcome::Kind::Failed:
        show_message(500, 200, kWarning, QStringLiteral("数据保存失败!\n") + outcome.reason);
        return;
    }
    QString savedText = QStringLiteral("数据已保存！");
    // A successful save may still report serials the workbook held before; each gets its own line
    // below the confirmation.
    for (const QString& serial : outcome.repeated)
        savedText += QLatin1Char('\n') + repeated_text(serial);
    show_message(500, 200, QStringLiteral("消息框"), savedText);
    // The saved rows stay, marked with their method and date.
    show_rows_in_tree();
    checkBox_select_all->setChecked(false);
}

// Correcting settlements -----------------------------------------------------------

void ShowFapiaoInTree::refresh_settled()
{
    // Cleared first, so that a missing or unreadable total workbook leaves no stale marks: the
    // tree then shows every row as not settled.
    settled_.clear();
    const QString total = values_.total_summary_file_path;
    if (loaded_.isEmpty() || !fileExists(total))
        return;
    auto settled = settled_invoices(total, loaded_);
    if (settled)
        settled_ = std::move(settled).value();
}

std::optional<std::pair<QString, QString>> ShowFapiaoInTree::current_settled()
{
    const QTreeWidgetItem* item = treeWidget_fapiao->currentItem();
    // Looks at the highlighted row, not at ticks, which settled rows do not have. The top item
    // carries no settled mark and is therefore refused too.
    if (!item || !item->data(0, kSettledRole).toBool()) {
        show_message(500, 200, kWarning, QStringLiteral("请先在清单中选中一张已结算的发票（灰色行）！"));
        return std::nullopt;
    }
    // The texts are returned as copies because the callers still need them after show_rows_in_tree
    // has deleted the item. The serial finds the invoice; the number is for the messages.
    return std::make_pair(item->text(0), item->text(kNumberColumn));
}

void ShowFapiaoInTree::change_settlement()
{
    const auto current = current_settled();
    if (!current)
        return;
    const auto& [serial, number] = *current;
    const QString method = chosen_method();
    if (method.isEmpty()) {
        show_message(500, 200, kWarning, QStringLiteral("未选择结算方式！"));
        return;
    }
    // The namespace is written out because the member function of the same name would otherwise
    // hide the free one.
    const Status changed = settlement::change_settlement(values_.total_summary_file_path, loaded_, serial,
                                                         method, dateEdit->date());
    if (!changed) {
        show_message(500, 200, kWarning, QStringLiteral("结算方式修改失败！\n") + changed.error());
        return;
    }
    // Reads the workbook again, so the row shows what was stored rather than what was entered.
    show_rows_in_tree();
    show_message(500, 200, QStringLiteral("消息框"),
                 QStringLiteral("发票【%1】的结算方式已改为【%2】，结算日期 %3！")
                     .arg(number, method, dateEdit->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

void ShowFapiaoInTree::take_back_settlement()
{
    const auto current = current_settled();
    if (!current)
        return;
    const auto& [serial, number] = *current;
    const int answer = dialogs().question(
        QStringLiteral("撤销结算"),
        QStringLiteral("把发票【%1】从【综合汇总文件】中删除？\n其他记录的序号不变。").arg(number),
        {QStringLiteral("撤销结算"), QStringLiteral("取消")}, 1);
    // Index 0 is the confirming button; with any other answer the workbook is not touched.
    if (answer != 0)
        return;
    const Status back = settlement::take_back_settlement(values_.total_summary_file_path, loaded_, serial);
    if (!back) {
        show_message(500, 200, kWarning, QStringLiteral("撤销结算失败！\n") + back.error());
        return;
    }
    // The serial is no longer found among the settled ones, so its row gets a tick box again and
    // can be booked anew.
    show_rows_in_tree();
    show_message(500, 200, QStringLiteral("消息框"),
                 QStringLiteral("发票【%1】的结算已撤销，可重新指定结算方式！").arg(number));
}

void ShowFapiaoInTree::ask_total_file()
{
    // Opened when the total workbook is missing but the month's file exists, so copying has a
    // source.
    auto* w = two_button_warning(
        QStringLiteral("【综合汇总文件】不存在！\n复制【当月汇总文件】作为【综合汇总文件】或手动选择？"),
        QStringLiteral("手动选择"), QStringLiteral("复制"));
    connect(w->pushButton_yes, &QPushButton::clicked, this, [this, w] {
        w->close();
        choose_total_summary_file();
    });
    // The no button stands for copying here, not for declining: both buttons lead on towards the
    // save.
    connect(w->pushButton_no, &QPushButton::clicked, this, [this, w] {
        w->close();
        duplicate_curr_summary_file();
    });
    msg_window = w;
}

void ShowFapiaoInTree::choose_total_summary_file()
{
    const QString path = choose_workbook(QStringLiteral("请选择【综合汇总文件】"));
    if (path.isEmpty())
        return;
    // Checked before it is remembered, so an unsuitable pick leaves the earlier path in force.
    const Status checked = workbook::checkTotalSummaryFile(path);
    if (!checked) {
        show_message(800, 300, kWarning, checked.error() + QStringLiteral("\n【综合汇总文件】未更改。"));
        return;
    }
    if (!remember_total_summary(path))
        return;
    // The interrupted save goes on only when this message is confirmed.
    show_message(800, 300, QStringLiteral("综合汇总文件已选择"),
                 QStringLiteral("1）所选择的综合汇总文件的路径及名称是：\n") +
                     QDir::toNativeSeparators(path) +
                     QStringLiteral("!\n2）点击下方【OK】继续或右上方【X】取消！"),
                 [this] { save_the_checked_fapiao(); });
}

void ShowFapiaoInTree::duplicate_curr_summary_file()
{
    const QString target = workbook::derivedTotalSummaryPath(values_.curr_summary_file_path);
    if (!QFileInfo::exists(target)) {
        modify_curr_summaryfile_to_total_one(target);
        return;
    }
    // Never overwritten: the file of that name may already be someone's
    // cumulative workbook.
    auto* w =
        two_button_warning(QStringLiteral("文件（") + QDir::toNativeSeparators(target) +
                               QStringLiteral("）已经存在，不能覆盖！\n使用该文件作为【综合汇总文件】？"),
                           QStringLiteral("使用该文件"), QStringLiteral("取消"));
    connect(w->pushButton_no, &QPushButton::clicked, w, &QWidget::close);
    // target is captured by value because the handler runs after this method has returned.
    connect(w->pushButton_yes, &QPushButton::clicked, this, [this, w, target] {
        w->close();
        // An existing file of the derived name need not be a total workbook, so it passes the same
        // check as one picked by hand.
        const Status checked = workbook::checkTotalSummaryFile(target);
        if (!checked) {
            show_message(800, 300, kWarning, checked.error() + QStringLiteral("\n【综合汇总文件】未更改。"));
            return;
        }
        if (remember_total_summary(target))
            save_the_checked_fapiao();
    });
    msg_window = w;
}

void ShowFapiaoInTree::modify_curr_summaryfile_to_total_one(const QString& target)
{
    const Status made = workbook::createTotalSummaryWorkbook(values_.curr_summary_file_path, target);
    if (!made) {
        show_message(500, 200, kWarning, QStringLiteral("【综合汇总文件】创建失败！\n") + made.error());
        return;
    }
    // The path is remembered only once the workbook has been created, so a failed creation does
    // not point the program at a missing file.
    if (remember_total_summary(target))
        save_the_checked_fapiao();
}

bool ShowFapiaoInTree::remember_total_summary(const QString& path)
{
    // Kept for the next start too: otherwise the next month's "复制" would
    // make a second cumulative workbook.
    values_.total_summary_file_path = path;
    windows::WindowReporter reporter;
    const Status stored = state::remember_total_summary_path(path, reporter);
    // Replaced only if something was reported, so an earlier message window is otherwise kept.
    if (reporter.lastWindow())
        msg_window = reporter.lastWindow().data();
    // values_ already holds the path at this point. A failure to store it makes the callers stop
    // instead of going on with the save.
    return stored.ok();
}

// Contracts and Excel --------------------------------------------------------------

QString ShowFapiaoInTree::contract_book_for(const QString& sheet)
{
    // Anything that is not a sales sheet counts as purchase, so this must be called only for a
    // sheet that has a contract book.
    const state::ContractBook which =
        sheet.contains(QStringLiteral("销项")) ? state::ContractBook::Sales : state::ContractBook::Purchase;
    const QString path = state::contract_book_path(which, values_);
    if (fileExists(path))
        return path;
    // A book not found where the setting points: let the user show where it is.
    const QString title = which == state::ContractBook::Purchase ? QStringLiteral("请选择【采购合同台账】")
                                                                 : QStringLiteral("请选择【销售合同台账】");
    const QString chosen = dialogs().openFileName(title, QFileInfo(path).path(), kExcelFilter);
    // Cancelling returns the missing path, not an empty one: empty is reserved for a wrong pick,
    // which has been reported and ends the sync.
    if (chosen.isEmpty())
        return path;
    // A wrong pick is not remembered: the next sync asks again.
    if (const Status checked = check_contract_book(chosen, book_kind(which)); !checked) {
        show_message(500, 200, kWarning,
                     checked.error() + QStringLiteral("\n合同台账的路径未更改，同步未进行。"));
        return QString();
    }
    windows::WindowReporter reporter;
    state::save_contract_book_path(which, chosen, values_, reporter);
    return QDir::fromNativeSeparators(chosen);
}

void ShowFapiaoInTree::update_purchasing_and_sales_contr()
{
    windows::WindowReporter reporter;
    const bool hasBook = book_for_sheet(loaded_).has_value();
    const QString book = hasBook ? contract_book_for(loaded_) : QString();
    // For a sheet without a contract book an empty path is no reason to stop; the sync is still
    // called and receives the empty path.
    if (hasBook && book.isEmpty())
        return;  // a wrong book was picked: said so
    settlement::update_purchasing_and_sales_contr(loaded_, source_, book, reporter);
    if (reporter.lastWindow())
        msg_window = reporter.lastWindow().data();
}

void ShowFapiaoInTree::open_in_excel()
{
    const QString total = values_.total_summary_file_path;
    const QString month = values_.curr_summary_file_path;
    // Prefers the total workbook and falls back to the month's file. A path whose file is gone is
    // passed over, so the message below also covers that case.
    const QString file = fileExists(total) ? total : fileExists(month) ? month : QString();
    if (file.isEmpty())
        show_message(500, 200, kWarning,
                     QStringLiteral("【综合汇总文件】和【当月汇总文件】均未指定，无法打开！"));
    else if (!openWithSystem(file))
        show_message(500, 200, kWarning,
                     QStringLiteral("系统中没有能打开xlsx文件的程序，请安装表格软件或手动打开：\n") +
                         QDir::toNativeSeparators(file));
}

}  // namespace landuo::settlement
