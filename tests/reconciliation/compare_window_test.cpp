// The reconciliation window driven through its buttons.
#include "reconciliation/compare_with_platform_file.h"
#include "tests/reconciliation/reconciliation_fixtures.h"

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace rc = landuo::reconciliation;
namespace lt = landuo::test;

namespace {

class CompareWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        summary = lt::summaryByBatchRun(
            dir.path() + QStringLiteral("/一月发票"),
            {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000999999999"),
                               QStringLiteral("不在平台公司"))});
        window = new rc::Compare_with_platform(&reporter);
    }
    void TearDown() override { delete window.data(); }

    QTemporaryDir dir;
    lt::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    landuo::RecordingReporter reporter;
    lt::ScriptedDialogs dialogs;
    QString summary;
    QPointer<rc::Compare_with_platform> window;
};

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

TEST_F(CompareWindow, FieldsFromTheFileDialogsThenCompare)
{
    dialogs.files << lt::realExportPath() << QString() << summary;
    QTest::mouseClick(window->pushButton_sel_folder, Qt::LeftButton);
    QTest::mouseClick(window->pushButton_pltfm_out, Qt::LeftButton);  // cancelled: unchanged
    QTest::mouseClick(window->pushButton_sum_folder, Qt::LeftButton);
    EXPECT_EQ(dialogs.asked, QStringList({"请选择文件", "请选择开具发票的下载文件", "请选择文件"}));
    EXPECT_EQ(window->lineEdit_folder->text(), lt::realExportPath());
    EXPECT_EQ(window->lineEdit->text(), summary);

    window->textBrowser->setPlainText(QStringLiteral("旧内容"));
    QTest::mouseClick(window->pushButton_comp_only, Qt::LeftButton);
    EXPECT_TRUE(reporter.messages.empty());
    const QStringList lines = window->textBrowser->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 120 + 1 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("***在【平台文件】里面有但【汇总文件】里面没有的发票号码：120项***"));
    EXPECT_EQ(lines.last(), QStringLiteral("1     26532000000999999999\t不在平台公司"));

    // a failure keeps the browser's contents
    window->lineEdit->setText(dir.path() + QStringLiteral("/00_发票汇总_没有.xlsx"));
    QTest::mouseClick(window->pushButton_comp_only, Qt::LeftButton);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(window->textBrowser->toPlainText().split('\n').size(), 123);
}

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

    QTest::mouseClick(window->pushButton_cp_detail, Qt::LeftButton);  // book dialog cancelled: nothing
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("请选择【Financial Book Detailed】"));
    const QString book = dir.path() + QStringLiteral("/财务记录簿.xlsx");
    lt::writeFinancialBook(book);
    dialogs.files << book;
    QTest::mouseClick(window->pushButton_cp_detail, Qt::LeftButton);
    EXPECT_TRUE(window->textBrowser->toPlainText().endsWith(
        QStringLiteral("======== 复制失败，未找到发票或文件保存失败！ ========")));

    QTest::mouseClick(window->pushButton_add_to_sum, Qt::LeftButton);
    EXPECT_EQ(reporter.messages.back().title, QStringLiteral("Warning!"));

    QTest::mouseClick(window->pushButton_return, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

}  // namespace
