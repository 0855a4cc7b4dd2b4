// The widget-free query calculations: serials and periods, cities, the
// monthly text table, totals, categories, rankings, the keyword search and
// the viewer's cell texts.
#include "state/expense_class_dict.h"
#include "query/financial_book.h"
#include "query/keyword_search.h"
#include "query/query_flow.h"
#include "query/sorted_by_cities_250823.h"
#include "query/summary.h"
#include "tests/query/query_fixtures.h"
#include "tests/support/gtest_qt_print.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace landuo::query {
namespace {

landuo::Decimal D(double v) { return landuo::Decimal::fromDouble(v); }

using test::InvoiceRow;
using test::sheet_table;

// The column must exist, because its index goes straight into at(). Number cells come back as text
// too, so a sum of 300 reads "300".
QStringList column_texts(const Table& t, const QString& column)
{
    QStringList out;
    for (size_t i = 0; i < t.rows.size(); ++i)
        out.append(t.at(i, t.column(column)).toText());
    return out;
}

// Sends the rows through the real preparation, so the tables used below also carry the prefix and
// 开票城市 columns. The default period spans 2000 to 2099 and keeps all the sample serials. The sheet
// name used here is not binding: callers pass the result on under whichever sheet they want to
// test.
Table prepared(const std::vector<InvoiceRow>& rows, const QString& start = QStringLiteral("20000101"),
               const QString& end = QStringLiteral("20991231"))
{
    Prepared p = preprocess_data({{QStringLiteral("03_费用"), sheet_table(rows)}}, start, end);
    EXPECT_EQ(p.tables.size(), 1u);
    // EXPECT does not stop the test, so an empty result has to be caught before front() is called.
    return p.tables.empty() ? Table() : p.tables.front().table;
}

TEST(Serials, PeriodCoversWholeMonths)
{
    // A unified serial is four digits of year, two of month and four of number. "2025-2_7" becomes
    // 2025020007 by padding month and number, and the number cell loses its fraction.
    const std::vector<InvoiceRow> rows = {
        {QStringLiteral("2024120001"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 1.0},
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 2.0},
        {2025013100.0, QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 3.0},  // a number cell
        {QStringLiteral("2025-2_7"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 4.0},
        {QStringLiteral("2025030001"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 5.0},
        {QStringLiteral("合计："), QStringLiteral("北京甲公司"), QStringLiteral(""), 15.0},
    };
    // Through the preparation the query runs: the serial unified, whole months kept.
    const Prepared p = preprocess_data({{QStringLiteral("03_费用"), sheet_table(rows)}},
                                       QStringLiteral("20250120"), QStringLiteral("20250203"));
    // The unreadable serial is the 合计： label of the total row. It costs one warning and drops out
    // of the period, but the other rows go on.
    EXPECT_EQ(p.outputLines, QStringList {"警告：有 1 行参考序号格式无法识别，已标记为NaN"});
    ASSERT_EQ(p.tables.size(), 1u);
    const Table& period = p.tables.front().table;
    // The period runs from 20 January to 3 February, yet 2025010001 is kept, since only year and
    // month of a serial are compared. December 2024 and March 2025 fall outside.
    EXPECT_EQ(column_texts(period, QStringLiteral("参考序号")),
              (QStringList {"2025010001", "2025013100", "2025020007"}));
    // The prefix is the first six digits of the unified serial, and it is what the monthly tables
    // group by.
    EXPECT_EQ(column_texts(period, QStringLiteral("prefix")), (QStringList {"202501", "202501", "202502"}));
    EXPECT_GE(period.column(QStringLiteral("开票城市")), 0);
}

TEST(Cities, PlaceOfTheSeller)
{
    // A branch's place wins over the head office's: 广州 over the leading 北京, and 北京分公司 even over
    // the 上海办事处 after it. The narrower place wins over the province, 忻州 over 山西, but a city wins
    // over its own district, 苏州 over 姑苏.
    const std::pair<const char*, const char*> cases[] = {
        {"北京某某贸易有限公司广州分公司", "广州"},
        {"中国石化销售股份有限公司山西忻州石油分公司", "忻州"},
        {"南京避风塘餐饮管理有限公司嘉兴南湖天地店", "嘉兴"},
        {"乐清市鼎灿商贸有限公司", "乐清"},
        {"上海某某科技有限公司", "上海"},
        {"未知公司名称", "未知"},
        {"苏州市姑苏区某某商店", "苏州"},
        {"上海某某公司北京分公司上海办事处", "北京"},
        {"国家电网有限公司", "国家"},
        {"朝阳区某某餐厅", "朝阳"},
    };
    for (const auto& [name, city] : cases)
        EXPECT_EQ(extract_city(QString::fromUtf8(name)), QString::fromUtf8(city)) << name;
    // Adding or removing a place changes this count, so the number has to be updated along with
    // the list.
    EXPECT_EQ(place_list().size(), 88);
}

TEST(Cities, ColumnNeedsASellerInEveryRow)
{
    Table t = sheet_table(
        {{QStringLiteral("2025010001"), QStringLiteral("杭州某店"), QStringLiteral("餐饮"), 1.0}});
    auto ok = add_city_column(t);
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(column_texts(ok.value(), QStringLiteral("开票城市")), QStringList {"杭州"});
    // The second row has no seller. One such row makes the whole call fail; the row is not filled
    // with 未知.
    t.rows.push_back(
        sheet_table({{QStringLiteral("2025010002"), QString(), QStringLiteral("餐饮"), 1.0}}).rows[0]);
    EXPECT_FALSE(add_city_column(t).ok());
    t.columns[t.column(QStringLiteral("卖方公司"))] = QStringLiteral("销方");
    EXPECT_FALSE(add_city_column(t).ok());
}

TEST(MonthlyTable, PlainStyleWithGeneralAmounts)
{
    // Amounts line up on the decimal point. The column is 8 wide: four digits for 1234, the point
    // and three decimals for 891. Padding at the end of a line is dropped, so the first row ends
    // right after 1234.5.
    EXPECT_EQ(
        monthly_table_text({{QStringLiteral("202501"), D(1234.5)}, {QStringLiteral("202502"), D(567.891)}}),
        QStringLiteral("        月份        金额\n"
                       "--  ------  --------\n"
                       " 1  202501  1234.5\n"
                       " 2  202502   567.891"));
    // Amounts are shown with six significant digits: 123456.78 becomes 123457, and 1234567 needs
    // the exponent form 1.23457e+06.
    const QString big = monthly_table_text(
        {{QStringLiteral("202501"), D(123456.78)}, {QStringLiteral("202502"), D(1234567.0)}});
    EXPECT_TRUE(big.contains(QStringLiteral(" 1  202501  123457\n"))) << big.toStdString();
    // The points line up: the exponent form's point sets the width.
    EXPECT_TRUE(big.endsWith(QStringLiteral(" 2  202502       1.23457e+06"))) << big.toStdString();
}

TEST(Summary, MonthSumRoundedInTableButTotalKeepsDecimals)
{
    // 100000.5 + 23456.28 is 123456.78. The table shows it with six significant digits, while the
    // total line prints the full decimal value.
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 100000.5},
        {QStringLiteral("2025010002"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 23456.28},
    });
    const SummaryOutcome out = calculate_summary({{QStringLiteral("01_进项"), t}}, CONDITION_GENERAL, {});
    EXPECT_EQ(out.mainText, QStringLiteral("【01_进项】\n"
                                           "        月份      金额\n"
                                           "--  ------  ------\n"
                                           " 1  202501  123457\n"
                                           "合计：123456.78\n\n"));
    // With this sheet and an empty mapping there is no category breakdown, so the detail part
    // stays empty.
    EXPECT_TRUE(out.detailText.isEmpty());
}

TEST(Summary, TheTotalSaysHowMuchOfItIsSettledOffTheBooks)
{
    InvoiceRow pets {QStringLiteral("2025010002"), QStringLiteral("宠物店"), QStringLiteral("猫粮"), 138.1};
    pets.settlement = QStringLiteral("账外结算");
    InvoiceRow beauty {QStringLiteral("2025010003"), QStringLiteral("美容院"), QStringLiteral("护肤"), 61.9};
    beauty.settlement = QStringLiteral("账外结算");
    // 138.1 + 61.9 gives the 200.0 settled off the books in 2 invoices. They stay in the total of
    // 1200.0, and the line after it gives the 1000.0 that remains without them.
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"), 1000.0},
        pets,
        beauty,
    });
    const SummaryOutcome out = calculate_summary({{QStringLiteral("03_费用"), t}}, CONDITION_GENERAL, {});
    EXPECT_TRUE(out.mainText.contains(QStringLiteral(
        "\n合计：1200.0\n其中账外结算：200.0（2张，汇总报告不含这部分；不含账外结算：1000.0）\n\n")))
        << out.mainText.toStdString();

    // without such rows nothing more is said
    const SummaryOutcome plain = calculate_summary(
        {{QStringLiteral("03_费用"), prepared({{QStringLiteral("2025010001"), QStringLiteral("北京甲公司"),
                                                QStringLiteral("办公用品"), 1000.0}})}},
        CONDITION_GENERAL, {});
    EXPECT_FALSE(plain.mainText.contains(QStringLiteral("账外结算")));
}

TEST(Summary, AmountCellsWithCurrencySignsAndSeparators)
{
    // ¥100.00 + ￥50 + 1,000.00 (a text with a thousands separator counts as
    // 1000, as the search's total row reads it) + a text that is no number.
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"),
         QStringLiteral("¥100.00")},
        {QStringLiteral("2025010002"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"),
         QStringLiteral("￥50")},
        {QStringLiteral("2025010003"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"),
         QStringLiteral("1,000.00")},
        {QStringLiteral("2025010004"), QStringLiteral("北京甲公司"), QStringLiteral("办公用品"),
         QStringLiteral("待定")},
    });
    const SummaryOutcome out = calculate_summary({{QStringLiteral("02_销项"), t}}, CONDITION_GENERAL, {});
    // 100 + 50 + 1000 gives 1150; the text 待定 adds nothing and does not make the sum fail.
    EXPECT_TRUE(out.mainText.contains(QStringLiteral("合计：1150.0\n"))) << out.mainText.toStdString();
}

TEST(Summary, ExpenseCategoriesWithTheDefaultMapping)
{
    const auto dict = state::default_expense_class_dict();
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("*咨询服务*专利咨询"),
         300.0},
        {QStringLiteral("2025010002"), QStringLiteral("北京甲公司"), QStringLiteral("*其他*纪念品"), 10.125},
        {QStringLiteral("2025010003"), QStringLiteral("北京甲公司"), QStringLiteral("*咨询服务*财务咨询"),
         -300.0},
        {QStringLiteral("2025010004"), QStringLiteral("北京甲公司"), QStringLiteral("*咨询服务*财务咨询"),
         300.0},
    });
    // The first, third and fourth rows all map to 咨询费 and net to 300 - 300 + 300 = 300, so a
    // negative invoice reduces its category. The souvenir falls under 其它.
    const CategorySums sums = classify_invoices(t, dict);
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0], qMakePair(QStringLiteral("咨询费"), D(300.0)));
    EXPECT_EQ(sums[1], qMakePair(QStringLiteral("其它"), D(10.125)));  // three decimals as typed

    const SummaryOutcome out = calculate_summary({{QStringLiteral("03_费用"), t}}, CONDITION_GENERAL, dict);
    // One category per line, name and amount parted by a tab. A whole amount keeps ".0", and
    // 10.125 is not cut to two decimals.
    EXPECT_EQ(out.detailText, QStringLiteral("咨询费\t300.0\n其它\t10.125"));
    // The window text joins both parts with a rule of 50 equals signs and a heading, so a change
    // to any of these must be made here too.
    EXPECT_EQ(output_window_text(out.mainText, out.detailText), out.mainText + "\n" + QString(50, '=') +
                                                                    QStringLiteral("\n【费用分类明细】\n") +
                                                                    out.detailText);
}

TEST(Summary, ZeroCategoryLeftOut)
{
    const auto dict = state::default_expense_class_dict();
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("专利咨询"), 100.0},
        {QStringLiteral("2025010002"), QStringLiteral("北京甲公司"), QStringLiteral("专利咨询"), -100.0},
    });
    // The two rows cancel to exactly zero, and the category disappears instead of being listed
    // with 0.
    EXPECT_TRUE(classify_invoices(t, dict).isEmpty());
}

TEST(Summary, CitiesWithinACategoryUnknownLast)
{
    const auto dict = state::default_expense_class_dict();
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京某咨询公司"), QStringLiteral("专利咨询"), 0.1},
        {QStringLiteral("2025010002"), QStringLiteral("某某咨询公司"), QStringLiteral("专利咨询"), 5.0},
        {QStringLiteral("2025010003"), QStringLiteral("上海某咨询公司"), QStringLiteral("专利咨询"), 7.125},
        {QStringLiteral("2025010004"), QStringLiteral("北京某咨询公司"), QStringLiteral("专利咨询"), 0.2},
        {QStringLiteral("2025010005"), QStringLiteral("杭州某店"), QStringLiteral("纪念品"), 2.675},
    });
    // Unlike the plain category sums, the city sums are rounded to two decimals: 2.675 becomes
    // 2.68 here, while 10.125 above keeps its third decimal.
    const CitySums sums = classify_by_content_and_city(t, dict);
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0].first, QStringLiteral("咨询费"));
    // 0.1 + 0.2 is exactly 0.3 in decimals; 7.125 rounds half up to 7.13.
    EXPECT_EQ(sums[0].second, (CategorySums {{QStringLiteral("北京"), D(0.3)},
                                             {QStringLiteral("上海"), D(7.13)},
                                             {QStringLiteral("未知"), D(5.0)}}));
    EXPECT_EQ(sums[1].second, (CategorySums {{QStringLiteral("杭州"), D(2.68)}}));

    const SummaryOutcome out =
        calculate_summary({{QStringLiteral("03_费用"), t}}, EXPENSE_CONDITION_CITY, dict);
    // Each category block starts with its own blank line, the first one included, so the text
    // begins with two line breaks.
    EXPECT_EQ(out.detailText,
              QStringLiteral("\n\n【咨询费】\n北京\t0.3\n上海\t7.13\n未知\t5.0\n\n【其它】\n杭州\t2.68"));
}

TEST(Summary, RankingKeepsTheGreatestAndTies)
{
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("丙公司"), QStringLiteral("设备"), 100.0},
        {QStringLiteral("2025010002"), QStringLiteral("甲公司"), QStringLiteral("设备"), 300.0},
        {QStringLiteral("2025010003"), QStringLiteral("乙公司"), QStringLiteral("设备"), 200.0},
        {QStringLiteral("2025010004"), QStringLiteral("丙公司"), QStringLiteral("设备"), 200.0},
    });
    // The two 丙公司 rows add up to 300 before ranking. With only three sellers, the limit of five
    // leaves nothing out.
    const SummaryOutcome top5 =
        calculate_summary({{QStringLiteral("01_进项"), t}}, CONDITION_TOP5_STATISTIC_SUM, {});
    ASSERT_TRUE(top5.viewerTable.has_value());
    EXPECT_EQ(top5.viewerTable->columns, (QStringList {"卖方公司", "金额"}));
    // 甲 and 丙 both 300: the first seen stays first.
    EXPECT_EQ(column_texts(*top5.viewerTable, QStringLiteral("卖方公司")),
              (QStringList {"丙公司", "甲公司", "乙公司", "合计："}));
    EXPECT_EQ(column_texts(*top5.viewerTable, QStringLiteral("金额")),
              (QStringList {"300", "300", "200", "800"}));

    // The limit applies before the total row is added: with two places the total is 300 + 300 =
    // 600, not the 800 of all sellers.
    auto two = classified_by_id_and_summarization(t, QStringLiteral("卖方公司"), 2);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(column_texts(two.value(), QStringLiteral("金额")), (QStringList {"300", "300", "600"}));
    // Sales rank the buyers.
    const SummaryOutcome sales =
        calculate_summary({{QStringLiteral("02_销项"), t}}, CONDITION_ALL_STATISTIC_SUM, {});
    ASSERT_TRUE(sales.viewerTable.has_value());
    EXPECT_EQ(sales.viewerTable->columns.first(), QStringLiteral("买方公司"));
}

TEST(Summary, DetailedListEndsWithTheTotalRow)
{
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("甲公司"), QStringLiteral("设备"), 100.004, QString(),
         13},
        {QStringLiteral("2025010002"), QStringLiteral("乙公司"), QStringLiteral("设备"),
         QStringLiteral("¥0.5"), QString(), 0},
    });
    const SummaryOutcome out = calculate_summary({{QStringLiteral("01_进项"), t}}, CONDITION_DETAILS, {});
    ASSERT_TRUE(out.viewerTable.has_value());
    const Table& list = *out.viewerTable;
    // Two invoices and the total row, which is therefore index 2 in the checks below.
    ASSERT_EQ(list.rows.size(), 3u);
    EXPECT_TRUE(list.hasColumn(QStringLiteral("prefix")));
    EXPECT_TRUE(list.hasColumn(QStringLiteral("开票城市")));
    EXPECT_EQ(list.at(2, list.column(QStringLiteral("发票内容"))).toText(), QStringLiteral("合计："));
    // 100.004 + 0.5 comes to 100.5 once rounded to two decimals.
    EXPECT_EQ(list.at(2, list.column(QStringLiteral("金额"))).numberValue(),
              landuo::Decimal::fromDouble(100.5));
    EXPECT_EQ(list.at(2, list.column(QStringLiteral("税额"))).numberValue(),
              landuo::Decimal::fromDouble(13.0));
    // The total row fills only its label and the summed columns; a serial here would make it look
    // like an invoice.
    EXPECT_TRUE(list.at(2, list.column(QStringLiteral("参考序号"))).isEmpty());
    // The text cell "¥0.5" is turned into a number in the list itself, not just read as one for
    // the total.
    EXPECT_EQ(list.at(1, list.column(QStringLiteral("金额"))).numberValue(),
              landuo::Decimal::fromDouble(0.5));
}

TEST(Preparation, SheetWithoutRowsOrWithoutPeriodRows)
{
    const std::vector<SheetTable> sheets = {
        {QStringLiteral("01_进项"),
         sheet_table({{QStringLiteral("2025010001"), QStringLiteral("甲"), QStringLiteral("x"), 1.0}})},
        {QStringLiteral("02_销项"), sheet_table({})},
        {QStringLiteral("03_费用"),
         sheet_table({{QStringLiteral("2024010001"), QStringLiteral("甲"), QStringLiteral("x"), 1.0}})},
    };
    // The three sheets meet three outcomes: a row inside the period gives a table, no rows at all
    // give an error note, and rows outside the period give only a hint. A sheet without a table
    // does not stop the ones after it, and the notes keep the order of the sheets.
    const Prepared p = preprocess_data(sheets, QStringLiteral("20250101"), QStringLiteral("20250131"));
    ASSERT_EQ(p.tables.size(), 1u);
    EXPECT_EQ(p.tables[0].name, QStringLiteral("01_进项"));
    ASSERT_EQ(p.notes.size(), 2u);
    EXPECT_EQ(p.notes[0].message.title, QStringLiteral("数据预处理错误"));
    EXPECT_EQ(p.notes[0].message.text,
              QStringLiteral("02_销项表单处理失败：02_销项表单：统一序列号后无数据"));
    // The diagnostic names the same cause as the message text but with its own wording, so the two
    // strings have to be kept in step.
    EXPECT_EQ(p.notes[0].diagnostic,
              QStringLiteral("02_销项表单预处理异常：02_销项表单：统一序列号后无数据"));
    EXPECT_EQ(p.notes[1].message.title, QStringLiteral("提示"));
    EXPECT_EQ(p.notes[1].message.text, QStringLiteral("03_费用表单在查询期限内无数据"));
}

TEST(KeywordSearch, FirstPassMatches)
{
    const Table t = prepared({
        {QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("打印纸(A4)"), 100.0},
        {QStringLiteral("2025010002"), QStringLiteral("上海乙公司"), QStringLiteral("餐饮服务"), 1200.0},
        {QStringLiteral("2025020003"), QStringLiteral("上海乙公司"), QStringLiteral("Paper"), 3.0},
    });
    // The keyword is looked for inside the cells, so ^ and $ are needed to demand a whole cell. A
    // row counts once if a cell matches. "(A4" has an unclosed group and is no valid expression,
    // so it falls back to a literal search.
    const struct {
        const char* keyword;
        QStringList serials;
    } cases[] = {
        {"", {"2025010001", "2025010002", "2025020003"}},  // blank: every row
        {"  上海  ", {"2025010002", "2025020003"}},        // trimmed; the seller column
        {"上海|北京", {"2025010001", "2025010002", "2025020003"}},
        {"纸\\(A4", {"2025010001"}},   // a regular expression
        {"(A4", {"2025010001"}},       // not one: plain text
        {"paper", {}},                 // case-sensitive
        {"^202502$", {"2025020003"}},  // the prefix column
        {"^1200$", {"2025010002"}},    // numbers as shortest text
    };
    for (const auto& c : cases) {
        // The keyword is trimmed here because search_in_tables is called directly;
        // search_with_keyword below is given the blanks as they are.
        const Table found =
            search_in_tables({{QStringLiteral("03_费用"), t}}, QString::fromUtf8(c.keyword).trimmed());
        EXPECT_EQ(column_texts(found, QStringLiteral("参考序号")), c.serials) << c.keyword;
    }

    QTemporaryDir dir;
    // A blank keyword matches in the first pass already, so it does not matter that none.xlsx does
    // not exist.
    const SearchOutcome all = search_with_keyword({{QStringLiteral("03_费用"), t}}, QStringLiteral("   "),
                                                  QStringLiteral("20250101"), QStringLiteral("20250228"),
                                                  QStringLiteral("费用"), dir.filePath("none.xlsx"));
    ASSERT_EQ(all.kind, SearchOutcome::Kind::FirstPass);
    // Three matches and the total row, whose amount is 100 + 1200 + 3 = 1303.
    ASSERT_EQ(all.table.rows.size(), 4u);
    EXPECT_EQ(all.table.at(3, all.table.column(QStringLiteral("发票内容"))).toText(),
              QStringLiteral("合计："));
    EXPECT_EQ(all.table.at(3, all.table.column(QStringLiteral("金额"))).numberValue(),
              landuo::Decimal::fromDouble(1303.0));
}

TEST(KeywordSearch, TotalRowReadsSeparatorsAndLabelsWhereItCan)
{
    Table t;
    // There is no 税额 column although a sum over it is requested below; a missing column is passed
    // over without an error.
    t.columns = QStringList {"发票种类", "金额"};
    t.rows = {{Value::text("a"), Value::text("1,000.00")},
              {Value::text("b"), Value::text("¥0.005")},
              {Value::text("c"), Value::text("x")}};
    const Table out = add_summarization_row(t, {QStringLiteral("金额"), QStringLiteral("税额")});
    ASSERT_EQ(out.rows.size(), 4u);
    EXPECT_EQ(out.at(3, 0).toText(), QStringLiteral("合计："));
    // 1000 + 0.005 + 0 is 1000.005, and the half goes up to 1000.01. The ¥ sign and the thousands
    // separator are stripped, and "x" counts as 0.
    EXPECT_EQ(out.at(3, 1).numberValue().toString(),
              QStringLiteral("1000.01"));  // 1000.005, half away from zero
    // The returned table holds numbers where the input had texts, including 0 in place of the
    // unreadable "x".
    EXPECT_EQ(out.at(0, 1).numberValue(), landuo::Decimal::fromDouble(1000.0));
    EXPECT_EQ(out.at(2, 1).numberValue(), landuo::Decimal::fromDouble(0.0));
}

TEST(KeywordSearch, SecondPassInTheFinancialBook)
{
    QTemporaryDir dir;
    const QString book = dir.filePath("book.xlsx");
    // The first list holds purchases and the second sales. The dates come in three forms, a bare
    // day, a day at midnight and a day with a time, to test the edges of the period.
    test::write_financial_book(
        book,
        {{"2025-01-05", QStringLiteral("伺服电机"), QStringLiteral("SV-200"), 2, 1000},
         {"2025-02-03 00:00:00", QStringLiteral("伺服电机"), QStringLiteral("sv-200"), 1, 500},
         {"2025-02-03 09:30:00", QStringLiteral("伺服电机"), QStringLiteral("SV-200"), 1, 700},
         {"2024-12-31", QStringLiteral("伺服电机"), QStringLiteral("SV-200"), 1, 900}},
        {{"2025-01-10", QStringLiteral("控制柜"), QStringLiteral("SV-200-K"), 3, 300}});
    // No cell of this table contains the model number, so the first pass finds nothing and the
    // search has to go on to the book.
    const Table t =
        prepared({{QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 1.0}});

    // "Sv-200" finds both SV-200 and sv-200: the book is searched without regard to case, unlike
    // the first pass.
    const SearchOutcome buy = search_with_keyword({{QStringLiteral("01_进项"), t}}, QStringLiteral("Sv-200"),
                                                  QStringLiteral("20250101"), QStringLiteral("20250203"),
                                                  QStringLiteral("进项"), book);
    ASSERT_EQ(buy.kind, SearchOutcome::Kind::SecondPass);
    // The 09:30 line lies after the end day's 00:00; 2024 lies before the start.
    EXPECT_EQ(column_texts(buy.table, QStringLiteral("数量")), (QStringList {"2", "1", "3"}));
    EXPECT_EQ(column_texts(buy.table, QStringLiteral("货物或应税劳务名称")),
              (QStringList {"伺服电机", "伺服电机", "合计："}));
    // The viewer prints the time even at midnight, so a date cell always shows seconds.
    EXPECT_EQ(viewer_text(buy.table.at(1, buy.table.column(QStringLiteral("开票日期")))),
              QStringLiteral("2025-02-03 00:00:00"));

    const SearchOutcome both = search_with_keyword({{QStringLiteral("01_进项"), t}}, QStringLiteral("SV-200"),
                                                   QStringLiteral("20250101"), QStringLiteral("20250203"),
                                                   QStringLiteral("全部"), book);
    ASSERT_EQ(both.kind, SearchOutcome::Kind::SecondPass);
    // 全部 searches both lists, and each closes with its own total; there is no grand total. 控制柜 is
    // found because SV-200 is a part of its model SV-200-K.
    EXPECT_EQ(column_texts(both.table, QStringLiteral("货物或应税劳务名称")),
              (QStringList {"伺服电机", "伺服电机", "合计：", "控制柜", "合计："}));
    // The purchases total 1000 + 500 = 1500; the one sales line totals 300.
    EXPECT_EQ(column_texts(both.table, QStringLiteral("金额")),
              (QStringList {"1000", "500", "1500", "300", "300"}));

    const SearchOutcome none = search_with_keyword({{QStringLiteral("01_进项"), t}},
                                                   QStringLiteral("无此型号"), QStringLiteral("20250101"),
                                                   QStringLiteral("20250203"), QStringLiteral("全部"), book);
    // The book opened but held no match, which is a different outcome from a book that could not
    // be read, tested next.
    EXPECT_EQ(none.kind, SearchOutcome::Kind::NotFound);
    EXPECT_EQ(none.message.text, QStringLiteral("关键字(无此型号)未找到任何匹配！"));

    // "SV" is not in the invoice table either, so the search reaches the book and meets the
    // missing file. The outcome is a kind of its own with a message.
    const SearchOutcome noBook = search_with_keyword({{QStringLiteral("01_进项"), t}}, QStringLiteral("SV"),
                                                     QStringLiteral("20250101"), QStringLiteral("20250203"),
                                                     QStringLiteral("进项"), dir.filePath("missing.xlsx"));
    EXPECT_EQ(noBook.kind, SearchOutcome::Kind::BookFailed);
    EXPECT_EQ(noBook.message.title, QStringLiteral("Warning"));
    EXPECT_EQ(noBook.message.text, QStringLiteral("文件打开时发生错误，文件不存在或已损坏！"));
}

TEST(Viewer, CellTexts)
{
    // Numbers show at most two decimals, without trailing zeros. A whole value has no point, as in
    // 1200, but 99.999 is not whole and keeps one decimal after rounding to 100.0. An empty cell
    // shows a single space, not an empty string.
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value::number(landuo::Decimal::fromDouble(1200.0)), "1200"},
        {Value::number(landuo::Decimal::fromDouble(99.999)), "100.0"},
        {Value(), " "},
        {Value::number(landuo::Decimal::fromDouble(2.675)),
         "2.68"},  // the decimal 2.675, half away from zero
        {Value::number(landuo::Decimal::fromDouble(1234.567)), "1234.57"},
        {Value::number(landuo::Decimal::fromDouble(0.5)), "0.5"},
        {Value::integer(42), "42"},
        {Value::number(landuo::Decimal::fromDouble(-3.0)), "-3"},
        {Value::text(QStringLiteral("合计：")), "合计："},
        {Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "2024-03-05 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewer_text(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(QueryParameters, DatesAndObjects)
{
    // Equal dates are rejected as well: the start must lie strictly before the end.
    const QueryParameters same = make_query_parameters(QDate(2025, 1, 3), QDate(2025, 1, 3),
                                                       QStringLiteral("全部"), CONDITION_GENERAL);
    // The ASSERT guards the next line, which dereferences the optional.
    ASSERT_TRUE(check_query_dates(same).has_value());
    EXPECT_EQ(check_query_dates(same)->text,
              QStringLiteral("日期错误！开始日期必须早于结束日期，请重新选择"));
    const QueryParameters fine = make_query_parameters(QDate(2025, 1, 20), QDate(2025, 2, 3),
                                                       QStringLiteral("费用"), EXPENSE_CONDITION_CITY);
    EXPECT_FALSE(check_query_dates(fine).has_value());
    // Dates are kept as yyyyMMdd text, the form preprocess_data takes for its period.
    EXPECT_EQ(fine.start, QStringLiteral("20250120"));
    EXPECT_EQ(fine.sheets, QStringList {"03_费用"});
    EXPECT_EQ(sheets_of_object(QStringLiteral("全部")), (QStringList {"01_进项", "02_销项", "03_费用"}));
    // With all sheets chosen only two conditions are offered, against six for expenses alone, so
    // the choice of object has to come before the choice of condition.
    EXPECT_EQ(conditions_of_object(QStringLiteral("全部")), (QStringList {"一般分类统计", "按照关键字查找"}));
    EXPECT_EQ(conditions_of_object(QStringLiteral("费用")).size(), 6);
}

}  // namespace
}  // namespace landuo::query

namespace landuo::query {
namespace {

TEST(FinancialBookPath, DefaultBesideTheWorkingFolder)
{
    // The book lies in the parent of the working folder, so working folders side by side share one
    // book.
    EXPECT_EQ(default_financial_book_path(QStringLiteral("D:/账务/2025-01")),
              QStringLiteral("D:/账务/Financial_Book_Detailed.xlsx"));
    // The trailing slash must not count as a level of its own; otherwise the parent would be the
    // working folder itself.
    EXPECT_EQ(default_financial_book_path(QStringLiteral("/home/会计/2025-01/")),
              QStringLiteral("/home/会计/Financial_Book_Detailed.xlsx"));
    // Here the parent is the drive root, which already ends in a slash, and no second one may be
    // added.
    EXPECT_EQ(default_financial_book_path(QStringLiteral("D:/2025-01")),
              QStringLiteral("D:/Financial_Book_Detailed.xlsx"));
    // A root has no parent, so the book is expected in the root itself.
    EXPECT_EQ(default_financial_book_path(QStringLiteral("D:/")),
              QStringLiteral("D:/Financial_Book_Detailed.xlsx"));
    // An empty path falls back to the current folder itself, not to its parent.
    EXPECT_EQ(default_financial_book_path(QString()),
              QDir::current().absoluteFilePath("Financial_Book_Detailed.xlsx"));
}

}  // namespace
}  // namespace landuo::query
