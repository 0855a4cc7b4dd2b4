// The two Word flows driven through their windows: the questions, the month
// choice, the messages and the program-wide paths they change.
#include "settlement/report_flows.h"

#include "settlement/reimbursement_list.h"
#include "tests/settlement/report_fixtures.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "windows/LmsgBox.h"
#include "windows/LmsgBoxPD.h"
#include "windows/msgwindow.h"
#include "windows/select_month_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

using namespace landuo;
using namespace landuo::settlement;
using test::Invoice;

namespace {

// Everything else keeps the Invoice defaults, 100 before and 106 after tax. An empty settlement is
// meant for workbooks written without settlement columns.
Invoice row(const QString& serial, const QString& number, const QString& settlement)
{
    Invoice inv;
    inv.serial = serial;
    inv.number = number;
    inv.settlement = settlement;
    return inv;
}

// Runs from the current directory without a state file: the built-in dictionary.
struct FlowTest : ::testing::Test {
    // gtest makes a new fixture object for each test, so the folder, the values and the recorded
    // messages start fresh every time.
    QTemporaryDir dir;
    // Taken while the fixture is constructed, before SetUp() changes the directory.
    QString oldCwd = QDir::currentPath();
    state::ProgramValues values;
    RecordingReporter reporter;
    test::ScriptedDialogs dialogs;
    void SetUp() override { QDir::setCurrent(dir.path()); }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time it is removed. Some platforms refuse to delete the current directory.
    void TearDown() override { QDir::setCurrent(oldCwd); }
};

// Records a failure and returns null when the window is missing or of another class. The check is
// not fatal, so callers assert the result before they use the window.
template <class W> W* as(QWidget* w)
{
    auto* window = qobject_cast<W*>(w);
    EXPECT_TRUE(window) << "window of the expected kind";
    return window;
}

}  // namespace

// No workbook path is set at the start, so the flow has to ask for one first. The steps are
// question, file dialog, month choice and document, each started by a click on the window before.
TEST_F(FlowTest, ReimbursementAsksForTheWorkbookThenWritesTheList)
{
    const QString total = dir.filePath("books/综合汇总.xlsx");
    // The folder has to exist before the workbook can be saved into it. It also differs from the
    // current directory, which shows that the list is written beside the workbook.
    QDir().mkpath(dir.filePath("books"));
    test::writeSummaryBook(
        total,
        {{"01_进项", {row("2024050001", "A1", "现金已付"), row("2024050002", "A2", "公账已付")}},
         {"03_费用", {row("2024060001", "E1", "现金已付")}}},
        true);
    // The flow's callback holds a reference to this string, so it is declared before the flow and
    // outlives it.
    QString messageArea;
    // The fixed date keeps the run independent of the real day.
    ReimbursementFlow flow(values, reporter,
                           {[] { return QDate(2024, 6, 30); }, [&](const QString& t) { messageArea = t; },
                            QStringLiteral(LANDUO_MYLIB_DIR "/std_template_b.docx")});
    flow.pre_reimbursement_report();
    auto* ask = as<windows::Information>(flow.monthSelection().messageWindow());
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Warning"));
    // The answer must be queued before the click, because the file choice happens within that
    // click.
    dialogs.fileLists.enqueue({total});
    ask->pushButton_return->click();

    EXPECT_EQ(values.total_summary_file_path, total);
    EXPECT_EQ(values.pathandfile, QFileInfo(total).path());
    EXPECT_EQ(messageArea, QStringLiteral("所指定的综合汇总文件的路径及名称是：\n") + total);
    auto* months = as<windows::MonthSelectionWindow>(flow.monthSelection().monthWindow());
    ASSERT_TRUE(months);
    ASSERT_EQ(months->comboBox_mon->count(), 2);
    EXPECT_EQ(months->comboBox_mon->itemText(0), QStringLiteral("202406"));
    // The list starts with 202406, so picking 202405 shows that the chosen month is used and not
    // simply the first one.
    months->comboBox_mon->setCurrentText(QStringLiteral("202405"));
    months->pushButton_ok->click();

    ASSERT_FALSE(reporter.messages.empty());
    EXPECT_EQ(reporter.messages.back().title, QStringLiteral("保存成功"));
    EXPECT_EQ(reporter.messages.back().text, QStringLiteral("费用报销汇总文件生成成功！"));
    EXPECT_TRUE(QFile::exists(reimbursement_file_path(QFileInfo(total).path(), "202405")));
}

// With a workbook already remembered, the flow skips the question and opens the month choice at
// once. When the month has no cash payment, the flow reports it and clears both workbook paths, so
// the next run has to ask again.
TEST_F(FlowTest, ReimbursementWithoutCashPaymentsForgetsTheWorkbooks)
{
    const QString total = dir.filePath("total.xlsx");
    test::writeSummaryBook(total, {{"01_进项", {row("2024050001", "A1", "公账已付")}}}, true);
    values.total_summary_file_path = total;
    values.summaryfilename = dir.filePath("month.xlsx");
    values.pathandfile = dir.path();
    // Neither a date source nor a message area is supplied; this path ends before a document is
    // written.
    ReimbursementFlow flow(values, reporter,
                           {{}, {}, QStringLiteral(LANDUO_MYLIB_DIR "/std_template_b.docx")});
    flow.pre_reimbursement_report();
    auto* months = as<windows::MonthSelectionWindow>(flow.monthSelection().monthWindow());
    ASSERT_TRUE(months);
    // The month is left as preselected; 202405 is the only one in the workbook.
    months->pushButton_ok->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral(
                  "所指定的文件内没有找到【现金已付】付款方式，请确认所指定的【综合汇总文件】是否正确！"));
    EXPECT_TRUE(values.total_summary_file_path.isEmpty());
    EXPECT_TRUE(values.summaryfilename.isEmpty());
}

// Walks through introduction, confirmation, file choice and month choice. currentWindow() gives a
// different window after each step, so it is fetched again after every click.
TEST_F(FlowTest, ClassifiedReportsThroughTheirWindows)
{
    const QString month = dir.filePath("2024-05_00_发票汇总_240601.xlsx");
    // Only 00_总表 and 03_费用 have a May row, while the other two sheets hold April serials. Reports
    // for all three sheets are still expected under 2024-05.
    test::writeSummaryBook(month,
                           {{"00_总表", {row("2024050001", "E1", "")}},
                            {"01_进项", {row("2024040001", "A0", "")}},
                            {"02_销项", {row("2024040001", "S0", "")}},
                            {"03_费用", {row("2024050001", "E1", "")}}},
                           false);
    QStringList titles;
    // The picker stands in for the file dialog: it records the title it was given and returns the
    // workbook path.
    ClassifiedReportFlow flow(values, reporter,
                              {[&](const QString& title) {
                                   titles << title;
                                   return month;
                               },
                               QStringLiteral(LANDUO_MYLIB_DIR "/std_template_a.docx")});
    flow.menutool_action_report();
    auto* intro = as<windows::MessageWindow>(flow.currentWindow());
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->windowTitle(), QStringLiteral("生成【进、销、费】三个汇总报告"));
    EXPECT_EQ(intro->pushButton_yes->text(), QStringLiteral("继续"));
    intro->pushButton_yes->click();
    auto* confirm = as<windows::ConfirmationWindow>(flow.currentWindow());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("选择【综合汇总文件】"));
    confirm->pushButton_ok->click();
    // Comparing the whole list also proves that the picker was called exactly once up to here.
    EXPECT_EQ(titles, QStringList {QStringLiteral("请选择【综合汇总文件】")});

    auto* months = as<windows::MonthSelectionWindow>(flow.currentWindow());
    ASSERT_TRUE(months);
    EXPECT_EQ(months->comboBox_mon->itemText(0), QStringLiteral("202405"));
    months->pushButton_ok->click();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("汇总报告创建完成"));
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral(
                  "1）Word格式的三个汇总报告已完成，文件名以\"2024-05_00_0X\"开头；\n\n2）文件保存路径：") +
                  QDir::toNativeSeparators(dir.path()));
    for (const char* sheet : {"01_进项", "02_销项", "03_费用"})
        EXPECT_TRUE(QFile::exists(report_file_path(dir.path(), "2024-05", QString::fromUtf8(sheet))))
            << sheet;

    // The workbook picked for the reports is theirs only: the month's
    // summary file, the tools' month file and the working folder stay.
    EXPECT_TRUE(values.summaryfilename.isEmpty());
    EXPECT_TRUE(values.curr_summary_file_path.isEmpty());
    EXPECT_TRUE(values.pathandfile.isEmpty());

    // A cancelled month choice makes nothing.
    flow.to_get_summary_file();
    auto* again = as<windows::MonthSelectionWindow>(flow.currentWindow());
    ASSERT_TRUE(again);
    again->pushButton_cancel->click();
    // The month is valid and had data a moment ago, but after the cancel the call must do nothing:
    // the message count stays at the one from the first run.
    flow.make_report(QStringLiteral("202405"));
    EXPECT_EQ(reporter.messages.size(), 1u);
}
