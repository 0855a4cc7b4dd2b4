// The reconciliation window driven through its buttons.
#include "reconciliation/compare_with_platform_file.h"
#include "tests/reconciliation/reconciliation_fixtures.h"

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/xlsx_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace rc = landuo::reconciliation;
namespace lt = landuo::test;

namespace {

// Fixture that gives each test its own temporary folder, a two-invoice summary file and a freshly
// built window. Dialog answers are scripted and messages are recorded, so a test clicks buttons
// and then reads what the window asked and reported. The window gets a pointer to the reporter, so
// it must be gone before the members are destroyed; TearDown sees to that.
class CompareWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The first number also occurs in the platform export and the second does not, so a
        // comparison has one match and one summary-only invoice to show.
        summary = lt::summaryByBatchRun(
            dir.path() + QStringLiteral("/一月发票"),
            {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26537911970100111953"),
                               QStringLiteral("云南昆玉高速公路开发有限公司")),
             lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000999999999"),
                               QStringLiteral("不在平台公司"))});
        window = new rc::Compare_with_platform(&reporter);
    }
    // The QPointer turns null when the window has already deleted itself, as in the last test, and
    // deleting null does nothing, so there is no double delete.
    void TearDown() override { delete window.data(); }

    QTemporaryDir dir;
    // Pins the time to January 2026, the month that the saved comparison's file name is expected
    // to start with.
    lt::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    landuo::RecordingReporter reporter;
    // Answers are queued in files and used in order; an empty string, or no answer left, counts as
    // a cancelled dialog. The titles asked for collect in asked.
    lt::ScriptedDialogs dialogs;
    QString summary;
    QPointer<rc::Compare_with_platform> window;
};

// The fixture never calls show(), so the visibility check also proves that the window shows itself
// on construction.
TEST_F(CompareWindow, LooksAsDesigned)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("widget_compare"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("与发票平台下载文件比对"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(943, 600));
    EXPECT_EQ(window->pushButton_comp_only->text(), QStringLiteral("仅比对"));
    EXPECT_EQ(window->pushButton_add_to_sum->toolTip(),
              QStringLiteral("从【平台下载文件】复制【纸质发票】信息到【当月汇总文件】"));
    EXPECT_EQ(window->lineEdit_pltfm_out->placeholderText(), QStringLiteral("（可选，若不需要复制明细）"));
}

// One long scenario whose steps build on each other: choose files, compare, fail a second
// comparison, save the first result, then run another operation. Message indexes count from the
// start of the test, so an added step that reports something shifts them.
TEST_F(CompareWindow, FieldsFromTheFileDialogsThenCompare)
{
    // One answer per click below, in the same order: the export, a cancel, the summary.
    dialogs.files << lt::realExportPath() << QString() << summary;
    QTest::mouseClick(window->pushButton_sel_folder, Qt::LeftButton);
    QTest::mouseClick(window->pushButton_pltfm_out, Qt::LeftButton);  // cancelled: unchanged
    QTest::mouseClick(window->pushButton_sum_folder, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, QStringList({"请选择文件", "请选择开具发票的下载文件", "请选择文件"}));
    EXPECT_EQ(window->lineEdit_folder->text(), lt::realExportPath());
    EXPECT_EQ(window->lineEdit->text(), summary);

    window->textBrowser->setPlainText(QStringLiteral("旧内容"));
    EXPECT_FALSE(window->tabWidget_compare->isVisible());
    EXPECT_FALSE(window->pushButton_save_compare->isEnabled());
    QTest::mouseClick(window->pushButton_comp_only, Qt::LeftButton);
    EXPECT_TRUE(reporter.messages.empty());
    // the lists as tables, each tab with its count; the browser gives way to them
    EXPECT_FALSE(window->textBrowser->isVisible());
    ASSERT_TRUE(window->tabWidget_compare->isVisible());
    const QStringList tabs {window->tabWidget_compare->tabText(0), window->tabWidget_compare->tabText(1),
                            window->tabWidget_compare->tabText(2)};
    // The counts tie up with the input: 1 matched and 1 summary-only make the two fixture
    // invoices, while 1 matched and 119 platform-only make 120 on the platform side.
    EXPECT_EQ(tabs, QStringList({"已匹配（1张）", "仅在平台文件中（119张）", "仅在汇总文件中（1张）"}));
    const QTableWidget* platformOnly = window->tableWidget_platform_only;
    // The table sits inside its tab page, so its parent is what currentWidget() returns; the
    // platform-only tab is the one in front after a comparison.
    EXPECT_EQ(window->tabWidget_compare->currentWidget(), platformOnly->parentWidget());
    // Fatal on purpose: item() returns null for a cell outside the table, and the checks below
    // dereference it.
    ASSERT_EQ(platformOnly->rowCount(), 119);
    ASSERT_EQ(platformOnly->columnCount(), 3);
    EXPECT_EQ(platformOnly->horizontalHeaderItem(2)->text(), QStringLiteral("公司名称"));
    EXPECT_EQ(platformOnly->item(0, 1)->text(), QStringLiteral("26537912210100853822"));
    EXPECT_EQ(platformOnly->item(0, 2)->text(), QStringLiteral("云南省交通投资建设集团有限公司"));
    // The first column counts from 1, so row index 118 shows 119.
    EXPECT_EQ(platformOnly->item(118, 0)->text(), QStringLiteral("119"));
    // numbers are shown whole
    QFontMetrics metrics(platformOnly->font());
    EXPECT_GE(platformOnly->columnWidth(1), metrics.horizontalAdvance(platformOnly->item(0, 1)->text()));
    EXPECT_EQ(window->tableWidget_matched->item(0, 1)->text(), QStringLiteral("26537911970100111953"));
    EXPECT_EQ(window->tableWidget_summary_only->item(0, 2)->text(), QStringLiteral("不在平台公司"));

    // a failure keeps what is shown
    window->lineEdit->setText(dir.path() + QStringLiteral("/00_发票汇总_没有.xlsx"));
    // The field now names a file that was never created, so this comparison fails with one
    // message, and the earlier 119 rows must survive it.
    QTest::mouseClick(window->pushButton_comp_only, Qt::LeftButton);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(window->tableWidget_platform_only->rowCount(), 119);

    // saved beside the summary it was compared with, not the one now in the field
    QTest::mouseClick(window->pushButton_save_compare, Qt::LeftButton);
    ASSERT_EQ(reporter.messages.size(), 2u);
    const QString saved = rc::comparison_file_for(summary);
    EXPECT_TRUE(QFileInfo(saved).fileName().startsWith(QStringLiteral("2026-01_平台比对结果_")));
    EXPECT_TRUE(reporter.messages[1].text.endsWith(QDir::toNativeSeparators(saved)));
    const auto platformSheet = lt::sheetText(saved, QStringLiteral("仅在平台文件中"));
    // One header row and 119 invoices.
    ASSERT_EQ(platformSheet.size(), 120u);
    EXPECT_EQ(platformSheet[0], QStringList({"序号", "发票号码", "公司名称"}));
    EXPECT_EQ(platformSheet[1], QStringList({"1", "26537912210100853822", "云南省交通投资建设集团有限公司"}));
    EXPECT_EQ(lt::sheetText(saved, QStringLiteral("仅在汇总文件中"))[1],
              QStringList({"1", "26532000000999999999", "不在平台公司"}));
    bool available = false;
    const QString csv = landuo::xlsx::testing::libreOfficeCsv(saved, dir.path(), &available);
    // The check by a second program runs only where LibreOffice can be used; elsewhere it is left
    // out without failing the test.
    if (available) {
        // The serial number is unquoted because it is a numeric cell, while the invoice number is
        // quoted as text. Twenty digits stored as a number would lose their last digits, since a
        // double keeps only about 15 to 17.
        EXPECT_EQ(csv.trimmed(),
                  QStringLiteral("\"序号\",\"发票号码\",\"公司名称\"\n"
                                 "1,\"26537911970100111953\",\"云南昆玉高速公路开发有限公司\""));
    }
    // the next batch run over that folder does not take it for a summary
    EXPECT_FALSE(QFileInfo(saved).fileName().contains(QStringLiteral("发票汇总")));

    // another operation brings the browser back
    window->lineEdit->setText(summary);
    QTest::mouseClick(window->pushButton_copy_remark, Qt::LeftButton);
    EXPECT_TRUE(window->textBrowser->isVisible());
    EXPECT_FALSE(window->tabWidget_compare->isVisible());
    // Saving is tied to a comparison on display, so it is switched off again once the tables give
    // way to the browser.
    EXPECT_FALSE(window->pushButton_save_compare->isEnabled());
}

TEST_F(CompareWindow, ASaveThatFailsSaysWhy)
{
    window->lineEdit_folder->setText(lt::realExportPath());
    window->lineEdit->setText(summary);
    QTest::mouseClick(window->pushButton_comp_only, Qt::LeftButton);
    const QString saved = rc::comparison_file_for(summary);
    // Must come after the comparison and before the save: a directory already holding the target
    // name makes writing the file fail.
    ASSERT_TRUE(QDir().mkpath(saved));  // a folder stands where the file goes
    QTest::mouseClick(window->pushButton_save_compare, Qt::LeftButton);
    // Exactly one message also shows that the comparison itself reported nothing.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("比对结果未保存：")))
        << reporter.messages[0].text.toStdString();
}

// Walks through the other buttons with paths filled in step by step, so each click meets the
// fields and messages left by the one before.
TEST_F(CompareWindow, TheOperationsRunThePathCheckFirst)
{
    window->lineEdit_folder->setText(lt::realExportPath());
    QTest::mouseClick(window->pushButton_copy_remark, Qt::LeftButton);  // no summary
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("所指定的文件有重复或未指定文件")));

    window->lineEdit->setText(summary);
    QTest::mouseClick(window->pushButton_copy_remark, Qt::LeftButton);
    EXPECT_TRUE(window->textBrowser->toPlainText().startsWith(
        QStringLiteral("========下列0份发票的备注信息已经添加======")));

    // No answer is queued, so the dialog counts as cancelled; only its title is recorded.
    QTest::mouseClick(window->pushButton_cp_detail, Qt::LeftButton);  // book dialog cancelled: nothing
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("请选择【Financial Book Detailed】"));
    const QString book = dir.path() + QStringLiteral("/财务记录簿.xlsx");
    lt::writeFinancialBook(book);
    dialogs.files << book;
    QTest::mouseClick(window->pushButton_cp_detail, Qt::LeftButton);
    // no issued export chosen: the book stays as it is, and the window says why
    EXPECT_TRUE(window->textBrowser->toPlainText().endsWith(
        QStringLiteral("======== 复制失败：未选择【平台下载文件（开具发票）】 ========")));
    EXPECT_TRUE(
        reporter.messages.back().text.startsWith(QStringLiteral("未选择【平台下载文件（开具发票）】")));

    QTest::mouseClick(window->pushButton_add_to_sum, Qt::LeftButton);
    EXPECT_EQ(reporter.messages.back().title, QStringLiteral("Warning!"));

    QTest::mouseClick(window->pushButton_return, Qt::LeftButton);
    // A deferred delete waits for an event loop, which this test does not run, so it is delivered
    // by hand; without this the pointer would not yet be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

}  // namespace
