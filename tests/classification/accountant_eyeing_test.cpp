// The non-business screening from the main window's action to the review window
// AccountantEyeing, driven through the real windows: the month selection, the
// table, the confirmation and the save into the TotalSummaryWorkbook.
#include "classification/accountant_eyeing.h"
#include "classification/non_business_screening.h"
#include "classification/screening_flow.h"

#include "state/state_file.h"
#include "tests/classification/screening_fixtures.h"
#include "tests/state/state_sandbox.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_checks.h"
#include "windows/LmsgBox.h"
#include "windows/select_month_window.h"
#include "xlsx/xlsx.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QLineEdit>
#include <QTest>

using namespace landuo;
using namespace landuo::classification;
using test::Invoice;

namespace {

// The invoice numbers identify the rows, both in the review table and when a settlement is looked
// up in the saved workbook.
const QString kBeauty = QStringLiteral("24310000000000000001");
const QString kPaper = QStringLiteral("24310000000000000002");
const QString kPetFood = QStringLiteral("24310000000000000003");
// Table columns counted from 0, the last two of 18. The sheet lookup counts from 1, so the same
// date is found there at kSettlementDate + 1.
constexpr int kSettlement = 16;
constexpr int kSettlementDate = 17;

// Gives each test a workbook with three invoices and a ScreeningFlow set on it. The temporary
// directory and the recording reporter come from the sandbox; messages land in the reporter, where
// a test reads them back instead of facing a message box.
class Screening : public test::StateSandbox {
protected:
    void SetUp() override
    {
        // The sandbox goes first, because the workbook path below is taken from its directory.
        test::StateSandbox::SetUp();
        workbook = dir.filePath(QStringLiteral("综合汇总.xlsx"));
        // The text holds both "美容护肤" and "美容", so this invoice matches two screening entries and
        // is listed twice. The empty settlement shows as "无" in the table.
        const Invoice beauty =
            test::screenedInvoice("2024050001", kBeauty, QStringLiteral("*美容服务*美容护肤套餐"), QString());
        // Matches no entry and stays out of the review. It serves as the row that a save must
        // leave as it was.
        const Invoice paper = test::screenedInvoice("2024050002", kPaper, QStringLiteral("*纸制品*打印纸"),
                                                    QStringLiteral("公账已付"));
        const Invoice pet = test::screenedInvoice("2024050003", kPetFood, QStringLiteral("*宠物食品*猫粮"),
                                                  QStringLiteral("现金已付"));
        // Each invoice stands in the general sheet and in one detail sheet, so a settlement has to
        // be written in two places to keep the book consistent.
        test::writeSummaryBook(workbook,
                               {{QStringLiteral("00_总表"), {beauty, paper, pet}},
                                {QStringLiteral("01_进项"), {beauty, paper}},
                                {QStringLiteral("03_费用"), {pet}}},
                               true);
        // The flow works on this same object: one test clears the path after the flow is built,
        // and another sees the flow clear it. The values must therefore outlive the flow.
        values.total_summary_file_path = workbook;
        flow = std::make_unique<ScreeningFlow>(
            values, reporter, [this](const QString& t) { messageArea = t; }, nullptr, &reporter);
    }

    // Windows are closed and their pending deletions carried out while the flow still exists; then
    // the flow goes, and the sandbox last. In another order a window could outlive the objects it
    // works with. The check on flow covers a SetUp that stopped early.
    void TearDown() override
    {
        if (flow && flow->reviewWindow())
            flow->reviewWindow()->close();
        for (QWidget* top : QApplication::topLevelWidgets())
            top->close();
        test::flushDeletes();
        flow.reset();
        test::StateSandbox::TearDown();
    }

    // Runs the action and picks the month; the review window, or null.
    AccountantEyeing* screen(const QString& month)
    {
        flow->pre_irrevelat_checking();
        auto* months = qobject_cast<windows::MonthSelectionWindow*>(flow->monthSelection().monthWindow());
        EXPECT_TRUE(months) << "the month selection window";
        if (!months)
            return nullptr;
        // On a list that cannot be edited, a month that is not offered leaves the current choice
        // as it is.
        months->comboBox_mon->setCurrentText(month);
        QTest::mouseClick(months->pushButton_ok, Qt::LeftButton);
        return flow->reviewWindow();
    }

    // Changes the selection but not the current cell. Where a test finds the cursor on the date
    // column afterwards, the confirmation has put it there. ClearAndSelect starts a new selection
    // and Select adds to it.
    void selectCell(AccountantEyeing* w, int row, int column, QItemSelectionModel::SelectionFlags how)
    {
        w->tableWidget->selectionModel()->select(w->tableWidget->model()->index(row, column), how);
    }

    QString settlementIn(const QString& sheetName, const QString& number) const
    {
        return test::settlementIn(workbook, sheetName, number);
    }
    QByteArray digest() const { return test::fileDigest(workbook); }

    // Empty when nothing was reported, so a missing message fails a comparison instead of reading
    // past the list.
    QString lastText() const { return reporter.messages.empty() ? QString() : reporter.messages.back().text; }

    QString workbook;
    // Filled by the callback given to the flow, in place of the main window's message area.
    QString messageArea;
    state::ProgramValues values;
    // Answers file dialogs from a queue. The answer must be in the queue before the click that
    // opens the dialog.
    test::ScriptedDialogs dialogs;
    // Declared after the values, so it is destroyed before them even if TearDown has not reset it.
    std::unique_ptr<ScreeningFlow> flow;
};

TEST_F(Screening, TheReviewWindowListsTheSuspiciousInvoicesOfTheMonth)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    test::expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("AccountantEyeing"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("发票筛查"));
    EXPECT_EQ(w->workbook_path(), workbook);
    EXPECT_EQ(w->lineEdit_company->text(), QStringLiteral("上海岚朵科技有限公司"));
    // All three invoices belong to 202405, so a single month is offered.
    ASSERT_EQ(w->comboBox->count(), 1);
    EXPECT_EQ(w->comboBox->itemText(0), QStringLiteral("202405"));

    QTableWidget* table = w->tableWidget;
    ASSERT_EQ(table->columnCount(), 18);
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("发票号码"));
    EXPECT_EQ(table->horizontalHeaderItem(kSettlement)->text(), QStringLiteral("结算方式"));
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_TRUE(table->alternatingRowColors());
    // "宠物食品" before "美容护肤" before "美容": the pet food, then the beauty invoice twice.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 2)->text(), kPetFood);
    EXPECT_EQ(table->item(1, 2)->text(), kBeauty);
    EXPECT_EQ(table->item(2, 2)->text(), kBeauty);
    EXPECT_EQ(table->item(1, 8)->text(), QStringLiteral("1234.5"));  // numbers in plain notation
    EXPECT_EQ(table->item(1, kSettlement)->text(), QStringLiteral("无"));
    // The settlement date is the one column that can be typed in; the settlement itself changes
    // through the confirm button.
    for (int c = 0; c < table->columnCount(); ++c)
        EXPECT_EQ(bool(table->item(0, c)->flags() & Qt::ItemIsEditable), c == kSettlementDate)
            << "column " << c;

    test::expectFont(w->pushButton_confirm, 12, false, QStringLiteral("微软雅黑"));
    test::expectColour(w->pushButton_exit, "170, 170, 127");
    test::expectColour(w->pushButton_confirm, "255, 170, 0");
    test::expectColour(w->pushButton_ok, "0, 255, 0");
    EXPECT_EQ(w->pushButton_exit->text(), QStringLiteral("退出"));
    EXPECT_EQ(w->pushButton_confirm->text(), QStringLiteral("账外结算确认"));
    EXPECT_EQ(w->pushButton_ok->text(), QStringLiteral("保存"));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(Screening, AConfirmedInvoiceIsMarkedInTheTableThenInBothSheetsOnSave)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    QTableWidget* table = w->tableWidget;
    selectCell(w, 0, 4, QItemSelectionModel::ClearAndSelect);
    selectCell(w, 0, 9, QItemSelectionModel::Select);  // two cells of one row: the row once
    QTest::mouseClick(w->pushButton_confirm, Qt::LeftButton);

    // The mark shows in the table before anything is saved: red on yellow, selectable but closed
    // to typing. The cursor moves on to the date, the next thing to fill in.
    QTableWidgetItem* mark = table->item(0, kSettlement);
    EXPECT_EQ(mark->text(), QStringLiteral("账外结算"));
    EXPECT_EQ(mark->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(mark->background().color(), QColor(255, 255, 0));
    EXPECT_TRUE(mark->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(mark->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(table->currentColumn(), kSettlementDate);
    // Another invoice that was not selected keeps its settlement.
    EXPECT_EQ(table->item(1, kSettlement)->text(), QStringLiteral("无"));
    EXPECT_TRUE(reporter.messages.empty());

    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    ASSERT_FALSE(reporter.messages.empty());
    EXPECT_EQ(reporter.messages.back().title, QStringLiteral("消息框"));
    EXPECT_EQ(lastText(), QStringLiteral("文件保存成功！"));
    // The pet food invoice stands in the general and the expenses sheet, and both must carry the
    // mark. The paper invoice, which was not listed, keeps its earlier settlement.
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kPetFood), QStringLiteral("账外结算"));
    EXPECT_EQ(settlementIn(QStringLiteral("03_费用"), kPetFood), QStringLiteral("账外结算"));
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kPaper), QStringLiteral("公账已付"));
    EXPECT_TRUE(w->isVisible()) << "the window stays open after saving";
}

TEST_F(Screening, ConfirmingOneCopyOfAnInvoiceListedTwiceMarksBothSoTheSaveKeepsTheMark)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    QTableWidget* table = w->tableWidget;
    ASSERT_EQ(table->rowCount(), 3);
    selectCell(w, 1, 3, QItemSelectionModel::ClearAndSelect);  // the beauty invoice under "美容护肤"
    QTest::mouseClick(w->pushButton_confirm, Qt::LeftButton);
    EXPECT_EQ(table->item(1, kSettlement)->text(), QStringLiteral("账外结算"));
    // Rows 1 and 2 are one invoice with one number. If they differed, the save would hold two
    // settlements for it, and the unmarked copy could undo the mark.
    EXPECT_EQ(table->item(2, kSettlement)->text(), QStringLiteral("账外结算")) << "its copy under \"美容\"";
    EXPECT_EQ(table->item(0, kSettlement)->text(), QStringLiteral("现金已付"));
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), kSettlementDate);

    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("文件保存成功！"));
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kBeauty), QStringLiteral("账外结算"));
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kBeauty), QStringLiteral("账外结算"));
    EXPECT_EQ(settlementIn(QStringLiteral("03_费用"), kPetFood), QStringLiteral("现金已付"));
}

TEST_F(Screening, AnEditedSettlementDateIsSavedWithTheMark)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    QTableWidget* table = w->tableWidget;
    ASSERT_EQ(table->item(0, 2)->text(), kPetFood);
    selectCell(w, 0, 4, QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(w->pushButton_confirm, Qt::LeftButton);
    // the confirmation leaves the cursor on the date: the bookkeeper types it there
    ASSERT_EQ(table->currentColumn(), kSettlementDate);
    QTableWidgetItem* date = table->item(0, kSettlementDate);
    ASSERT_TRUE(date->flags() & Qt::ItemIsEditable);
    // Opens the delegate's editor as a child of the viewport, where the next line finds it. This
    // needs the editable flag checked above.
    table->editItem(date);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("2024-06-10"));
    // what the delegate does when the bookkeeper leaves the cell
    ASSERT_TRUE(QMetaObject::invokeMethod(table, "commitData", Q_ARG(QWidget*, editor)));
    EXPECT_EQ(date->text(), QStringLiteral("2024-06-10"));

    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("文件保存成功！"));
    for (const char* sheet : {"00_总表", "03_费用"}) {
        EXPECT_EQ(settlementIn(QString::fromUtf8(sheet), kPetFood), QStringLiteral("账外结算")) << sheet;
        // Table column 17 is sheet column 18, since the sheet counts from 1.
        EXPECT_EQ(test::settlementIn(workbook, QString::fromUtf8(sheet), kPetFood, kSettlementDate + 1),
                  QStringLiteral("2024-06-10"))
            << sheet;
    }
}

TEST_F(Screening, ConfirmingWithoutASelectionAsksForOneAndChangesNothing)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    // Makes sure no row is selected, so the click has nothing to work on.
    w->tableWidget->clearSelection();
    QTest::mouseClick(w->pushButton_confirm, Qt::LeftButton);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("请先选择记录，然后点击【账外结算确认】和【保存】！"));
    for (int r = 0; r < w->tableWidget->rowCount(); ++r)
        EXPECT_NE(w->tableWidget->item(r, kSettlement)->text(), QStringLiteral("账外结算"));
}

TEST_F(Screening, ASaveThatFailsLeavesTheWorkbookAndKeepsTheMarksForAnotherTry)
{
    AccountantEyeing* w = screen(QStringLiteral("202405"));
    ASSERT_TRUE(w);
    selectCell(w, 2, 0, QItemSelectionModel::ClearAndSelect);
    QTest::mouseClick(w->pushButton_confirm, Qt::LeftButton);

    // Keeps the intact workbook in memory so that it can be put back for the second try.
    const QByteArray good = [&] {
        QFile f(workbook);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // The block closes the file, so the damaged bytes are on disk before the digest and the
        // save read them. The text begins like a zip archive, which an xlsx file is, but no
        // archive follows.
        QFile damaged(workbook);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("PK\x03\x04 damaged");
    }
    // Taken after the damage: what the failed save must leave alone is the file as it found it.
    const QByteArray before = digest();
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(reporter.messages.back().title, QStringLiteral("Warning"));
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("文件保存失败！")));
    EXPECT_EQ(digest(), before);
    // The mark survives the failure, so the second click on save succeeds without selecting and
    // confirming again.
    EXPECT_EQ(w->tableWidget->item(2, kSettlement)->text(), QStringLiteral("账外结算"));

    {
        QFile restored(workbook);
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        restored.write(good);
    }
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("文件保存成功！"));
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kBeauty), QStringLiteral("账外结算"));
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kBeauty), QStringLiteral("账外结算"));
}

TEST_F(Screening, NothingToReviewOpensNoWindowAndSaysWhy)
{
    struct Case {
        const char* what;
        const char* record;
        const char* title;
        const char* text;
    } cases[] = {
        {"every entry switched off", "企经无关:[('美容护肤', 'off'), ('宠物食品', 'off')]", "Warning",
         "No Data Available!"},
        {"nothing suspicious in the month", "企经无关:[('婚庆', 'on')]", "消息框", "检查结束，无发现！"},
    };
    // The state file is set up before the cases append their records to it.
    ASSERT_TRUE(state::ensureStateFile(reporter));
    for (const Case& c : cases) {
        // Both records go into the same state file, and the later one has to count: if the first
        // still held, the second case would also report "No Data Available!". The record takes the
        // place of the built-in entries as well, or "美容" would still find the beauty invoice.
        ASSERT_TRUE(state::append_record(QString::fromUtf8(c.record), reporter));
        // Drops what the preparation or the previous case reported, so that exactly one message of
        // this run is left to compare.
        reporter.messages.clear();
        // The month window still opens in both cases, as screen expects it; the outcome is known
        // only after a month is picked.
        EXPECT_EQ(screen(QStringLiteral("202405")), nullptr) << c.what;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        EXPECT_EQ(reporter.messages[0].title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(reporter.messages[0].text, QString::fromUtf8(c.text)) << c.what;
    }
}

TEST_F(Screening, ADamagedWorkbookIsRefusedBeforeAnyMonthIsOffered)
{
    {
        QFile damaged(workbook);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a workbook");
    }
    const QByteArray before = digest();
    flow->pre_irrevelat_checking();
    EXPECT_EQ(flow->monthSelection().monthWindow(), nullptr);
    EXPECT_EQ(flow->reviewWindow(), nullptr);
    // Two messages in a fixed order: the file could not be opened, then the choice is not a proper
    // summary workbook. The path is forgotten, so the next attempt has to ask for a file, and the
    // file itself is not touched.
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("文件") + workbook +
                  QStringLiteral("打开失败，无法统计！\n请重新指定【综合汇总文件】"));
    EXPECT_EQ(reporter.messages[1].text,
              QStringLiteral("所选择的【综合汇总文件】不正确，发票系列号不存在！"));
    EXPECT_TRUE(values.total_summary_file_path.isEmpty());
    EXPECT_EQ(digest(), before);
}

TEST_F(Screening, WithoutAWorkbookItAsksForOneAndGoesOn)
{
    values.total_summary_file_path.clear();
    flow->pre_irrevelat_checking();
    auto* ask = qobject_cast<windows::Information*>(flow->monthSelection().messageWindow());
    ASSERT_TRUE(ask);
    // Queued before the click, because the file dialog is answered while the click is being
    // handled.
    dialogs.fileLists.enqueue({workbook});
    QTest::mouseClick(ask->pushButton_return, Qt::LeftButton);
    EXPECT_EQ(values.total_summary_file_path, workbook);
    EXPECT_EQ(messageArea, QStringLiteral("所指定的综合汇总文件的路径及名称是：\n") + workbook);
    // The flow goes on to the month selection by itself, without the action being started again.
    EXPECT_TRUE(flow->monthSelection().monthWindow());
}

}  // namespace
