/*
 * Checks how amounts are read from text, rounded and written back, feeding literal texts to the
 * helpers and comparing the results mostly as text, so that the number of decimals counts too. A
 * parameterised table holds two readings of each text, a strict one that may fail and a lenient
 * one that falls back to zero. The plain tests then cover rounding, the three output forms, and
 * the step between a stored double and an exact decimal.
 */
#include "records/amount.h"

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lr = landuo::records;
using landuo::Decimal;

namespace {

// The parse result is dereferenced unchecked, so pass only literals that parse.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

struct ReadCase {
    const char* text;
    const char* strict;  // nullptr: no amount
    const char* typed;   // the query's reading
};

class AmountReadTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(AmountReadTest, StrictAndTypedReadings)
{
    const ReadCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const auto strict = lr::readAmount(text);
    if (c.strict) {
        ASSERT_TRUE(strict.has_value()) << c.text;
        EXPECT_EQ(strict->toString(), QString::fromUtf8(c.strict));
        // The or-zero reading must follow the strict one, not the typed one: "¥1,234.50" gives
        // zero here although its typed reading is 1234.50.
        EXPECT_EQ(lr::readAmountOrZero(text), *strict);
    } else {
        EXPECT_FALSE(strict.has_value()) << c.text;
        EXPECT_TRUE(lr::readAmountOrZero(text).isZero());
    }
    EXPECT_EQ(lr::readTypedAmount(text).toString(), QString::fromUtf8(c.typed)) << c.text;
}

// The typed reading drops commas and a currency sign, but it does not guess: an exponent,
// full-width digits or a second point all give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, AmountReadTest,
    ::testing::Values(ReadCase {"106.19", "106.19", "106.19"}, ReadCase {" 100.00 ", "100.00", "100.00"},
                      ReadCase {"-3.5", "-3.5", "-3.5"}, ReadCase {".5", "0.5", "0.5"},
                      ReadCase {"1,000.00", nullptr, "1000.00"}, ReadCase {"¥1,234.50", nullptr, "1234.50"},
                      ReadCase {"￥88", nullptr, "88"}, ReadCase {"1e3", nullptr, "0"},
                      ReadCase {"无", nullptr, "0"}, ReadCase {"", nullptr, "0"},
                      ReadCase {"１００", nullptr, "0"}, ReadCase {"1.2.3", nullptr, "0"}));

TEST(AmountTest, RoundingIsHalfAwayFromZeroOnTheExactValue)
{
    // 2.675 has no exact double, and the nearest one lies just below it, so rounding in binary
    // would give 2.67. 1.004999 must be rounded in one step; going through 1.005 would wrongly
    // reach 1.01.
    const std::pair<const char*, const char*> cases[] = {
        {"2.675", "2.68"}, {"2.665", "2.67"},    {"0.125", "0.13"}, {"-0.125", "-0.13"},
        {"0.065", "0.07"}, {"1.004999", "1.00"}, {"100", "100.00"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(lr::roundedMoney(dec(in)).toString(), QString::fromUtf8(out)) << in;
    // Sums stay exact: 0.1 + 0.2 is 0.3, not 0.30000000000000004.
    EXPECT_EQ(lr::amountTextWithPoint(dec("0.1") + dec("0.2")), QStringLiteral("0.3"));
}

TEST(AmountTest, TextsAsTheBooksWriteThem)
{
    // This form keeps at least one decimal, while the shortest form below drops the point as well.
    EXPECT_EQ(lr::amountTextWithPoint(dec("106.00")), QStringLiteral("106.0"));
    EXPECT_EQ(lr::amountTextWithPoint(dec("1234.50")), QStringLiteral("1234.5"));
    EXPECT_EQ(lr::amountTextWithPoint(dec("-0.05")), QStringLiteral("-0.05"));
    EXPECT_EQ(lr::amountTextShortest(dec("106.00")), QStringLiteral("106"));
    EXPECT_EQ(lr::amountTextShortest(dec("0.50")), QStringLiteral("0.5"));
    // Six significant digits: 999999.5 carries into a seventh digit and so turns into 1e+06.
    // 0.0001 is still written plainly, a smaller value with an exponent.
    const std::pair<const char*, const char*> general[] = {{"0", "0"},
                                                           {"1234.5", "1234.5"},
                                                           {"123456.78", "123457"},
                                                           {"1234567", "1.23457e+06"},
                                                           {"999999.5", "1e+06"},
                                                           {"0.0001", "0.0001"},
                                                           {"0.00001234", "1.234e-05"},
                                                           {"-52.125", "-52.125"},
                                                           {"100.00", "100"},
                                                           {"0.1234565", "0.123457"}};
    for (const auto& [in, out] : general)
        EXPECT_EQ(lr::amountTextGeneral(dec(in)), QString::fromUtf8(out)) << in;
}

TEST(AmountTest, StoredNumbersAndCurrencySigns)
{
    EXPECT_EQ(lr::amountOfStoredNumber(0.1).toString(), QStringLiteral("0.1"));
    // The binary error of the double sum is kept, not hidden: the text has as many digits as the
    // double needs.
    EXPECT_EQ(lr::amountOfStoredNumber(0.1 + 0.2).toString(), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(lr::amountOfStoredNumber(100.0).toString(), QStringLiteral("100"));
    EXPECT_EQ(lr::storedNumberOf(dec("1234.56")), 1234.56);
    // One kind of sign is removed: "¥" when there is one, else "￥".
    EXPECT_EQ(lr::withoutCurrencySign(QStringLiteral("¥12￥")), QStringLiteral("12￥"));
    EXPECT_EQ(lr::withoutCurrencySign(QStringLiteral("￥12")), QStringLiteral("12"));
}

}  // namespace
