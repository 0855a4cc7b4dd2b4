// The main window: form, menus, the status-bar clock and its hover rule, the
// file menu's open, save and preview, and the help menu.
#include "app/PDF_invoice_summer.h"
#include "app/shared_variables_landuo.h"
#include "state/program_values.h"
#include "windows/LmsgBox.h"
#include "tests/app/app_sandbox.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextCodec>

namespace landuo::test {
namespace {

// The pinned time has one-digit parts (month 3, 9:05:07), so clock text and file names show
// whether zeros are filled in.
const QDateTime kMorning(QDate(2025, 3, 18), QTime(9, 5, 7));

// Adds to the sandbox a pinned clock, a file opener that only notes the paths it gets, and a
// program folder apart from the current directory, so that the search for the manual can be tested
// place by place.
class MainWindowTest : public AppSandbox {
protected:
    void SetUp() override
    {
        // Comes first: it makes the temporary folder the current directory, in which "program" is
        // created below.
        AppSandbox::SetUp();
        pinClock(kMorning);
        // Keeps the tests from starting a real viewer. The function holds this, so it must not
        // outlive the test; AppSandbox::TearDown replaces it with an empty one.
        MainPgm0909::set_file_opener([this](const QString& p) {
            opened << p;
            return openerAnswer;
        });
        // The program's own folder, without mylib/ unless a test puts it there.
        QDir().mkdir(QStringLiteral("program"));
        MainPgm0909::set_program_folder(path(QStringLiteral("program")));
    }

    // The text of the one standard message window with this title.
    static QString messageText(const QString& title)
    {
        // onlyWindow has already failed the test when it returns null; the cast passes null on and
        // the caller gets an empty text instead of a crash.
        auto* w = qobject_cast<windows::Information*>(onlyWindow(QStringLiteral("widget_preview"), title));
        return w ? w->textBrowser_preview->toPlainText() : QString();
    }

    QStringList opened;
    // Read at each call of the opener, so a test can change the answer while its window is open.
    bool openerAnswer = true;
};

TEST_F(MainWindowTest, StartsWithItsInitialValues)
{
    MainPgm0909 w;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.objectName(), QStringLiteral("InvoicelWindow"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("岚朵-发票管理(3.6.6_γ 2026/06/18)"));
    EXPECT_EQ(w.size(), QSize(950, 600));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(w.label_11->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(w.label_10->text(), QStringLiteral("岚朵—发票管理"));

    EXPECT_TRUE(w.checkBox_rename->isChecked());
    EXPECT_TRUE(w.checkBox_merge->isChecked());
    EXPECT_EQ(w.lineEdit_folder->text(), QStringLiteral("待选..."));
    EXPECT_TRUE(w.lineEdit_folder->isReadOnly());
    EXPECT_EQ(w.lineEdit_totalqty->text(), QStringLiteral("待定..."));
    // The date comes from the pinned clock, so the check does not depend on the day of the test
    // run.
    EXPECT_EQ(w.dateEdit->date(), kMorning.date());
    EXPECT_TRUE(w.textBrowser->toPlainText().isEmpty());
    EXPECT_TRUE(w.pushButton_starttorun->isEnabled());
    EXPECT_EQ(w.pushButton_selectfolder->toolTip(), QStringLiteral("选择存放待处理PDF发票的文件夹..."));
    EXPECT_EQ(w.pushButton_starttorun->toolTip(), QStringLiteral("开始处理..."));
    EXPECT_EQ(w.pushButton_exit->toolTip(), QStringLiteral("结束程序"));
    // The clock is driven once a second, and the timer is running as soon as the window is
    // constructed.
    EXPECT_EQ(w.timer->interval(), 1000);
    EXPECT_TRUE(w.timer->isActive());
    EXPECT_FALSE(w.is_menu_hovered);
}

// Starting prints nothing on standard error: Qt's warnings go through its
// message handler, which records them here.
QStringList qtWarnings;
// Qt takes a plain function pointer as message handler, so this cannot be a lambda with captures
// and the list lives outside the test.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Keeps warnings and worse; debug and info messages are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings << text;
}

// The window lives in an inner block, so it is also destroyed while the recording handler is
// installed and warnings from its end are noted as well.
TEST_F(MainWindowTest, StartsWithoutWarningsAndPutsTheProgressBarBelowTheMessageArea)
{
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    {
        MainPgm0909 w;
        // Lets posted layout and show events run, as warnings about the layout may come only then.
        QCoreApplication::processEvents();
        auto* bar = w.findChild<QProgressBar*>(QStringLiteral("progressBar_batch"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), w.textBrowser->parentWidget());  // in the message area's column
        EXPECT_FALSE(bar->isVisible());
    }
    qInstallMessageHandler(previous);
    // Only warnings that name QMainWindowLayout fail the test; on failure the whole list is
    // printed.
    EXPECT_TRUE(qtWarnings.filter(QStringLiteral("QMainWindowLayout")).isEmpty())
        << qtWarnings.join('\n').toStdString();
}

// Every menu from top to bottom ("-" is a separator): text, shortcut,
// status tip, and whether the action works in this build.
struct MenuRow {
    const char* text;
    const char* shortcut;
    const char* tip;
    bool enabled;
};

// Compares a menu with its table row by row, so an added, removed or moved action needs the same
// change in the table.
void expectMenu(QMenu* menu, const char* title, const std::vector<MenuRow>& rows)
{
    EXPECT_EQ(menu->title(), QString::fromUtf8(title));
    const QList<QAction*> actions = menu->actions();
    // Ends the helper when the counts differ, because the loop uses one index for both lists.
    ASSERT_EQ(actions.size(), int(rows.size())) << title;
    for (int i = 0; i < actions.size(); ++i) {
        const MenuRow& row = rows[i];
        QAction* a = actions.at(i);
        // For a separator only its place is checked; the other columns of its row are ignored.
        if (QString::fromUtf8(row.text) == QLatin1String("-")) {
            EXPECT_TRUE(a->isSeparator()) << title << " row " << i;
            continue;
        }
        EXPECT_EQ(a->text(), QString::fromUtf8(row.text));
        // An empty string gives an empty key sequence, which equals that of an action without a
        // shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(row.tip)) << row.text;
        EXPECT_EQ(a->isEnabled(), row.enabled) << row.text;
    }
}

// Neither window blocks the other: the second action is triggered while the first window is open,
// and both titles are collected afterwards.
TEST_F(MainWindowTest, QueryAndTotalSummaryPathOpenTheirWindows)
{
    MainPgm0909 w;
    w.actionchaxun->trigger();
    w.action_fpath_total_summary->trigger();
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            titles.append(top->windowTitle());
    EXPECT_TRUE(titles.contains(QStringLiteral("综合查询"))) << titles.join(',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("指定综合汇总文件路径"))) << titles.join(',').toStdString();
    // Leaves out w, which the test itself owns, and closes the rest.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &w)
            top->close();
}

TEST_F(MainWindowTest, MenusActionsShortcutsAndStatusTips)
{
    MainPgm0909 w;
    // The qualified name picks the form's member, as QMainWindow has a function menuBar() of the
    // same name.
    const QList<QAction*> bar = w.Ui_InvoicelWindow::menuBar->actions();
    // Checked first because positions 0 and 3 are read next; the menus between them are covered by
    // their tables.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar.at(0)->menu(), w.menu_file);
    EXPECT_EQ(bar.at(3)->menu(), w.menu_help);

    expectMenu(w.menu_file, "文件",
               {{"打开", "Ctrl+O", "打开一个已存在的文件", true},
                {"保存", "Ctrl+S", "将消息框里面的内容保存成一个文件", true},
                {"预览", "Ctrl+W", "预览消息框里面的内容", true},
                {"打印统计图", "Ctrl+P", "按照指定的当月汇总文件打印统计图", true},
                {"-", "", "", true},
                {"关闭", "Ctrl+Q", "退出本程序！", true}});
    expectMenu(w.menu_tool, "工具",
               {{"手工输入发票", "", "手工输入发票信息，如打印的出租车票、高铁票等", true},
                {"与平台文件比对/添加", "",
                 "与平台下载的（全量发票查询导出结果.xlsx）文件比对，是否有缺失发票", true},
                {"-", "", "", true},
                {"指定结算方式", "", "为发票指定结算方式，如公账已付、公账待付、现金已付……", true},
                {"无关票筛选", "", "查找【当月汇总文件】内是否存在与企业经营无关的发票", true},
                {"-", "", "", true},
                {"生成进销费三个报告", "", "生成进项、销项和费用三个word格式的汇总报告", true},
                {"生成报销汇总清单", "", "生成【报销汇总清单】，汇总结算方式为 现金已付 的发票", true},
                {"-", "", "", true},
                {"统计查询", "", "按照【综合汇总文件】进行统计查询", true},
                {"-", "", "", true},
                {"PDF编辑器", "", "PDF文件合并，页面的删除或插入，添加水印", true}});
    expectMenu(w.menu_setting, "设置",
               {{"费用分类", "", "定义和编辑 费用分类名称及其项下的关键词", true},
                {"-", "", "", true},
                {"经营无关", "", "定义和编辑 与企业经营无关的发票的 关键词", true},
                {"-", "", "", true},
                {"综合汇总文件", "", "指定 【综合汇总文件】的路径", true},
                {"-", "", "", true},
                {"合同台账", "", "指定 【采购合同台账】和【销售合同台账】的路径", true}});
    expectMenu(w.menu_help, "帮助",
               {{"快速参考", "", "", true},
                {"操作说明", "", "", true},
                {"软件版本", "", "", true},
                {"-", "", "", true},
                {"联系我们", "", "", true}});
}

// show_current_time is called directly, so no time has to pass. Each call reads the clock anew:
// one second later the text moves from 09:05:07 to 09:05:08, and 23:00:00 shows the 24-hour form.
TEST_F(MainWindowTest, ClockText)
{
    MainPgm0909 w;
    w.show_current_time();
    EXPECT_EQ(w.statusbar->currentMessage(),
              QStringLiteral(
                  "当前时间：09:05:07  |  软件版本 3.6.6_γ 2026/06/18  |  传播节能理念，倡导快乐人生..."));

    pinClock(kMorning.addSecs(1));
    w.show_current_time();
    EXPECT_TRUE(w.statusbar->currentMessage().startsWith(QStringLiteral("当前时间：09:05:08  |")));

    pinClock(QDateTime(kMorning.date(), QTime(23, 0, 0)));
    w.show_current_time();
    EXPECT_TRUE(w.statusbar->currentMessage().startsWith(QStringLiteral("当前时间：23:00:00  |")));
}

// The status bar is empty until the first tick, since the constructor starts the timer but does
// not write the time itself.
TEST_F(MainWindowTest, TimerTicksTheClock)
{
    MainPgm0909 w;
    EXPECT_TRUE(w.statusbar->currentMessage().isEmpty());
    // Emits the signal by name, which tests the connection without waiting a second.
    QMetaObject::invokeMethod(w.timer, "timeout");
    EXPECT_TRUE(w.statusbar->currentMessage().startsWith(QStringLiteral("当前时间：09:05:07")));
}

// While a menu entry with a status tip is hovered, the clock must not write over the tip. The flag
// is_menu_hovered holds it back, and closing the menu clears the flag.
TEST_F(MainWindowTest, HoveredStatusTipStaysUntilTheMenuCloses)
{
    MainPgm0909 w;
    w.show_current_time();
    w.menu_file->popup(w.mapToGlobal(QPoint(40, 40)));
    // Stands for the mouse over the entry: it raises the hovered signal and the status tip without
    // a real pointer.
    w.menu_file->setActiveAction(w.actionSave);
    EXPECT_TRUE(w.is_menu_hovered);
    EXPECT_EQ(w.statusbar->currentMessage(), QStringLiteral("将消息框里面的内容保存成一个文件"));

    pinClock(kMorning.addSecs(5));
    w.show_current_time();
    EXPECT_EQ(w.statusbar->currentMessage(), QStringLiteral("将消息框里面的内容保存成一个文件"));

    w.menu_file->hide();
    EXPECT_FALSE(w.is_menu_hovered);
    w.show_current_time();
    // Seconds 7 + 5 = 12: the clock continues with the current time, not with the one it stopped
    // at.
    EXPECT_TRUE(w.statusbar->currentMessage().startsWith(QStringLiteral("当前时间：09:05:12")));
}

// The help actions have no status tip, so there is nothing to protect and the hover rule must
// leave the flag unset; otherwise the clock would stand still over an empty tip.
TEST_F(MainWindowTest, HelpActionsWithoutTipsDoNotStopTheClock)
{
    MainPgm0909 w;
    w.menu_help->popup(w.mapToGlobal(QPoint(40, 40)));
    w.menu_help->setActiveAction(w.action_version);
    EXPECT_FALSE(w.is_menu_hovered);
    w.show_current_time();
    EXPECT_TRUE(w.statusbar->currentMessage().startsWith(QStringLiteral("当前时间：")));
}

TEST_F(MainWindowTest, SaveWithAnEmptyMessageAreaWritesNothing)
{
    MainPgm0909 w;
    // A folder is set, so the empty message area is the one reason left for not saving.
    MainPgm0909::pathandfile = QDir::currentPath();
    w.actionSave->trigger();
    EXPECT_EQ(messageText(QStringLiteral("Warning")), QStringLiteral("输出框内暂无汇总信息，无需保存！"));
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("*.txt")}).isEmpty());
}

// Covers file name, line ends and encoding together. The text area gives line feeds, the file must
// hold CR LF, and a line end is added after the last line although the text has none: two line
// feeds in, three CR LF out.
TEST_F(MainWindowTest, SaveWritesGbkWithCrLfIntoTheWorkingFolder)
{
    QDir().mkdir(QStringLiteral("发票"));
    MainPgm0909 w;
    MainPgm0909::pathandfile = QDir::current().absoluteFilePath(QStringLiteral("发票"));
    w.textBrowser->setPlainText(QStringLiteral("原PDF数量：2\n实合并数量：2\n保存路径：D:\\发票\\x.xlsx"));
    w.actionSave->trigger();

    // The number is the pinned time as year, month, day, hour, minute and second with two digits
    // each: 2025-03-18 09:05:07 gives 250318090507.
    const QString file = MainPgm0909::pathandfile + QStringLiteral("/汇总小结_250318090507.txt");
    const QString expected =
        QStringLiteral("原PDF数量：2\r\n实合并数量：2\r\n保存路径：D:\\发票\\x.xlsx\r\n");
    // The path is absolute here; QDir::filePath returns such a path unchanged, so readBytes can
    // take it.
    EXPECT_EQ(readBytes(file), QTextCodec::codecForName("GBK")->fromUnicode(expected));
    EXPECT_EQ(messageText(QStringLiteral("Warning")),
              QStringLiteral("本次汇总操作的结果已保存！\n文件名称：") + file);
}

TEST_F(MainWindowTest, SaveReportsTextThatGbkCannotHold)
{
    MainPgm0909 w;
    MainPgm0909::pathandfile = QDir::currentPath();
    // The emoji has no GBK code. The save must be refused as a whole: no file is left behind, not
    // even one with a replacement character.
    w.textBrowser->setPlainText(QStringLiteral("发票 \U0001F600"));
    w.actionSave->trigger();
    EXPECT_TRUE(messageText(QStringLiteral("Warning")).startsWith(QStringLiteral("汇总结果未能保存！")));
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("*.txt")}).isEmpty());
}

TEST_F(MainWindowTest, PreviewWithAnEmptyMessageArea)
{
    MainPgm0909 w;
    w.actionPreview->trigger();
    EXPECT_EQ(messageText(QStringLiteral("Warning")), QStringLiteral("消息框内暂无信息，无需预览!"));
}

// The preview is a separate window with the same text. It is found by object name alone, and its
// return button closes it.
TEST_F(MainWindowTest, PreviewShowsTheMessageArea)
{
    MainPgm0909 w;
    w.textBrowser->setPlainText(QStringLiteral("原PDF数量：3\n未识别数量：0"));
    w.actionPreview->trigger();
    const QList<QWidget*> previews = openWindows(QStringLiteral("widget_preview"));
    ASSERT_EQ(previews.size(), 1);
    QWidget* preview = previews.first();
    EXPECT_EQ(preview->size(), QSize(600, 500));
    auto* text = preview->findChild<QTextBrowser*>(QStringLiteral("textBrowser_preview"));
    // Checked before use, as the lines below go through the pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("原PDF数量：3\n未识别数量：0"));
    EXPECT_EQ(text->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(text->font().pointSize(), 11);
    auto* back = preview->findChild<QPushButton*>(QStringLiteral("pushButton_return"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(MainWindowTest, QuickReferenceShowsTheIntroduction)
{
    MainPgm0909 w;
    w.action_userguide->trigger();
    QWidget* guide = onlyWindow(QStringLiteral("widget_preview"), QStringLiteral("岚朵—使用说明"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->size(), QSize(750, 500));
    EXPECT_EQ(guide->findChild<QTextBrowser*>(QStringLiteral("textBrowser_preview"))->toPlainText(),
              QString::fromUtf8(userguidetext));
}

// The version text is shown in the same kind of window as the messages, so it shares the object
// name widget_preview and is told apart by its title.
TEST_F(MainWindowTest, VersionWindow)
{
    MainPgm0909 w;
    w.action_version->trigger();
    auto* info = qobject_cast<windows::Information*>(
        onlyWindow(QStringLiteral("widget_preview"), QStringLiteral("Software Version")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->size(), QSize(600, 300));
    EXPECT_EQ(info->textBrowser_preview->toPlainText(), QString::fromUtf8(version_brief));
    EXPECT_EQ(info->pushButton_return->text(), QStringLiteral("确定"));
}

// Neither the current directory nor the program folder holds mylib/ here, so the opener must not
// be called at all and a message takes its place.
TEST_F(MainWindowTest, OperationManualMissing)
{
    MainPgm0909 w;
    w.action_oper_manual->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messageText(QStringLiteral("文件打开失败")),
              QStringLiteral("软件使用说明文件不存在或已经损坏"));
}

// The manual lies in both places, and the one under the current directory wins. Without the second
// copy the test could not show the order of the search.
TEST_F(MainWindowTest, OperationManualOpensFromMylib)
{
    QDir().mkdir(QStringLiteral("mylib"));
    writeBytes(QStringLiteral("mylib/岚朵发票管理软件使用说明.pdf"), "%PDF-1.4\n");
    QDir().mkpath(QStringLiteral("program/mylib"));
    writeBytes(QStringLiteral("program/mylib/岚朵发票管理软件使用说明.pdf"), "%PDF-1.4\n");
    MainPgm0909 w;
    w.action_oper_manual->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(),
              QDir::current().absoluteFilePath(QStringLiteral("mylib/岚朵发票管理软件使用说明.pdf")));
    EXPECT_TRUE(openWindows(QStringLiteral("widget_preview")).isEmpty());
}

// The current directory has no mylib/ here, so the search goes on to the program folder. The
// second half keeps the file and lets the opener fail, which must give another message than a
// missing file does.
TEST_F(MainWindowTest, OperationManualBesideTheProgramWhenStartedElsewhere)
{
    QDir().mkpath(QStringLiteral("program/mylib"));
    const QString manual = path(QStringLiteral("program/mylib/岚朵发票管理软件使用说明.pdf"));
    writeBytes(QStringLiteral("program/mylib/岚朵发票管理软件使用说明.pdf"), "%PDF-1.4\n");
    MainPgm0909 w;
    w.action_oper_manual->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), manual);
    EXPECT_TRUE(openWindows(QStringLiteral("widget_preview")).isEmpty());

    openerAnswer = false;  // the desktop has no PDF viewer
    w.action_oper_manual->trigger();
    const QString text = messageText(QStringLiteral("文件打开失败"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("系统没有能打开PDF文件的程序"))) << text.toStdString();
    // The message ends with the path in the platform's own notation, so the user can open the file
    // by hand.
    EXPECT_TRUE(text.endsWith(QDir::toNativeSeparators(manual))) << text.toStdString();
}

// The share folder is a neighbour of program/, so it is reached from the program folder and not
// through the current directory, where no mylib/ lies.
TEST_F(MainWindowTest, OperationManualFromTheInstalledDataFolder)
{
    // program/ stands for /usr/bin; the package puts the manual in /usr/share/landuo.
    QDir().mkpath(QStringLiteral("share/landuo/mylib"));
    writeBytes(QStringLiteral("share/landuo/mylib/岚朵发票管理软件使用说明.pdf"), "%PDF-1.4\n");
    MainPgm0909 w;
    w.action_oper_manual->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), path(QStringLiteral("share/landuo/mylib/岚朵发票管理软件使用说明.pdf")));
}

// A folder and a file inside it must lead to the same working folder, and the file may be an OFD
// as well as a PDF.
TEST_F(MainWindowTest, OpenPathTakesAFolderOrTheFolderOfAFile)
{
    QDir().mkpath(QStringLiteral("2025-03"));
    writeBytes(QStringLiteral("2025-03/a.pdf"), "%PDF-1.4\n");
    writeBytes(QStringLiteral("2025-03/b.ofd"), "PK");
    for (const QString& given : {QStringLiteral("2025-03"), QStringLiteral("2025-03/b.ofd")}) {
        // A new window for each path: its folder field starts with the placeholder, whereas the
        // static pathandfile still holds the folder of the round before.
        MainPgm0909 w;
        w.open_path(path(given));
        EXPECT_EQ(w.lineEdit_folder->text(), QDir::toNativeSeparators(path(QStringLiteral("2025-03"))));
        EXPECT_EQ(MainPgm0909::pathandfile, path(QStringLiteral("2025-03")));
        EXPECT_TRUE(w.lineEdit_totalqty->text().startsWith(QStringLiteral("PDF文件数量：")));
    }
}

// Records where file dialogs start.
class DialogStarts : public ScriptedDialogs {
public:
    // Notes the start folder and the filter, then leaves the answer to the base class, so queued
    // files and the list of questions work as usual.
    QStringList openFileNames(const QString& title, const QString& dir, const QString& filter) override
    {
        starts << dir;
        filters << filter;
        return ScriptedDialogs::openFileNames(title, dir, filter);
    }
    QStringList starts, filters;
};

// The dialog starts at the root as long as no working folder is set, and in the working folder
// afterwards. Two files are chosen the second time, but only the first is opened.
TEST_F(MainWindowTest, OpenStartsInTheWorkingFolderAndOpensTheFirstFile)
{
    // In this test the questions go to script, not to the dialogs member of the fixture.
    DialogStarts script;
    MainPgm0909 w;
    w.actiondakai->trigger();  // cancelled
    EXPECT_TRUE(opened.isEmpty());

    MainPgm0909::pathandfile = QStringLiteral("D:/发票/2025-03");
    script.fileLists.enqueue(
        {QStringLiteral("D:/发票/2025-03/a.pdf"), QStringLiteral("D:/发票/2025-03/b.pdf")});
    w.actiondakai->trigger();
    EXPECT_EQ(opened, QStringList {QStringLiteral("D:/发票/2025-03/a.pdf")});

    ASSERT_EQ(script.starts.size(), 2);
#ifdef Q_OS_WIN
    EXPECT_EQ(script.starts.at(0), QStringLiteral("C:\\"));
#else
    EXPECT_EQ(script.starts.at(0), QDir::rootPath());
#endif
    EXPECT_EQ(script.starts.at(1), QStringLiteral("D:/发票/2025-03"));
    EXPECT_EQ(script.filters.at(0),
              QStringLiteral("常用文件(*.pdf *.xlsx *.docx *.txt);;图片文件(*.jpg *.png *.bmp *.ico *.gif)"));
}

// A cancelled choice returns false and leaves the working folder alone. A chosen workbook sets
// three values together: its path in summaryfilename and curr_summary_file_path, and its folder in
// pathandfile.
TEST_F(MainWindowTest, ChoosingTheSummaryFileMovesTheWorkingFolder)
{
    DialogStarts script;
    MainPgm0909 w;
    EXPECT_FALSE(w.specify_curr_mon_summary_file(QStringLiteral("请选择【发票汇总文件】")));
    EXPECT_TRUE(MainPgm0909::pathandfile.isEmpty());
    EXPECT_EQ(script.asked, QStringList {QStringLiteral("请选择【发票汇总文件】")});

    // The file does not exist: the values are taken from the path alone, so everything before the
    // last slash, E:/账务/2025-02, becomes the working folder.
    const QString workbook = QStringLiteral("E:/账务/2025-02/2025-02_00_发票汇总_250301.xlsx");
    script.fileLists.enqueue({workbook});
    EXPECT_TRUE(w.specify_curr_mon_summary_file());
    // The title used when the caller gives none.
    EXPECT_EQ(script.asked.last(), QStringLiteral("请选择资源文件"));
    EXPECT_EQ(script.filters.last(), QStringLiteral("excel文件(*.xlsx)"));
    EXPECT_EQ(MainPgm0909::summaryfilename, workbook);
    EXPECT_EQ(curr_summary_file_path, workbook);
    EXPECT_EQ(MainPgm0909::pathandfile, QStringLiteral("E:/账务/2025-02"));
    EXPECT_EQ(w.textBrowser->toPlainText(), QStringLiteral("所指定的汇总文件的路径及名称是：\n") + workbook);
}

TEST_F(MainWindowTest, ContactWindowShowsBothContactLines)
{
    MainPgm0909 w;
    w.actionContact_Us->trigger();
    QWidget* contact = onlyWindow(QStringLiteral("widget_contactus"), QStringLiteral("联系我们—岚朵"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->findChild<QLabel*>(QStringLiteral("label_contact_1"))->text(),
              QString::fromUtf8(contact_line_1));
    // Labels are looked up by object name, so the spelling here has to match the one in the form.
    EXPECT_EQ(contact->findChild<QLabel*>(QStringLiteral("label_conctact_2"))->text(),
              QString::fromUtf8(contact_line_2));
    contact->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->click();
    EXPECT_FALSE(contact->isVisible());
}

TEST_F(MainWindowTest, ExitButtonClosesTheMainWindow)
{
    MainPgm0909 w;
    w.pushButton_exit->click();
    EXPECT_FALSE(w.isVisible());
}

// Closing the main window must not take other windows with it: the version window opened before is
// still visible afterwards.
TEST_F(MainWindowTest, CloseActionClosesOnlyTheMainWindow)
{
    MainPgm0909 w;
    w.action_version->trigger();
    w.actionCLose->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(openWindows(QStringLiteral("widget_preview")).size(), 1);
}

// The editor is searched by object name among the visible top-level windows, so a window that was
// made but not shown does not pass.
TEST_F(MainWindowTest, PdfEditorOpensFromTheToolsMenu)
{
    MainPgm0909 w;
    w.actionPDFedit->trigger();
    QWidget* editor = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("PDFMergerApp") && top->isVisible())
            editor = top;
    ASSERT_NE(editor, nullptr);
    editor->close();
}

TEST_F(MainWindowTest, ManualEntryOpensFromTheToolsMenu)
{
    MainPgm0909 w;
    w.actionmanual_input->trigger();
    // This local list of windows hides the fixture's member opened, which holds file paths.
    const QList<QWidget*> opened = openWindows(QStringLiteral("manual_input"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->windowTitle(), QStringLiteral("发票手工输入"));
    opened.first()->close();
}

// Each trigger must make a window of its own and not raise the one already open: two triggers of
// each action give two windows of each name.
TEST_F(MainWindowTest, EachSettingEditorOpensFreshFromTheToolsMenu)
{
    MainPgm0909 w;
    for (QAction* action : {w.action_expense_classified, w.action_non_business}) {
        action->trigger();
        action->trigger();
    }
    for (const char* name : {"expense_classified", "NotBusinessRelated"}) {
        const QList<QWidget*> editors = openWindows(QString::fromLatin1(name));
        EXPECT_EQ(editors.size(), 2) << name;
        for (QWidget* editor : editors)
            editor->close();
    }
}

TEST_F(MainWindowTest, PlatformComparisonOpensFromTheToolsMenu)
{
    MainPgm0909 w;
    w.addplfm->trigger();
    const QList<QWidget*> windows = openWindows(QStringLiteral("widget_compare"));
    ASSERT_EQ(windows.size(), 1);
    windows.first()->close();
}

TEST_F(MainWindowTest, IrrelevantScreeningStartsFromTheToolsMenu)
{
    // AppSandbox::SetUp does not clear this program-wide value, so a path set by an earlier test
    // would keep the message from appearing.
    state::program_values().total_summary_file_path.clear();
    MainPgm0909 w;
    ASSERT_TRUE(w.actionIrrelevant->isEnabled());
    w.actionIrrelevant->trigger();
    const QList<QWidget*> asks = openWindows(QStringLiteral("widget_preview"));
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.first()->windowTitle(), QStringLiteral("Warning"));
    auto* text = asks.first()->findChild<QTextBrowser*>(QStringLiteral("textBrowser_preview"));
    ASSERT_NE(text, nullptr);
    // Only the first numbered point is compared, as the message may go on after it.
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("1)【综合汇总文件】未指定，请先指定！")));
    asks.first()->close();
}

}  // namespace
}  // namespace landuo::test
