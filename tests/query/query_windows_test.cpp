// The query window, the total summary path window and the table viewer,
// driven as a user drives them.
#include "query/lookup_general_20250820.h"
#include "query/financial_book.h"
#include "query/lookup_general_form.h"
#include "query/show_df_in_tablewidget_20251015.h"
#include "query/specify_total_summary_file.h"
#include "query/total_summary_reader.h"
#include "state/program_values.h"
#include "state/state_file.h"
#include "tests/query/query_fixtures.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "windows/LmsgBox.h"
#include "windows/specify_total_summary_fpath_form.h"
#include "xlsx/xlsx.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <cmath>

namespace landuo::query {
namespace {

using test::InvoiceRow;

// Walks the top-level widgets and keeps those that cast to Information and are visible. A message
// that is closed but not yet deleted is hidden, so it no longer counts.
QList<windows::Information*> open_messages()
{
    QList<windows::Information*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<windows::Information*>(w); i && i->isVisible())
            out.append(i);
    return out;
}

// Gives the first visible message with exactly this title, or null. The order of topLevelWidgets
// is not fixed, so with two messages of one title either may come back. Tests that open a second
// Warning therefore close the first one, let it go with settle(), or ask the window by role.
windows::Information* message_titled(const QString& title)
{
    for (windows::Information* i : open_messages())
        if (i->windowTitle() == title)
            return i;
    return nullptr;
}

// Runs the pending deletions first and then the other events. processEvents() alone leaves
// deleteLater() objects alive when no event loop is running, as here, so closed windows would
// still be listed among the top-level widgets. A deletion requested during processEvents() waits
// for the next call.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives each test its own folder, a state file path inside it, default program values, an empty
// table cache and a workbook with one purchase row and one expense row; 02_销项 has its title row
// only. The values, the path and the cache are shared by the whole process, so SetUp puts them in
// a known state before a window is built, and TearDown closes the windows before it resets the
// path and the values.
class QueryWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the path is set here. The folder is new, so the file does not exist until something
        // is stored, and the tests take empty content to mean that nothing was.
        state::setStateFilePath(dir.filePath("supdata.dat"));
        state::program_values() = state::ProgramValues();
        // Tables kept by an earlier test would otherwise remain and could answer the first query
        // of this one.
        clear_total_summary_cache();
        book = dir.filePath("综合汇总.xlsx");
        test::write_total_summary(
            book,
            {{QStringLiteral("01_进项"),
              {{QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 100.0}}},
             {QStringLiteral("03_费用"),
              {{QStringLiteral("2025020001"), QStringLiteral("杭州某店"), QStringLiteral("餐饮服务"),
                50.0}}}});
    }
    // The tests create their windows with new and never delete them. Closing them here keeps a
    // leftover message from being found by title in the next test. The state path is reset last,
    // so whatever runs while the windows close still sees this test's file.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        settle();
        state::setStateFilePath(QString());
        state::program_values() = state::ProgramValues();
    }
    // A missing state file fails to open and gives an empty array, so isEmpty() holds both for no
    // file and for a file without content.
    QByteArray state_bytes() const
    {
        QFile f(dir.filePath("supdata.dat"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Declared first and so destroyed last: the folder with the workbook and the state file
    // outlives the other members.
    QTemporaryDir dir;
    QString book;
    // The 31st is chosen with care: one month back has no such day and must fall on 28 February,
    // while three months back lands on 31 December without any adjustment.
    test::FixedClock clock {QDate(2025, 3, 31)};
    // Stands in for the file dialogs. A test enqueues the path before the click that opens the
    // dialog; with nothing enqueued the dialog counts as cancelled. The titles of the dialogs
    // shown collect in asked.
    test::ScriptedDialogs dialogs;
};

// The start date is a month back although no preset button is checked: the opening range is a
// default of its own and not the effect of radioButton_month.
TEST_F(QueryWindows, OpensWithTodayAndAMonthBack)
{
    auto* w = new LookUpGeneral();
    auto* ui = w->ui();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("综合查询"));
    // 560 x 240, unless the layout needs more room in this platform's fonts.
    EXPECT_EQ(w->size(), QSize(std::max(560, w->minimumSizeHint().width()),
                               std::max(240, w->minimumSizeHint().height())));
    EXPECT_EQ(ui->dateEdit_end->date(), QDate(2025, 3, 31));
    EXPECT_EQ(ui->dateEdit_start->date(), QDate(2025, 2, 28));  // 31 February does not exist
    EXPECT_EQ(ui->pushButton_ok->text(), QStringLiteral("继续"));
    // The green style sheet marks the selected object, so selected_object() and the button colour
    // must agree from the start.
    EXPECT_EQ(w->selected_object(), ui->pushButton_all);
    EXPECT_EQ(ui->pushButton_all->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 0);"));
    EXPECT_EQ(ui->comboBox_conditions->count(), 2);
    for (QRadioButton* r :
         {ui->radioButton_month, ui->radioButton_month3, ui->radioButton_year, ui->radioButton_no_limit})
        EXPECT_FALSE(r->isChecked());
}

// Choosing an object refills the condition list, and choosing a preset moves the start date. Both
// leave marks on the widgets that the next choice has to undo, which is why one window goes
// through all the clicks.
TEST_F(QueryWindows, ObjectsConditionsAndPresets)
{
    auto* w = new LookUpGeneral();
    auto* ui = w->ui();
    ui->pushButton_expense->click();
    EXPECT_EQ(ui->comboBox_conditions->count(), 6);
    // This condition is in the expense list only. The list for all objects has two entries, 一般分类统计
    // and 按照关键字查找, so going back to it cannot keep the choice and must fall back to the general
    // one.
    ui->comboBox_conditions->setCurrentText(QStringLiteral("按城市分类统计"));
    EXPECT_TRUE(ui->pushButton_all->styleSheet().isEmpty());
    ui->pushButton_all->click();
    EXPECT_EQ(ui->comboBox_conditions->currentText(), QStringLiteral("一般分类统计"));

    // No limit is really a start a hundred years before the clock's date, 2025-03-31 to
    // 1925-03-31, with the date field greyed to show that its date was not picked by the user.
    ui->radioButton_no_limit->click();
    EXPECT_EQ(ui->dateEdit_start->date(), QDate(1925, 3, 31));
    EXPECT_TRUE(ui->dateEdit_start->styleSheet().contains(QStringLiteral("#CCCCCC")));
    ui->radioButton_month3->click();
    EXPECT_EQ(ui->dateEdit_start->date(), QDate(2024, 12, 31));
    EXPECT_TRUE(ui->dateEdit_start->styleSheet().isEmpty());
    // Set to no limit once more, so that the click into the greyed field has something to undo: it
    // must bring back the normal look and release the radio button too.
    ui->radioButton_no_limit->click();
    QTest::mouseClick(ui->dateEdit_start, Qt::LeftButton);
    EXPECT_TRUE(ui->dateEdit_start->styleSheet().isEmpty());
    EXPECT_FALSE(ui->radioButton_no_limit->isChecked());
}

// The end date is the clock's 31 March. An equal start is refused as well as a later one would be
// by the message's wording: the start must be strictly earlier.
TEST_F(QueryWindows, SameDayGivesTheDateMessage)
{
    auto* w = new LookUpGeneral();
    w->ui()->dateEdit_start->setDate(QDate(2025, 3, 31));
    w->ui()->pushButton_ok->click();
    windows::Information* m = message_titled(QStringLiteral("Warning"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->textBrowser_preview->toPlainText(),
              QStringLiteral("日期错误！开始日期必须早于结束日期，请重新选择"));
}

// Follows one window through three queries: without a file, after a refused file, and with a good
// one. A chosen path first lives in the window alone, marked as specified by hand; only a query
// that has read the file moves it into the program values and announces the save.
TEST_F(QueryWindows, HandChosenFileStoredOnlyAfterAQueryReadIt)
{
    auto* w = new LookUpGeneral();
    // A start in January takes in both rows of the workbook, whose serials begin with 202501 and
    // 202502. The default start of 28 February would be too late for the first.
    w->ui()->dateEdit_start->setDate(QDate(2025, 1, 20));
    w->ui()->pushButton_ok->click();
    windows::Information* noFile = message_titled(QStringLiteral("Warning"));
    ASSERT_NE(noFile, nullptr);
    EXPECT_TRUE(noFile->textBrowser_preview->toPlainText().contains(QStringLiteral("不存在或未指定")));

    // A file without 02_销项 is refused, and the next query asks again.
    const QString partial = dir.filePath("partial.xlsx");
    // The empty map gives the remaining sheets their title row only, so the missing sheet is the
    // one thing wrong with this file.
    test::write_total_summary(partial, {}, QStringLiteral("02_销项"));
    dialogs.files.enqueue(partial);
    // The return button of this message opens the file dialog, which takes the path enqueued just
    // before.
    noFile->pushButton_return->click();
    // The first message has the title Warning too. It must be gone before the next lookup by
    // title, or that lookup could return the old window.
    settle();
    windows::Information* refused = message_titled(QStringLiteral("Warning"));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->textBrowser_preview->toPlainText(), QStringLiteral("所选文件缺少必要的表单: 02_销项"));
    // A refused path is not kept, so the next query starts again without a file.
    EXPECT_TRUE(w->file_path().isEmpty());
    w->ui()->pushButton_ok->click();
    // Asked by role and not by title, because the refusal message, also titled Warning, has not
    // been closed by the test.
    noFile = static_cast<windows::Information*>(w->window_of(LookUpGeneral::RoleLoad));
    ASSERT_NE(noFile, nullptr);

    dialogs.files.enqueue(book);
    noFile->pushButton_return->click();
    settle();
    // The good file is accepted but still pending: the window has the path and the manual mark,
    // and the state file has no record of it.
    EXPECT_EQ(w->file_path(), book);
    EXPECT_TRUE(w->is_specified_manually());
    EXPECT_FALSE(state_bytes().contains(QStringLiteral("综合汇总:").toLocal8Bit()));

    // This query reads the file, which settles the choice: the manual mark goes and the path
    // reaches the program values. The save message and the output are open side by side, each
    // under its own role.
    w->ui()->pushButton_ok->click();
    EXPECT_FALSE(w->is_specified_manually());
    EXPECT_EQ(state::program_values().total_summary_file_path, book);
    ASSERT_NE(w->window_of(LookUpGeneral::RoleSaved), nullptr);
    EXPECT_EQ(w->window_of(LookUpGeneral::RoleSaved)->windowTitle(), QStringLiteral("保存成功"));
    auto* output = qobject_cast<windows::Information*>(w->window_of(LookUpGeneral::RoleQuery));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->windowTitle(), QStringLiteral("Output"));
    const QString text = output->textBrowser_preview->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("【01_进项】"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("【03_费用】")));
    // The preparation message about 02_销项 was replaced by the output window.
    EXPECT_EQ(message_titled(QStringLiteral("数据预处理错误")), nullptr);
}

// The path is put into the program values beforehand, so the query runs without asking for a file.
TEST_F(QueryWindows, ExpenseDetailBelowTheOutput)
{
    state::program_values().total_summary_file_path = book;
    auto* w = new LookUpGeneral();
    w->ui()->dateEdit_start->setDate(QDate(2025, 1, 20));
    w->ui()->pushButton_expense->click();
    w->ui()->pushButton_ok->click();
    auto* output = qobject_cast<windows::Information*>(w->window_of(LookUpGeneral::RoleQuery));
    ASSERT_NE(output, nullptr);
    const QString text = output->textBrowser_preview->toPlainText();
    // endsWith checks the place as well as the text: a line of fifty equal signs, the heading,
    // then one line per category with a tab before the amount. The content 餐饮服务 is counted under
    // the category 餐饮费.
    EXPECT_TRUE(text.endsWith(QString(50, '=') + QStringLiteral("\n【费用分类明细】\n餐饮费\t50.0")))
        << text.toStdString();
}

TEST_F(QueryWindows, TopFiveViewerShowsSupplierNamesWholeAndAmountsToTheCent)
{
    // Long enough that a column of ordinary width would cut it off.
    const QString longName = QStringLiteral("云南省交通投资建设集团有限公司昆明东管理处第二收费站服务中心");
    // Overwrites the workbook SetUp wrote, under the same path. The cache is cleared afterwards so
    // that the query has to take these rows from the file.
    test::write_total_summary(
        book,
        {{QStringLiteral("01_进项"),
          {{QStringLiteral("2025010001"), longName, QStringLiteral("通行费"), 138.1},
           {QStringLiteral("2025010002"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 585.0}}}});
    clear_total_summary_cache();
    state::program_values().total_summary_file_path = book;
    auto* w = new LookUpGeneral();
    w->ui()->dateEdit_start->setDate(QDate(2025, 1, 1));
    w->ui()->pushButton_buyIn_VAT->click();
    w->ui()->comboBox_conditions->setCurrentText(CONDITION_TOP5_STATISTIC_SUM);
    w->ui()->pushButton_ok->click();
    auto* viewer = qobject_cast<DataFrameTable*>(w->window_of(LookUpGeneral::RoleListViewer));
    ASSERT_NE(viewer, nullptr);
    QTableWidget* t = viewer->tableWidget;
    // An assertion that stops the test, since item() gives null for a row that does not exist and
    // the lines below use the result at once.
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(1, 0)->text(), longName);
    // Measured in the table's own font, so the check holds on platforms with other fonts.
    EXPECT_GE(t->columnWidth(0), t->fontMetrics().horizontalAdvance(longName));
    // The larger amount comes first although its row is second in the sheet. Both show two
    // decimals: 585.0 as 585.00 and 138.1 as 138.10.
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("585.00"));
    EXPECT_EQ(t->item(1, 1)->text(), QStringLiteral("138.10"));
}

// The keyword is typed into a second window, and the Return key starts the search. The default
// object is kept, since its list offers the keyword condition too.
TEST_F(QueryWindows, KeywordSearchOpensTheViewer)
{
    state::program_values().total_summary_file_path = book;
    auto* w = new LookUpGeneral();
    w->ui()->dateEdit_start->setDate(QDate(2025, 1, 20));
    w->ui()->comboBox_conditions->setCurrentText(QStringLiteral("按照关键字查找"));
    w->ui()->pushButton_ok->click();
    auto* input = w->window_of(LookUpGeneral::RoleFile);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->windowTitle(), QStringLiteral("按照关键字查找"));
    auto* edit = input->findChild<QLineEdit*>(QStringLiteral("lineEdit_input"));
    // The blanks around the keyword must be dropped before the search: no cell of the workbook has
    // 杭州 between blanks, yet the row of 杭州某店 has to be found.
    edit->setText(QStringLiteral(" 杭州 "));
    QTest::keyClick(edit, Qt::Key_Return);
    // Lets the input window finish closing and the events it posted run before the viewer is
    // looked up.
    settle();
    auto* viewer = qobject_cast<DataFrameTable*>(w->window_of(LookUpGeneral::RoleSearchViewer));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->tableWidget->rowCount(), 2);  // the row and the total row
}

TEST_F(QueryWindows, KeywordSearchWithoutAFinancialBookAsksForItOrSaysNotFound)
{
    // No FinancialBook where the setting points: the user is asked for it;
    // cancelled, the keyword is simply not found (not a file error).
    state::program_values().total_summary_file_path = book;
    auto* w = new LookUpGeneral();
    w->ui()->dateEdit_start->setDate(QDate(2025, 1, 20));
    w->ui()->comboBox_conditions->setCurrentText(QStringLiteral("按照关键字查找"));
    w->ui()->pushButton_ok->click();
    auto* edit =
        w->window_of(LookUpGeneral::RoleFile)->findChild<QLineEdit*>(QStringLiteral("lineEdit_input"));
    edit->setText(QStringLiteral("不存在的关键字"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    // Shows that the user really was asked. Nothing was enqueued, so the dialog was then
    // cancelled.
    EXPECT_TRUE(dialogs.asked.contains(QStringLiteral("请选择【财务记录簿】")));
    auto* notFound = qobject_cast<windows::Information*>(w->window_of(LookUpGeneral::RoleNotFound));
    ASSERT_NE(notFound, nullptr);
    EXPECT_EQ(notFound->textBrowser_preview->toPlainText(),
              QStringLiteral("关键字(不存在的关键字)未找到任何匹配！"));
    // A cancelled choice must leave no path in the state file, otherwise the next start would find
    // a record the user never made.
    EXPECT_FALSE(state::last_record_value(kFinancialBookPrefix).has_value());
}

// Without a stored path the line edit shows a notice as its real text. Confirming must not take
// that notice for a path: the window stays open and the state file stays empty.
TEST_F(QueryWindows, PathWindowFreshStateFile)
{
    auto* w = new SpecifyTotalSummaryFile();
    EXPECT_EQ(w->ui()->label_2->text(), QStringLiteral("当前路径"));
    EXPECT_EQ(w->ui()->lineEdit->text(), QStringLiteral("综合汇总文件未指定！"));
    EXPECT_EQ(w->ui()->pushButton_return->text(), QStringLiteral("取消"));
    w->ui()->pushButton_confirm->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(state_bytes().isEmpty());
}

// Covers the whole round: choose, confirm, store, open again, confirm unchanged. The second
// confirmation must have no effect beyond closing.
TEST_F(QueryWindows, PathWindowStoresAChosenPathOnce)
{
    auto* w = new SpecifyTotalSummaryFile();
    dialogs.files.enqueue(book);
    w->ui()->pushButton_sel_folder->click();
    EXPECT_EQ(w->ui()->label_2->text(), QStringLiteral("指定路径"));
    EXPECT_EQ(w->ui()->lineEdit->text(), book);
    // Confirming closes and deletes the window, so w may not be used after settle(). The guarded
    // pointer turns null by itself and makes the deletion visible to the test.
    QPointer<SpecifyTotalSummaryFile> guard(w);
    w->ui()->pushButton_confirm->click();
    settle();
    EXPECT_TRUE(guard.isNull());
    ASSERT_NE(message_titled(QStringLiteral("保存成功")), nullptr);
    EXPECT_EQ(state::last_record_value(state::kTotalSummaryPrefix), book);

    // Opened again: the stored path; confirmed unchanged: nothing stored, nothing shown.
    message_titled(QStringLiteral("保存成功"))->close();
    // The first save message has to be gone, because the test later takes an empty list of
    // messages as proof that no new one came.
    settle();
    // The whole file is compared and not just the last value, so that a second record with the
    // same path would be noticed.
    const QByteArray before = state_bytes();
    auto* again = new SpecifyTotalSummaryFile();
    EXPECT_EQ(again->ui()->lineEdit->text(), book);
    again->ui()->pushButton_confirm->click();
    settle();
    EXPECT_EQ(state_bytes(), before);
    EXPECT_TRUE(open_messages().isEmpty());
    EXPECT_EQ(state::program_values().total_summary_file_path, book);
}

// Unlike the unchanged confirmation in PathWindowStoresAChosenPathOnce, this one must write: the
// shown path equals the one in use but has no record in the state file yet. What decides is the
// stored record, not whether the text was edited.
TEST_F(QueryWindows, PathWindowStoresThePathOfThisRunWhenConfirmed)
{
    // Chosen earlier in this run but never stored: confirming it unchanged
    // keeps it for the next start.
    state::program_values().total_summary_file_path = book;
    auto* w = new SpecifyTotalSummaryFile();
    EXPECT_EQ(w->ui()->lineEdit->text(), book);
    w->ui()->pushButton_confirm->click();
    settle();
    EXPECT_EQ(state::last_record_value(state::kTotalSummaryPrefix), book);
    EXPECT_NE(message_titled(QStringLiteral("保存成功")), nullptr);
}

// Each path is wrong in its own way: a folder, a file that is no workbook in spite of its name,
// and a workbook that opens but lacks a settlement column. Each must give its own reason and leave
// everything stored as it was.
TEST_F(QueryWindows, PathWindowRefusesWhatIsNoCumulativeWorkbook)
{
    QFile text(dir.filePath("说明.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    const QString month = dir.filePath("2025-01_00_发票汇总_250116.xlsx");
    test::write_total_summary(month, {});  // then the settlement columns taken away below
    {
        // Kept in a block of its own so that the workbook object is gone before the window opens
        // the same file.
        auto opened = xlsx::Workbook::open(month);
        ASSERT_TRUE(opened.ok());
        xlsx::Workbook wb = std::move(opened).value();
        // Row 1 holds the titles, and column 17 follows the sixteen summary columns, so this
        // replaces 结算方式 in one sheet. One lost title is enough for the refusal, whose text names
        // both settlement columns.
        ASSERT_TRUE(wb.sheet(QStringLiteral("02_销项"))->setText(1, 17, QStringLiteral("备注")));
        ASSERT_TRUE(wb.save(month).ok());
    }
    // A good path is already in use, so the checks in the loop can tell that a refusal does not
    // replace it.
    state::program_values().total_summary_file_path = book;
    const struct {
        QString path;
        QString reason;
    } cases[] = {{dir.path(), QStringLiteral("不是文件")},
                 {text.fileName(), QStringLiteral("无法读取")},
                 {month, QStringLiteral("缺少【结算方式】和【结算日期】列")}};
    for (const auto& c : cases) {
        auto* w = new SpecifyTotalSummaryFile();
        // Typed straight into the line edit, without the file dialog, so the check has to happen
        // on confirming.
        w->ui()->lineEdit->setText(c.path);
        w->ui()->pushButton_confirm->click();
        settle();
        EXPECT_TRUE(w->isVisible()) << c.path.toStdString();
        windows::Information* warning = message_titled(QStringLiteral("Warning"));
        ASSERT_NE(warning, nullptr) << c.path.toStdString();
        EXPECT_TRUE(warning->textBrowser_preview->toPlainText().contains(c.reason))
            << warning->textBrowser_preview->toPlainText().toStdString();
        EXPECT_EQ(state::program_values().total_summary_file_path, book);
        EXPECT_TRUE(state_bytes().isEmpty());
        // Both windows must go before the next case, which looks for its own message under the
        // same title.
        w->close();
        warning->close();
        settle();
    }
}

// Short texts and few rows keep the table's natural size small, which the opening size test relies
// on. The last row has an empty amount.
Table three_rows()
{
    Table t;
    t.columns = QStringList {"名称", "金额"};
    t.rows = {{Value::text("a"), Value::number(landuo::Decimal::fromDouble(1200.0))},
              {Value::text("b"), Value::number(landuo::Decimal::fromDouble(99.999))},
              {Value::text("c"), Value()}};
    return t;
}

// The column texts of a viewer, top to bottom.
QStringList columnTexts(const QTableWidget* t, int column)
{
    QStringList texts;
    // Needs an item in every cell of the column; the viewer gives an empty value an item too, with
    // a single blank as its text.
    for (int r = 0; r < t->rowCount(); ++r)
        texts << t->item(r, column)->text();
    return texts;
}

// The rows mix what sorting can get wrong: amounts whose text order differs from their number
// order, an empty amount, dates held both as text and as a date value, and a total row that must
// not move.
TEST_F(QueryWindows, ViewerSortAmountsAsNumbersDatesAsDatesTotalLast)
{
    Table table;
    table.columns = QStringList {"销售方名称", "金额", "开票日期"};
    table.rows = {
        {Value::text("上海某某精密机械制造有限公司"), Value::number(landuo::Decimal::parse("1200.0").value()),
         Value::text("2024-05-09")},
        {Value::text("b"), Value::number(landuo::Decimal::parse("99.999").value()),
         Value::text("2024-11-01")},
        {Value::text("c"), Value::number(landuo::Decimal::parse("138.1").value()),
         Value::dateTime(QDateTime(QDate(2024, 1, 20), QTime(0, 0)))},
        {Value::text("d"), Value(), Value::text("2024-02-03")},
        {Value::text("合计："), Value::number(landuo::Decimal::parse("1438.099").value()), Value()},
    };
    auto* v = new DataFrameTable(table);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("清单明细"));
    // The texts are rounded for display: 99.999 shows as 100.00 and 1438.099 as 1438.10, while the
    // empty amount shows one blank.
    QTableWidget* t = v->tableWidget;
    // Amounts with two decimals; names whole.
    EXPECT_EQ(columnTexts(t, 1), (QStringList {"1200.00", "100.00", "138.10", " ", "1438.10"}));
    EXPECT_GE(t->columnWidth(0), t->fontMetrics().horizontalAdvance(t->item(0, 0)->text()));

    // One click after another: a new column sorts ascending, the same column again reverses.
    const struct {
        // Each entry depends on the clicks before it. As text, 100.00, 1200.00, 138.10 would put
        // the 1200 row second; as numbers it comes after 138.1. Reversing moves the empty amount
        // to the top, yet 合计： stays at the bottom. For the dates, c holds a date value and still
        // sorts before the text 2024-02-03.
        int column;
        QStringList names;
    } clicks[] = {
        {1, {"b", "c", "上海某某精密机械制造有限公司", "d", "合计："}},  // numbers, then the empty cell
        {1, {"d", "上海某某精密机械制造有限公司", "c", "b", "合计："}},
        {2, {"c", "d", "上海某某精密机械制造有限公司", "b", "合计："}},  // dates, as text or not
        {2, {"b", "上海某某精密机械制造有限公司", "d", "c", "合计："}},
        {0, {"b", "c", "d", "上海某某精密机械制造有限公司", "合计："}},
    };
    for (const auto& c : clicks) {
        // Emits the header's signal directly, so no mouse position has to be worked out.
        emit t->horizontalHeader()->sectionClicked(c.column);
        EXPECT_EQ(columnTexts(t, 0), c.names) << c.column;
    }
    t->setCurrentCell(0, 1);
    // The total has to stay last after a double click on a header as well.
    emit t->horizontalHeader()->sectionDoubleClicked(1);
    EXPECT_EQ(columnTexts(t, 0).first(), "b");
    EXPECT_EQ(columnTexts(t, 0).last(), "合计：");
}

// The limits are 80 % of the screen, here 800 × 640; half of them is 400 × 320 and 40 % of them
// 320 × 256. A table under half on one side is shown small only if the other side does not go
// beyond half: 399 × 320 becomes 320 × 256, but 600 × 100 gets the full limits.
TEST(ViewerSize, FortyPercentLimitsOrNatural)
{
    const QSize screen(1000, 800);  // limits 800 × 640
    const struct {
        QSize natural;
        QSize shown;
    } cases[] = {
        {{300, 200}, {320, 256}},  // small: 40 % of the limits
        {{400, 320}, {400, 320}},  // exactly half in both: natural (bounds included)
        {{399, 320}, {320, 256}},  // below half in width, at half in height: small
        {{401, 321}, {401, 321}},  // natural
        {{800, 640}, {800, 640}},  // at the limits
        {{801, 300}, {800, 640}},  // wider than the limit: the limits
        {{600, 100}, {800, 640}},  // one large, one small: the limits
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFrameTable::size_for(c.natural, screen), c.shown)
            << c.natural.width() << "x" << c.natural.height();
}

// Checks the same rule on the real screen and on the table widget itself, not on the window around
// it.
TEST_F(QueryWindows, SmallViewerOpensAtFortyPercentOfTheLimits)
{
    auto* v = new DataFrameTable(three_rows());
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Rounded twice, first for the limit and then for its 40 %. The order matters: a width of 1058
    // gives 846 and then 338, while 32 % in one step would give 339.
    const QSize expected(int(std::lround(std::lround(available.width() * 0.8) * 0.4)),
                         int(std::lround(std::lround(available.height() * 0.8) * 0.4)));
    EXPECT_EQ(v->tableWidget->size(), expected);
}

}  // namespace
}  // namespace landuo::query
