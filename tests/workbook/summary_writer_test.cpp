/*
 * Runs the summary writer against real .xlsx files in a temporary directory and reads them back to
 * see what was booked. Invoice rows start as text, pass through the fixture's write() or book(),
 * and come out as a result, messages in the recording reporter and a saved workbook. Most cases
 * write once to get a valid file, change it by hand through the xlsx library, then write again.
 * Since the second write reads that file, the hand edits must be saved first. Failure cases also
 * compare the bytes on disk, because a refused write must leave the workbook as it was.
 */
#include "core/clock.h"
#include "workbook/summary_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;
using landuo::xlsx::Cell;
using landuo::xlsx::Workbook;

namespace {

// Every invoice is measured against this name and tax ID: a row counts as input, output or expense
// depending on which side of it the own company stands.
const lw::OwnCompany kOwn {QStringLiteral("岚朵科技有限公司"), QStringLiteral("91110108MA01ABCD5X")};

// Holds just the cells that differ between test invoices; rowOf() fills in the rest. Amounts are
// strings too, because the writer is handed text and has to make number cells of it.
struct Inv {
    const char* serial;
    const char* kind;
    const char* number;
    const char* seller;
    const char* sellerId;
    const char* buyer;
    const char* buyerId;
    const char* amount;
    const char* tax;
    const char* total;
};

// Cell order is the sheet's column order, not the member order of Inv: the seller name is in
// column 4, the amounts in 6, 8 and 9, the buyer's name and ID in 11 and 12, and the seller ID
// only in 13. Expectations below address columns by these positions, so a moved cell breaks them.
lw::Row rowOf(const Inv& i)
{
    auto t = [](const char* s) { return Cell::fromText(QString::fromUtf8(s)); };
    return {t(i.serial),   t(i.kind),
            t(i.number),   t(i.seller),
            t("办公用品"), t(i.amount),
            t("13%"),      t(i.tax),
            t(i.total),    t("2024-05-06"),
            t(i.buyer),    t(i.buyerId),
            t(i.sellerId), t("电子发票（普通发票）"),
            t("---"),      t("2024-05-20")};
}

lw::Table tableOf(std::initializer_list<Inv> invs)
{
    lw::Table t;
    for (const Inv& i : invs)
        t.push_back(rowOf(i));
    return t;
}

// An expense bought by the own company.
Inv expense(const char* serial, const char* number, const char* amount = "100.00")
{
    // With zero tax the total equals the amount, so columns 6 and 9 of an expense add up to the
    // same figure.
    return {serial,
            "数电普票",
            number,
            "北京某某科技有限公司",
            "91310000132211111A",
            "岚朵科技有限公司",
            "91110108MA01ABCD5X",
            amount,
            "0.00",
            amount};
}

QStringList texts(const std::vector<Cell>& row)
{
    QStringList out;
    for (const Cell& c : row)
        out << c.toText();
    return out;
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Nothing exists at this path yet, so the first write of each test creates the workbook
        // and later ones append to it.
        path = dir.path() + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx");
    }
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 5, 20), QTime(9, 0))};

    // Opens the file anew on each call, so a second write sees what is on disk, hand edits
    // included. A failure to open is recorded here as a test failure; tests that expect a refusal
    // therefore expect it from the write step, after a successful opening.
    lw::WriteResult write(const lw::Table& rows)
    {
        auto file = lw::openSummaryFile(path);
        EXPECT_TRUE(file.ok()) << file.error().toStdString();
        return book(file.value(), rows, kOwn);
    }
    // Writes and shows what the writer has to say, as the batch run does.
    lw::WriteResult book(lw::SummaryFile& file, const lw::Table& rows, const lw::OwnCompany& own)
    {
        // The numbers gathered so far go in, and those of this call are added only when it
        // succeeded. Notices are reported either way, since a failed write carries them in its
        // error.
        lw::WriteResult r = lw::write_to_myexcel(file, rows, own, unclassified);
        lw::report_notices(r, reporter);
        if (r)
            unclassified += r->unclassified;
        return r;
    }
    Workbook reopen()
    {
        auto wb = Workbook::open(path);
        EXPECT_TRUE(wb.ok()) << wb.error().toStdString();
        return std::move(wb).value();
    }
    // Comparing raw bytes is stricter than comparing cells: it can also reveal a file that was
    // saved again with the same values.
    QByteArray bytes() const
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    QString path;
    landuo::RecordingReporter reporter;
    QStringList unclassified;
};

TEST_F(WriterTest, NewWorkbookWithOnlyExpenses)
{
    const lw::WriteResult o = write(tableOf({expense("2024050001", "25110000000000000001", "1000"),
                                             expense("2024050002", "25110000000000000002", "234.5")}));
    ASSERT_TRUE(o.ok()) << o.error().error.toStdString();
    EXPECT_TRUE(o->created);
    EXPECT_TRUE(reporter.messages.empty());

    Workbook wb = reopen();
    EXPECT_EQ(wb.sheetNames(), lw::sheetNames());
    // k serves both as position in sheetNames() and as SheetIndex, so the two orders must agree.
    for (int k = 0; k < 4; ++k) {
        const auto* sheet = wb.sheet(lw::sheetNames()[k]);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->headers(), lw::headerOf(lw::SheetIndex(k)));
        // A column that was given no width reads as -1 and fails the comparison instead of being
        // skipped.
        for (int col = 1; col <= 16; ++col)
            EXPECT_EQ(sheet->columnWidth(col).value_or(-1), lw::columnWidths()[col - 1]);
    }
    // Sheets without invoices still get a total row directly under the header. Cells without a sum
    // hold a single space rather than staying empty, and the three sums in columns 6, 8 and 9 are
    // zero.
    for (const char* empty : {"01_进项", "02_销项"}) {
        const auto* sheet = wb.sheet(QString::fromUtf8(empty));
        ASSERT_EQ(sheet->lastRow(), 2);
        EXPECT_EQ(texts(sheet->row(2)), QStringList({" ", " ", " ", " ", "合计：", "0", " ", "0", "0", " ",
                                                     " ", " ", " ", " ", " ", " "}));
    }
    const auto* expenses = wb.sheet(QStringLiteral("03_费用"));
    ASSERT_EQ(expenses->lastRow(), 4);
    EXPECT_EQ(expenses->cell(2, 1).text(), "2024050001");
    EXPECT_EQ(expenses->cell(3, 1).text(), "2024050002");
    // The amount went in as the text "1000" and must come back as a number, while the date in
    // column 10 stays text.
    EXPECT_TRUE(expenses->cell(2, 6).isNumber());
    EXPECT_EQ(expenses->cell(3, 6).number(), 234.5);
    EXPECT_TRUE(expenses->cell(2, 10).isText());
    EXPECT_EQ(expenses->cell(4, 5).text(), "合计：");
    EXPECT_TRUE(expenses->cell(4, 6).isNumber());  // totals are number cells
    // 1000 + 234.5 = 1234.5, in row 4 because the header and two invoices come first.
    EXPECT_EQ(expenses->cell(4, 6).number(), 1234.5);
    EXPECT_TRUE(expenses->cell(4, 8).isNumber());
    EXPECT_EQ(expenses->cell(4, 8).number(), 0.0);
    const auto* general = wb.sheet(QStringLiteral("00_总表"));
    EXPECT_EQ(general->lastRow(), 4);
    EXPECT_EQ(general->cell(4, 9).number(), 1234.5);
}

// A single row with serial 2024050007 keeps it on 00_总表 but becomes 2024050001 on 03_费用: the month
// part is carried over and the counter is the sheet's own.
TEST_F(WriterTest, SubSheetsCountOnTheirOwn)
{
    // the general serials continue the general sheet; every sub-sheet starts at 0001
    ASSERT_TRUE(write(tableOf({expense("2024050007", "1")})).ok());
    Workbook wb = reopen();
    EXPECT_EQ(wb.sheet(QStringLiteral("00_总表"))->cell(2, 1).text(), "2024050007");
    EXPECT_EQ(wb.sheet(QStringLiteral("03_费用"))->cell(2, 1).text(), "2024050001");
}

TEST_F(WriterTest, AppendingContinuesEverySheetAndRecomputesTotals)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1", "0.1")})).ok());
    auto file = lw::openSummaryFile(path);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file.value().general.rows.size(), 1u);  // the total row is dropped on reading
    // The buyer ID is the own ID without its first two characters and its last one. The row must
    // still reach 01_进项, so an incompletely read ID does not push it elsewhere.
    const Inv input {"2024050002",
                     "数电专票",
                     "2",
                     "上海某某有限公司",
                     "91310000132211111A",
                     "岚朵科技有限公司",
                     "110108MA01ABCD5",
                     "200",
                     "26",
                     "226"};
    const Inv output {"2024050003",
                      "数电专票",
                      "3",
                      "岚朵科技有限公司",
                      "91110108MA01ABCD5X",
                      "广州客户有限公司",
                      "91440101000000000B",
                      "1000",
                      "130",
                      "1130"};
    const lw::WriteResult o =
        book(file.value(), tableOf({input, output, expense("2024050004", "4", "0.2")}), kOwn);
    ASSERT_TRUE(o.ok()) << o.error().error.toStdString();
    EXPECT_FALSE(o->created);

    Workbook wb = reopen();
    const auto* general = wb.sheet(QStringLiteral("00_总表"));
    ASSERT_EQ(general->lastRow(), 6);
    EXPECT_EQ(general->cell(5, 1).text(), "2024050004");
    // 0.1 + 200 + 1000 + 0.2 = 1200.3 over the old row and the three new ones. The old total row
    // must not be counted in.
    EXPECT_EQ(general->cell(6, 6).number(), 1200.3);
    const auto* in = wb.sheet(QStringLiteral("01_进项"));
    ASSERT_EQ(in->lastRow(), 3);
    EXPECT_EQ(in->cell(2, 1).text(), "2024050001");
    EXPECT_EQ(in->cell(3, 9).number(), 226.0);
    const auto* out = wb.sheet(QStringLiteral("02_销项"));
    ASSERT_EQ(out->lastRow(), 3);
    EXPECT_EQ(out->cell(1, 4).text(), "买方公司");
    // On 02_销项 the two names change places: the customer moves to column 4 and the own company to
    // column 11. The IDs are not exchanged, so column 13 still holds the seller's, which is the
    // own one.
    EXPECT_EQ(out->cell(2, 4).text(), "广州客户有限公司");  // the customer under 买方公司
    EXPECT_EQ(out->cell(2, 11).text(), "岚朵科技有限公司");
    EXPECT_EQ(out->cell(2, 13).text(), "91110108MA01ABCD5X");  // IDs stay
    const auto* ex = wb.sheet(QStringLiteral("03_费用"));
    ASSERT_EQ(ex->lastRow(), 4);
    EXPECT_EQ(ex->cell(2, 1).text(), "2024050001");
    EXPECT_EQ(ex->cell(3, 1).text(), "2024050002");
    // Adding 0.1 and 0.2 as doubles would give 0.30000000000000004; the text "0.3" shows that the
    // sum is exact to the decimal.
    EXPECT_EQ(ex->cell(4, 6).text(), "0.3");
}

TEST_F(WriterTest, LaterColumnsFurtherSheetsAndHandEditedRowsStay)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1")})).ok());
    {
        Workbook wb = reopen();
        auto* ex = wb.sheet(QStringLiteral("03_费用"));
        ASSERT_TRUE(ex->setText(1, 17, QStringLiteral("备注")).ok());
        ASSERT_TRUE(ex->setText(2, 17, QStringLiteral("已核对")).ok());
        // With its total row gone, the sheet ends in an invoice. The next write must not take that
        // last row for a total and drop it; two times 100 below proves that it was kept.
        ASSERT_TRUE(ex->deleteRows(3).ok());  // the total row, removed by hand
        auto extra = wb.addSheet(QStringLiteral("我的备忘"), QStringLiteral("03_费用"));
        ASSERT_TRUE(extra.ok());
        ASSERT_TRUE(extra.value()->setText(1, 1, QStringLiteral("别动")).ok());
        ASSERT_TRUE(wb.save(path).ok());
    }
    ASSERT_TRUE(write(tableOf({expense("2024050002", "2")})).ok());
    Workbook wb = reopen();
    EXPECT_EQ(wb.sheetNames().last(), "我的备忘");
    EXPECT_EQ(wb.sheet(QStringLiteral("我的备忘"))->cell(1, 1).text(), "别动");
    const auto* ex = wb.sheet(QStringLiteral("03_费用"));
    ASSERT_EQ(ex->lastRow(), 4);
    EXPECT_EQ(ex->cell(1, 17).text(), "备注");
    EXPECT_EQ(ex->cell(2, 17).text(), "已核对");
    // The remark belongs to row 2 alone; the appended row takes nothing over in columns beyond the
    // invoice data.
    EXPECT_TRUE(ex->cell(3, 17).isEmpty());
    EXPECT_EQ(ex->cell(3, 1).text(), "2024050002");
    EXPECT_EQ(ex->cell(4, 5).text(), "合计：");
    EXPECT_EQ(ex->cell(4, 6).number(), 200.0);
}

TEST_F(WriterTest, NonNumberAmountStopsTheWriteAndKeepsTheFile)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1")})).ok());
    {
        Workbook wb = reopen();
        // Only 03_费用 is damaged, while 00_总表 stays readable. The write must fail as a whole, or
        // the general sheet would gain a row that its sub-sheet lacks.
        ASSERT_TRUE(wb.sheet(QStringLiteral("03_费用"))->setText(2, 6, QStringLiteral("无")).ok());
        ASSERT_TRUE(wb.save(path).ok());
    }
    const QByteArray before = bytes();
    const lw::WriteResult o = write(tableOf({expense("2024050002", "2")}));
    EXPECT_FALSE(o.ok());
    EXPECT_FALSE(o.error().notices.empty());
    // The reporter has collected since the start of the test, so a count of two also shows that
    // the first, successful write said nothing.
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_EQ(reporter.messages[0].text, "Error Occurred in L1466!");
    EXPECT_EQ(reporter.messages[1].text, "Error Occurred in File Open (L931)!");
    EXPECT_EQ(reporter.messages[1].width, 500);
    EXPECT_EQ(reporter.messages[1].height, 200);
    EXPECT_EQ(bytes(), before);
}

TEST_F(WriterTest, NonNumericCounterStopsTheWrite)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1")})).ok());
    {
        Workbook wb = reopen();
        // The last serial on the sheet is what the next one is counted from, and 000X cannot be
        // counted on.
        ASSERT_TRUE(wb.sheet(QStringLiteral("03_费用"))->setText(2, 1, QStringLiteral("202405000X")).ok());
        ASSERT_TRUE(wb.save(path).ok());
    }
    const QByteArray before = bytes();
    EXPECT_FALSE(write(tableOf({expense("2024050002", "2")})).ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "序列号含有非数字信息");
    EXPECT_EQ(reporter.messages[0].height, 100);
    EXPECT_EQ(bytes(), before);
}

TEST_F(WriterTest, MissingSubSheetIsAnOpenFailure)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1")})).ok());
    {
        // a workbook of the same name that only has the general sheet
        Workbook wb = Workbook::create();
        auto s = wb.addSheet(QStringLiteral("00_总表"));
        ASSERT_TRUE(s.ok());
        // The header row is built from an expense, so just the serial and number cells hold real
        // titles. That is enough for the file to open; the refusal comes when the sub-sheets are
        // needed.
        ASSERT_TRUE(s.value()->setRow(1, tableOf({expense("参考序号", "发票号码")})[0]).ok());
        ASSERT_TRUE(wb.save(path).ok());
    }
    const QByteArray before = bytes();
    EXPECT_FALSE(write(tableOf({expense("2024050002", "2")})).ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "原有的汇总文件打开失败！");
    EXPECT_EQ(bytes(), before);
}

TEST_F(WriterTest, UnclassifiedInvoicesAreWarnedAndStillBooked)
{
    // The own company is the seller here, yet the row fits none of the three sub-sheets. Its
    // number begins with a zero, which must survive into the warning, so it has to be handled as
    // text.
    const Inv ownOrdinary {"2024050001",
                           "电子普票",
                           "04567890",
                           "岚朵科技有限公司",
                           "91110108MA01ABCD5X",
                           "某客户",
                           "91440101000000000B",
                           "50",
                           "0",
                           "50"};
    const lw::WriteResult o = write(tableOf({ownOrdinary, expense("2024050002", "2")}));
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(unclassified, QStringList {"04567890"});
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, "Warning");
    EXPECT_EQ(
        reporter.messages[0].text,
        QStringLiteral("有1份发票未能正确分类【进项、销项 或 费用】，请手工处理！发票号码：\n['04567890']"));
    // Header, two invoices and the total row: the unclassified one is on the general sheet as
    // well.
    EXPECT_EQ(reopen().sheet(QStringLiteral("00_总表"))->lastRow(), 4);
}

TEST_F(WriterTest, ReadOnlyTargetFailsAndStaysIntact)
{
    ASSERT_TRUE(write(tableOf({expense("2024050001", "1")})).ok());
    const QByteArray before = bytes();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    const lw::WriteResult o = write(tableOf({expense("2024050002", "2")}));
    // Write permission comes back before the checks, so the file is writable again whatever they
    // find.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(o.ok());
    // A failed save gives an error text but no notices, so report_notices() has nothing of its own
    // to show; the caller has to use the error.
    EXPECT_TRUE(o.error().notices.empty());
    EXPECT_FALSE(o.error().error.isEmpty());
    EXPECT_EQ(bytes(), before);
}

TEST_F(WriterTest, MissingCompanyNameIsAModalWarning)
{
    auto file = lw::openSummaryFile(path);
    ASSERT_TRUE(file.ok());
    // Calls book() directly because write() always passes kOwn. Opening a path without a file
    // succeeds and the refused write must not leave a new workbook behind.
    const lw::WriteResult o = book(file.value(), tableOf({expense("2024050001", "1")}), lw::OwnCompany {});
    EXPECT_FALSE(o.ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].style, landuo::Message::Style::Modal);
    EXPECT_EQ(reporter.messages[0].text, "Company Name NOT Found!");
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
