// The query's cells and the tables it reads: numbers as the books hold them
// (exact, each scale kept), stored numbers read as the double path reads
// them, and tables that hold only the columns a condition needs giving the
// same results as whole tables.
#include "query/query_flow.h"
#include "query/summary.h"
#include "query/table_reading.h"
#include "query/total_summary_reader.h"
#include "records/amount.h"
#include "state/expense_class_dict.h"
#include "tests/query/query_fixtures.h"
#include "tests/support/gtest_qt_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace landuo::query {
namespace {

using test::InvoiceRow;

TEST(Cells, NumbersKeepTheirValueAndScale)
{
    EXPECT_LE(sizeof(Value), 24u);  // a million-row table holds tens of millions of them
    // The samples sit on edges: the lowest signed 64-bit integer, the number one above the
    // highest, and texts with far more digits than a double can hold.
    for (const char* text : {"0", "113.00", "-0.05", "1234.5", "0.125", "-9223372036854775808",
                             "9223372036854775808", "123456789012345678901234567890.123",
                             "0.00000000000000000000000000000000000000000001", "-17.000"}) {
        const Decimal d = *Decimal::parse(QString::fromLatin1(text));
        const Value v = Value::number(d);
        EXPECT_EQ(v.numberValue().toString(), d.toString()) << text;
        EXPECT_EQ(v.toText(), records::amountTextShortest(d)) << text;
        // The viewer's text does not depend on trailing zeros, so 113.00 and 113 must show alike
        // there.
        EXPECT_EQ(viewer_text(v), viewer_text(Value::number(d.normalized()))) << text;
        // Asking for two more places leaves the value as it is, so only the scale may differ:
        // 1234.5 has scale 1 and is rounded to scale 3.
        EXPECT_EQ(v, Value::number(d.rounded(d.scale() + 2))) << text;  // equal by value
        // Reading a number as text gives an empty string, not its digits; toText() is the way to
        // get those.
        EXPECT_TRUE(v.textValue().isEmpty()) << text;
    }
    // Equality is exact, with no tolerance: a gap of 0.00001 makes two values differ.
    EXPECT_FALSE(Value::number(*Decimal::parse("1.5")) == Value::number(*Decimal::parse("1.50001")));
    EXPECT_EQ(Value::integer(-42).numberValue(), Decimal::fromInt(-42));
}

TEST(Cells, StoredNumbersReadAsTheirShortestDecimal)
{
    // Texts a number cell's XML may hold; each must read as the binary number
    // it stores reads, shortest and with the same scale.
    for (const char* text :
         {"0", "100", "1.50", "-0.05", "2.675", "99.999", "0.30000000000000004", "0.10000000000000001",
          "7.0000000000000009", "123456789012345678", "100000000000000000000", "1234567890.12345",
          "999999999999999", "0.00000000000000000001", "12.300000000000001", "-3.1400"}) {
        const Decimal written = *Decimal::parse(QString::fromLatin1(text));
        // The expected value goes through a double. The text 0.10000000000000001 parses to the
        // same double as 0.1, so the extra digits must not survive, while 0.30000000000000004 is a
        // different double from 0.3.
        const Decimal expected = records::amountOfStoredNumber(written.toDouble());
        EXPECT_EQ(stored_number(written).numberValue().toString(), expected.toString()) << text;
    }
}

// Reads the same book twice for each object and condition, once with only the condition's columns
// and once whole, and requires every later result to agree.
TEST(Cells, TablesOfTheConditionsColumnsGiveWhatWholeTablesGive)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("综合汇总.xlsx"));
    std::vector<InvoiceRow> rows;
    const char* sellers[] = {"北京甲公司", "杭州某店", "苏州市姑苏区某某商店", "上海乙公司"};
    const char* contents[] = {"*餐饮服务*餐饮费", "*住宿服务*住宿费", "*办公用品*打印纸", "设备"};
    // Serials run through three months: i = 0 gives 2025010001 and i = 4 gives 2025020005. The
    // rows of the third month lie past the end of the queried period, which stops at 28 February.
    for (int i = 0; i < 40; ++i) {
        InvoiceRow r {QStringLiteral("2025%1%2")
                          .arg(1 + i % 3, 2, 10, QLatin1Char('0'))
                          .arg(i + 1, 4, 10, QLatin1Char('0')),
                      QString::fromUtf8(sellers[i % 4]), QString::fromUtf8(contents[i % 4]), 10.5 * (i + 1)};
        r.buyer = QStringLiteral("买方%1").arg(i % 3);
        r.tax = 0.06 * (i + 1);
        // Every fifth row, starting with the first, gets the other settlement text, so 8 of the 40
        // rows differ in that column.
        r.settlement = i % 5 ? QStringLiteral("公账已付") : QStringLiteral("账外结算");
        rows.push_back(r);
    }
    // A serial that is no number must be treated alike in the narrow and the whole table.
    rows.push_back({QStringLiteral("不是序号"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 1.0});
    test::write_total_summary(path, {{QStringLiteral("01_进项"), rows},
                                     {QStringLiteral("02_销项"), rows},
                                     {QStringLiteral("03_费用"), rows}});
    const state::ExpenseClassDict dict = state::default_expense_class_dict();
    for (const QString& object : query_objects()) {
        for (const QString& condition : conditions_of_object(object)) {
            // No keyword is passed to make_query_parameters here; the command line tests run the
            // keyword search.
            if (condition == CONDITION_KEYWORD_SEARCH)
                continue;
            const QueryParameters p =
                make_query_parameters(QDate(2025, 1, 1), QDate(2025, 2, 28), object, condition);
            // Needed in each round, because the round before ended with a whole read that could be
            // kept.
            clear_total_summary_cache();
            // Taken first: tables kept from a whole read would be given instead.
            auto some = take_total_summary_sheets(path, p.sheets, columns_of_condition(condition));
            auto whole = read_total_summary_sheets(path, p.sheets);
            ASSERT_TRUE(whole.ok() && some.ok());
            // A condition that names no columns gives no reason to expect a narrower table, so the
            // width is compared only when the list has entries.
            if (!columns_of_condition(condition).isEmpty()) {
                EXPECT_LT(some.value()[0].table.columns.size(), whole.value()[0].table.columns.size());
            }
            const Prepared a = preprocess_data(whole.value(), p.start, p.end);
            // The narrow sheets are moved from here, so their width has to be checked before this
            // line.
            const Prepared b = preprocess_data(std::move(some).value(), p.start, p.end);
            EXPECT_EQ(a.outputLines, b.outputLines);
            ASSERT_EQ(a.tables.size(), b.tables.size());
            // Two empty results would agree without proving anything, so at least one table must
            // come out.
            ASSERT_FALSE(a.tables.empty());
            const SummaryOutcome x = calculate_summary(a.tables, condition, dict);
            const SummaryOutcome y = calculate_summary(b.tables, condition, dict);
            EXPECT_EQ(x.mainText, y.mainText) << object.toStdString() << condition.toStdString();
            EXPECT_EQ(x.detailText, y.detailText) << object.toStdString() << condition.toStdString();
            // Has to stop the test on a mismatch, since both tables are dereferenced below once
            // the first is present.
            ASSERT_EQ(x.viewerTable.has_value(), y.viewerTable.has_value());
            if (x.viewerTable) {
                EXPECT_EQ(table_as_text(*x.viewerTable), table_as_text(*y.viewerTable));
            }
        }
    }
}

}  // namespace
}  // namespace landuo::query
