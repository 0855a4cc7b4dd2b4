// The settlement window driven through its widgets, on a month workbook
// booked by the batch run.

#include "settlement/show_fapiao_in_tree_20240408.h"
#include "settlement/contract_book_paths.h"

#include "app/PDF_invoice_summer.h"
#include "state/contract_books.h"
#include "state/program_values.h"
#include "state/state_file.h"
#include "windows/LmsgBox.h"
#include "windows/msgwindow.h"
#include "workbook/total_summary_format.h"

#include "tests/settlement/settlement_fixture.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace ls = landuo::settlement;
using landuo::test::FixtureInvoice;

namespace {

// Each test gets its own folder, a freshly booked month workbook and its own program values. The
// window works on that same values object, so a test can change a path under an open window and
// see the paths the window sets.
class ShowFapiaoInTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Booking sets the state file path to its own subfolder, so the path for the test has to
        // be set after it.
        month = landuo::test::bookMonthWorkbook(dir.path() + QStringLiteral("/五月"),
                                                landuo::test::mayInvoices());
        ASSERT_FALSE(month.isEmpty());
        values.curr_summary_file_path = month;
        landuo::state::setStateFilePath(dir.path() + QStringLiteral("/supdata.dat"));
    }
    void TearDown() override
    {
        // Message windows and other windows a test left open would still be found among the
        // top-level widgets by a later test.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        // The temporary folder goes away with the fixture, so the path must not keep pointing into
        // it.
        landuo::state::setStateFilePath(QString());
    }

    // The message window shown last: its title and text.
    static std::pair<QString, QString> message(const ls::ShowFapiaoInTree& w)
    {
        // A message can be a one-button or a two-button window, so both types are tried. With no
        // window, or one of another type, the pair is empty and the comparison fails without a
        // crash.
        if (auto* info = qobject_cast<landuo::windows::Information*>(w.msg_window.data()))
            return {info->windowTitle(), info->textBrowser_preview->toPlainText()};
        if (auto* two = qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data()))
            return {two->windowTitle(), two->textBrowser_preview->toPlainText()};
        return {};
    }

    // The invoices are children of one group row, the first top-level item. It is null as long as
    // no sheet has been loaded.
    static QTreeWidgetItem* invoices(ls::ShowFapiaoInTree& w) { return w.treeWidget_fapiao->topLevelItem(0); }

    // Ticks rows by invoice number, which is in column 2. Numbers not in the tree are passed over,
    // and a sheet must be loaded first because the group row is not checked for null.
    static void tick(ls::ShowFapiaoInTree& w, const QStringList& numbers)
    {
        QTreeWidgetItem* top = invoices(w);
        for (int i = 0; i < top->childCount(); ++i)
            if (numbers.contains(top->child(i)->text(2)))
                top->child(i)->setCheckState(0, Qt::Checked);
    }

    // Keeps the order of the tree, so the position of a number in this list is also the index of
    // its child item. With no sheet loaded the list is empty.
    static QStringList shownNumbers(ls::ShowFapiaoInTree& w)
    {
        QStringList out;
        QTreeWidgetItem* top = invoices(w);
        for (int i = 0; top && i < top->childCount(); ++i)
            out << top->child(i)->text(2);
        return out;
    }

    // Today is fixed at 2024-06-10. The window's date field starts from it, so it is also the
    // settlement date expected wherever a test sets no other.
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 6, 10), QTime(9, 0))};
    // Stands in for the file and confirmation dialogs. Answers must be queued before the click
    // that opens the dialog, as the click runs the dialog to its end.
    landuo::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QString month;
    landuo::state::ProgramValues values;
};

// Choosing an entry in the sheet box is what loads the tree; the same step enables the select-all
// box and narrows the payment methods.
TEST_F(ShowFapiaoInTreeTest, StartsEmptyAndLoadsASheetIntoTheTree)
{
    ls::ShowFapiaoInTree w(values);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选择结算方式"));
    EXPECT_EQ(w.size(), QSize(1412, 837));
    EXPECT_EQ(w.dateEdit->date(), QDate(2024, 6, 10));
    // No method chosen at first: the prompt shows and saving is refused.
    EXPECT_EQ(w.comboBox_settle_method->count(), 6);
    EXPECT_EQ(w.comboBox_settle_method->currentIndex(), -1);
    EXPECT_EQ(w.comboBox_settle_method->placeholderText(), QStringLiteral("请选择结算方式"));
    EXPECT_EQ(w.comboBox_fiscal_mon->currentText(), QStringLiteral("选择表单..."));
    EXPECT_FALSE(w.checkBox_select_all->isEnabled());

    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    QTreeWidgetItem* top = invoices(w);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->text(0), QStringLiteral("发票清单"));
    EXPECT_EQ(top->childCount(), 3);  // no total row
    EXPECT_EQ(w.treeWidget_fapiao->headerItem()->text(2), QStringLiteral("发票号码"));
    EXPECT_EQ(top->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(w.checkBox_select_all->isEnabled());
    QStringList methods;
    for (int i = 0; i < w.comboBox_settle_method->count(); ++i)
        methods << w.comboBox_settle_method->itemText(i);
    // The six methods offered at first are cut to the three that suit purchases. The refill must
    // not select one by itself, or an invoice could be saved with a method nobody chose.
    EXPECT_EQ(methods, QStringList({"现金已付", "公账已付", "公账待付"}));
    EXPECT_EQ(w.comboBox_settle_method->currentIndex(), -1);
    // One invoice is ticked, so the missing method is the one reason left for the refusal.
    tick(w, {"24000001"});
    w.pushButton_save->click();
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("Warning"), QStringLiteral("未选择结算方式！")));
}

// The box flips each row instead of ticking them all: with 24000002 ticked beforehand, one click
// leaves 24000001 and 24000003 ticked.
TEST_F(ShowFapiaoInTreeTest, SelectAllInvertsEachRow)
{
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    tick(w, {"24000002"});
    w.checkBox_select_all->click();
    QTreeWidgetItem* top = invoices(w);
    QStringList ticked;
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->checkState(0) == Qt::Checked)
            ticked << top->child(i)->text(2);
    ticked.sort();
    EXPECT_EQ(ticked, QStringList({"24000001", "24000003"}));
}

// Both refusals are checked against the files themselves: digests taken before each click must
// still match afterwards.
TEST_F(ShowFapiaoInTreeTest, NothingTickedOrNoMethodIsRefusedBeforeAnyFileIsTouched)
{
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    const QByteArray before = landuo::test::fileDigest(month);

    // A lone prompt entry must count as no method, even though the list is not empty.
    w.comboBox_settle_method->clear();
    w.comboBox_settle_method->addItem(QStringLiteral("请选择..."));
    w.pushButton_save->click();
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("Warning"), QStringLiteral("未选择结算方式！")));
    // The method is checked before a cumulative workbook is asked for, so no path may have been
    // set by now.
    EXPECT_TRUE(values.total_summary_file_path.isEmpty());

    // With a cumulative workbook in place, its digest can show that the refusal for missing ticks
    // wrote nothing to it.
    values.total_summary_file_path = dir.path() + "/综合.xlsx";
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, values.total_summary_file_path).ok());
    const QByteArray totalBefore = landuo::test::fileDigest(values.total_summary_file_path);
    w.comboBox_settle_method->clear();
    w.comboBox_settle_method->addItem(QStringLiteral("公账已付"));
    // A real method is selected so that the save gets past the first check and reaches the one for
    // ticked rows.
    w.comboBox_settle_method->setCurrentIndex(0);
    w.pushButton_save->click();
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("Warning"), QStringLiteral("没有勾选任何记录！")));
    EXPECT_EQ(landuo::test::fileDigest(values.total_summary_file_path), totalBefore);
    EXPECT_EQ(landuo::test::fileDigest(month), before);
}

// Follows one save from the question about the missing cumulative workbook through to the marks in
// the tree, then tries to settle the same invoice again.
TEST_F(ShowFapiaoInTreeTest, CopyCreatesTheTotalWorkbookSavesAndRowsAreMarkedSettled)
{
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    // The method is picked after the sheet, because loading a sheet refills the list of methods.
    w.comboBox_settle_method->setCurrentText(QStringLiteral("公账待付"));
    const QByteArray monthBefore = landuo::test::fileDigest(month);
    tick(w, {"24000001", "24000003"});

    w.pushButton_save->click();
    auto* ask = qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(
        ask->textBrowser_preview->toPlainText(),
        QStringLiteral("【综合汇总文件】不存在！\n复制【当月汇总文件】作为【综合汇总文件】或手动选择？"));
    // The "no" button carries the copy choice and the "yes" button the manual one, so the tests
    // below click pushButton_no to copy.
    EXPECT_EQ(ask->pushButton_no->text(), QStringLiteral("复制"));
    // This click creates the workbook and then carries on with the save that was waiting, so the
    // message window is already a new one afterwards and ask must not be used again.
    ask->pushButton_no->click();

    const QString total = landuo::workbook::derivedTotalSummaryPath(month);
    EXPECT_EQ(values.total_summary_file_path, total);
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("消息框"), QStringLiteral("数据已保存！")));
    // The saved rows stay in the tree, marked with their method and date, and cannot be ticked again.
    EXPECT_EQ(shownNumbers(w), QStringList({"24000001", "24000002", "24000003"}));
    EXPECT_FALSE(w.checkBox_select_all->isChecked());
    // Settling writes to the cumulative workbook; the month workbook is a source and stays byte
    // for byte the same.
    EXPECT_EQ(landuo::test::fileDigest(month), monthBefore);

    const auto rows = landuo::test::sheetText(total, "01_进项");
    // Three rows are the header and the two ticked invoices: the copy does not bring the unsettled
    // 24000002 along.
    ASSERT_EQ(rows.size(), 3u);
    // The rows and cells count from 0 here, so index 16 is column Q with the method and 17 is
    // column R with the date.
    EXPECT_EQ(rows[1][16], QStringLiteral("公账待付"));
    EXPECT_EQ(rows[1][17], QStringLiteral("2024-06-10"));

    // Reloaded: the same marks; ticking a settled row books nothing twice.
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("03_费用"));
    // Selecting the entry that is already current would not signal a change, so the test goes by
    // way of another sheet to force a reload.
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    EXPECT_EQ(shownNumbers(w).size(), 3);
    QTreeWidgetItem* settled = invoices(w)->child(shownNumbers(w).indexOf("24000003"));
    EXPECT_TRUE(settled->data(0, ls::ShowFapiaoInTree::kSettledRole).toBool());
    // Method and date are the last two columns of the tree, so they are found by counting from the
    // end.
    const int methodColumn = w.treeWidget_fapiao->columnCount() - 2;
    EXPECT_EQ(w.treeWidget_fapiao->headerItem()->text(methodColumn), QStringLiteral("结算方式"));
    EXPECT_EQ(settled->text(methodColumn), QStringLiteral("公账待付"));
    EXPECT_EQ(settled->text(methodColumn + 1), QStringLiteral("2024-06-10"));
    EXPECT_TRUE(invoices(w)->child(shownNumbers(w).indexOf("24000002"))->text(methodColumn).isEmpty());
    // setCheckState works whatever the item's flags are, so this sets a tick a user could not set.
    // The save must still find nothing to book.
    tick(w, {"24000003"});
    w.comboBox_settle_method->setCurrentText(QStringLiteral("公账已付"));
    const QByteArray totalBefore = landuo::test::fileDigest(total);
    w.pushButton_save->click();
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("Warning"), QStringLiteral("没有勾选任何记录！")));
    EXPECT_EQ(landuo::test::fileDigest(total), totalBefore);
}

// Corrects one settled invoice and withdraws another. Both actions work on the current row of the
// tree, not on the ticked ones.
TEST_F(ShowFapiaoInTreeTest, SettlementChangeAndTakeBackFromTheTree)
{
    // The path is given beforehand, so the save goes straight through without the question about a
    // missing workbook.
    values.total_summary_file_path = dir.path() + "/综合.xlsx";
    const QString total = values.total_summary_file_path;
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, total).ok());
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("公账待付"));
    tick(w, {"24000001", "24000002"});
    w.pushButton_save->click();
    ASSERT_EQ(message(w).second, QStringLiteral("数据已保存！"));
    const int methodColumn = w.treeWidget_fapiao->columnCount() - 2;
    // The item is looked up by number on each use, so no item pointer is kept over an action that
    // may rebuild the tree.
    auto row = [&](const QString& number) { return invoices(w)->child(shownNumbers(w).indexOf(number)); };

    // A row not settled cannot be corrected.
    w.treeWidget_fapiao->setCurrentItem(row("24000003"));
    const QByteArray before = landuo::test::fileDigest(total);
    w.pushButton_change_settlement->click();
    EXPECT_EQ(message(w).second, QStringLiteral("请先在清单中选中一张已结算的发票（灰色行）！"));
    EXPECT_EQ(landuo::test::fileDigest(total), before);

    // The 公账待付 now paid.
    w.treeWidget_fapiao->setCurrentItem(row("24000002"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("公账已付"));
    // The correction takes its date from the same field as a save, so 2024-07-01 must replace the
    // 2024-06-10 of the first booking.
    w.dateEdit->setDate(QDate(2024, 7, 1));
    w.pushButton_change_settlement->click();
    EXPECT_EQ(message(w).second,
              QStringLiteral("发票【24000002】的结算方式已改为【公账已付】，结算日期 2024-07-01！"));
    EXPECT_EQ(row("24000002")->text(methodColumn), QStringLiteral("公账已付"));
    EXPECT_EQ(row("24000002")->text(methodColumn + 1), QStringLiteral("2024-07-01"));
    EXPECT_EQ(row("24000001")->text(methodColumn), QStringLiteral("公账待付"));
    auto input = landuo::test::sheetText(total, "01_进项");
    // Still the header and two invoices: the correction changes the row in place and adds none.
    // 24000002 is at index 2, and its neighbour at index 1 keeps the old method.
    ASSERT_EQ(input.size(), 3u);
    EXPECT_EQ(input[2][16], QStringLiteral("公账已付"));
    EXPECT_EQ(input[1][16], QStringLiteral("公账待付"));

    // Taken back after confirming (cancelling first changes nothing).
    w.treeWidget_fapiao->setCurrentItem(row("24000001"));
    // The queued number is the button the scripted dialog presses: 1 cancels here, and the 0 below
    // confirms.
    dialogs.answers.enqueue(1);
    const QByteArray kept = landuo::test::fileDigest(total);
    w.pushButton_take_back->click();
    EXPECT_EQ(landuo::test::fileDigest(total), kept);
    dialogs.answers.enqueue(0);
    w.pushButton_take_back->click();
    EXPECT_EQ(message(w).second, QStringLiteral("发票【24000001】的结算已撤销，可重新指定结算方式！"));
    input = landuo::test::sheetText(total, "01_进项");
    // The row itself is removed, not blanked, so 24000002 moves up from index 2 to index 1.
    ASSERT_EQ(input.size(), 2u);
    EXPECT_EQ(input[1][2], QStringLiteral("24000002"));
    // The overall sheet holds the same invoices as the single sheets and must lose the row as
    // well, leaving its header and one line.
    EXPECT_EQ(landuo::test::sheetText(total, "00_总表").size(), 2u);
    // Unmarked again, it can be ticked and settled anew.
    EXPECT_FALSE(row("24000001")->data(0, ls::ShowFapiaoInTree::kSettledRole).toBool());
    EXPECT_EQ(row("24000001")->checkState(0), Qt::Unchecked);
}

TEST_F(ShowFapiaoInTreeTest, TheCumulativeWorkbookMadeByCopyIsUsedAgainAfterARestart)
{
    {
        // The inner block destroys the first window, as the end of a program run would.
        ls::ShowFapiaoInTree w(values);
        w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
        w.comboBox_settle_method->setCurrentText(QStringLiteral("公账待付"));
        tick(w, {"24000001"});
        w.pushButton_save->click();
        qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data())->pushButton_no->click();  // 复制
    }
    const QString total = landuo::workbook::derivedTotalSummaryPath(month);
    // The copy also has to be recorded in the state file, since that is what outlives the run.
    EXPECT_EQ(landuo::state::last_record_value(landuo::state::kTotalSummaryPrefix), total);

    // The next start: the stored workbook is this run's again, so the next
    // save goes into it without asking and without a second copy.
    landuo::state::program_values() = landuo::state::ProgramValues();
    // Loading fills the process-wide values, which were reset just above, so the path can come
    // from nowhere but the state file.
    ASSERT_TRUE(landuo::workbook::loadStoredTotalSummaryPath().ok());
    EXPECT_EQ(landuo::state::program_values().total_summary_file_path, total);
    // The window gets a copy, so what it changes stays out of the process-wide values.
    landuo::state::ProgramValues next = landuo::state::program_values();
    next.curr_summary_file_path = month;
    ls::ShowFapiaoInTree w(next);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("公账待付"));
    tick(w, {"24000002"});
    w.pushButton_save->click();
    EXPECT_EQ(message(w).second, QStringLiteral("数据已保存！"));
    // The header and one invoice from each run: the second save was added to the first workbook.
    EXPECT_EQ(landuo::test::sheetText(total, "01_进项").size(), 3u);
    // The process-wide values outlive the fixture, so they are put back to their defaults for the
    // tests that follow.
    landuo::state::program_values() = landuo::state::ProgramValues();
}

TEST_F(ShowFapiaoInTreeTest, AChosenFileThatIsNoCumulativeWorkbookIsRefused)
{
    const QString stored = dir.path() + "/总账.xlsx";
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, stored).ok());
    // a stored path that is no longer a workbook is not taken at start
    QFile state(dir.path() + QStringLiteral("/supdata.dat"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    // The state file is GBK text with CRLF line ends. The stored entry names a folder that exists,
    // so a check for mere existence would wrongly accept it.
    state.write(QTextCodec::codecForName("GBK")->fromUnicode(
        QStringLiteral("010600020000\r\n综合汇总:%1").arg(dir.path())));
    state.close();
    landuo::state::program_values() = landuo::state::ProgramValues();
    EXPECT_FALSE(landuo::workbook::loadStoredTotalSummaryPath().ok());
    EXPECT_TRUE(landuo::state::program_values().total_summary_file_path.isEmpty());

    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("现金已付"));
    tick(w, {"24000002"});
    // The month file is a readable workbook of the wrong kind, so it is refused for its layout and
    // not because it cannot be opened.
    for (const QString& wrong : {dir.path(), month}) {  // a folder; a month workbook
        w.pushButton_save->click();
        // The path must be queued before the button below is clicked, because that click opens the
        // file dialog.
        dialogs.files.enqueue(wrong);
        qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data())
            ->pushButton_yes->click();  // 手动选择
        EXPECT_EQ(message(w).first, QStringLiteral("Warning"));
        EXPECT_TRUE(message(w).second.contains(QStringLiteral("未更改"))) << message(w).second.toStdString();
        // The path has to stay empty for the second round too: that is why the next save asks
        // again and there is a button to click.
        EXPECT_TRUE(values.total_summary_file_path.isEmpty());
    }
}

TEST_F(ShowFapiaoInTreeTest, AnExistingFileOfTheDerivedNameIsOfferedNotOverwritten)
{
    const QString total = landuo::workbook::derivedTotalSummaryPath(month);
    // The file is on disk but the program values do not name it, so the save still asks and the
    // copy then runs into it.
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, total).ok());
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("03_费用"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("现金已付"));
    tick(w, {"24000005"});
    w.pushButton_save->click();
    qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data())->pushButton_no->click();  // 复制
    // The refused copy replaces the question with a second one, so the window has to be fetched
    // again.
    auto* offer = qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data());
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->textBrowser_preview->toPlainText().contains(QStringLiteral("已经存在，不能覆盖")));
    // Accepting the file also finishes the save that began with the first click; pushButton_save
    // is not pressed again.
    offer->pushButton_yes->click();  // 使用该文件
    EXPECT_EQ(values.total_summary_file_path, total);
    EXPECT_EQ(message(w).second, QStringLiteral("数据已保存！"));
    // One header and 24000005, the only expense among the invoices.
    EXPECT_EQ(landuo::test::sheetText(total, "03_费用").size(), 2u);
}

TEST_F(ShowFapiaoInTreeTest, ChoosingAnExistingTotalWorkbookThenSaving)
{
    const QString elsewhere = dir.path() + "/总账.xlsx";
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, elsewhere).ok());
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    w.comboBox_settle_method->setCurrentText(QStringLiteral("现金已付"));
    tick(w, {"24000002"});
    w.pushButton_save->click();
    // Queued after the save click and before the manual choice, which is the click that opens the
    // file dialog.
    dialogs.files.enqueue(elsewhere);
    qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data())->pushButton_yes->click();  // 手动选择
    EXPECT_EQ(values.total_summary_file_path, elsewhere);
    auto chosen = message(w);
    EXPECT_EQ(chosen.first, QStringLiteral("综合汇总文件已选择"));
    // The save waits behind this notice and goes on when it is closed with its return button.
    qobject_cast<landuo::windows::Information*>(w.msg_window.data())->pushButton_return->click();
    EXPECT_EQ(message(w).second, QStringLiteral("数据已保存！"));
    EXPECT_EQ(landuo::test::sheetText(elsewhere, "01_进项").size(), 2u);
}

TEST_F(ShowFapiaoInTreeTest, AMonthFileOfTheWrongFormatIsClearedAndAnotherCanBeChosen)
{
    const QString wrong = dir.path() + "/wrong.xlsx";
    QFile f(wrong);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    values.curr_summary_file_path = wrong;
    ls::ShowFapiaoInTree w(values);
    // The file is read when a sheet is chosen, not when the window is built, so this is where the
    // wrong format comes to light.
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    auto* two = qobject_cast<landuo::windows::MessageWindow*>(w.msg_window.data());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->textBrowser_preview->toPlainText(),
              QStringLiteral("所指定的文件（%1）格式不正确！").arg(wrong));
    // The unusable path is dropped, so a later action does not run into the same file again.
    EXPECT_TRUE(values.curr_summary_file_path.isEmpty());
    EXPECT_EQ(invoices(w), nullptr);
    dialogs.files.enqueue(month);
    two->pushButton_yes->click();
    EXPECT_EQ(values.curr_summary_file_path, month);
    // The sheet chosen before the failure is loaded from the new file at once, without being
    // selected again.
    EXPECT_EQ(shownNumbers(w).size(), 3);
}

// A sheet is loaded here, but expenses have no contract book, so the message is the one for no
// sheet at all.
TEST_F(ShowFapiaoInTreeTest, ContractSyncNeedsAPurchaseOrSalesSheet)
{
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("03_费用"));
    w.pushButton->click();
    EXPECT_EQ(message(w), std::make_pair(QStringLiteral("Warning"), QStringLiteral("请先加载表单...！")));
}

TEST_F(ShowFapiaoInTreeTest, ABookNotWhereTheSettingPointsIsAskedForOnceAndRecorded)
{
    // CG-01 fits 24000001: same partner, and 100.00 plus 13% is 113.00. CG-02 has the partner of
    // 24000003, but its 5.00 is far from 90.40, so it must stay unmatched.
    const QString book = dir.path() + QStringLiteral("/合同/采购台账2024.xlsx");
    QDir().mkpath(dir.path() + QStringLiteral("/合同"));
    ASSERT_TRUE(landuo::test::writeContractBook(book, "purchasing_contract_ledger",
                                                {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥113.00"},
                                                 {"2024-05-03", "CG-02", "北京乙设备有限公司", "¥5.00"}}));
    // The default book path is derived from this folder. No book lies there, which is what makes
    // the window ask.
    values.pathandfile = dir.path() + QStringLiteral("/五月");
    ls::ShowFapiaoInTree w(values);
    w.comboBox_fiscal_mon->setCurrentText(QStringLiteral("01_进项"));
    // Kept to show later that a refused pick leaves the setting as it was.
    const QString defaultBook =
        landuo::state::contract_book_path(landuo::state::ContractBook::Purchase, values);

    // a wrong pick (the month's summary) is refused and not remembered
    dialogs.files.enqueue(month);
    const QByteArray monthBefore = landuo::test::fileDigest(month);
    w.pushButton->click();
    EXPECT_EQ(message(w).first, QStringLiteral("Warning"));
    EXPECT_TRUE(message(w).second.contains(QStringLiteral("中没有表单【purchasing_contract_ledger】")))
        << message(w).second.toStdString();
    EXPECT_EQ(landuo::state::contract_book_path(landuo::state::ContractBook::Purchase, values), defaultBook);
    EXPECT_EQ(landuo::test::fileDigest(month), monthBefore);

    // Forgets the question of the refused attempt, so that the list counts from the second attempt
    // on.
    dialogs.asked.clear();
    dialogs.files.enqueue(book);
    w.pushButton->click();
    EXPECT_EQ(dialogs.asked, QStringList({"请选择【采购合同台账】"}));
    EXPECT_EQ(message(w).first, QStringLiteral("合同文件更新"));
    // The message pairs the contract number with the date of the invoice, 2024-05-20, not with the
    // contract date 2024-05-02.
    EXPECT_TRUE(message(w).second.contains(QStringLiteral("【CG-01，2024-05-20】")))
        << message(w).second.toStdString();
    EXPECT_EQ(landuo::state::contract_book_path(landuo::state::ContractBook::Purchase, values), book);

    w.pushButton->click();  // found where recorded: not asked again
    EXPECT_EQ(dialogs.asked.size(), 1);
    // The match was written into the book by the first sync, so a second run over the same data
    // finds nothing new.
    EXPECT_EQ(message(w).second, QStringLiteral("合同与发票未有新的匹配（无匹配或已匹配过）！"));
}

TEST_F(ShowFapiaoInTreeTest, BothContractBookPathsAreSeenAndChangedInTheSettings)
{
    values.pathandfile = dir.path() + QStringLiteral("/五月");
    const QString sales = dir.path() + QStringLiteral("/销售2024.xlsx");
    ASSERT_TRUE(landuo::test::writeContractBook(sales, "sales_contract_ledger",
                                                {{"2024-05-01", "XS-01", "广州丙贸易有限公司", "¥565.00"}}));
    // The main window takes its settings from the process-wide values, so the fixture's values are
    // copied there first.
    landuo::state::program_values() = values;
    landuo::MainPgm0909 main;
    QAction* action = main.findChild<QAction*>(QStringLiteral("action_contract_books"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(main.menu_setting->actions().contains(action));
    EXPECT_EQ(action->text(), QStringLiteral("合同台账"));
    action->trigger();
    // The settings window may be a child of the main window or stand on its own, so both places
    // are searched.
    auto* w = main.findChild<ls::ContractBookPaths*>();
    if (!w)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ls::ContractBookPaths*>(top))
                w = found;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    const QString purchaseBefore =
        landuo::state::contract_book_path(landuo::state::ContractBook::Purchase, values);
    // The fields show paths with the separators of the platform while the settings keep forward
    // slashes, so the expected text is converted.
    EXPECT_EQ(w->lineEdit_purchase->text(), QDir::toNativeSeparators(purchaseBefore));
    EXPECT_EQ(w->lineEdit_sales->text(),
              QDir::toNativeSeparators(values.pathandfile + QStringLiteral("/销售合同台账.xlsx")));

    // a purchase book given for the sales book is refused, the field unchanged
    const QString purchase = dir.path() + QStringLiteral("/采购2024.xlsx");
    // A proper contract book with the wrong sheet: the sales field has to look for its own sheet
    // name, not just for a workbook.
    ASSERT_TRUE(landuo::test::writeContractBook(purchase, "purchasing_contract_ledger",
                                                {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥113.00"}}));
    dialogs.files.enqueue(purchase);
    w->pushButton_sales->click();
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("请选择【销售合同台账】"));
    auto* refused = qobject_cast<landuo::windows::Information*>(w->msg_window.data());
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->textBrowser_preview->toPlainText().contains(
        QStringLiteral("中没有表单【sales_contract_ledger】")));
    EXPECT_EQ(w->lineEdit_sales->text(),
              QDir::toNativeSeparators(values.pathandfile + QStringLiteral("/销售合同台账.xlsx")));

    dialogs.files.enqueue(sales);
    w->pushButton_sales->click();
    EXPECT_EQ(w->lineEdit_sales->text(), QDir::toNativeSeparators(sales));
    // Once confirmed, the new sales path must be readable from the settings, and the purchase
    // path, which was not touched, must be the same as before.
    w->pushButton_confirm->click();
    EXPECT_EQ(landuo::state::contract_book_path(landuo::state::ContractBook::Sales, values), sales);
    EXPECT_EQ(landuo::state::contract_book_path(landuo::state::ContractBook::Purchase, values),
              purchaseBefore);
    landuo::state::program_values() = landuo::state::ProgramValues();
}

TEST_F(ShowFapiaoInTreeTest, ExcelOpensTheTotalWorkbookElseTheMonthFile)
{
    QStringList opened;
    // The opener is static and shared by every window of the class. The lambda refers to the local
    // list, so it has to be replaced before the test returns.
    ls::ShowFapiaoInTree::set_file_opener([&](const QString& p) {
        opened << p;
        return true;
    });
    ls::ShowFapiaoInTree w(values);
    w.pushButton_excel_open->click();
    // Once a cumulative workbook is named it takes precedence, although the month file is still
    // set.
    values.total_summary_file_path = landuo::workbook::derivedTotalSummaryPath(month);
    ASSERT_TRUE(landuo::workbook::createTotalSummaryWorkbook(month, values.total_summary_file_path).ok());
    w.pushButton_excel_open->click();
    values.total_summary_file_path.clear();
    values.curr_summary_file_path.clear();
    w.pushButton_excel_open->click();
    ls::ShowFapiaoInTree::set_file_opener({});
    // Three clicks but two files: the last one, with both paths empty, shows a message and must
    // not call the opener.
    EXPECT_EQ(opened, QStringList({month, landuo::workbook::derivedTotalSummaryPath(month)}));
    EXPECT_EQ(message(w).second, QStringLiteral("【综合汇总文件】和【当月汇总文件】均未指定，无法打开！"));

    // No program on the desktop opens xlsx files: said so, with the file.
    values.curr_summary_file_path = month;
    // Returning false stands for a desktop with no program for the file, and the message must then
    // name the file to open by hand.
    ls::ShowFapiaoInTree::set_file_opener([](const QString&) { return false; });
    w.pushButton_excel_open->click();
    ls::ShowFapiaoInTree::set_file_opener({});
    EXPECT_EQ(message(w).second,
              QStringLiteral("系统中没有能打开xlsx文件的程序，请安装表格软件或手动打开：\n") +
                  QDir::toNativeSeparators(month));
}

// Goes through the menu action of the main window, which must be enabled from the start.
TEST_F(ShowFapiaoInTreeTest, TheMainWindowOpensIt)
{
    landuo::MainPgm0909 main;
    ASSERT_TRUE(main.actionpayment_method->isEnabled());
    main.actionpayment_method->trigger();
    QWidget* found = nullptr;
    // The window is recognised by its object name among the visible top-level widgets, so renaming
    // it breaks this test.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("widget_show_fapiao_in_tree") && top->isVisible())
            found = top;
    ASSERT_NE(found, nullptr);
}

}  // namespace
