// Remarks into the month's summary and item lines into the FinancialBook.
#include "reconciliation/financial_book.h"
#include "reconciliation/remarks.h"
#include "tests/reconciliation/reconciliation_fixtures.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rc = landuo::reconciliation;
namespace lt = landuo::test;
using landuo::RecordingReporter;
using landuo::xlsx::Cell;

namespace {

// The index returned by lookup is the place of the key's first set. Setting 91234567 again changes
// its remark from a to c but leaves it at 0, so 1234 stays at 1.
TEST(RemarkMap, KeepsFirstPlaceAndLastFilledRemarkAndFindsOnlyAnEqualKey)
{
    rc::RemarkMap map;
    map.set(QStringLiteral("91234567"), QStringLiteral("a"));
    map.set(QStringLiteral("1234"), QStringLiteral("b"));
    map.set(QStringLiteral("91234567"), QStringLiteral("c"));
    map.set(QStringLiteral("91234567"), QString());  // an empty remark keeps the filled one
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.remark(0), QStringLiteral("c"));
    // The keys are chosen to catch partial matches. 1234 is contained in 91234567 and must still
    // give 1, not 0; 4567 is the tail of the first key, 12345 extends the second and 912345678
    // extends the first, and all three must give -1, as must the empty text.
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"1234", 1}, {"91234567", 0}, {"4567", -1}, {"12345", -1},
                 {"1", -1},   {"x", -1},       {"", -1},     {"912345678", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(map.lookup(QString::fromUtf8(c.text)), c.index) << c.text;
}

// Each test gets a new folder with a fresh summary, issued export and FinancialBook, so tests may
// change these freely. The received export is the shared sample and is only read.
class Books : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // invoiceRecord makes the own company the buyer. Passing it as the seller and replacing
        // the three fields below turns the record into a sale, which the batch run then books into
        // 02_销项.
        auto sale = lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26532000000888888888"),
                                      lt::kOwnName, QStringLiteral("1000"), QStringLiteral("130"),
                                      QStringLiteral("1130"));
        using F = landuo::records::InvoiceRecord;
        sale[F::SellerId] = landuo::records::FieldValue::text(lt::kOwnId);
        sale[F::Buyer] = landuo::records::FieldValue::text(QStringLiteral("昆明客户有限公司"));
        sale[F::BuyerId] = landuo::records::FieldValue::text(QStringLiteral("91530100MA6KCUST0X"));
        // The first two purchases are special invoices whose items are in the real export, one and
        // two lines. The next two are ordinary invoices, which the item copy leaves out. The
        // number 4714506 is the tail of 26532000000164714506 and must not be taken for it.
        summary = lt::summaryByBatchRun(
            dir.path() + QStringLiteral("/一月发票"),
            {lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26537000000000484922"),
                               QStringLiteral("中招国际招标有限公司云南分公司"), QStringLiteral("7332.08"),
                               QStringLiteral("439.92"), QStringLiteral("7772.00")),
             lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26532000000164714506"),
                               QStringLiteral("住宿公司"), QStringLiteral("1079.21"), QStringLiteral("64.75"),
                               QStringLiteral("1143.96")),
             lt::invoiceRecord(QStringLiteral("电子普票"), QStringLiteral("39668660"),
                               QStringLiteral("云南中油昊凯石化有限公司")),
             lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("4714506"),
                               QStringLiteral("短号公司")),
             sale});
        received = lt::realExportPath();
        issued = dir.path() + QStringLiteral("/开具发票.xlsx");
        // Only the number and the remark are set to match the sale. The export's seller and buyer
        // keep their defaults, so the customer's name expected in the book can come from nowhere
        // but the summary.
        lt::PlatformInvoice s;
        s.digital = QStringLiteral("26532000000888888888");
        s.remark = QStringLiteral("合同HT-01");
        s.items = {lt::PlatformItem(), lt::PlatformItem()};
        s.items[1].name = QStringLiteral("*办公用品*墨盒");
        // Leaves a gap in the middle of the second item's row, which shows whether the copy keeps
        // the cells after it in their columns.
        s.items[1].quantity = QString();
        lt::writeExport(issued, {s});
        book = dir.path() + QStringLiteral("/财务记录簿.xlsx");
        lt::writeFinancialBook(book);
    }

    QTemporaryDir dir;
    // Built together with the fixture, so it exists before SetUp starts the batch run and lasts
    // until the test body is done.
    lt::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    QString summary, received, issued, book;
};

TEST_F(Books, RemarksGoIntoANewColumnOfEverySheet)
{
    RecordingReporter reporter;
    // The paths go in the order received, summary, issued. The result is empty on failure, so it
    // is asserted before it is used, with the first reported message as the explanation.
    const auto out = rc::add_remark_info_from_platform({received, summary, issued}, reporter);
    ASSERT_TRUE(out.has_value()) << (reporter.messages.empty() ? ""
                                                               : reporter.messages[0].text.toStdString());
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_TRUE(out->clearFirst);
    // 26532000000164714506 stands on two item rows
    EXPECT_EQ(out->lines, QStringList({"========下列4份发票的备注信息已经添加======",
                                       "1    26537000000000484922 TC25970CS,[202601]记-743",
                                       "2    39668660 云南中油昊凯石化有限公司霖雨加油站",
                                       "3    26532000000888888888 合同HT-01",
                                       "4    26532000000164714506 收款人:安雨超 复核人:韩昌勇"}));
    const auto general = lt::sheetText(summary, QStringLiteral("00_总表"));
    // The summary has 16 columns before the run, so the remark column is the 17th, at index 16.
    ASSERT_EQ(general[0].size(), 17);
    EXPECT_EQ(general[0][16], QStringLiteral("备注"));
    QStringList remarks;
    for (size_t r = 1; r < general.size(); ++r)
        remarks << general[r][16];
    // rows in the batch's seller order; the total row gets nothing
    const auto numberAt = [&](int r) { return general[size_t(r)][2]; };
    // Starts after the header and stops before the last row, which is the total row and is checked
    // on its own below.
    for (int r = 1; r < int(general.size()) - 1; ++r) {
        const QString n = numberAt(r);
        if (n == QStringLiteral("26532000000164714506")) {
            EXPECT_EQ(general[size_t(r)][16], QStringLiteral("收款人:安雨超 复核人:韩昌勇"));
        }
        // 4714506 is part of that number but another invoice: no remark of its own
        if (n == QStringLiteral("4714506")) {
            EXPECT_EQ(general[size_t(r)][16], QString());
        }
    }
    EXPECT_EQ(general.back()[16], QString());
    const auto sales = lt::sheetText(summary, QStringLiteral("02_销项"));
    EXPECT_EQ(sales[0][16], QStringLiteral("备注"));
    // The sale's remark comes from the issued export and has to appear in this sheet as well as in
    // the list above.
    EXPECT_EQ(sales[1][16], QStringLiteral("合同HT-01"));
    EXPECT_EQ(sales[1][3], QStringLiteral("昆明客户有限公司"));
    // amounts stay number cells
    EXPECT_TRUE(lt::sheetCells(summary, QStringLiteral("00_总表"))[1][5].isNumber());

    // with an empty issued path only the received export is used; running
    // again finds every remark in place and changes no byte
    const QByteArray before = lt::fileBytes(summary);
    RecordingReporter again;
    const auto second = rc::add_remark_info_from_platform({received, summary, QString()}, again);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->lines, QStringList({"========下列0份发票的备注信息已经添加======"}));
    EXPECT_EQ(lt::fileBytes(summary), before);
    // Still 17 columns: the second run has to find the existing remark column instead of adding
    // another.
    EXPECT_EQ(lt::sheetText(summary, QStringLiteral("00_总表"))[0].size(), 17);
    // the sale matches no key now: its remark stays as it was
    EXPECT_EQ(lt::sheetText(summary, QStringLiteral("02_销项"))[1][16], QStringLiteral("合同HT-01"));
}

TEST_F(Books, ItemLinesAreAppendedAndTheBooksFormulasSurvive)
{
    RecordingReporter reporter;
    const rc::BrowserText out =
        rc::add_details_into_financial_book(book, {received, summary, issued}, reporter);
    EXPECT_TRUE(reporter.messages.empty());
    // The text is meant to follow what is already shown, unlike that of the remarks, which asks
    // for a clear first. This fits the line break at the start of the first line.
    EXPECT_FALSE(out.clearFirst);
    EXPECT_EQ(out.lines[0], QStringLiteral("\n======== 复制开始 ========"));
    EXPECT_TRUE(out.lines[1].startsWith(QStringLiteral("财务记录簿：") + book));
    EXPECT_EQ(out.lines.last(), QStringLiteral("======== 复制完成！ ========"));
    // The count stands in the line before the closing one. Three purchase lines and two sales
    // lines make five.
    EXPECT_EQ(out.lines[out.lines.size() - 2],
              QStringLiteral("共复制5行明细（VAT_Special_Buy：3行，VAT_Special_Sales：2行）"));

    const auto buy = lt::sheetCells(book, QStringLiteral("VAT_Special_Buy"));
    // header, the earlier row, one item of 26537000000000484922, two of 26532000000164714506
    ASSERT_EQ(buy.size(), 5u);
    // Index 11 is column L of row 2, the tax formula of the earlier row. Formulas are read back
    // with a leading equals sign, though they were set without one.
    EXPECT_EQ(buy[1][11].formula(), QStringLiteral("=J2*0.13"));
    EXPECT_EQ(buy[2][2].text(), QStringLiteral("26537000000000484922"));
    EXPECT_EQ(buy[2][3].text(), QStringLiteral("中招国际招标有限公司云南分公司"));
    EXPECT_EQ(buy[2][13].text(), QStringLiteral("2026-01-12"));
    EXPECT_TRUE(buy[2][9].isNumber());
    EXPECT_EQ(buy[3][2].text(), QStringLiteral("26532000000164714506"));
    EXPECT_EQ(buy[3][4].text(), QStringLiteral("*住宿服务*住宿服务"));
    // The two item amounts, 594.06 and 485.15, add up to 1079.21, the amount of this invoice in
    // the summary.
    EXPECT_EQ(buy[3][9], Cell::fromNumber(594.06));
    EXPECT_EQ(buy[4][9], Cell::fromNumber(485.15));
    EXPECT_EQ(buy[3][0].text().left(6), QStringLiteral("202601"));

    const auto sales = lt::sheetCells(book, QStringLiteral("VAT_Special_Sales"));
    // Header, earlier row and the two items of the sale.
    ASSERT_EQ(sales.size(), 4u);
    EXPECT_EQ(sales[2][3].text(), QStringLiteral("昆明客户有限公司"));  // the customer, 4th column of 02_销项
    EXPECT_EQ(sales[3][4].text(), QStringLiteral("*办公用品*墨盒"));
    EXPECT_TRUE(sales[3][7].isEmpty());  // an empty text cell stays empty
    // The unit price stays in its own column although the quantity before it is empty. Had the gap
    // been closed, 50 would stand one cell further left.
    EXPECT_EQ(sales[3][8], Cell::fromNumber(50));
    const auto totals = lt::sheetCells(book, QStringLiteral("汇总"));
    EXPECT_EQ(totals[0][1].formula(), QStringLiteral("=SUM(VAT_Special_Buy!J:J)"));

    // The same copy again appends nothing and leaves the book as it is.
    const QByteArray before = lt::fileBytes(book);
    const rc::BrowserText again =
        rc::add_details_into_financial_book(book, {received, summary, issued}, reporter);
    // The reporter is the one from the first copy, so this covers both runs.
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(again.lines.last(), QStringLiteral("======== 复制完成！ ========"));
    EXPECT_EQ(again.lines[again.lines.size() - 2],
              QStringLiteral("共复制0行明细（VAT_Special_Buy：0行，VAT_Special_Sales：0行），"
                             "另有5行已在财务记录簿中，未重复复制"));
    EXPECT_EQ(lt::fileBytes(book), before);
}

TEST_F(Books, DetailCopyStopsWithoutSaving)
{
    const QString emptyExport = dir.path() + QStringLiteral("/全量发票查询导出结果-空.xlsx");
    // An export without invoices is still a readable workbook: the item sheet has only its titles,
    // the basic sheet its titles and a total row of zeros.
    lt::writeExport(emptyExport, {});
    struct Case {
        const char* what;
        bool salesSheet;
        // An empty path is refused here, whereas adding remarks accepts it and uses the received
        // export alone. A path to a file that doesn't exist gets further and fails on opening.
        QString issuedPath;
        // Matched as a part of the last line, because that line can carry more, such as a path.
        // The message is compared by its beginning for the same reason.
        QString lastLine;
        QString message;
    } cases[] = {
        {"no issued export", true, QString(),
         QStringLiteral("======== 复制失败：未选择【平台下载文件（开具发票）】 ========"),
         QStringLiteral("未选择【平台下载文件（开具发票）】，复制终止！")},
        {"no VAT_Special_Sales", false, issued,
         QStringLiteral("所指定的【发票明细综合文件】不正确，复制终止！"),
         QStringLiteral("【发票明细综合文件】不正确，未发现所需表单，复制终止！")},
        {"issued export unreadable", true, dir.path() + QStringLiteral("/缺失.xlsx"),
         QStringLiteral("平台文件（取得）："), QStringLiteral("【平台文件】打开失败，复制终止！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lt::writeFinancialBook(book, c.salesSheet);
        // Read after the book is written anew, since the cases differ in their sheets. Each case
        // is compared with its own starting state.
        const QByteArray written = lt::fileBytes(book);
        RecordingReporter reporter;
        const rc::BrowserText out =
            rc::add_details_into_financial_book(book, {received, summary, c.issuedPath}, reporter);
        EXPECT_TRUE(out.lines.last().contains(c.lastLine)) << out.lines.last().toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(reporter.messages.empty());
        } else {
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_TRUE(reporter.messages[0].text.startsWith(c.message))
                << reporter.messages[0].text.toStdString();
        }
        EXPECT_EQ(lt::fileBytes(book), written);
    }
    // exports that hold none of the summary's invoices: nothing to copy, said so
    const QByteArray unchanged = lt::fileBytes(book);
    RecordingReporter reporter;
    rc::BrowserText out =
        rc::add_details_into_financial_book(book, {emptyExport, summary, emptyExport}, reporter);
    // Finding no items isn't an error: the copy ends with the normal closing line, a count of 0
    // and no message.
    EXPECT_EQ(out.lines.last(), QStringLiteral("======== 复制完成！ ========"));
    EXPECT_TRUE(out.lines[out.lines.size() - 2].startsWith(QStringLiteral("共复制0行明细")));
    EXPECT_TRUE(out.lines[out.lines.size() - 2].endsWith(QStringLiteral("“信息汇总表”中都没有明细")))
        << out.lines[out.lines.size() - 2].toStdString();
    EXPECT_TRUE(reporter.messages.empty());

    // a summary without any invoice of 01_进项 or 02_销项: not found
    const QString expensesOnly = lt::summaryByBatchRun(
        dir.path() + QStringLiteral("/费用"),
        {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000555555555"),
                           QStringLiteral("昆明某饭店"))});
    out = rc::add_details_into_financial_book(book, {received, expensesOnly, issued}, reporter);
    EXPECT_EQ(out.lines.last(), QStringLiteral("======== 复制失败：未找到发票 ========"));
    // The reporter was still empty after the previous call, so the one message belongs to this
    // one.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("【当月汇总文件】的“01_进项”和“02_销项”中没有发票，复制终止！"));
    // Compared with the bytes taken before both calls, so neither the empty copy nor the refused
    // one may have touched the book.
    EXPECT_EQ(lt::fileBytes(book), unchanged);
}

TEST_F(Books, AFailedSaveOfTheBookIsToldAndLeavesItAsItWas)
{
    const QByteArray before = lt::fileBytes(book);
    RecordingReporter reporter;
    // Declared outside the block, so the result can be checked after the limiter is gone.
    rc::BrowserText out;
    {
        // The limit has to stay below the size of the saved book, or the save would succeed and
        // the checks would fail. The inner block ends the limiter's life before the file is read
        // again and failures are printed.
        lt::FileSizeLimit fullDisk(1500);
        if (!fullDisk.active())
            GTEST_SKIP() << "no file size limit on this system";
        out = rc::add_details_into_financial_book(book, {received, summary, issued}, reporter);
    }
    EXPECT_TRUE(out.lines.last().startsWith(QStringLiteral("======== 复制失败：文件保存失败（")))
        << out.lines.last().toStdString();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.contains(QStringLiteral("保存失败")))
        << reporter.messages[0].text.toStdString();
    // The old content must survive in full: a save that cut off the existing file before failing
    // would show up here.
    EXPECT_EQ(lt::fileBytes(book), before);
}

}  // namespace

TEST_F(Books, OnlyInvoicesWhoseRemarkWasAddedAreListedAndCounted)
{
    // Hides the fixture's member of the same name, which points to the shared sample. The lambda
    // below writes to this path, so it must use the local one.
    const QString received = dir.path() + QStringLiteral("/取得发票.xlsx");
    // Both invoices are written each time and only their remarks differ. The export is replaced,
    // but the summary is kept, so the second call works on what the first has left there.
    const auto run = [&](const QString& remarkA, const QString& remarkB) {
        lt::PlatformInvoice a, b;
        a.digital = QStringLiteral("26537000000000484922");
        a.remark = remarkA;
        b.digital = QStringLiteral("26532000000164714506");
        b.remark = remarkB;
        lt::writeExport(received, {a, b});
        RecordingReporter reporter;
        const auto out = rc::add_remark_info_from_platform({received, summary, QString()}, reporter);
        EXPECT_TRUE(out.has_value()) << (reporter.messages.empty() ? ""
                                                                   : reporter.messages[0].text.toStdString());
        // A failed run gives an empty list, so the comparison fails instead of reading an empty
        // optional.
        return out ? out->lines : QStringList();
    };
    // An empty remark is not listed, whether the cell is empty or already holds one.
    EXPECT_EQ(
        run(QStringLiteral("TC25970CS"), QString()),
        QStringList({"========下列1份发票的备注信息已经添加======", "1    26537000000000484922 TC25970CS"}));
    // The first invoice already has its remark from the call above and now comes with an empty
    // one. It must be neither listed nor counted, so the numbering starts at 1 with the other
    // invoice.
    EXPECT_EQ(run(QString(), QStringLiteral("收款人:安雨超")),
              QStringList({"========下列1份发票的备注信息已经添加======",
                           "1    26532000000164714506 收款人:安雨超"}));
    const auto general = lt::sheetText(summary, QStringLiteral("00_总表"));
    for (size_t r = 1; r < general.size(); ++r) {
        if (general[r][2] == QStringLiteral("26537000000000484922")) {
            // The empty remark of the second call must not have erased the one added by the first.
            EXPECT_EQ(general[r][16], QStringLiteral("TC25970CS"));
        }
    }
}
