// The settlement core against real workbooks: the TotalSummaryWorkbook made
// from a batch-run month workbook, saving rows into it, and contract
// synchronisation against contract books that carry formulas.

#include "settlement/contract_sync.h"
#include "settlement/settlement_change.h"
#include "settlement/settlement_save.h"
#include "state/contract_books.h"
#include "state/state_file.h"
#include "workbook/total_summary_format.h"

#include "tests/settlement/settlement_fixture.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/small_disk.h"
#include "tests/support/xlsx_fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Failure notes that carry texts.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace ls = landuo::settlement;
namespace lw = landuo::workbook;
using landuo::test::ContractLine;
using landuo::test::FixtureInvoice;
using landuo::xlsx::Workbook;

namespace {

// Each test gets its own temporary folder holding a freshly booked May workbook. The
// TotalSummaryWorkbook is only named here, not made, so a test that saves into it must first call
// createTotalSummaryWorkbook.
class SettlementCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use month
        // and total without checking them again.
        ASSERT_TRUE(dir.isValid());
        // LANDUO_KEEP_FIXTURES=1 keeps the workbooks, to open them in a spreadsheet program.
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("LANDUO_KEEP_FIXTURES"));
        month = landuo::test::bookMonthWorkbook(dir.path() + QStringLiteral("/五月"),
                                                landuo::test::mayInvoices());
        ASSERT_FALSE(month.isEmpty());
        // Only the path is worked out. No file stands there yet, which lets the overwrite test put
        // a foreign file in its place before calling the creator.
        total = lw::derivedTotalSummaryPath(month);
    }
    void TearDown() override { landuo::state::setStateFilePath(QString()); }

    // The reference serials of the source rows holding these invoice numbers,
    // as the window passes the ticked rows on.
    static QStringList serialsOf(const ls::Rows& source, const QStringList& numbers)
    {
        // The outer loop runs over the numbers, so the serials come out in the order asked for and
        // not in sheet order; the tests use this to tick rows in reverse. A number not found adds
        // nothing, and a number standing on two rows adds both serials. Row 0 is the header and is
        // passed over.
        QStringList out;
        for (const QString& n : numbers)
            for (size_t i = 1; i < source.size(); ++i)
                if (ls::cellText(source[i][ls::kNumberColumn]) == n)
                    out << ls::cellText(source[i][0]);
        return out;
    }

    ls::Rows loaded(const QString& sheet)
    {
        // An ASSERT cannot stand in a function that returns a value, so a failed load is recorded
        // with EXPECT and an empty list goes back to the caller.
        auto rows = ls::load_month_sheet(month, sheet);
        EXPECT_TRUE(rows.ok()) << rows.error();
        return rows.ok() ? rows.value() : ls::Rows();
    }

    // As a member it exists before SetUp books the month workbook and lasts until the test is
    // over, so booking and saving both happen under the same fixed time.
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 6, 6), QTime(10, 0))};
    // Qt removes the folder and the workbooks in it when this member is destroyed, unless SetUp
    // has turned the removal off.
    QTemporaryDir dir;
    QString month, total;
};

// Compares the made workbook with its month workbook sheet by sheet: the same sheets in the same
// order, the same headers and column width, but no rows below the header.
TEST_F(SettlementCore, TotalSummaryWorkbookIsTheMonthFileEmptiedWithTwoSettlementColumns)
{
    EXPECT_TRUE(total.endsWith(QStringLiteral("_综合.xlsx"))) << total;
    // The suffix goes between the file name and its extension, and the folder stays as it is.
    EXPECT_EQ(lw::derivedTotalSummaryPath("D:/账/2024-05_00_发票汇总_240606.xlsx"),
              QStringLiteral("D:/账/2024-05_00_发票汇总_240606_综合.xlsx"));

    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    auto monthBook = Workbook::open(month);
    auto book = Workbook::open(total);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.value().sheetNames(), monthBook.value().sheetNames());
    for (const QString& name : book.value().sheetNames()) {
        const auto* s = book.value().sheet(name);
        const auto* m = monthBook.value().sheet(name);
        EXPECT_EQ(s->lastRow(), 1) << name;  // no invoice rows, no total row
        // The expected header is built from the month sheet itself, so the check holds for sheets
        // whose own headings differ; the two settlement columns must follow directly after them.
        QStringList expected = m->headers();
        expected << "结算方式"
                 << "结算日期";
        EXPECT_EQ(s->headers(), expected) << name;
        EXPECT_EQ(s->columnWidth(3), m->columnWidth(3)) << name;
        // These column numbers count from 1. The month sheets have 16 columns, so the method
        // stands in column 17 and the date in 18; the texts read back with sheetText count from 0
        // and have them at 16 and 17.
        EXPECT_EQ(lw::settlementColumn(*s), 17);
        EXPECT_EQ(lw::settlementDateColumn(*s), 18);
    }
}

// The file in the way is not even a workbook. The creator must refuse because something stands at
// the path, whatever it holds, so the bytes are compared afterwards.
TEST_F(SettlementCore, CreatingNeverOverwritesAnExistingFile)
{
    QFile f(total);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("someone's workbook");
    // Closing writes the buffered bytes out, so the creator meets a complete file and not an empty
    // one.
    f.close();
    const landuo::Status made = lw::createTotalSummaryWorkbook(month, total);
    EXPECT_FALSE(made.ok());
    EXPECT_TRUE(made.error().contains(QStringLiteral("已经存在"))) << made.error();
    QFile again(total);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("someone's workbook"));
}

TEST_F(SettlementCore, SavedRowsGoIntoTheSheetInSerialOrderAndRenumberedIntoTheGeneralSheet)
{
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    const ls::Rows source = loaded("01_进项");
    ASSERT_EQ(source.size(), 4u);  // header and three invoices, total row dropped
    // The loaded text has full-width brackets, so texts compared with loaded rows must be written
    // that way too.
    EXPECT_EQ(ls::cellText(source[1][4]), QStringLiteral("*办公用品*打印纸（A4）"));

    // ticked in reverse order: the month sheet still takes them by serial
    std::vector<int> used;
    const ls::Rows rows = ls::rows_to_save(source, serialsOf(source, {"24000003", "24000001"}), "公账已付",
                                           QDate(2024, 6, 10), &used);
    ASSERT_EQ(rows.size(), 2u);
    // The 16 month columns plus the method and the date, which rows_to_save appends to each ticked
    // row.
    EXPECT_EQ(rows[0].size(), 18u);
    // One save writes to two sheets: the named month sheet, where rows keep their serials, and
    // 00_总表, where they get new ones. The checks below read both back from the file.
    const ls::SaveOutcome saved = ls::save_rows(rows, total, "01_进项");
    ASSERT_EQ(saved.kind, ls::SaveOutcome::Kind::Saved) << saved.reason;

    const auto input = landuo::test::sheetText(total, "01_进项");
    // The header and the two saved rows.
    ASSERT_EQ(input.size(), 3u);
    QStringList numbers, serials;
    for (size_t r = 1; r < input.size(); ++r) {
        numbers << input[r][2];
        serials << input[r][0];
        EXPECT_EQ(input[r][16], QStringLiteral("公账已付"));
        EXPECT_EQ(input[r][17], QStringLiteral("2024-06-10"));
    }
    // This compares texts, which gives the order of the numbers as long as the serials have the
    // same length.
    EXPECT_TRUE(serials[0] < serials[1]);
    const auto general = landuo::test::sheetText(total, "00_总表");
    ASSERT_EQ(general.size(), 3u);
    // The first and third invoices of the month sheet were saved, yet the general sheet counts
    // them 0001 and 0002: its serials number what has been saved and leave no gap for the invoice
    // left out.
    EXPECT_EQ(general[1][0], QStringLiteral("2024050001"));
    EXPECT_EQ(general[2][0], QStringLiteral("2024050002"));

    // one invoice already there, one new: the new one is saved, the other
    // named and not written again
    const ls::Rows again =
        ls::rows_to_save(source, serialsOf(source, {"24000002", "24000001"}), "公账已付", QDate(2024, 6, 11));
    const ls::SaveOutcome partly = ls::save_rows(again, total, "01_进项");
    EXPECT_EQ(partly.kind, ls::SaveOutcome::Kind::Saved);
    // A save that skips some rows still counts as Saved, so a caller has to look at repeated as
    // well as kind to learn which rows were left out.
    EXPECT_EQ(partly.repeated, QStringList {ls::cellText(source[1][0])});
    // The header, the two rows from the first save and the one new row; the repeated invoice adds
    // nothing to either sheet.
    EXPECT_EQ(landuo::test::sheetText(total, "01_进项").size(), 4u);
    EXPECT_EQ(landuo::test::sheetText(total, "00_总表").size(), 4u);

    // all of them already there: refused, nothing changes
    const QByteArray before = landuo::test::fileDigest(total);
    const ls::SaveOutcome refused = ls::save_rows(again, total, "01_进项");
    EXPECT_EQ(refused.kind, ls::SaveOutcome::Kind::Repeated);
    // Both rows are repeats now. The serial named is that of the row ticked first, 24000002, and
    // not the lowest serial in the sheet.
    EXPECT_EQ(refused.serial, ls::cellText(source[2][0]));
    EXPECT_EQ(ls::repeated_text(refused.serial),
              QStringLiteral("记录重复，序号【%1】的发票已在综合汇总文件内！").arg(refused.serial));
    // Comparing digests of the whole file shows that a refused save does not write the workbook
    // again, not even with the same content.
    EXPECT_EQ(landuo::test::fileDigest(total), before);
}

TEST_F(SettlementCore, AnInvoiceIsFoundAnywhereInTheSheetWhateverItsSerial)
{
    // The same invoice saved again from a later month's file (a greater
    // serial) lands after the last row; the check must look at every row.
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    const ls::Rows source = loaded("01_进项");
    // Two invoices go in, so the one offered again below stands in the first data row and not in
    // the last.
    ASSERT_EQ(ls::save_rows(ls::rows_to_save(source, serialsOf(source, {"24000001", "24000002"}), "公账已付",
                                             QDate(2024, 6, 10)),
                            total, "01_进项")
                  .kind,
              ls::SaveOutcome::Kind::Saved);
    ls::Rows later = ls::rows_to_save(source, serialsOf(source, {"24000001"}), "公账已付", QDate(2024, 7, 2));
    // Only the serial changes; the invoice number stays 24000001. A check that compared serials,
    // or that looked only where the new serial would be inserted, would miss the repeat.
    later[0][0] = lw::Value::fromText(QStringLiteral("2024060007"));
    const QByteArray before = landuo::test::fileDigest(total);
    const ls::SaveOutcome out = ls::save_rows(later, total, "01_进项");
    EXPECT_EQ(out.kind, ls::SaveOutcome::Kind::Repeated);
    // The serial named is the one on the row being offered, 2024060007, which the user can find
    // among the ticked rows, and not the serial under which the invoice already stands.
    EXPECT_EQ(out.serial, QStringLiteral("2024060007"));
    EXPECT_EQ(landuo::test::fileDigest(total), before);

    // An empty sheet: one invoice twice in one save stands once.
    const QString fresh = dir.path() + QStringLiteral("/空综合.xlsx");
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, fresh).ok());
    ls::Rows twice =
        ls::rows_to_save(source, serialsOf(source, {"24000003"}), "公账已付", QDate(2024, 6, 10));
    twice.push_back(twice.front());
    // The copy gets another serial, so the two rows are known as one invoice by what else they
    // hold. This tests the check among the rows of a single save, where the sheet itself has
    // nothing to compare with.
    twice.back()[0] = lw::Value::fromText(QStringLiteral("2024060008"));
    const ls::SaveOutcome once = ls::save_rows(twice, fresh, "01_进项");
    EXPECT_EQ(once.kind, ls::SaveOutcome::Kind::Saved);
    // The first of the two rows is written and the second is reported, by its own serial.
    EXPECT_EQ(once.repeated, QStringList {QStringLiteral("2024060008")});
    EXPECT_EQ(landuo::test::sheetText(fresh, "01_进项").size(), 2u);
}

TEST_F(SettlementCore, GeneralSerialsCountPerFiscalMonth)
{
    // May, then June, then May again: the second May row continues May's
    // count, not the count after the June row standing last.
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    const ls::Rows source = loaded("01_进项");
    // Saves one invoice under a chosen serial. The first six digits of a serial are its fiscal
    // month, so overwriting the serial moves an invoice of the May workbook into June. An ASSERT
    // in here leaves only the lambda, and the calls after it still run.
    const auto save = [&](const char* number, const QString& serial) {
        ls::Rows rows = ls::rows_to_save(source, serialsOf(source, {number}), "公账已付", QDate(2024, 6, 10));
        rows[0][0] = lw::Value::fromText(serial);
        ASSERT_EQ(ls::save_rows(rows, total, "01_进项").kind, ls::SaveOutcome::Kind::Saved);
    };
    save("24000001", QStringLiteral("2024050001"));
    save("24000002", QStringLiteral("2024060001"));
    save("24000003", QStringLiteral("2024050002"));
    // Reads the first column from the header down, which is why the heading 参考序号 leads the
    // expected list.
    QStringList serials;
    for (const QStringList& row : landuo::test::sheetText(total, "00_总表"))
        serials << row[0];
    // The third save finds one May row, 2024050001, and gives 2024050002, although the sheet's
    // last row is 2024060001. New rows are appended, so the serials in this sheet need not rise
    // from top to bottom.
    EXPECT_EQ(serials, (QStringList {"参考序号", "2024050001", "2024060001", "2024050002"}));
}

// The number "/" stands for no invoice number, so it cannot tell two rows apart; the serials must
// do it, both when picking the ticked rows and when checking for repeats.
TEST_F(SettlementCore, TwoRowsOfOneNumberAreTwoRowsFoundByTheirSerials)
{
    // Two "/" tickets: each ticked row is saved, neither twice.
    ls::Rows source = loaded("03_费用");
    ASSERT_GE(source.size(), 2u);
    ls::Row second = source[1];
    // Keeps the six digits of the fiscal month and sets a count of 0099, giving a serial of the
    // same month that differs from the one copied.
    second[0] = lw::Value::fromText(ls::cellText(source[1][0]).left(6) + QStringLiteral("0099"));
    // The item text differs as well, so the two rows are two different tickets and not one ticket
    // listed twice.
    second[4] = lw::Value::fromText(QStringLiteral("铁路：从北京到上海"));
    // The copy was taken before this line, so the number has to be set on both rows.
    source[1][ls::kNumberColumn] = lw::Value::fromText(QStringLiteral("/"));
    second[ls::kNumberColumn] = lw::Value::fromText(QStringLiteral("/"));
    source.push_back(second);
    // The added row is ticked first, so the checks below can tell ticked order from sheet order.
    const QStringList ticked = {ls::cellText(source.back()[0]), ls::cellText(source[1][0])};
    std::vector<int> used;
    const ls::Rows rows = ls::rows_to_save(source, ticked, "现金已付", QDate(2024, 6, 10), &used);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ls::cellText(rows[0][0]), ticked[0]);
    EXPECT_EQ(ls::cellText(rows[1][0]), ticked[1]);
    // used gives, for each row returned, its index in source with the header as index 0, in the
    // same order as the returned rows. Here that is the last row and then row 1.
    EXPECT_EQ(used, (std::vector<int> {int(source.size()) - 1, 1}));

    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    const ls::SaveOutcome saved = ls::save_rows(rows, total, "03_费用");
    EXPECT_EQ(saved.kind, ls::SaveOutcome::Kind::Saved) << saved.reason;
    // If a shared "/" counted as the same invoice, the second ticket would be listed here and lost
    // from the sheet.
    EXPECT_TRUE(saved.repeated.isEmpty());
    EXPECT_EQ(landuo::test::sheetText(total, "03_费用").size(), 3u);
}

TEST_F(SettlementCore, ASheetOfOnlyItsHeaderAndTotalRowOffersNoRowToSettle)
{
    // Takes the sales invoices out of the May list before booking, so the sales sheet is made
    // without any invoice to hold.
    std::vector<FixtureInvoice> noSales = landuo::test::mayInvoices();
    noSales.erase(std::remove_if(noSales.begin(), noSales.end(),
                                 [](const FixtureInvoice& f) { return f.side == FixtureInvoice::Sale; }),
                  noSales.end());
    const QString quiet = landuo::test::bookMonthWorkbook(dir.path() + QStringLiteral("/无销项"), noSales);
    ASSERT_FALSE(quiet.isEmpty());
    // Shows that the booked sheet really has a total row even without invoices; otherwise the
    // check below would pass without a total row ever having been dropped.
    ASSERT_EQ(landuo::test::sheetText(quiet, "02_销项").size(), 2u);  // header and total row

    auto rows = ls::load_month_sheet(quiet, "02_销项");
    ASSERT_TRUE(rows.ok()) << rows.error();
    EXPECT_EQ(rows.value().size(), 1u);  // the header alone
}

// Each case puts a different unusable workbook at the target path. The save must fail with a
// reason that names both the trouble and the file, and must leave the file's bytes alone.
TEST_F(SettlementCore, BadTotalSummaryWorkbooksAreNamedAndLeftAsTheyWere)
{
    const ls::Rows source = loaded("03_费用");
    const ls::Rows rows =
        ls::rows_to_save(source, serialsOf(source, {"24000005"}), "现金已付", QDate(2024, 6, 10));
    ASSERT_EQ(rows.size(), 1u);

    // make writes the bad workbook to the path it is given, what also serves as the file name, and
    // expected is a piece of the reason that only this kind of trouble should give.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"damaged",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             // The first four bytes are the signature of a zip entry, so the file looks like an
             // xlsx package at its start and fails only when it is read further.
             f.write("PK\x03\x04 broken");
         },
         "无法读取"},
        {"no settlement columns", [this](const QString& p) { QFile::copy(month, p); },
         "缺少【结算方式】和【结算日期】列"},
        {"sheet missing",
         [](const QString& p) {
             // A workbook that opens normally but holds just the general sheet, so the save fails
             // on the missing month sheet and not on reading the file.
             Workbook b = Workbook::create();
             b.addSheet("00_总表").value()->setText(1, 1, "参考序号");
             b.save(p);
         },
         "没有表单【03_费用】"},
    };
    for (const Case& c : cases) {
        const QString path = dir.path() + "/" + QString::fromUtf8(c.what) + ".xlsx";
        c.make(path);
        // Taken after make, so it describes the bad file as the save will find it.
        const QByteArray before = landuo::test::fileDigest(path);
        const ls::SaveOutcome out = ls::save_rows(rows, path, "03_费用");
        EXPECT_EQ(out.kind, ls::SaveOutcome::Kind::Failed) << c.what;
        EXPECT_TRUE(out.reason.contains(QString::fromUtf8(c.expected))) << c.what << out.reason;
        // The path must appear in the form the user's system shows, with backslashes on Windows,
        // so the expected text is converted the same way.
        EXPECT_TRUE(out.reason.contains(QDir::toNativeSeparators(path))) << c.what << out.reason;
        EXPECT_EQ(landuo::test::fileDigest(path), before) << c.what;
    }
}

TEST_F(SettlementCore, AFullDiskIsNamedAsTheCause)
{
    // The disk is large enough for the workbook to be made first; it is filled afterwards, so the
    // lack of space strikes the save and not the creation.
    landuo::test::SmallDisk disk(1024 * 1024);
    if (!disk.active())
        GTEST_SKIP() << "no private small file system here (needs root on Linux)";
    const QString onDisk = disk.path() + QStringLiteral("/综合.xlsx");
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, onDisk).ok());
    const QByteArray before = landuo::test::fileDigest(onDisk);
    disk.fillUpTo(1024);
    const ls::SaveOutcome out =
        ls::save_rows(ls::rows_to_save(loaded("03_费用"), serialsOf(loaded("03_费用"), {"24000005"}),
                                       "现金已付", QDate(2024, 6, 10)),
                      onDisk, "03_费用");
    EXPECT_EQ(out.kind, ls::SaveOutcome::Kind::Failed);
    EXPECT_TRUE(out.reason.contains(QStringLiteral("磁盘空间不足"))) << out.reason;
    // A file open in another program also makes a write fail. The two causes need different
    // actions from the user, so the message must not name the wrong one.
    EXPECT_FALSE(out.reason.contains(QStringLiteral("文件处于打开状态"))) << out.reason;
    // The workbook saved earlier must survive a write that could not be finished, so it must not
    // be cut short or replaced before the new content is complete.
    EXPECT_EQ(landuo::test::fileDigest(onDisk), before);
}

TEST_F(SettlementCore, MethodAndDateLandInTheWorkbooksOwnSettlementColumns)
{
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    ls::Rows source = loaded("02_销项");
    // a month file with a later column ("备注") whose cells are empty
    for (auto& r : source)
        r.push_back(lw::Value::fromText("无"));
    // The source rows are now 17 cells wide, so simply appending would put the method at index
    // 16+1. The save has to place it by the workbook's own heading, and may drop the surplus cell
    // because "无" is the text for an empty one.
    const ls::Rows rows =
        ls::rows_to_save(source, serialsOf(source, {"24000004"}), "公账待收", QDate(2024, 6, 12));
    ASSERT_EQ(ls::save_rows(rows, total, "02_销项").kind, ls::SaveOutcome::Kind::Saved);
    const auto sales = landuo::test::sheetText(total, "02_销项");
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(sales[1][16], QStringLiteral("公账待收"));
    EXPECT_EQ(sales[1][17], QStringLiteral("2024-06-12"));

    // a later column that holds something would be lost: refused
    ls::Rows wider = loaded("01_进项");
    for (auto& r : wider)
        r.push_back(lw::Value::fromText("已核对"));
    // The surplus cell now holds real text that the workbook has no column for, so the save fails
    // as a whole and does not drop the text silently.
    const ls::SaveOutcome out =
        ls::save_rows(ls::rows_to_save(wider, serialsOf(wider, {"24000001"}), "公账已付", QDate(2024, 6, 12)),
                      total, "01_进项");
    EXPECT_EQ(out.kind, ls::SaveOutcome::Kind::Failed);
    EXPECT_TRUE(out.reason.contains(QStringLiteral("列数多于"))) << out.reason;
}

TEST(SettlementMethods, OfferedBySheet)
{
    // Without a sheet name the list is the prompt followed by the methods of both directions,
    // three for paying and three for receiving. The placeholder entry of the sheet list gives the
    // prompt alone, and a real sheet gives its three methods without the prompt.
    EXPECT_EQ(ls::methodsForSheet(QString()), QStringList({"请选择...", "现金已付", "公账已付", "公账待付",
                                                           "现金已收", "公账已收", "公账待收"}));
    EXPECT_EQ(ls::methodsForSheet("选择表单..."), QStringList({"请选择..."}));
    EXPECT_EQ(ls::methodsForSheet("01_进项"), QStringList({"现金已付", "公账已付", "公账待付"}));
    EXPECT_EQ(ls::methodsForSheet("02_销项"), QStringList({"现金已收", "公账已收", "公账待收"}));
    EXPECT_EQ(ls::methodsForSheet("03_费用"), QStringList({"现金已付", "公账已付", "公账待付"}));
}

// Contracts ---------------------------------------------------------------------

ls::Row invoiceRow(const QString& partner, const QString& amount, const QString& date)
{
    // A row as wide as a month sheet, filled with the text for empty cells. Partner, amount and
    // date are set because the contract search is tested on these; the amount stays text, as in
    // loaded rows.
    ls::Row r(16, lw::Value::fromText("无"));
    r[ls::kCounterpartColumn] = lw::Value::fromText(partner);
    r[ls::kAmountColumn] = lw::Value::fromText(amount);
    r[ls::kDateColumn] = lw::Value::fromText(date);
    return r;
}

// Builds open contracts of one partner, numbered HT-1, HT-2 and so on in list order, so the tests
// can name a contract by its place in the list. The amounts are untaxed.
std::vector<ls::OpenContract> contracts(const QString& partner,
                                        const std::vector<std::pair<double, QString>>& list)
{
    std::vector<ls::OpenContract> out;
    int n = 1;
    for (const auto& [amount, date] : list)
        out.push_back({QStringLiteral("HT-%1").arg(n++), date, landuo::Decimal::fromDouble(amount), partner});
    return out;
}

// Single contracts are tried first: 60, 30, 40.04 and 500 all miss 100.00. Of the pairs, 60 + 30
// gives 90 and 60 + 40.04 gives 100.04, which is 0.04 away and matches.
TEST(ContractSearch, GrowsTheGroupSizeUntilAnInvoiceMatchesWithinTolerance)
{
    const QString p = QStringLiteral("甲公司");
    const auto list = contracts(
        p, {{60.0, "2024-05-01"}, {30.0, "2024-05-02"}, {40.04, "2024-05-03"}, {500, "2024-05-04"}});
    const ls::Rows invoices = {invoiceRow(p, "100.00", "2024-05-20"),
                               invoiceRow("乙公司", "60.00", "2024-05-20")};
    const ls::SearchResult r = ls::search_matches(list, invoices);
    // One entry for each partner with a match. The second invoice equals HT-1's amount but belongs
    // to another partner, so it brings no entry.
    ASSERT_EQ(r.matches.size(), 1u);
    ASSERT_EQ(r.matches[0].invoices.size(), 1u);
    const ls::InvoiceMatch& m = r.matches[0].invoices[0];
    // The index of the invoice in the rows handed in, which here have no header row.
    EXPECT_EQ(m.invoice, 0);
    ASSERT_EQ(m.groups.size(), 1u);  // 60 + 40.04 is within 0.1; no single contract is
    EXPECT_EQ(m.groups[0].numbers, QStringList({"HT-1", "HT-3"}));
    // The latest date in the group, that of HT-3, and not the date of its first contract.
    EXPECT_EQ(m.groups[0].latestDate, QStringLiteral("2024-05-03"));
}

TEST(ContractSearch, ToleranceAndDateRulesAreStrict)
{
    const QString p = QStringLiteral("甲公司");
    // Each case sets one contract against one invoice, so whether anything matched depends on that
    // pair's amounts and dates alone.
    struct Case {
        double contract;
        const char* contractDate;
        const char* invoiceAmount;
        const char* invoiceDate;
        bool matches;
    };
    const Case cases[] = {
        {100.05, "2024-05-01", "100.00", "2024-05-20", true},
        {100.11, "2024-05-01", "100.00", "2024-05-20", false},  // not below 0.1
        {100.00, "2024-05-20", "100.00", "2024-05-20", false},  // same day is not later
        {100.00, "2024-05-01", "¥100.00", "2024-05-20", true},  // currency sign dropped
        {100.00, "2024-05-01", "无", "2024-05-20", false},      // no amount
    };
    // For example, 100.05 against 100.00 differs by 0.05 and matches, while 100.11 differs by 0.11
    // and does not. The date must be strictly later than the contract's, so an equal amount on the
    // same day is turned down.
    for (const Case& c : cases) {
        const auto r = ls::search_matches(contracts(p, {{c.contract, c.contractDate}}),
                                          {invoiceRow(p, c.invoiceAmount, c.invoiceDate)});
        EXPECT_EQ(!r.matches.empty(), c.matches)
            << c.contract << " " << c.invoiceAmount << " " << c.invoiceDate;
    }
}

// Thirty contracts of 1000 or more can never add up to 7.00, so without a bound the search would
// go through about 2^30 groups.
TEST(ContractSearch, StopsAtTheBoundAndSaysForWhom)
{
    const QString p = QStringLiteral("甲公司");
    std::vector<std::pair<double, QString>> many;
    for (int i = 0; i < 30; ++i)
        many.push_back({1000.0 + i, "2024-05-01"});
    // Groups of one, two and three contracts number 30 + 435 + 4060 = 4525, so a bound of 5000 is
    // reached among the groups of four.
    const auto r = ls::search_matches(contracts(p, many), {invoiceRow(p, "7.00", "2024-05-20")}, 5000);
    EXPECT_TRUE(r.matches.empty());
    // An empty result alone would look like "no match". Naming the partner tells the caller that
    // the search was cut short and the answer is open.
    EXPECT_EQ(r.stoppedPartners, QStringList({p}));
    // the default bound: 2^16 combinations
    const auto d = ls::search_matches(contracts(p, many), {invoiceRow(p, "7.00", "2024-05-20")});
    EXPECT_EQ(d.stoppedPartners, QStringList({p}));
}

// Both contracts lie within 0.1 of both invoices, so the search finds each of them for each
// invoice. groups_to_write must then settle who gets which, or one contract would be marked with
// two dates.
TEST(ContractSearch, AContractIsGivenToOneInvoiceOnly)
{
    const QString p = QStringLiteral("甲公司");
    const auto list = contracts(p, {{100.0, "2024-05-01"}, {100.02, "2024-05-02"}});
    const ls::SearchResult r = ls::search_matches(
        list, {invoiceRow(p, "100.00", "2024-05-20"), invoiceRow(p, "100.00", "2024-05-21")});
    const lw::ContractGroups g = ls::groups_to_write(r);
    // The outer list has one entry for the partner, and the inner list has one entry for each
    // invoice that received contracts.
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(g[0].size(), 2u);
    EXPECT_EQ(g[0][0].contractNumbers, QStringList({"HT-1"}));
    // text is the date of the invoice, the value that ends up in the contract book, and not the
    // date of the contract.
    EXPECT_EQ(g[0][0].text, QStringLiteral("2024-05-20"));
    EXPECT_EQ(g[0][1].contractNumbers, QStringList({"HT-2"}));
    // HT-1 went to the first invoice, so the second takes its other candidate, HT-2, which differs
    // by 0.02.
    EXPECT_EQ(g[0][1].text, QStringLiteral("2024-05-21"));
}

TEST(ContractSearch, AContractInvoicedInPartsTakesInvoicesDatedAfterItSummingToItToTheCent)
{
    const QString p = QStringLiteral("甲公司");
    const ls::Rows invoices = {
        invoiceRow(p, "120.00", "2024-05-10"),         // 0
        invoiceRow(p, "80.00", "2024-04-20"),          // 1: before the contract
        invoiceRow("乙公司", "180.00", "2024-05-12"),  // 2: another partner
        invoiceRow(p, "180.00", "2024-05-25"),         // 3
        invoiceRow(p, "100.00", "2024-05-26"),         // 4
    };
    // untaxed is the amount of a contract dated 2024-05-01, taken holds indexes into invoices that
    // are already used, and an empty marked list means that nothing may be found.
    struct Case {
        const char* what;
        double untaxed;
        std::set<int> taken;
        QStringList marked;
        QString date;
    } cases[] = {
        {"two parts", 300.004, {}, {"HT-1"}, "2024-05-25"},
        {"not to the cent", 300.02, {}, {}, QString()},
        {"the earlier invoice not counted", 200.0, {}, {}, QString()},  // 120 + 80 is too early
        {"an invoice given to a group already", 300.0, {3}, {}, QString()},
        {"three parts", 400.0, {}, {"HT-1"}, "2024-05-26"},
    };
    // For 300.004 the sum is 120 + 180 = 300.00, equal once rounded to the cent, and the later
    // date, 2024-05-25, is written. For 400 all three usable invoices are needed. With invoice 3
    // taken, what is left sums to at most 120 + 100 = 220, short of 300.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items =
            ls::contracts_invoiced_in_parts(contracts(p, {{c.untaxed, "2024-05-01"}}), invoices, {}, c.taken);
        if (c.marked.isEmpty()) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].contractNumbers, c.marked);
        EXPECT_EQ(items[0].text, c.date);
    }
    // a contract a group took is not looked at again
    EXPECT_TRUE(ls::contracts_invoiced_in_parts(contracts(p, {{300.0, "2024-05-01"}}), invoices, {"HT-1"}, {})
                    .empty());
}

// Lines of a contract book are added up by contract number after the tax is taken off each line.
TEST(ContractBook, OpenContractsAreGroupedByNumberSkippingInvoicedAndUnnumberedLines)
{
    // Builds one line of a contract book with the cells that matter: date 0, number 1, amount 9,
    // tax rate 11, partner 17 and invoiced mark 21.
    auto line = [](const char* date, const char* number, const char* amount, const char* rate,
                   const char* partner, const char* status) {
        ls::Row r(23, lw::Value::fromText("无"));
        r[0] = lw::Value::fromText(date);
        r[1] = lw::Value::fromText(number);
        r[9] = lw::Value::fromText(amount);
        // A rate may stand in the book as the text "13%" or as the number 0.13. Both forms are
        // used for contract A1 below and must give the same result.
        r[11] = QString(rate).contains('%') ? lw::Value::fromText(rate)
                                            : lw::Value::fromNumber(QString(rate).toDouble());
        r[17] = lw::Value::fromText(partner);
        r[21] = lw::Value::fromText(status);
        return r;
    };
    const ls::Rows rows = {
        line("2024-04-01", "A1", "¥113", "13%", "甲", "无"),
        line("2024-04-02", "B1", "106", "0.06", "乙", "无"),
        line("2024-04-03", "A1", "¥226", "0.13", "甲2", "无"),
        line("2024-04-04", "C1", "50", "13%", "甲", "已开2024-04-10"),
        line("2024-04-05", "无", "50", "13%", "甲", "无"),
        line("2024-04-06", "D1", "abc", "13%", "甲", "无"),
    };
    // 17 is the index of the partner column, handed in by the caller.
    const ls::ContractList list = ls::open_contracts(rows, 17);
    ASSERT_EQ(list.open.size(), 2u);
    EXPECT_EQ(list.open[0].number, QStringLiteral("A1"));
    // The two A1 lines give 113 / 1.13 = 100 and 226 / 1.13 = 200, together 300. They count as one
    // contract although another line stands between them.
    EXPECT_EQ(list.open[0].untaxed, landuo::Decimal::fromInt(300));
    EXPECT_EQ(list.open[0].date, QStringLiteral("2024-04-03"));  // its last line's
    EXPECT_EQ(list.open[0].partner, QStringLiteral("甲2"));
    EXPECT_EQ(list.open[1].number, QStringLiteral("B1"));
    EXPECT_EQ(list.open[1].untaxed, landuo::Decimal::fromInt(100));
    // An amount that cannot be read keeps its contract out of open, but the number is reported.
    // C1, already invoiced, and the line without a number are left out of both lists.
    EXPECT_EQ(list.unreadable, QStringList({"D1"}));
}

// Adds the path of a purchase contract book in the test's folder. No file is made there, so each
// test writes the book it needs.
class ContractSync : public SettlementCore {
protected:
    QString book() { return dir.path() + QStringLiteral("/采购合同台账.xlsx"); }
};

// Runs the whole synchronisation on a book: reading contracts, matching them with the loaded
// invoices, writing the mark and reporting.
TEST_F(ContractSync, TwoContractsSummingToOneInvoiceAreMarkedTogetherAndFormulasStay)
{
    // 上海甲材料: invoices of 100.00 and 250.00 (untaxed), dated 2024-05-20
    ASSERT_TRUE(landuo::test::writeContractBook(
        book(), "purchasing_contract_ledger",
        {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥67.80"},    // 60.00 untaxed
         {"2024-05-03", "CG-02", "上海甲材料有限公司", "¥45.20"},    // 40.00
         {"2024-05-04", "CG-03", "上海甲材料有限公司", "¥1130.00"},  // 1000.00, no match
         {"2024-05-05", "CG-04", "上海甲材料有限公司", "¥282.50", "13%", "已开2024-05-06"},
         {"2024-05-25", "CG-05", "北京乙设备有限公司", "¥90.40"}}));  // 80.00, but after the invoice
    landuo::RecordingReporter reporter;
    const int written = ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), book(), reporter);
    // The result counts contracts, not groups: 60.00 + 40.00 meets the invoice of 100.00, so two
    // contracts are marked. CG-04 is 250.00 untaxed and would meet the other invoice, but its line
    // is already marked as invoiced.
    EXPECT_EQ(written, 2);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("合同文件更新"));
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral(
                  "合同文件内更新了2份合同的记录:\n 【合同号，开票日期】\n【CG-01、CG-02，2024-05-20】 "));

    const auto rows = landuo::test::sheetText(book(), "purchasing_contract_ledger");
    ASSERT_GE(rows.size(), 8u);
    // Row r of the texts is sheet row r + 1, so this is CG-01 in row 2. Index 21 is the 开票 column,
    // where the mark is 已开 followed by the invoice date.
    EXPECT_EQ(rows[1][21], QStringLiteral("已开2024-05-20"));
    EXPECT_EQ(rows[2][21], QStringLiteral("已开2024-05-20"));
    EXPECT_EQ(rows[3][21], QString());
    EXPECT_EQ(rows[5][21], QString());
    EXPECT_TRUE(rows[1][10].startsWith(QStringLiteral("=VALUE(MID(J2"))) << rows[1][10];
    // The sum row below the five contract lines must still be a formula over K2 to K6. Had the
    // save put values in place of formulas, the book would stop calculating.
    EXPECT_EQ(rows[7][10], QStringLiteral("=SUM(K2:K6)"));

    // synchronising again finds nothing new
    landuo::RecordingReporter again;
    // The marks written by the first run take CG-01 and CG-02 out of the open contracts, so a
    // second run finds nothing and says so.
    EXPECT_EQ(ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), book(), again), 0);
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(again.messages[0].text, QStringLiteral("合同与发票未有新的匹配（无匹配或已匹配过）！"));
}

TEST_F(ContractSync, AFormulaAmountIsReadByItsStoredValueAndAContractInvoicedInPartsIsMarked)
{
    // 上海甲材料's invoices of 100.00 and 250.00 (2024-05-20) are the two parts of
    // one contract of 350.00 untaxed, whose amount the book works out by a formula.
    ASSERT_TRUE(landuo::test::writeContractBook(book(), "purchasing_contract_ledger",
                                                {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥0"}}));
    {
        auto b = Workbook::open(book());
        // Column 10 is the amount column, J. The formula replaces the "¥0" written above, which
        // serves only to create the line.
        ASSERT_TRUE(b.value().sheet("purchasing_contract_ledger")->setFormula(2, 10, "=350*1.13").ok());
        ASSERT_TRUE(b.value().save(book()).ok());
    }
    // the value Excel and LibreOffice store with the formula
    if (!landuo::xlsx::testing::haveOpenpyxl())
        GTEST_SKIP() << "python3 is needed to store the formula's value";
    bool ok = false;
    // The stored value is put directly into the sheet's XML: 350 * 1.13 = 395.5 goes in as the
    // cell's value behind its formula. The script reads all package parts into memory before it
    // opens the same path for writing, since opening a zip for writing empties it.
    landuo::xlsx::testing::runPython("import sys, zipfile\n"
                                     "src = sys.argv[1]; data = {}\n"
                                     "with zipfile.ZipFile(src) as z:\n"
                                     "    for n in z.namelist(): data[n] = z.read(n)\n"
                                     "s = data['xl/worksheets/sheet1.xml'].decode()\n"
                                     "assert '<f>350*1.13</f>' in s, s\n"
                                     "data['xl/worksheets/sheet1.xml'] = s.replace('<f>350*1.13</f>', "
                                     "'<f>350*1.13</f><v>395.5</v>').encode()\n"
                                     "with zipfile.ZipFile(src, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                     "    for n, d in data.items(): z.writestr(n, d)\n",
                                     {book()}, &ok);
    ASSERT_TRUE(ok);

    landuo::RecordingReporter reporter;
    // 395.5 / 1.13 = 350.00, which neither invoice meets alone, so the match comes from 100.00 +
    // 250.00 in the step for contracts invoiced in parts. The book has one contract line, but the
    // rows below it keep it from being passed over as a single-line book.
    EXPECT_EQ(ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), book(), reporter), 1);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(
        reporter.messages[0].text,
        QStringLiteral("合同文件内更新了1份合同的记录:\n 【合同号，开票日期】\n【CG-01，2024-05-20】 "));
    EXPECT_EQ(landuo::test::sheetText(book(), "purchasing_contract_ledger")[1][21],
              QStringLiteral("已开2024-05-20"));
}

// Both contracts are ¥565.00, that is 500.00 untaxed, with the same date. They differ in the
// partner, so the mark on XS-01 alone shows that sales are matched by customer.
TEST_F(ContractSync, SalesBookMatchesTheCustomer)
{
    const QString sales = dir.path() + QStringLiteral("/销售合同台账.xlsx");
    ASSERT_TRUE(landuo::test::writeContractBook(sales, "sales_contract_ledger",
                                                {{"2024-05-01", "XS-01", "广州丙贸易有限公司", "¥565.00"},
                                                 {"2024-05-01", "XS-02", "别的公司", "¥565.00"}}));
    landuo::RecordingReporter reporter;
    EXPECT_EQ(ls::update_purchasing_and_sales_contr("02_销项", loaded("02_销项"), sales, reporter), 1);
    const auto rows = landuo::test::sheetText(sales, "sales_contract_ledger");
    EXPECT_EQ(rows[1][21], QStringLiteral("已开2024-05-20"));
    EXPECT_EQ(rows[2][21], QString());
}

TEST_F(ContractSync, RefusalsAndBadBooks)
{
    // No contract book has been written at this point. The expense sheet is refused before a book
    // is looked for, so the message speaks of the sheet and not of a missing file.
    landuo::RecordingReporter expense;
    ls::update_purchasing_and_sales_contr("03_费用", loaded("03_费用"), book(), expense);
    ASSERT_EQ(expense.messages.size(), 1u);
    EXPECT_EQ(expense.messages[0].text, QStringLiteral("请先加载表单...！"));

    // one contract line only: left alone without a message
    ASSERT_TRUE(landuo::test::writeContractBook(book(), "purchasing_contract_ledger",
                                                {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥113.00"}}));
    // the formula row below the lines counts as a row: remove it for this case
    {
        auto b = Workbook::open(book());
        // With one contract line in row 2, row 3 is blank and row 4 holds the sum. Removing both
        // leaves the header and a single line.
        b.value().sheet("purchasing_contract_ledger")->deleteRows(3, 2);
        ASSERT_TRUE(b.value().save(book()).ok());
    }
    // Taken after the rows were removed, so it is the state the synchronisation starts from.
    const QByteArray before = landuo::test::fileDigest(book());
    landuo::RecordingReporter single;
    // ¥113.00 is 100.00 untaxed and would meet an invoice, so the zero comes from the rule for a
    // single line and not from a failed match.
    EXPECT_EQ(ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), book(), single), 0);
    EXPECT_TRUE(single.messages.empty());
    EXPECT_EQ(landuo::test::fileDigest(book()), before);

    // damaged, missing sheet, missing file: the path and "数据读取失败！"
    const QString damaged = dir.path() + "/damaged.xlsx";
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    const QString wrongSheet = dir.path() + "/wrong.xlsx";
    // A proper contract book, but with the sales sheet, while 01_进项 looks for the purchase sheet.
    ASSERT_TRUE(landuo::test::writeContractBook(wrongSheet, "sales_contract_ledger", {}));
    // The three kinds of bad book must give the same form of message, exactly one for each call,
    // starting with the path in the system's own notation.
    for (const QString& path : {damaged, wrongSheet, dir.path() + "/missing.xlsx"}) {
        landuo::RecordingReporter r;
        ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), path, r);
        ASSERT_EQ(r.messages.size(), 1u) << path;
        EXPECT_EQ(r.messages[0].title, QStringLiteral("Warning"));
        EXPECT_TRUE(
            r.messages[0].text.startsWith(QDir::toNativeSeparators(path) + QStringLiteral("数据读取失败！")))
            << r.messages[0].text;
    }
}

TEST_F(ContractSync, ABookWithoutTheInvoicedColumnIsReportedAndUntouched)
{
    // Two contract lines, so the book is not passed over as a single-line one. CG-01 is 100.00
    // untaxed and would be marked if the column were found.
    ASSERT_TRUE(landuo::test::writeContractBook(book(), "purchasing_contract_ledger",
                                                {{"2024-05-02", "CG-01", "上海甲材料有限公司", "¥113.00"},
                                                 {"2024-05-03", "CG-02", "上海甲材料有限公司", "¥1.13"}}));
    {
        auto b = Workbook::open(book());
        // The new heading still begins with 开票. The column must be found by its exact heading, or
        // the mark would be written into a column meant for something else.
        b.value().sheet("purchasing_contract_ledger")->setText(1, 22, "开票情况");
        ASSERT_TRUE(b.value().save(book()).ok());
    }
    const QByteArray before = landuo::test::fileDigest(book());
    landuo::RecordingReporter r;
    EXPECT_EQ(ls::update_purchasing_and_sales_contr("01_进项", loaded("01_进项"), book(), r), 0);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(r.messages[0].text.contains(QStringLiteral("没有【开票】列"))) << r.messages[0].text;
    EXPECT_EQ(landuo::test::fileDigest(book()), before);
}

TEST(ContractBooks, SettingsDefaultToTheWorkingFolderAndAreStoredAsShown)
{
    QTemporaryDir d;
    // Points the state file into the test's own folder, so the test neither reads nor changes the
    // settings of the user running it.
    landuo::state::setStateFilePath(d.path() + "/supdata.dat");
    landuo::NullReporter quiet;
    ASSERT_TRUE(landuo::state::ensureStateFile(quiet).ok());
    landuo::state::ProgramValues values;
    values.pathandfile = "D:/账本/五月";
    using landuo::state::ContractBook;
    // Nothing has been stored yet, so each book falls back to its default file name in the working
    // folder given by values.
    EXPECT_EQ(landuo::state::contract_book_path(ContractBook::Purchase, values),
              QStringLiteral("D:/账本/五月/采购合同台账.xlsx"));
    EXPECT_EQ(landuo::state::contract_book_path(ContractBook::Sales, values),
              QStringLiteral("D:/账本/五月/销售合同台账.xlsx"));

    ASSERT_TRUE(
        landuo::state::save_contract_book_path(ContractBook::Sales, "E:/合同/销售.xlsx", values, quiet).ok());
    EXPECT_EQ(landuo::state::contract_book_path(ContractBook::Sales, values),
              QStringLiteral("E:/合同/销售.xlsx"));
    // The two books are stored separately: setting the sales path leaves the purchase path at its
    // default.
    EXPECT_EQ(landuo::state::contract_book_path(ContractBook::Purchase, values),
              QStringLiteral("D:/账本/五月/采购合同台账.xlsx"));
    // the record is never taken for a working folder
    EXPECT_EQ(landuo::state::last_working_folder(), std::nullopt);
    // This test does not use the fixture and has no TearDown, so it takes the path back itself
    // before the folder d is removed.
    landuo::state::setStateFilePath(QString());
}

}  // namespace

namespace {

// Saves three invoices, changes the second and takes back the first, and checks after each step
// both the row concerned and the rows that had to stay as they were.
TEST_F(SettlementCore, SettlementChangeAndTakeBackTouchOnlyThatInvoice)
{
    ASSERT_TRUE(lw::createTotalSummaryWorkbook(month, total).ok());
    const ls::Rows source = loaded("01_进项");
    const ls::Rows rows = ls::rows_to_save(source, serialsOf(source, {"24000001", "24000002", "24000003"}),
                                           "公账待付", QDate(2024, 6, 10));
    ASSERT_EQ(ls::save_rows(rows, total, "01_进项").kind, ls::SaveOutcome::Kind::Saved);

    // Settled invoices are known by their serials, as the save finds ticked rows.
    const QString first = serialsOf(source, {"24000001"}).value(0);
    // The serial in the month sheet is the key for changing and taking back. The serial in the
    // general sheet is a separate count and is not used for that.
    const QString second = serialsOf(source, {"24000002"}).value(0);
    auto settled = ls::settled_invoices(total, "01_进项");
    ASSERT_TRUE(settled.ok()) << settled.error();
    // One entry for each saved invoice, looked up by serial; the header does not count.
    ASSERT_EQ(settled->size(), 3u);
    EXPECT_EQ(settled->at(second).number, QStringLiteral("24000002"));
    EXPECT_EQ(settled->at(second).method, QStringLiteral("公账待付"));
    EXPECT_EQ(settled->at(second).date, QStringLiteral("2024-06-10"));

    // A "公账待付" now paid: its method and date change in both sheets, nothing else does.
    const auto beforeInput = landuo::test::sheetText(total, "01_进项");
    const auto beforeGeneral = landuo::test::sheetText(total, "00_总表");
    const landuo::Status changed =
        ls::change_settlement(total, "01_进项", second, "公账已付", QDate(2024, 7, 1));
    ASSERT_TRUE(changed.ok()) << changed.error();
    auto input = landuo::test::sheetText(total, "01_进项");
    auto general = landuo::test::sheetText(total, "00_总表");
    ASSERT_EQ(input.size(), beforeInput.size());
    for (size_t r = 1; r < input.size(); ++r) {
        // The rows are told apart by invoice number, so the check does not depend on the change
        // having found the right serial.
        const bool target = input[r][2] == QStringLiteral("24000002");
        EXPECT_EQ(input[r][16], target ? QStringLiteral("公账已付") : QStringLiteral("公账待付"));
        EXPECT_EQ(input[r][17], target ? QStringLiteral("2024-07-01") : QStringLiteral("2024-06-10"));
        // The sixteen columns before the settlement columns are the invoice itself and must be the
        // same as before.
        EXPECT_EQ(input[r].mid(0, 16), beforeInput[r].mid(0, 16));
    }
    for (size_t r = 1; r < general.size(); ++r) {
        const bool target = general[r][2] == QStringLiteral("24000002");
        // Looks for the new method anywhere in the row: present in the changed invoice, absent
        // from the others, which still hold 公账待付.
        EXPECT_EQ(general[r].contains(QStringLiteral("公账已付")), target);
        EXPECT_EQ(general[r][0], beforeGeneral[r][0]);  // serials as they were
    }

    // Taken back: the row leaves both sheets; the others keep their serials.
    const landuo::Status back = ls::take_back_settlement(total, "01_进项", first);
    ASSERT_TRUE(back.ok()) << back.error();
    input = landuo::test::sheetText(total, "01_进项");
    general = landuo::test::sheetText(total, "00_总表");
    ASSERT_EQ(input.size(), beforeInput.size() - 1);
    ASSERT_EQ(general.size(), beforeGeneral.size() - 1);
    // The first row is gone, so the old rows 2 and 3 move up one place and bring their own serials
    // with them.
    EXPECT_EQ(input[1][0], beforeInput[2][0]);
    EXPECT_EQ(input[2][0], beforeInput[3][0]);
    // The general sheet is not renumbered after a row leaves: its first row now carries the serial
    // that the second had.
    EXPECT_EQ(general[1][0], beforeGeneral[2][0]);
    for (const auto& row : general)
        EXPECT_NE(row[2], QStringLiteral("24000001"));
    // The earlier result was read before the row was removed, so the list has to be read again
    // from the file.
    settled = ls::settled_invoices(total, "01_进项");
    ASSERT_TRUE(settled.ok());
    EXPECT_EQ(settled->count(first), 0u);

    // An invoice not in the workbook: said so, the file unchanged.
    const QByteArray before = landuo::test::fileDigest(total);
    // Taking the same invoice back a second time is an error with a message that names the serial
    // and the sheet, and not a silent success.
    const landuo::Status missing = ls::take_back_settlement(total, "01_进项", first);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              QStringLiteral("序号【%1】的发票不在【综合汇总文件】的表单【01_进项】内！").arg(first));
    EXPECT_EQ(landuo::test::fileDigest(total), before);
}

}  // namespace

// The tree's load reads the month sheet as a stream; what it shows must be
// what the sheet read into memory shows ("get_all_data"): every row from the
// header down, each as wide as the widest, empty cells "无", dates as days,
// brackets full width, a last total row dropped.
TEST(MonthSheetLoad, ShowsWhatTheSheetReadIntoMemoryShows)
{
    using landuo::xlsx::testing::PackageParts;
    // Mixes the two ways a sheet stores text, by index into the shared strings (A1, C1) and inline
    // (B1, D1, F1). E1 is missing, so cells must be placed by their reference and not by counting
    // them.
    const QString header = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>发票种类</t>"
        "</is></c><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>卖方公司</t></is>"
        "</c><c r=\"F1\" t=\"inlineStr\"><is><t>金额</t></is></c></row>");
    // A template for row %1 with one cell of each kind: text, a date (45432 under style 1 is
    // 2024-05-20), numbers, a boolean and an error value. B is missing, J has a style but no
    // value, and the partner's brackets are half width, as the loader has to turn them.
    const QString invoice = QStringLiteral(
        "<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>2024050%1</t></is></c>"
        "<c r=\"C%1\" t=\"s\"><v>2</v></c><c r=\"D%1\" t=\"inlineStr\"><is><t>岚朵(北京)有限公司"
        "</t></is></c><c r=\"E%1\" s=\"1\"><v>45432</v></c><c r=\"F%1\"><v>1234.56</v></c>"
        "<c r=\"G%1\" t=\"b\"><v>1</v></c><c r=\"H%1\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"I%1\"><v>0.1</v></c><c r=\"J%1\" s=\"1\"/></row>");
    // The total row reaches column K, one further than an invoice row. Its width counts for the
    // other rows even when the row itself is dropped, so a streaming reader may not simply ignore
    // it.
    const QString total =
        QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>合计：</t></is></c>"
                       "<c r=\"F%1\"><v>2469.12</v></c><c r=\"K%1\"><v>7</v></c></row>");
    struct Case {
        const char* name;
        QString rows;
    };
    // In the third case the total row is followed by an invoice. Only a total row in last place is
    // dropped, so that one has to stay.
    const Case cases[] = {
        {"invoices and a total row", header + invoice.arg(2) + invoice.arg(3) + total.arg(4)},
        {"blank rows between, and above the total row",
         header + invoice.arg(2) + invoice.arg(5) + total.arg(8)},
        {"no total row, a row wider than the header",
         header + invoice.arg(2) + total.arg(3) + invoice.arg(4)},
        {"the header alone", header},
        {"the header and the total row", header + total.arg(2)},
        {"no header", invoice.arg(3) + total.arg(4)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageParts parts;
        // Cells refer to these by position: 0 and 1 are headings, and 2 is a twenty-digit invoice
        // number, which as a number would lose its last digits.
        parts.sharedStrings = QStringLiteral("<si><t>参考序号</t></si><si><t>发票号码</t></si>"
                                             "<si><t>24312000000012345678</t></si>");
        // Style 1 uses the built-in number format 14, a date, which is what makes 45432 a day and
        // not a plain number.
        parts.styles = QStringLiteral("<cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
                                      "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>");
        parts.sheets.emplace_back(QStringLiteral("00_总表"), QStringLiteral("<sheetData/>"));
        parts.sheets.emplace_back(QStringLiteral("01_进项"),
                                  QStringLiteral("<sheetData>%1</sheetData>").arg(c.rows));
        // The file is named after its case. The refusals at the end open the file of the case "the
        // header alone", so that name and this path belong together.
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        landuo::xlsx::testing::writePackage(path, parts);

        // The reference result. It keeps the total row, so the test has to drop that row itself
        // before comparing.
        lw::WorkResult inMemory = lw::get_all_data(path, {QStringLiteral("01_进项")});
        ASSERT_TRUE(inMemory.ok());
        ls::Rows expected = inMemory.rows;
        const auto holdsTotal = [](const ls::Row& r) {
            return std::any_of(r.begin(), r.end(), [](const lw::Value& v) { return v.text() == "合计："; });
        };
        // Drops the last row if any of its cells is the total label, but never the sole row, which
        // stands as the header.
        if (expected.size() > 1 && holdsTotal(expected.back()))
            expected.pop_back();

        const auto loaded = ls::load_month_sheet(path, QStringLiteral("01_进项"));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        // An ASSERT, because the loops below index both lists by the expected size. The same holds
        // for the width of each row.
        ASSERT_EQ(loaded->size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(loaded.value()[r].size(), expected[r].size()) << "row " << r;
            for (size_t k = 0; k < expected[r].size(); ++k) {
                // The type is compared as well as the text, since a number and a text can show the
                // same characters and still be saved differently.
                EXPECT_EQ(loaded.value()[r][k].type(), expected[r][k].type()) << "row " << r << " cell " << k;
                EXPECT_EQ(ls::cellText(loaded.value()[r][k]), ls::cellText(expected[r][k]))
                    << "row " << r << " cell " << k;
            }
        }
    }
    // A sheet without a cell, and a sheet the workbook lacks, are refused.
    for (const QString& sheet : {QStringLiteral("00_总表"), QStringLiteral("03_费用")})
        EXPECT_FALSE(ls::load_month_sheet(dir.filePath("the header alone.xlsx"), sheet).ok()) << sheet;
}
