// The reimbursement list: the month selection over the TotalSummaryWorkbook, the
// grouping of cash-paid invoices, and the document read back.
#include "settlement/reimbursement_list.h"
#include "workbook/total_summary_months.h"

#include "docx/docx.h"
#include "tests/settlement/report_fixtures.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/office_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace landuo;
using namespace landuo::settlement;
using test::Invoice;

namespace {

// The exact settlement text that decides whether an invoice belongs in the list. cash() puts it on
// every invoice it makes, and settled() replaces it where a row must be left out.
const QString kCash = QStringLiteral("现金已付");

// Sets amount and total to the same number, so tax() is 0 and an expected sum can be added up
// straight from the arguments. Seller and buyer keep the Invoice defaults. The code argument
// matters for air tickets, where it carries the fee text.
Invoice cash(const QString& serial, const QString& number, const QString& content, double total,
             const QString& kind = QStringLiteral("数电普票"), const QString& code = QStringLiteral("---"))
{
    Invoice inv;
    inv.serial = serial;
    inv.number = number;
    inv.content = content;
    inv.total = total;
    inv.amount = total;
    inv.kind = kind;
    inv.code = code;
    inv.settlement = kCash;
    return inv;
}

// Takes the invoice by value, so it can wrap a cash() call and change only the settlement on its
// own copy.
Invoice settled(Invoice inv, const QString& settlement)
{
    inv.settlement = settlement;
    return inv;
}

// The month rows of a TotalSummaryWorkbook holding these sheets.
struct Month {
    // Declared first and therefore destroyed last: the folder and the workbook in it exist as long
    // as the other members do.
    QTemporaryDir dir;
    state::ProgramValues values;
    RecordingReporter reporter;
    // Empty when the workbook was refused. rows() dereferences it unchecked, so a test should
    // assert it before asking for rows.
    std::optional<workbook::TotalSummaryInput> input;
    // Writes the sheets with settlement columns and reads them straight back. The path goes into
    // values before the read, because the reader gets values as well and clears that path when it
    // refuses a workbook.
    explicit Month(const test::SheetRows& sheets)
    {
        values.total_summary_file_path = dir.filePath("total.xlsx");
        test::writeSummaryBook(values.total_summary_file_path, sheets, true);
        input = workbook::fisical_month_frm_total_summary(values.total_summary_file_path, values, reporter);
    }
    std::vector<workbook::ValueRow> rows(const QString& month) const
    {
        return workbook::rows_of_month(*input, month);
    }
};

}  // namespace

// Each case goes the whole way: write a workbook, read it, take the rows of 202405, group them,
// then compare both kinds of line. The category lines hold position, category, invoice count,
// unit, sum and remark; the number lines hold position, category and the joined invoice numbers.
TEST(ReimbursementList, GroupsCashPaidInvoicesByCategory)
{
    struct Case {
        const char* name;
        // Purchases are written to 01_进项 and expenses to 03_费用, so a category can collect invoices
        // from both sheets, as in the first case, where 120 + 30.5 gives 150.50.
        std::vector<Invoice> purchases, expenses;
        std::vector<QStringList> lines;  // the category lines expected
        std::vector<QStringList> numbers;
    };
    // Categories are expected in the order their invoices come in, with 物料及其它 moved to the end. A
    // fee in the code text is added to the total: 450 + 50 + 30.2 = 530.20. The remark depends on
    // special invoices and fees: "无" for neither, "含专票1份" for special invoices alone, "无专票, 含费…"
    // for fees alone and "专票1份, 含费…" for both. 0.125 is exact in binary, so it is a true half, and
    // 0.13 rules out rounding to even, which would give 0.12.
    const Case cases[] = {
        {"keywords missed by every cash invoice: one line 物料及其它",
         {cash("2024050001", "A1", "*办公用品*打印纸", 120)},
         {cash("2024050001", "E1", "*日用品*抽纸", 30.5)},
         {{"1", "物料及其它", "2", "份", "150.50", "无"}},
         {{"1", "物料及其它", "A1, E1"}}},
        {"keywords of two categories: the first in the dictionary wins; 物料及其它 last",
         {},
         {cash("2024050001", "E1", "*日用品*抽纸", 10), cash("2024050002", "E2", "*餐饮服务*高铁餐饮", 60),
          cash("2024050003", "E3", "*餐饮服务*餐费", 40)},
         {{"1", "交通费", "1", "份", "60.00", "无"},
          {"2", "餐饮费", "1", "份", "40.00", "无"},
          {"3", "物料及其它", "1", "份", "10.00", "无"}},
         {{"1", "交通费", "E2"}, {"2", "餐饮费", "E3"}, {"3", "物料及其它", "E1"}}},
        {"air fee added once, with a taxi receipt; a kind without 专票",
         {},
         {cash("2024050001", "E1", "*航空运输*机票", 450, "手工输入", "非税费用50.0"),
          cash("2024050002", "E2", "出租车", 30.2, "出租车票")},
         {{"1", "交通费", "2", "份", "530.20", "无专票, 含费50.00元"}},
         {{"1", "交通费", "E1, E2"}}},
        {"a recognised air itinerary is a 专票 by its kind",
         {},
         {cash("2024050001", "E1", "*航空运输*机票", 450, "航空专票", "非税费用50"),
          cash("2024050002", "E2", "出租车", 30, "出租车票")},
         {{"1", "交通费", "2", "份", "530.00", "专票1份, 含费50.00元"}},
         {{"1", "交通费", "E1, E2"}}},
        {"special invoices with and without fees; halves away from zero",
         {cash("2024050001", "A1", "*餐饮服务*餐费", 0.125, "数电专票"),
          cash("2024050002", "A2", "*航空运输*机票", 300, "航空专票", "非税费用30"),
          cash("2024050003", "A3", "*经纪代理服务*代订住宿", 200, "数电专票")},
         {},
         {{"1", "餐饮费", "1", "份", "0.13", "含专票1份"},
          {"2", "交通费", "1", "份", "330.00", "专票1份, 含费30.00元"},
          {"3", "住宿费", "1", "份", "200.00", "含专票1份"}},
         {{"1", "餐饮费", "A1"}, {"2", "交通费", "A2"}, {"3", "住宿费", "A3"}}},
        {"only 现金已付 counts",
         {settled(cash("2024050001", "A1", "*餐饮服务*餐费", 99), "公账已付"),
          settled(cash("2024050002", "A2", "*餐饮服务*餐费", 98), "公账待付")},
         {cash("2024050003", "E1", "*餐饮服务*餐费", 12),
          settled(cash("2024050004", "E2", "*餐饮服务*餐费", 97), "账外结算")},
         {{"1", "餐饮费", "1", "份", "12.00", "无"}},
         {{"1", "餐饮费", "E1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Month month({{"01_进项", c.purchases}, {"03_费用", c.expenses}});
        // Must stop here on failure, since month.rows() below dereferences input. The first
        // recorded message is printed as the reason, and the empty check keeps the index valid
        // when nothing was reported.
        ASSERT_TRUE(month.input) << (month.reporter.messages.empty()
                                         ? std::string()
                                         : month.reporter.messages[0].text.toStdString());
        auto sorted = sorting_data(state::default_expense_class_dict(), month.rows("202405"),
                                   month.input->settlementColumn);
        // Two levels are checked: the outer result tells whether sorting worked, the inner one
        // whether there was any cash payment to list. Both must hold before the arrow accesses
        // below.
        ASSERT_TRUE(sorted) << sorted.error().toStdString();
        ASSERT_TRUE(sorted.value());
        EXPECT_EQ(sorted.value()->categoryLines, c.lines);
        EXPECT_EQ(sorted.value()->numberLines, c.numbers);
        // This is the default buyer of Invoice, which cash() leaves unchanged.
        EXPECT_EQ(sorted.value()->company, QStringLiteral("上海岚朵科技有限公司"));
    }
}

// Having nothing to list is not an error: the outer result succeeds and the inner value is empty.
// Both sheets hold a May row, so it is the settlement and not the month that leaves nothing.
TEST(ReimbursementList, MonthWithoutCashPaymentsGivesNothing)
{
    Month month({{"01_进项", {settled(cash("2024050001", "A1", "*餐饮服务*餐费", 10), "公账已付")}},
                 {"03_费用", {settled(cash("2024050002", "E1", "*餐饮服务*餐费", 10), "公账待付")}}});
    auto sorted = sorting_data(state::default_expense_class_dict(), month.rows("202405"),
                               month.input->settlementColumn);
    ASSERT_TRUE(sorted);
    EXPECT_FALSE(sorted.value());
}

TEST(ReimbursementList, EverySpellingOfAMonthIsOneMonthWithOneName)
{
    // The older serial forms "2024-05_0001" and "2024-5_2" are May 2024 as
    // much as "2024050001": one entry in the list, one document, one name.
    Month month({{"01_进项", {cash("2024-05_0001", "OLD1", "*餐饮服务*餐费", 10)}},
                 {"03_费用",
                  {cash("2024050001", "NEW1", "*餐饮服务*餐费", 20), cash("2024-5_2", "OLD2", "x", 2),
                   cash("2024060001", "JUN1", "x", 1)}}});
    ASSERT_TRUE(month.input);
    // Four serials in three spellings give two entries, the newest month first.
    EXPECT_EQ(month.input->months, (QStringList {"202406", "202405"}));
    // The month asked for may be spelled differently from the serials too, and each spelling must
    // find the same three rows while leaving out JUN1.
    for (const char* spelling : {"202405", "2024-05", "2024-5"}) {
        auto rows = month.rows(spelling);
        QStringList numbers;
        for (const auto& r : rows)
            numbers << r[2].toText();
        // The order is that of the sheets and of the rows within them, 01_进项 before 03_费用. It is
        // not sorted by serial, or the two older forms would not stand on either side of NEW1.
        EXPECT_EQ(numbers, (QStringList {"OLD1", "NEW1", "OLD2"})) << spelling;
        // The file name always has the dashed, zero-padded month here, so "2024-5" and "202405"
        // lead to the same file.
        EXPECT_EQ(reimbursement_file_path("/f", QString::fromUtf8(spelling)),
                  QStringLiteral("/f/2024-05_00_04_报销清单.docx"));
    }
}

// A refused workbook has three effects: no input is returned, the remembered path is cleared so
// that it is not used again, and two messages are reported, first the specific reason and then the
// general one.
TEST(ReimbursementList, WrongWorkbooksAreRefusedAndForgotten)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        bool settlementColumns;
        bool exists;
        const char* firstMessage;
    } cases[] = {{"no settlement column", false, true, "缺少【结算方式】属性记录，无法统计！"},
                 {"not a workbook", false, false, "打开失败，无法统计！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".xlsx");
        if (c.exists) {
            // Without the settlement columns the fixture writes a valid workbook with total rows,
            // so the read fails on the missing 结算方式 column and not on opening the file.
            test::writeSummaryBook(path, {{"01_进项", {cash("2024050001", "A1", "x", 1)}}},
                                   c.settlementColumns);
        } else {
            // The file exists and has the right extension, but an xlsx file is a zip archive, so
            // this content makes the opening itself fail.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a zip");
        }
        state::ProgramValues values;
        // Set beforehand so that the isEmpty() check below proves the path was cleared and not
        // merely never set.
        values.total_summary_file_path = path;
        RecordingReporter reporter;
        EXPECT_FALSE(workbook::fisical_month_frm_total_summary(path, values, reporter));
        EXPECT_TRUE(values.total_summary_file_path.isEmpty());
        // Fatal on a wrong count, because the checks below index both messages.
        ASSERT_EQ(reporter.messages.size(), 2u);
        EXPECT_EQ(reporter.messages[0].text, QStringLiteral("文件") + path +
                                                 QString::fromUtf8(c.firstMessage) +
                                                 QStringLiteral("\n请重新指定【综合汇总文件】"));
        EXPECT_EQ(reporter.messages[0].width, 800);
        EXPECT_EQ(reporter.messages[1].text,
                  QStringLiteral("所选择的【综合汇总文件】不正确，发票系列号不存在！"));
    }
}

// Takes one list from workbook to finished document, then reads it with the docx layer and again
// as the text of an office PDF conversion, so a file that only our own reader accepts would not
// pass.
TEST(ReimbursementList, DocumentReadsBackInOurLayerAndInLibreOffice)
{
    Month month({{"01_进项", {cash("2024050001", "A1", "*办公用品*打印纸", 120.4)}},
                 {"03_费用",
                  {cash("2024050002", "E1", "*航空运输*机票", 450, "手工输入", "非税费用50.0"),
                   cash("2024050003", "E2", "*餐饮服务*餐费", 60.15),
                   cash("2024050004", "E3", "*餐饮服务*餐费", 20)}}});
    auto sorted = sorting_data(state::default_expense_class_dict(), month.rows("202405"),
                               month.input->settlementColumn);
    ASSERT_TRUE(sorted && sorted.value());
    const SortedData& data = *sorted.value();
    const QString folder = month.dir.path();
    const QString out = reimbursement_file_path(folder, "202405");
    {
        // A file already stands at the target path. Its content is no docx, so the open below
        // succeeds only if the writer has replaced it.
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older list");
    }
    const QString templ = QStringLiteral(LANDUO_MYLIB_DIR "/std_template_b.docx");
    ASSERT_TRUE(write_to_table("202405", data.categoryLines, folder, recording_date_text(QDate(2024, 6, 3)),
                               data.numberLines, data.company, templ));

    auto doc = docx::Document::open(out);
    ASSERT_TRUE(doc) << doc.error().toStdString();
    EXPECT_EQ(doc.value().paragraphText(2), QStringLiteral("财务月份：202405"));
    EXPECT_EQ(doc.value().paragraphText(3), QStringLiteral("上海岚朵科技有限公司"));
    EXPECT_EQ(doc.value().paragraphText(4), QStringLiteral("2024年06月03日"));
    auto table = doc.value().tableText(1);
    ASSERT_EQ(table.size(), 5u);  // header, 交通费, 餐饮费, 物料及其它, total
    // 450 plus the fee of 50 taken from the code text.
    EXPECT_EQ(table[1], (QStringList {"1", "交通费", "1", "份", "500.00", "无专票, 含费50.00元"}));
    EXPECT_EQ(table[2], (QStringList {"2", "餐饮费", "2", "份", "80.15", "无"}));
    EXPECT_EQ(table[3], (QStringList {"3", "物料及其它", "1", "份", "120.40", "无"}));
    // 合计 counts the invoices, not the categories
    EXPECT_EQ(table[4], (QStringList {"", "合计", "4", "", "700.55", ""}));
    auto numbers = doc.value().tableText(2);
    // One row above the three category lines and, unlike in the first table, no total row below
    // them.
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[3], (QStringList {"3", "物料及其它", "A1"}));

    QString error;
    // The expected remark has no space after its comma, although the table cell has one: the text
    // compared here is the compacted form.
    const QString text = test::compactOfficePdfText(out, &error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    for (const char* expected :
         {"财务月份：202405", "上海岚朵科技有限公司", "2024年06月03日", "无专票,含费50.00元", "700.55"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // A missing template writes nothing.
    const QString other = reimbursement_file_path(folder, "202406");
    // Uses another month, and so another file name; the document written above would otherwise
    // make the exists() check meaningless.
    EXPECT_FALSE(write_to_table("202406", data.categoryLines, folder, "x", data.numberLines, "y",
                                month.dir.filePath("none.docx")));
    EXPECT_FALSE(QFile::exists(other));
    // So does a template of another shape.
    EXPECT_FALSE(write_to_table("202406", data.categoryLines, folder, "x", data.numberLines, "y",
                                QStringLiteral(LANDUO_MYLIB_DIR "/std_template_a.docx")));
    // The template can be opened in this case, so the check also covers a failure that comes after
    // loading: no partial file may stay behind.
    EXPECT_FALSE(QFile::exists(other));
}
