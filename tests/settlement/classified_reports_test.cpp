// The three classified reports: months, sheet results, and the documents read back.
#include "settlement/make_report_cover.h"
#include "settlement/report_jobs.h"

#include "core/floatfmt.h"
#include "docx/docx.h"
#include "tests/settlement/report_fixtures.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/office_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace landuo;
using namespace landuo::settlement;
using test::Invoice;

namespace {

// The order matters: sheets[0], sheets[1] and sheets[2] in the tests below are input, output and
// expenses because the names are passed in this order.
const QStringList kSheets = {"01_进项", "02_销项", "03_费用"};
// The macro must expand to a string literal, since it is joined to the file name at compile time.
const QString kTemplate = QStringLiteral(LANDUO_MYLIB_DIR "/std_template_a.docx");

// Sets only the fields the tests vary; the others keep the defaults of Invoice. By default the own
// company is the buyer, as on a purchase or an expense, so a sales row has to pass both companies
// the other way round.
Invoice invoice(const QString& serial, const QString& number, double amount, double total,
                const QString& settlement = QString(),
                const QString& seller = QStringLiteral("北京某某餐饮有限公司"),
                const QString& buyer = QStringLiteral("上海岚朵科技有限公司"))
{
    Invoice inv;
    inv.serial = serial;
    inv.number = number;
    inv.amount = amount;
    inv.total = total;
    inv.settlement = settlement;
    inv.seller = seller;
    inv.buyer = buyer;
    return inv;
}

}  // namespace

TEST(ClassifiedReports, MonthsOfTheGeneralSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2024-05_00_发票汇总_240601.xlsx");
    test::writeSummaryBook(path,
                           {{"00_总表",
                             {invoice("2024050001", "1", 1, 1), invoice("2024-05_0002", "2", 1, 1),
                              invoice("2024060001", "3", 1, 1), invoice("2024050003", "4", 1, 1)}}},
                           false);
    // The months come out as six digits, latest first and without repeats, although the serials
    // are neither sorted nor spelled alike.
    auto months = report_months(path);
    ASSERT_TRUE(months) << months.error().toStdString();
    // Both spellings of May are one month; the total row's blank serial adds
    // a blank entry at the end.
    EXPECT_EQ(months.value(), (QStringList {"202406", "202405", " "}));
    // A missing file is an error, not an empty list of months.
    EXPECT_FALSE(report_months(dir.filePath("none.xlsx")));
}

TEST(ClassifiedReports, SheetResultsLeaveOutOffTheBooksRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("total.xlsx");
    // Of the five input rows two remain for May: A2 and A5 are settled off the books (账外结算), and
    // the serial of A4 belongs to June.
    test::writeSummaryBook(
        path,
        {{"01_进项",
          {invoice("2024050001", "A1", 100.005, 113.01, "公账已付"),
           invoice("2024050002", "A2", 200, 226, "账外结算"),
           invoice("2024050003", "A3", 0.1, 0.2, "现金已付", "卖方", "上海岚朵科技有限公司（总部）"),
           invoice("2024060001", "A4", 999, 999, "现金已付"),
           // as long as A3's spelling, half-width brackets, off the books so no sum changes
           invoice("2024050004", "A5", 7, 7, "账外结算", "卖方", "上海岚朵科技有限公司(总部)")}},
         {"02_销项", {invoice("2024050001", "S1", 1000, 1130, "公账已收", "上海岚朵科技有限公司", "客户甲")}},
         {"03_费用", {invoice("2024040001", "E0", 5, 5, "现金已付")}}},
        true);
    auto data = read_data_first(path, kSheets, "202405");
    ASSERT_TRUE(data) << data.error().toStdString();
    ASSERT_EQ(data.value().sheets.size(), 3u);
    const SheetResult& in = data.value().sheets[0];
    ASSERT_EQ(in.rows.size(), 2u);
    // Eleven cells per row. Those checked here are the number at 2, the other party at 3, the
    // amount at 5, the total at 8 and the settlement at 10.
    ASSERT_EQ(in.rows[0].size(), 11);
    EXPECT_EQ(in.rows[0][2], QStringLiteral("A1"));
    EXPECT_EQ(in.rows[0][5], QStringLiteral("100.01"));  // shown to the cent (stored 100.005)
    EXPECT_EQ(in.rows[0][8], QStringLiteral("113.01"));
    EXPECT_EQ(in.rows[0][10], QStringLiteral("公账已付"));
    EXPECT_EQ(in.rows[1][2], QStringLiteral("A3"));
    // Summed exactly (100.105), then rounded to two places by the money rule.
    EXPECT_EQ(in.amount.toString(), QStringLiteral("100.11"));
    // 113.01 + 0.2. The 226 of A2 and the 999 of A4 would show up here if either row were let
    // through.
    EXPECT_EQ(in.total.toString(), QStringLiteral("113.21"));
    const SheetResult& out = data.value().sheets[1];
    ASSERT_EQ(out.rows.size(), 1u);
    EXPECT_EQ(out.rows[0][3], QStringLiteral("客户甲"));  // the customer in the fourth column
    // The only expense, E0, is dated April by its serial, so the sheet has rows but none for this
    // month.
    EXPECT_TRUE(data.value().sheets[2].none());
    // The longest own-company text among the month's rows of the first sheet that has any; of two
    // spellings of one length the first.
    EXPECT_EQ(data.value().company, QStringLiteral("上海岚朵科技有限公司（总部）"));
}

TEST(ClassifiedReports, AHeaderOnlySheetIsAnEmptyClassAndAnAmountNoNumberFails)
{
    QTemporaryDir dir;
    const QString emptyPurchases = dir.filePath("empty.xlsx");
    // Only the expense sheet gets an invoice.
    test::writeSummaryBook(emptyPurchases, {{"03_费用", {invoice("2024050001", "E1", 1, 1)}}}, true);
    {
        // 01_进项 with only its header is a class without rows, not a failure.
        auto data = read_data_first(emptyPurchases, kSheets, "202405");
        ASSERT_TRUE(data) << data.error().toStdString();
        EXPECT_TRUE(data.value().sheets[0].none());
        EXPECT_TRUE(data.value().sheets[1].none());
        EXPECT_EQ(data.value().sheets[2].rows.size(), 1u);
        QString prefix, error;
        // One class with rows is enough for the whole set to be written, and the empty classes get
        // their documents too, as the file check below shows.
        EXPECT_EQ(
            write_to_template(data.value(), data.value().company, dir.path(), kTemplate, &prefix, &error),
            ReportAnswer::Done)
            << error.toStdString();
        EXPECT_TRUE(QFile::exists(report_file_path(dir.path(), prefix, QStringLiteral("01_进项"))));
    }

    // An amount that is no number after the currency sign is removed.
    const QString path = dir.filePath("text.xlsx");
    test::writeSummaryBook(path,
                           {{"01_进项", {invoice("2024050001", "A1", 1, 1)}},
                            {"02_销项", {invoice("2024050001", "S1", 1, 1)}},
                            {"03_费用", {invoice("2024050001", "E1", 1, 1)}}},
                           true);
    auto book = xlsx::Workbook::open(path);
    ASSERT_TRUE(book);
    // Row 1 is the header, so row 2 is the first invoice, and column 6 holds the amount. Setting a
    // text replaces the number the fixture wrote.
    ASSERT_TRUE(book.value().sheet("03_费用")->setText(2, 6, QStringLiteral("¥12.50")));
    ASSERT_TRUE(book.value().sheet("02_销项")->setText(2, 6, QStringLiteral("￥7")));
    ASSERT_TRUE(book.value().save(path));
    auto data = read_data_first(path, kSheets, "202405");
    ASSERT_TRUE(data) << data.error().toStdString();
    // Either currency sign is removed before reading, and the sum is given with two decimals even
    // where the cell had none: ￥7 becomes 7.00.
    EXPECT_EQ(data.value().sheets[2].amount.toString(), QStringLiteral("12.50"));
    EXPECT_EQ(data.value().sheets[1].amount.toString(), QStringLiteral("7.00"));
    // The same open workbook is changed and saved again, so only this cell differs from the read
    // that worked. 元 is not a currency sign that gets removed, so "12.50元" stays a text and the
    // whole read fails.
    ASSERT_TRUE(book.value().sheet("03_费用")->setText(2, 6, QStringLiteral("12.50元")));
    ASSERT_TRUE(book.value().save(path));
    EXPECT_FALSE(read_data_first(path, kSheets, "202405"));
}

TEST(ClassifiedReports, AFailedReadShowsItsOwnCause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    // Each case damages a good workbook in one way. spoil is a plain function pointer, so its
    // lambdas may not capture anything, and they return void because ASSERT_TRUE requires that.
    struct Case {
        const char* what;
        void (*spoil)(xlsx::Workbook&);
        QString cause;
    } cases[] = {
        {"a sheet without any row",
         [](xlsx::Workbook& b) { ASSERT_TRUE(b.sheet("02_销项")->replaceContent({})); },
         QStringLiteral("工作表“02_销项”是空的（没有表头，也没有数据行）")},
        {"an amount that is no number",
         [](xlsx::Workbook& b) { ASSERT_TRUE(b.sheet("03_费用")->setText(2, 6, QStringLiteral("12.50元"))); },
         QStringLiteral("工作表“03_费用”第 2 行的“金额”不是数字（货币符号以外还有别的字符）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The workbook is written afresh for each case, so the damage of one does not reach the
        // next.
        test::writeSummaryBook(path,
                               {{"01_进项", {invoice("2024050001", "A1", 1, 1)}},
                                {"02_销项", {invoice("2024050001", "S1", 1, 1)}},
                                {"03_费用", {invoice("2024050001", "E1", 1, 1)}}},
                               true);
        auto book = xlsx::Workbook::open(path);
        ASSERT_TRUE(book);
        c.spoil(book.value());
        ASSERT_TRUE(book.value().save(path));
        // Runs the whole job rather than read_data_first() alone, to see what the user is told.
        // The settings are the workbook, the month, the output folder and the template.
        const JobResult result = run_reports({path, "202405", dir.path(), kTemplate});
        EXPECT_FALSE(result.isDone());
        ASSERT_EQ(result.messages().size(), 1u);
        // The message wraps the cause between a fixed opening and a fixed hint, so the sheet and
        // the row in question reach the user word for word.
        EXPECT_EQ(result.messages()[0].text, QStringLiteral("读取数据失败：") + c.cause +
                                                 QStringLiteral("\n请检查所指定的excel汇总文件是否正确。"));
        EXPECT_TRUE(result.files().isEmpty());
    }
}

TEST(ClassifiedReports, ExpensesOnlyStillGiveThreeReports)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("2024-05_00_发票汇总_240601.xlsx");
    // The first two sheets do hold invoices, but of April. For May they are as empty as a sheet
    // with only a header.
    test::writeSummaryBook(
        path,
        {{"01_进项", {invoice("2024040001", "A0", 10, 11)}},
         {"02_销项", {invoice("2024040001", "S0", 10, 11)}},
         {"03_费用", {invoice("2024-05_0001", "E1", 100.25, 106.27), invoice("2024-05_0002", "E2", 50, 53)}}},
        false);
    // The month is given here in the dashed spelling that the expense serials use.
    auto data = read_data_first(path, kSheets, "2024-05");
    ASSERT_TRUE(data) << data.error().toStdString();
    auto period = report_period(data.value());
    ASSERT_TRUE(period);
    EXPECT_EQ(period->prefix, QStringLiteral("2024-05"));
    // The year part keeps its dash, so that year part and month part joined give the prefix again.
    EXPECT_EQ(period->yearPart, QStringLiteral("2024-"));
    EXPECT_EQ(period->monthPart, QStringLiteral("05"));

    QString prefix, error;
    // prefix is filled by the call and is needed below to find the documents.
    ASSERT_EQ(write_to_template(data.value(), data.value().company, dir.path(), kTemplate, &prefix, &error),
              ReportAnswer::Done)
        << error.toStdString();
    EXPECT_EQ(prefix, QStringLiteral("2024-05"));

    // An empty class still gets a numbered row of slashes and zeros, and its sums read "0", not
    // "0.00". The expense sums are 100.25 + 50 = 150.25, 6.02 + 3.00 = 9.02 and 106.27 + 53 =
    // 159.27.
    struct Expected {
        const char* sheet;
        const char* title;
        std::vector<QStringList> rows;
    } expected[] = {
        {"01_进项",
         "进项汇总",
         {{"1", "/", "/", "/", "/", "0", "0", "0", "0", "/", "/"},
          {"", "合计", "", "", "", "0", "", "0", "0", "", ""}}},
        {"02_销项",
         "销项汇总",
         {{"1", "/", "/", "/", "/", "0", "0", "0", "0", "/", "/"},
          {"", "合计", "", "", "", "0", "", "0", "0", "", ""}}},
        {"03_费用",
         "费用汇总（普票）",
         {{"1", "数电普票", "E1", "北京某某餐饮有限公司", "*餐饮服务*餐费", "100.25", "6%", "6.02", "106.27",
           "2024-05-20", ""},
          {"2", "数电普票", "E2", "北京某某餐饮有限公司", "*餐饮服务*餐费", "50.00", "6%", "3.00", "53.00",
           "2024-05-20", ""},
          {"", "合计", "", "", "", "150.25", "", "9.02", "159.27", "", ""}}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.sheet);
        const QString file = report_file_path(dir.path(), prefix, QString::fromUtf8(e.sheet));
        // The name is made of the period, "_00_", the sheet name and 汇总, so the three reports of a
        // month do not overwrite each other.
        EXPECT_TRUE(file.endsWith(QStringLiteral("/2024-05_00_") + QString::fromUtf8(e.sheet) +
                                  QStringLiteral("汇总.docx")));
        auto doc = docx::Document::open(file);
        ASSERT_TRUE(doc) << doc.error().toStdString();
        EXPECT_EQ(doc.value().paragraphText(1), QString::fromUtf8(e.title));
        EXPECT_EQ(doc.value().paragraphText(2),
                  QStringLiteral("公司：上海岚朵科技有限公司        月份：2024-05"));
        auto table = doc.value().tableText(1);
        // One row more than expected because the table starts with its header; the loop below
        // therefore compares from table[1] on.
        ASSERT_EQ(table.size(), e.rows.size() + 1);
        for (size_t i = 0; i < e.rows.size(); ++i)
            EXPECT_EQ(table[i + 1], e.rows[i]) << i;

        QString officeError;
        // Reads the report a second time as an office program renders it to PDF, which shows that
        // the document opens outside our own reader. An empty text means the conversion failed,
        // and officeError says why.
        const QString text = test::compactOfficePdfText(file, &officeError);
        ASSERT_FALSE(text.isEmpty()) << officeError.toStdString();
        // The title's first character is larger and stands on a line of its own in the PDF.
        EXPECT_TRUE(text.contains(QString::fromUtf8(e.title).mid(1))) << text.toStdString();
        // The compacted text has no spaces, so the gap between company and month is gone here.
        EXPECT_TRUE(text.contains(QStringLiteral("公司：上海岚朵科技有限公司月份：2024-05")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("合计"))) << text.toStdString();
    }
}

TEST(ClassifiedReports, AnswersForMissingTemplateAndNoData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("total.xlsx");
    // May has a single invoice, and its amount and total are zero; the other two sheets only have
    // April rows.
    test::writeSummaryBook(path,
                           {{"01_进项", {invoice("2024050001", "A1", 0, 0)}},
                            {"02_销项", {invoice("2024040001", "S1", 1, 1)}},
                            {"03_费用", {invoice("2024040001", "E1", 1, 1)}}},
                           true);
    auto data = read_data_first(path, kSheets, "202405");
    ASSERT_TRUE(data);
    // This data would also give NoData, as the next check shows, so the template is looked at
    // first.
    EXPECT_EQ(write_to_template(data.value(), "c", dir.path(), dir.filePath("none.docx")),
              ReportAnswer::TemplateMissing);
    EXPECT_EQ(write_to_template(data.value(), "c", dir.path(), kTemplate), ReportAnswer::NoData);
    // Without data the answer is the same even when no output folder is given.
    EXPECT_EQ(write_to_template(data.value(), "c", QString(), kTemplate), ReportAnswer::NoData);

    // A template of another shape fails before anything is written.
    auto withData = read_data_first(path, kSheets, "202404");
    ASSERT_TRUE(withData);
    QString error;
    EXPECT_EQ(write_to_template(withData.value(), "c", dir.path(),
                                QStringLiteral(LANDUO_MYLIB_DIR "/std_template_b.docx"), nullptr, &error),
              ReportAnswer::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("格式与要求不符"))) << error.toStdString();
    // Covers all the calls above: not one of them left a document in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.docx"}), QStringList());
}
