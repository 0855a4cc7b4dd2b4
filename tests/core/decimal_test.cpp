/*
 * Checks exact decimal numbers: parsing, comparison, arithmetic, division, rounding, and
 * conversion from and to double. Text goes in through dec and mostly comes out through str,
 * because equality of two decimals ignores the scale, while the printed text shows trailing zeros
 * as well. The last two tests chain these steps as invoice amounts do: a double becomes a decimal
 * by its shortest text, is calculated with, and is rounded to cents.
 */
#include "core/decimal.h"
#include "core/floatfmt.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using landuo::Decimal;
using Rounding = landuo::Decimal::Rounding;

namespace {

// Bad text records a failure and yields zero instead of stopping the test, so a typing error in a
// table shows up with the text that caused it.
Decimal dec(const char* text)
{
    const auto d = Decimal::parse(QString::fromUtf8(text));
    if (!d)
        ADD_FAILURE() << "does not parse: " << text;
    return d.value_or(Decimal());
}

std::string str(const Decimal& d) { return d.toString().toStdString(); }

}  // namespace

TEST(Decimal, ParsesPlainDecimalText)
{
    // The scale is the number of digits written after the point. Leading zeros go and trailing
    // ones stay, so "007.10" becomes 7.10 with scale 2; "5." has scale 0, and a negative zero
    // loses its sign.
    const struct {
        const char* in;
        const char* out;
        int scale;
    } cases[] = {
        {"0", "0", 0},
        {"113.00", "113.00", 2},
        {"  -0.05 ", "-0.05", 2},
        {"+7", "7", 0},
        {".5", "0.5", 1},
        {"5.", "5", 0},
        {"007.10", "7.10", 2},
        {"-0", "0", 0},
        {"\t12.5\n", "12.5", 1},
        {"\u3000100\u3000", "100", 0},  // ideographic blanks around the number
        {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789", 9},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(str(*d), c.out) << c.in;
        EXPECT_EQ(d->scale(), c.scale) << c.in;
    }
}

TEST(Decimal, RejectsEverythingButPlainDecimalText)
{
    // Exponents, group separators, currency and percent signs, full-width digits and a sign set
    // apart from its digits have no value here. floatfmt::parseNumber is wider: it takes "1e5" and
    // "1_000.5".
    for (const char* bad :
         {"",    "   ",   ".",     "-",   "+.",   "1e5", "1E5", "1,000", "¥5",   "￥5", "--1",
          "+-1", "1.2.3", "1 000", "12a", "0x10", "inf", "nan", "1_000", "１２", "5%",  "- 5"}) {
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad)).has_value()) << bad;
    }
}

TEST(Decimal, ComparesValuesNotScales)
{
    EXPECT_EQ(dec("1.0"), dec("1.00"));
    EXPECT_EQ(dec("0"), dec("-0.000"));
    EXPECT_LT(dec("-1.5"), dec("-1.49"));
    // As doubles these two would be the same number, so the comparison has to work on the decimal
    // digits.
    EXPECT_GT(dec("0.10"), dec("0.09999999999999999999999999999"));
    EXPECT_LE(dec("2"), dec("2.000"));
    EXPECT_NE(dec("2"), dec("2.001"));
    EXPECT_EQ(dec("5").sign(), 1);
    EXPECT_EQ(dec("-0.01").sign(), -1);
    EXPECT_TRUE(dec("0.00").isZero());
}

TEST(Decimal, ArithmeticIsExactBeyondTwentyEightDigits)
{
    // A sum or difference keeps the larger scale of its operands (100.00 + 13 gives 113.00), and a
    // product adds the scales: 1.10 × 1.1 has 2 + 1 places, hence 1.210.
    EXPECT_EQ(str(dec("0.1") + dec("0.2")), "0.3");
    EXPECT_EQ(str(dec("100.00") + dec("13")), "113.00");
    EXPECT_EQ(str(dec("1") - dec("0.001")), "0.999");
    EXPECT_EQ(str(dec("1.10") * dec("1.1")), "1.210");
    EXPECT_EQ(str(-dec("3.50")), "-3.50");
    EXPECT_EQ(str(dec("12345678901234567890.12345678") * dec("98765432109876543210.87654321")),
              "1219326311370217952260478584348574912223.6092059022374638");
    // The carry runs through all the nines into a new leading digit, and the two places remain.
    EXPECT_EQ(str(dec("99999999999999999999999999999.99") + dec("0.01")),
              "100000000000000000000000000000.00");
    EXPECT_EQ(str(dec("0.0000000000000000000000000000001") - dec("0.0000000000000000000000000000002")),
              "-0.0000000000000000000000000000001");
}

TEST(Decimal, DividesToTwentyEightSignificantDigitsHalfEven)
{
    // The 28 digits are counted from the first nonzero one: 106 / 1.09 has 2 before the point and
    // 26 after. A quotient that ends earlier is printed without padding, so 113.00 / 1.13 is 100,
    // not 100.00, while a zero dividend keeps its scale.
    const struct {
        const char* a;
        const char* b;
        const char* q;
    } cases[] = {
        {"1", "3", "0.3333333333333333333333333333"},
        {"2", "3", "0.6666666666666666666666666667"},
        {"-2", "3", "-0.6666666666666666666666666667"},
        {"100", "113", "0.8849557522123893805309734513"},
        {"106", "1.09", "97.24770642201834862385321101"},
        {"2", "0.0003", "6666.666666666666666666666667"},
        {"113.00", "1.13", "100"},
        {"1", "8", "0.125"},
        {"1.00", "4", "0.25"},
        {"10", "4", "2.5"},
        {"0.0", "7", "0.0"},
        {"-6", "-2", "3"},
    };
    for (const auto& c : cases) {
        const auto q = dec(c.a).divide(dec(c.b));
        ASSERT_TRUE(q.has_value()) << c.a << "/" << c.b;
        EXPECT_EQ(str(*q), c.q) << c.a << "/" << c.b;
    }
    // A quotient longer than the precision is rounded, carrying into a new digit.
    EXPECT_EQ(str(*dec("9999999999999999999999999999.5").divide(dec("1"))), "10000000000000000000000000000");
    // The quotient has 40 digits before the point. The first 28 are kept and the remaining 12 are
    // printed as zeros, since the text form has no exponent.
    EXPECT_EQ(str(*dec("10000000000000000000000000000000000000000").divide(dec("3"))),
              "3333333333333333333333333333000000000000");
    // Fewer digits on request.
    EXPECT_EQ(str(*dec("1").divide(dec("3"), 5)), "0.33333");
    EXPECT_EQ(str(*dec("2").divide(dec("3"), 1)), "0.7");
    // 100 / 113 × 113 is not exactly 100 at 28 digits, but rounds back to it.
    const Decimal back = *dec("100").divide(dec("113")) * dec("113");
    EXPECT_NE(back, dec("100"));
    EXPECT_EQ(str(back.rounded(2)), "100.00");
}

TEST(Decimal, DivisionByZeroHasNoResult)
{
    // The result is an empty optional, also for zero by zero and for a zero with places, so a
    // caller has to rule out a zero divisor or check before dereferencing.
    EXPECT_FALSE(dec("1").divide(dec("0")).has_value());
    EXPECT_FALSE(dec("0").divide(dec("0.00")).has_value());
}

TEST(Decimal, RoundsHalfAwayFromZeroOrHalfEven)
{
    // The two modes part only at an exact tie whose kept digit is even: 0.125 gives 0.13 or 0.12,
    // but 0.375 gives 0.38 both ways because 7 is odd. Negative places round to the left of the
    // point: 1250 at -2 lies midway between 1200 and 1300.
    const struct {
        const char* in;
        int places;
        const char* away;
        const char* even;
    } cases[] = {
        {"2.5", 0, "3", "2"},
        {"-2.5", 0, "-3", "-2"},
        {"3.5", 0, "4", "4"},
        {"0.125", 2, "0.13", "0.12"},
        {"-0.125", 2, "-0.13", "-0.12"},
        {"0.375", 2, "0.38", "0.38"},
        {"0.005", 2, "0.01", "0.00"},
        {"0.0049999", 2, "0.00", "0.00"},
        {"2.675", 2, "2.68", "2.68"},  // exact decimal: a true tie
        {"1.2", 2, "1.20", "1.20"},    // padding keeps the places
        {"100", 2, "100.00", "100.00"},
        {"1250", -2, "1300", "1200"},
        {"1349.99", -2, "1300", "1300"},
        {"97.24770642201834862385321101", 2, "97.25", "97.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(dec(c.in).rounded(c.places, Rounding::HalfAwayFromZero)), c.away) << c.in;
        EXPECT_EQ(str(dec(c.in).rounded(c.places, Rounding::HalfEven)), c.even) << c.in;
    }
    EXPECT_EQ(str(dec("0.005").rounded(2)), "0.01");  // half away from zero is the default
}

TEST(Decimal, PrintsPlainTextKeepingTheScale)
{
    EXPECT_EQ(str(Decimal()), "0");
    EXPECT_EQ(str(dec("0.00")), "0.00");
    EXPECT_EQ(str(dec("-0.05")), "-0.05");
    EXPECT_EQ(str(dec("100.00").normalized()), "100");
    EXPECT_EQ(str(dec("100.50").normalized()), "100.5");
    EXPECT_EQ(str(dec("0.000").normalized()), "0");
    // The smallest 64-bit integer is written as a subtraction because its digits without the sign
    // do not fit a long long. For the same reason it cannot be negated in that type.
    EXPECT_EQ(str(Decimal::fromInt(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(str(Decimal::fromInt(50)), "50");
}

TEST(Decimal, FromDoubleTakesTheShortestText)
{
    // The shortest text that reads back as the same double is taken, so 13 / 100.0 becomes exactly
    // 0.13. Values whose shortest text has an exponent are written out: 1e-7 becomes 0.0000001.
    const struct {
        double v;
        const char* out;
    } cases[] = {
        {0.1, "0.1"},
        {13 / 100.0, "0.13"},
        {9 / 100.0, "0.09"},
        {100.0, "100"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e16, "10000000000000000"},
        {1e-7, "0.0000001"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(Decimal::fromDouble(c.v)), c.out) << c.v;
    // NaN and infinity have no decimal digits and come back as zero, without a sign of failure;
    // whoever must tell them from a real zero has to test the double first.
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).isZero());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isZero());
}

TEST(Decimal, ExactFromDoubleShowsTheBinaryValue)
{
    EXPECT_EQ(str(Decimal::exactFromDouble(0.1)),
              "0.1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(str(Decimal::exactFromDouble(2.675)), "2.67499999999999982236431605997495353221893310546875");
    EXPECT_EQ(str(Decimal::exactFromDouble(-0.125)), "-0.125");
    EXPECT_EQ(str(Decimal::exactFromDouble(1e20)), "100000000000000000000");
    // 5e-324 stands for 2 to the power of -1074, and each halving adds one decimal place, hence a
    // scale of 1074.
    EXPECT_EQ(Decimal::exactFromDouble(5e-324).scale(), 1074);
}

TEST(Decimal, ToDoubleIsTheNearestDouble)
{
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
    EXPECT_EQ(dec("-1234.50").toDouble(), -1234.5);
    EXPECT_EQ(dec("0.30000000000000004").toDouble(), 0.1 + 0.2);
    // Beyond the range of double the result is zero or a signed infinity: here 1e-401 lies far
    // below the smallest double, and 400 nines lie far above the largest.
    EXPECT_EQ(dec(("0." + std::string(400, '0') + "1").c_str()).toDouble(), 0.0);
    EXPECT_EQ(dec(std::string(400, '9').c_str()).toDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(dec(("-" + std::string(400, '9')).c_str()).toDouble(),
              -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Decimal::exactFromDouble(5e-324).toDouble(), 5e-324);
}

// The tax check: amount = total ÷ (1 + rate), rounded to cents half away from
// zero; tax = total − amount. The rate goes through binary floating point
// first (13 / 100.0), taken back as its shortest text.
TEST(Decimal, TaxCheckFromTheTotal)
{
    // For 106 at 9 percent, 106 / 1.09 = 97.2477…, rounded to 97.25, and the tax is 106 − 97.25 =
    // 8.75. Taking the tax as the difference makes both parts add up to the total again, whichever
    // way the amount was rounded.
    const struct {
        const char* total;
        double rate;
        const char* amount;
        const char* tax;
    } cases[] = {
        {"113.00", 13, "100.00", "13.00"}, {"106", 9, "97.25", "8.75"},
        {"120", 6, "113.21", "6.79"},      {"999.99", 13, "884.95", "115.04"},
        {"1.01", 1, "1.00", "0.01"},       {"-113.00", 13, "-100.00", "-13.00"},  // a red (negative) invoice
    };
    for (const auto& c : cases) {
        const Decimal total = dec(c.total);
        // 13 / 100 gives the double nearest to 0.13, and its shortest text brings back exactly
        // 0.13. exactFromDouble would carry the binary tail into the divisor.
        const Decimal rate = Decimal::fromDouble(c.rate / 100);
        // The optional is dereferenced unchecked: with the positive rates in the table the divisor
        // is above 1 and never zero.
        const Decimal amount = total.divide(Decimal::fromInt(1) + rate)->rounded(2);
        const Decimal tax = (total - amount).rounded(2);
        EXPECT_EQ(str(amount), c.amount) << c.total;
        EXPECT_EQ(str(tax), c.tax) << c.total;
    }
    // The other direction, from amount to tax: the product has four places, 13.0000, and rounding
    // brings it to cents.
    EXPECT_EQ(str((dec("100.00") * Decimal::fromDouble(0.13)).rounded(2)), "13.00");
}

// Reimbursement amounts: a binary sum, its shortest text as a decimal, cents half away from zero.
TEST(Decimal, BinarySumShownWithTwoDecimals)
{
    EXPECT_EQ(str(Decimal::fromDouble(1234.5).rounded(2)), "1234.50");
    EXPECT_EQ(str(Decimal::fromDouble(0.1 + 0.2).rounded(2)), "0.30");
    EXPECT_EQ(str(Decimal::fromDouble(2.675).rounded(2)), "2.68");  // the shortest text is a true tie
    EXPECT_EQ(landuo::floatfmt::roundHalfEven(2.675, 2), 2.67);     // the binary value is below it
}
