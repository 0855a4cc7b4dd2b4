/*
 * Checks the rules for summary sheets: summing the three money columns, building the total row,
 * and choosing which of the input, output and expense sheets take an invoice row. Each case is
 * turned into real rows of cells and passed to the function under test. Sums come back as text and
 * are then fed to the total row as text, which stores them as number cells. The last test covers
 * the exchange of seller and buyer for output rows.
 */
#include "workbook/summary_format.h"

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

#include <variant>

namespace lw = landuo::workbook;
using landuo::xlsx::Cell;

namespace {

using Amount = std::variant<std::monostate, double, const char*>;

// Maps the three kinds of amount to a number cell, a text cell or an empty cell, because summing
// treats each of them differently.
Cell cellOf(const Amount& a)
{
    if (std::holds_alternative<double>(a))
        return Cell::fromNumber(std::get<double>(a));
    if (std::holds_alternative<const char*>(a))
        return Cell::fromText(QString::fromUtf8(std::get<const char*>(a)));
    return Cell();
}

lw::Table tableOf(const std::vector<Amount>& amounts)
{
    lw::Table t;
    for (const Amount& a : amounts) {
        // Each row gets the full column count, since columns are addressed by index. The same
        // amount goes into all three money columns, so one expected text can check three sums.
        lw::Row row(lw::kColumnCount);
        row[lw::ColAmount] = cellOf(a);
        row[lw::ColTax] = cellOf(a);
        row[lw::ColTotal] = cellOf(a);
        t.push_back(row);
    }
    return t;
}

struct TotalCase {
    std::vector<Amount> amounts;
    const char* sum;  // nullptr: cannot be summed
};

class TotalRowTest : public ::testing::TestWithParam<TotalCase> { };

TEST_P(TotalRowTest, SumsAsText)
{
    const TotalCase& c = GetParam();
    const auto sums = lw::sumsOf(tableOf(c.amounts));
    // A null sum means the whole result must be missing, not just one column of it. Returning here
    // also keeps the null pointer away from the comparisons below.
    if (!c.sum) {
        EXPECT_FALSE(sums);
        return;
    }
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->amount, QString::fromUtf8(c.sum));
    EXPECT_EQ(sums->tax, QString::fromUtf8(c.sum));
    EXPECT_EQ(sums->total, QString::fromUtf8(c.sum));
}

// Sums have at most two decimals and at least one: 0.1 + 0.2 gives 0.3, and 100 gives 100.0. An
// exact tie goes to the even digit, so 0.125 gives 0.12, while 2.675 is stored slightly below its
// decimal value and gives 2.67. Numeric text counts, spaces around it included, and an empty cell
// is skipped. Other text, even a single space, makes the sum fail. No rows give "0".
INSTANTIATE_TEST_SUITE_P(Sums, TotalRowTest,
                         ::testing::Values(TotalCase {{1000.0, 234.5}, "1234.5"},
                                           TotalCase {{0.1, 0.2}, "0.3"}, TotalCase {{100.0}, "100.0"},
                                           TotalCase {{}, "0"}, TotalCase {{"12.5", " 7.5 "}, "20.0"},
                                           TotalCase {{5.0, std::monostate {}, 6.0}, "11.0"},
                                           TotalCase {{2.675}, "2.67"}, TotalCase {{0.125}, "0.12"},
                                           TotalCase {{-5.5, 1.0}, "-4.5"}, TotalCase {{1e-3}, "0.0"},
                                           TotalCase {{10.0, "无"}, nullptr}, TotalCase {{" "}, nullptr}));

TEST(TotalRow, LayoutOfTheRow)
{
    const lw::Row row = lw::totalRow({"1.5", "0.2", "1.7"});
    ASSERT_EQ(row.size(), 16u);
    for (int col = 0; col < 16; ++col) {
        const bool sum = col == lw::ColAmount || col == lw::ColTax || col == lw::ColTotal;
        // Checked before the text, because a number stored as text would pass the text comparison.
        // The column is streamed so that a failure names it.
        ASSERT_EQ(row[col].isNumber(), sum) << col;  // the sums are number cells
        // Columns other than the label and the three sums hold a single space, not an empty cell.
        const QString expected = col == lw::ColContent  ? QStringLiteral("合计：")
                                 : col == lw::ColAmount ? QStringLiteral("1.5")
                                 : col == lw::ColTax    ? QStringLiteral("0.2")
                                 : col == lw::ColTotal  ? QStringLiteral("1.7")
                                                        : QStringLiteral(" ");
        EXPECT_EQ(row[col].toText(), expected) << col;
    }
    EXPECT_TRUE(lw::isTotalRow(row));
}

const lw::OwnCompany kOwn {QStringLiteral("岚朵科技有限公司"), QStringLiteral("91110108MA01ABCD5X")};
// The older 15-character form of the own tax number: the 18-character one without its first two
// characters and its last.
const char* const kId15 = "110108MA01ABCD5";
const char* const kOtherId = "91310000132211111A";

// One invoice row by kind and by the two parties, with the sheets that must take it. The three
// results are independent, so a row may go to several sheets or to none.
struct SplitCase {
    const char* kind;
    const char* seller;
    const char* sellerId;
    const char* buyer;
    const char* buyerId;
    bool input, output, expense;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitTest, SheetsTakingTheRow)
{
    const SplitCase& c = GetParam();
    lw::Row row(lw::kColumnCount);
    row[lw::ColKind] = Cell::fromText(QString::fromUtf8(c.kind));
    row[lw::ColSeller] = Cell::fromText(QString::fromUtf8(c.seller));
    row[lw::ColSellerId] = Cell::fromText(QString::fromUtf8(c.sellerId));
    row[lw::ColBuyer] = Cell::fromText(QString::fromUtf8(c.buyer));
    row[lw::ColBuyerId] = Cell::fromText(QString::fromUtf8(c.buyerId));
    // Only the kind and the names and tax numbers of the two parties are filled in, so the choice
    // can depend on nothing else in the row.
    const lw::SplitTargets t = lw::splitTargets(row, kOwn);
    EXPECT_EQ(t.input, c.input);
    EXPECT_EQ(t.output, c.output);
    EXPECT_EQ(t.expense, c.expense);
}

// These repeat the values of kOwn as plain strings for the case table. They must stay equal to it,
// or the rows meant to match the own company no longer do.
const char* const own = "岚朵科技有限公司";
const char* const other = "北京某某科技有限公司";
const char* const ownId = "91110108MA01ABCD5X";

// For the 专票 kinds, input takes the row when the buyer matches by either form of the tax number or
// by name. Other kinds go to expense, and there the tax number alone counts. Output looks at the
// seller's name, so a row with the own company on both sides lands in input and output. 电子普票 sold
// by the own company goes nowhere.
INSTANTIATE_TEST_SUITE_P(
    Rule, SplitTest,
    ::testing::Values(SplitCase {"数电专票", other, kOtherId, own, ownId, true, false, false},
                      SplitCase {"数电专票", other, kOtherId, own, kId15, true, false, false},
                      SplitCase {"数电专票", other, kOtherId, own, kOtherId, true, false, false},  // by name
                      SplitCase {"数电专票", other, kOtherId, "别家", kOtherId, false, false, false},
                      SplitCase {"数电专票", own, ownId, other, kOtherId, false, true, false},
                      SplitCase {"电子专票", own, kOtherId, own, ownId, true, true, false},
                      SplitCase {"数电普票", own, kOtherId, other, kOtherId, false, true, false},
                      SplitCase {"数电普票", other, kOtherId, own, ownId, false, false, true},
                      SplitCase {"数电普票", other, kOtherId, own, kOtherId, false, false,
                                 false},  // name not compared
                      SplitCase {"电子普票", own, ownId, other, kOtherId, false, false, false},
                      SplitCase {"电子普票", other, kOtherId, other, kId15, false, false, true},
                      SplitCase {"铁客专票", "中国铁路", "", own, ownId, true, false, false},
                      SplitCase {"航空专票", "航空公司", "", own, "", true, false, false},
                      SplitCase {"专利发票", "国家知识产权局", "", own, ownId, false, false, true},
                      SplitCase {"出租车票", other, "", own, ownId, false, false, true}));

TEST(Swap, OutputRowsExchangeSellerAndBuyer)
{
    // Only the names change places; the tax numbers stay in their columns. The output header swaps
    // its two titles as well, so each name still stands under the right heading.
    lw::Row row(lw::kColumnCount);
    row[lw::ColSeller] = Cell::fromText("S");
    row[lw::ColBuyer] = Cell::fromText("B");
    row[lw::ColSellerId] = Cell::fromText("SID");
    const lw::Row swapped = lw::withSellerAndBuyerSwapped(row);
    EXPECT_EQ(swapped[lw::ColSeller].text(), "B");
    EXPECT_EQ(swapped[lw::ColBuyer].text(), "S");
    EXPECT_EQ(swapped[lw::ColSellerId].text(), "SID");
    EXPECT_EQ(lw::headerOf(lw::Output)[lw::ColSeller], QStringLiteral("买方公司"));
    EXPECT_EQ(lw::headerOf(lw::Output)[lw::ColBuyer], QStringLiteral("卖方公司"));
}

}  // namespace
