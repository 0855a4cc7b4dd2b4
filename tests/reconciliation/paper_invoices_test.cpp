// Paper VAT invoices from the platform export into the month's summary.
#include "reconciliation/paper_invoices.h"
#include "tests/reconciliation/reconciliation_fixtures.h"
#include "records/reference_serial.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rc = landuo::reconciliation;
namespace lt = landuo::test;
using landuo::RecordingReporter;
using landuo::xlsx::Cell;
using landuo::xlsx::CellType;

namespace {

// The rate is tax divided by amount in percent, rounded to two decimals, with trailing zeros
// dropped. 16.98 / 283.02 is about 5.9996 percent and gives 6%, 1 / 3 gives 33.33%, and 1.00005 /
// 100 gives 1%. An amount of 0 cannot be divided by and gives a plain "0", while zero tax on a
// real amount gives "0%".
TEST(PaperRate, TheRateInTheFormEveryWriterUses)
{
    struct Case {
        const char *tax, *amount;
        const char* rate;
    } cases[] = {
        {"13", "100", "13%"}, {"6", "100", "6%"},      {"16.98", "283.02", "6%"},
        {"1", "3", "33.33%"}, {"0.125", "1", "12.5%"}, {"0", "50", "0%"},
        {"5", "0", "0"},      {"0", "0", "0"},         {"1.00005", "100", "1%"},
    };
    for (const Case& c : cases) {
        // The result of parse is dereferenced unchecked, so each entry of the table has to be a
        // valid number.
        const auto dec = [](const char* t) { return *landuo::Decimal::parse(QString::fromUtf8(t)); };
        EXPECT_EQ(rc::paperRate(dec(c.tax), dec(c.amount)), QString::fromUtf8(c.rate))
            << c.tax << " / " << c.amount;
    }
}

// A serial is the year, the month and a counter of four digits. The largest one of the month wins,
// not the last in the list: 0009 stands between 0002 and 0003. Serials of other months and texts
// of another form are passed over, and "0" means that the month has none yet.
TEST(PaperSerials, TheFiscalMonthCountsOnFromItsOwnLastSerial)
{
    const landuo::records::AccountingMonth january {2026, 1};
    const struct {
        QStringList serials;
        const char* last;
    } cases[] = {
        {{}, "0"},
        {{"2026010002", "2026010009", "2026010003"}, "2026010009"},
        // a later month booked first, an earlier one after: only January counts
        {{"2026020004", "2026010002", "2025120011"}, "2026010002"},
        {{"0000000001", "2026-01_0005"}, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(landuo::records::ReferenceSerial::lastOfMonth(january, c.serials),
                  QString::fromUtf8(c.last))
            << c.serials.join(',').toStdString();
    // "0" from lastOfMonth is a valid start for next, which then gives the first serial of the
    // month.
    EXPECT_EQ(landuo::records::ReferenceSerial::next(january, 0, QStringLiteral("0"))->text(),
              QStringLiteral("2026010001"));
}

class PaperImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The special invoice is booked in 01_进项 and the ordinary one in 03_费用, so each of these
        // sheets starts with one serial and 00_总表 with two. The serials expected below count on
        // from there.
        summary = lt::summaryByBatchRun(
            dir.path() + QStringLiteral("/一月发票"),
            {lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26537000000000484922"),
                               QStringLiteral("中招国际招标有限公司云南分公司"), QStringLiteral("7332.08"),
                               QStringLiteral("439.92"), QStringLiteral("7772.00")),
             lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000169830676"),
                               QStringLiteral("昭通市昭阳区万客香饭店"), QStringLiteral("148.51"),
                               QStringLiteral("1.49"), QStringLiteral("150"))});
        // Only the path is set here. Each test writes the export it needs, except the one that
        // reads the real export.
        exportPath = dir.path() + QStringLiteral("/全量发票查询导出结果-纸质.xlsx");
    }

    // Builds an invoice with a code and a short number but no digital number. The kind can also be
    // an electronic one, which gives a record that differs from a paper invoice in nothing but its
    // kind.
    lt::PlatformInvoice paper(const QString& kind, const QString& number, const QString& seller,
                              double amount, double tax, const QString& status = QStringLiteral("正常"))
    {
        lt::PlatformInvoice p;
        p.code = QStringLiteral("5300191130");
        p.number = number;
        p.kind = kind;
        p.seller = seller;
        p.amount = amount;
        p.tax = tax;
        p.total = amount + tax;
        p.status = status;
        // The time of day is there on purpose: the summary must show the date alone, 2026-01-09.
        p.issued = QStringLiteral("2026-01-09 09:08:07");
        // The last two digits of the number go into the item name, so 00000102 has "螺纹钢02" and a
        // content taken from the wrong invoice is noticed.
        p.items[0].name = QStringLiteral("*钢材*螺纹钢") + number.right(2);
        return p;
    }

    // Most paper invoices carry several item lines; 发票内容 takes the first.
    static lt::PlatformInvoice twoItems(lt::PlatformInvoice p)
    {
        // p is a copy, so the caller's invoice keeps its single item. The freight goes behind the
        // steel, which therefore stays the first item.
        lt::PlatformItem freight;
        freight.name = QStringLiteral("*运输服务*运费");
        p.items.push_back(freight);
        return p;
    }

    QTemporaryDir dir;
    lt::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    QString summary, exportPath;
};

// Six export rows give three bookings. The two electronic invoices and the voided 00000103 are
// left out, while 00000104 is booked although its amount is zero.
TEST_F(PaperImport, AddsValidPaperInvoicesToTheirSheetsWithSerialsAndTotals)
{
    lt::PlatformInvoice digital;  // electronic invoices are never imported
    digital.digital = QStringLiteral("26532000000000000055");
    // This one has a code and an eight-digit number just like a paper invoice, so a filter that
    // looked only at the numbers would let it in.
    lt::PlatformInvoice oldElectronic =
        paper(QStringLiteral("增值税电子普通发票"), QStringLiteral("23195398"),
              QStringLiteral("昆明轨道交通集团有限公司"), 3.67, 0.33);
    lt::writeExport(exportPath, {paper(QStringLiteral("增值税普通发票"), QStringLiteral("00000101"),
                                       QStringLiteral("普票公司"), 200, 6),
                                 digital, oldElectronic,
                                 twoItems(paper(QStringLiteral("增值税专用发票"), QStringLiteral("00000102"),
                                                QStringLiteral("专票公司"), 1000, 130)),
                                 paper(QStringLiteral("增值税专用发票"), QStringLiteral("00000103"),
                                       QStringLiteral("作废公司"), 50, 6.5, QStringLiteral("作废")),
                                 paper(QStringLiteral("增值税普通发票"), QStringLiteral("00000104"),
                                       QStringLiteral("零元公司"), 0, 0)});
    const auto generalBefore = lt::sheetCells(summary, QStringLiteral("00_总表"));
    const auto salesBefore = lt::fileBytes(summary);

    RecordingReporter reporter;
    // The paths stand in the order export, summary, issued export. The last is empty, as no issued
    // export takes part.
    const auto out = rc::add_paper_vat_to_sum_file({exportPath, summary, QString()}, reporter);
    ASSERT_TRUE(out.has_value()) << (reporter.messages.empty() ? ""
                                                               : reporter.messages[0].text.toStdString());
    EXPECT_TRUE(out->clearFirst);
    // Special invoices come before ordinary ones, whatever their order in the export: 00000102
    // stands after 00000101 there but is listed first. The serials below follow this order too.
    EXPECT_EQ(out->lines,
              QStringList({"===下列发票已经添加到汇总文件（00_发票汇总)内===", "1 纸质专票 00000102 专票公司",
                           "2 纸质普票 00000101 普票公司", "3 纸质普票 00000104 零元公司"}));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("添加完成"));
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("纸质发票的数据已经添加到了汇总文件") + summary + "！");
    EXPECT_EQ(reporter.messages[0].width, 800);

    const auto general = lt::sheetCells(summary, QStringLiteral("00_总表"));
    // header, 2 booked, 3 new, total
    ASSERT_EQ(general.size(), 7u);
    // Three rows are the header and the two booked invoices. The old total row is not compared,
    // since row 3 now holds the first new invoice.
    for (size_t r = 0; r < 3; ++r) {  // existing cells keep value and type
        for (size_t c = 0; c < generalBefore[r].size(); ++c)
            EXPECT_EQ(general[r][c], generalBefore[r][c]) << r << "," << c;
    }
    // An amount already booked must remain a number cell. Rewritten as text it would look the same
    // but no longer add up in a spreadsheet.
    EXPECT_EQ(general[1][5].type(), CellType::Number);
    const std::vector<Cell>& special = general[3];
    EXPECT_EQ(special[0].text(), QStringLiteral("2026010003"));
    EXPECT_EQ(special[1].text(), QStringLiteral("纸质专票"));
    EXPECT_EQ(special[2].text(), QStringLiteral("00000102"));
    EXPECT_EQ(special[3].text(), QStringLiteral("专票公司"));
    EXPECT_EQ(special[4].text(), QStringLiteral("*钢材*螺纹钢02"));  // the first of two items
    // Amount, tax and total are compared as number cells, the other columns as text, so a figure
    // written as text fails here.
    EXPECT_EQ(special[5], Cell::fromNumber(1000));
    EXPECT_EQ(special[6].text(), QStringLiteral("13%"));
    EXPECT_EQ(special[7], Cell::fromNumber(130));
    EXPECT_EQ(special[8], Cell::fromNumber(1130));
    EXPECT_EQ(special[9].text(), QStringLiteral("2026-01-09"));
    EXPECT_EQ(special[10].text(), lt::kOwnName);
    EXPECT_EQ(special[11].text(), lt::kOwnId);
    EXPECT_EQ(special[12].text(), QStringLiteral("91530100MA6KXXXX1A"));
    EXPECT_EQ(special[13].text(), QStringLiteral("增值税专用发票"));
    EXPECT_EQ(special[14].text(), QStringLiteral("5300191130"));
    // The last column has the date of the fixed clock, not the issue date in column 9.
    EXPECT_EQ(special[15].text(), QStringLiteral("2026-01-20"));
    EXPECT_EQ(general[4][0].text(), QStringLiteral("2026010004"));
    EXPECT_EQ(general[5][0].text(), QStringLiteral("2026010005"));
    // With an amount of zero there is no rate to work out, so the cell shows "0" without a percent
    // sign.
    EXPECT_EQ(general[5][6].text(), QStringLiteral("0"));  // amount 0
    // The totals cover old and new rows: 7332.08 + 148.51 + 1000 + 200 + 0 gives 8680.59, the tax
    // 439.92 + 1.49 + 130 + 6 + 0 gives 577.41, and 7772 + 150 + 1130 + 206 + 0 gives 9258.
    const std::vector<Cell>& total = general[6];
    EXPECT_EQ(total[4].text(), QStringLiteral("合计："));
    // totals are number cells holding their two-decimal values
    EXPECT_EQ(total[5], Cell::fromNumber(8680.59));
    EXPECT_EQ(total[7], Cell::fromNumber(577.41));
    EXPECT_EQ(total[8], Cell::fromNumber(9258));

    // a special invoice also in 01_进项, ordinary ones in 03_费用, each numbered on from its own serials
    const auto input = lt::sheetText(summary, QStringLiteral("01_进项"));
    // Header, one booked row, one new row and the total. The new amount is in the total as well:
    // 7332.08 + 1000 gives 8332.08.
    ASSERT_EQ(input.size(), 4u);
    EXPECT_EQ(input[2][0], QStringLiteral("2026010002"));
    EXPECT_EQ(input[2][2], QStringLiteral("00000102"));
    EXPECT_EQ(input[3][5], QStringLiteral("8332.08"));
    const auto expense = lt::sheetText(summary, QStringLiteral("03_费用"));
    // Header, one booked row, two new rows and the total. The two invoices have 0002 and 0003 here
    // but 0004 and 0005 in 00_总表, so a serial identifies a row only within its sheet.
    ASSERT_EQ(expense.size(), 5u);
    EXPECT_EQ(expense[2][0], QStringLiteral("2026010002"));
    EXPECT_EQ(expense[3][0], QStringLiteral("2026010003"));
    EXPECT_EQ(expense[3][2], QStringLiteral("00000104"));
    const auto sales = lt::sheetText(summary, QStringLiteral("02_销项"));
    EXPECT_EQ(sales.size(), 2u);  // header and total, as before

    auto book = landuo::xlsx::Workbook::open(summary);
    ASSERT_TRUE(book.ok());
    // Columns count from 1 here, so column 3 is the invoice number, index 2 in the cells above.
    // 02_销项 must have the width too, although it gained no row.
    for (const char* name : {"00_总表", "01_进项", "02_销项", "03_费用"})
        EXPECT_EQ(book->sheet(QString::fromUtf8(name))->columnWidth(3), 22.0) << name;

    // a second run adds nothing and leaves the file as it is
    const QByteArray after = lt::fileBytes(summary);
    RecordingReporter again;
    // The numbers already in the summary keep a second run from booking them again. The result is
    // empty, and the file must match byte for byte, so it may not even be saved anew.
    EXPECT_FALSE(rc::add_paper_vat_to_sum_file({exportPath, summary, QString()}, again).has_value());
    ASSERT_EQ(again.messages.size(), 1u);
    EXPECT_EQ(again.messages[0].title, QStringLiteral("Warning!"));
    EXPECT_EQ(again.messages[0].text,
              QStringLiteral("平台文件内的纸质发票信息已经存在汇总文件内，无需重复添加！"));
    EXPECT_EQ(again.messages[0].width, 300);
    EXPECT_EQ(lt::fileBytes(summary), after);
}

TEST_F(PaperImport, AnEmptySheetGetsTheSerialsOfTheFiscalMonth)
{
    // 03_费用 holds no row yet: the paper invoice gets 2026010001, a serial of
    // the month the query's periods hold (not 0000000001).
    const QString onlySpecial = lt::summaryByBatchRun(
        dir.path() + QStringLiteral("/专票"),
        {lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26537000000000484922"),
                           QStringLiteral("中招国际招标有限公司云南分公司"), QStringLiteral("7332.08"),
                           QStringLiteral("439.92"), QStringLiteral("7772.00"))});
    // Makes sure that the sheet really has no invoice. With one in it, the serial below would be
    // counted on and the empty case not be tested.
    ASSERT_EQ(lt::sheetText(onlySpecial, QStringLiteral("03_费用")).size(), 2u);  // header and total row
    lt::writeExport(exportPath, {paper(QStringLiteral("增值税普通发票"), QStringLiteral("00000101"),
                                       QStringLiteral("普票公司"), 200, 6)});
    RecordingReporter reporter;
    ASSERT_TRUE(rc::add_paper_vat_to_sum_file({exportPath, onlySpecial, QString()}, reporter).has_value());
    const auto expense = lt::sheetText(onlySpecial, QStringLiteral("03_费用"));
    ASSERT_EQ(expense.size(), 3u);
    EXPECT_EQ(expense[1][0], QStringLiteral("2026010001"));
    // In 00_总表 the same invoice follows the special one that the batch run booked, so it gets 0002
    // there and 0001 in its own sheet.
    EXPECT_EQ(lt::sheetText(onlySpecial, QStringLiteral("00_总表"))[2][0], QStringLiteral("2026010002"));
}

TEST_F(PaperImport, TheRealExportHoldsNoPaperInvoice)
{
    RecordingReporter reporter;
    const QByteArray before = lt::fileBytes(summary);
    EXPECT_FALSE(
        rc::add_paper_vat_to_sum_file({lt::realExportPath(), summary, QString()}, reporter).has_value());
    // An export without paper invoices and one whose paper invoices are all booked both end
    // without a result. The text of the warning is what tells them apart.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning!"));
    // not "already booked": there is nothing to book
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("平台文件中没有纸质发票"));
    EXPECT_EQ(lt::fileBytes(summary), before);
}

// The two failures come at different stages, one while the export is evaluated and one while the
// new workbook is saved. In both the summary must keep its bytes.
TEST_F(PaperImport, FailuresLeaveTheSummaryAsItWas)
{
    const QByteArray before = lt::fileBytes(summary);
    // an amount that is no number
    lt::writeExport(exportPath, {paper(QStringLiteral("增值税专用发票"), QStringLiteral("00000201"),
                                       QStringLiteral("甲"), 100, 13)});
    {
        auto book = landuo::xlsx::Workbook::open(exportPath).value();
        // Row 2 is the first invoice and column 10 its amount. The workbook itself stays valid, so
        // the failure comes from the value and not from opening the file.
        ASSERT_TRUE(book.sheet(QStringLiteral("发票基础信息"))->setText(2, 10, QStringLiteral("一百")).ok());
        ASSERT_TRUE(book.save(exportPath).ok());
    }
    RecordingReporter reporter;
    EXPECT_FALSE(rc::add_paper_vat_to_sum_file({exportPath, summary, QString()}, reporter).has_value());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("Error Occurred in L1466!"));
    EXPECT_EQ(lt::fileBytes(summary), before);

    // a summary that cannot be written: the message names it, the file stays
    lt::writeExport(exportPath, {paper(QStringLiteral("增值税专用发票"), QStringLiteral("00000202"),
                                       QStringLiteral("乙"), 100, 13)});
    // A second reporter, so that the count of one message is not disturbed by the first failure.
    // The result is declared outside the block because it is checked after the limit has ended.
    RecordingReporter saving;
    std::optional<rc::BrowserText> out;
    {
        // The block ends the limit before the checks run. The export is written ahead of it, since
        // it would not fit under the limit either.
        lt::FileSizeLimit fullDisk(2000);  // the new workbook cannot be written whole
        if (!fullDisk.active())
            GTEST_SKIP() << "no file size limit on this system";
        out = rc::add_paper_vat_to_sum_file({exportPath, summary, QString()}, saving);
    }
    EXPECT_FALSE(out.has_value());
    ASSERT_EQ(saving.messages.size(), 1u);
    EXPECT_TRUE(saving.messages[0].text.contains(QStringLiteral("保存失败")))
        << saving.messages[0].text.toStdString();
    EXPECT_TRUE(saving.messages[0].text.contains(summary));
    // The save broke off partway, yet the old summary must be complete. Writing straight over the
    // file would leave it cut short here.
    EXPECT_EQ(lt::fileBytes(summary), before);
}

}  // namespace
