/*
 * Checks how doubles are turned into text, read back and rounded. Fixed tables hold the edge
 * cases, and loops over randomDoubles compare further values with what snprintf and strtod give.
 * Those loops need a C library that prints the exact binary value with ties to even, as glibc
 * does. Two rounding functions are covered, one judging the stored binary value and one scaling
 * first, and they can differ for the same input.
 */
#include "core/floatfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace ff = landuo::floatfmt;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Random doubles of every magnitude, from random bit patterns (finite only).
std::vector<double> randomDoubles(int n)
{
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 gen(20240319);
    std::vector<double> out;
    while (static_cast<int>(out.size()) < n) {
        // Random bits spread the values over all exponents and both signs. Patterns that mean
        // infinity or NaN are dropped, and the loop goes on until n finite values are collected.
        const uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            out.push_back(v);
    }
    // Amount-like values: cents and thirds.
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<double>(gen() % 100000000) / (i % 2 ? 100.0 : 3.0));
    // The vector holds 2n values, n from bit patterns and n amounts, so randomDoubles(2000) makes
    // the caller loop 4000 times.
    return out;
}

}  // namespace

// Python's repr/str of a float: shortest round-trip digits, plain notation for
// 1e-4 <= |v| < 1e16, else exponent with sign and two digits at least.
TEST(FloatFmt, ShortestMatchesPythonFloatText)
{
    // The two columns differ only for whole numbers in plain notation, zero included, where
    // withPoint ends in ".0". 9007199254740993 is 2^53 + 1, which no double holds, so the
    // neighbour ending in 992 is printed. Unlike Decimal, negative zero keeps its sign.
    const struct {
        double v;
        const char* plain;
        const char* withPoint;
    } cases[] = {
        {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
        {1234.5, "1234.5", "1234.5"},
        {100.0, "100", "100.0"},
        {-100.0, "-100", "-100.0"},
        {0.3, "0.3", "0.3"},
        {0.0, "0", "0.0"},
        {-0.0, "-0", "-0.0"},
        {1e15, "1000000000000000", "1000000000000000.0"},
        {9007199254740993.0, "9007199254740992", "9007199254740992.0"},
        {1e16, "1e+16", "1e+16"},
        {1e22, "1e+22", "1e+22"},
        {1.2345678901234567e19, "1.2345678901234567e+19", "1.2345678901234567e+19"},
        {1e-4, "0.0001", "0.0001"},
        {0.0001234, "0.0001234", "0.0001234"},
        {1e-5, "1e-05", "1e-05"},
        {-1.5e-7, "-1.5e-07", "-1.5e-07"},
        {5e-324, "5e-324", "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308", "1.7976931348623157e+308"},
        {1.0 / 3, "0.3333333333333333", "0.3333333333333333"},
        {2.675, "2.675", "2.675"},
        {kInf, "inf", "inf"},
        {-kInf, "-inf", "-inf"},
        {kNaN, "nan", "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ff::shortest(c.v).toStdString(), c.plain) << c.plain;
        EXPECT_EQ(ff::shortestWithPoint(c.v).toStdString(), c.withPoint) << c.withPoint;
    }
}

TEST(FloatFmt, ShortestReadsBackAndNoShorterTextDoes)
{
    for (double v : randomDoubles(2000)) {
        const QString text = ff::shortest(v);
        const auto back = ff::parseNumber(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(*back, v) << text.toStdString();
        // One significant digit fewer never reads back as v.
        char buf[64];
        // Significant digits: those of the mantissa without leading and trailing zeros.
        QString mantissa = text.section(QLatin1Char('e'), 0, 0);
        // Only the digits that carry precision are to be counted: 0.0012 becomes 00012 and then
        // 12, two digits, and 1200 also becomes 12.
        mantissa.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        while (mantissa.startsWith(QLatin1Char('0')))
            mantissa.remove(0, 1);
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        const int digits = mantissa.size();
        // A single digit cannot be shortened, and for zero the stripping above leaves nothing.
        if (digits > 1 && v != 0) {
            // The precision of %e counts the digits after the first one, so digits - 2 prints one
            // significant digit fewer than the shortest text has.
            std::snprintf(buf, sizeof buf, "%.*e", digits - 2, v);
            EXPECT_NE(std::strtod(buf, nullptr), v) << text.toStdString();
        }
    }
}

// round(x, n) of Python: the exact binary value decides, exact ties go to even.
TEST(FloatFmt, RoundHalfEvenOnTheBinaryValue)
{
    // What looks like a tie often is none: 1.005 and 0.015 are stored slightly below and round
    // down. 0.125 and 1250 are exact, so they go to the even neighbour, 0.12 and 1200. With more
    // places than the value has, as in 123.456 at 400, it comes back unchanged.
    const struct {
        double v;
        int places;
        double out;
    } cases[] = {
        {2.675, 2, 2.67},  // stored just below 2.675
        {0.5, 0, 0.0},           {1.5, 0, 2.0},           {2.5, 0, 2.0},        {-2.5, 0, -2.0},
        {0.125, 2, 0.12},  // an exact tie
        {-0.125, 2, -0.12},      {0.375, 2, 0.38},        {1.005, 2, 1.0},      {0.015, 2, 0.01},
        {0.1 + 0.2, 2, 0.3},     {1234.5678, 2, 1234.57}, {1234.5, -1, 1230.0}, {1235.0, -1, 1240.0},
        {1250.0, -2, 1200.0},    {2.5, -1, 0.0},          {1e300, -299, 1e300}, {5e-324, 2, 0.0},
        {123.456, 400, 123.456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ff::roundHalfEven(c.v, c.places), c.out) << c.v << " " << c.places;
    // The sign bit is tested because -0.0 == 0.0 would pass for either zero.
    EXPECT_TRUE(std::signbit(ff::roundHalfEven(-0.001, 2)));  // Python gives -0.0
    EXPECT_TRUE(std::isnan(ff::roundHalfEven(kNaN, 2)));
    EXPECT_EQ(ff::roundHalfEven(kInf, 2), kInf);
}

// glibc's printf rounds the exact binary value with ties to even: the same rule.
TEST(FloatFmt, RoundHalfEvenAgreesWithGlibcPrintf)
{
    for (double v : randomDoubles(1000)) {
        // Nothing would be rounded outside this range in an interesting way: doubles above 1e30
        // are whole numbers, and those below 1e-30 become zero at seven places or fewer.
        if (std::fabs(v) > 1e30 || std::fabs(v) < 1e-30)
            continue;
        for (int places : {0, 1, 2, 3, 7}) {
            char buf[400];
            std::snprintf(buf, sizeof buf, "%.*f", places, v);
            EXPECT_EQ(ff::roundHalfEven(v, places), std::strtod(buf, nullptr)) << buf;
        }
    }
}

// Rounding by scaling (× 10^n, nearest with ties to even, ÷ 10^n): where the
// product rounds, the result differs from the exact rule.
TEST(FloatFmt, RoundScaledHalfEven)
{
    // Traced for 2.675: the product is 267.5, a tie that goes to the even 268, hence 2.68, while
    // the stored value lies below the tie and gives 2.67. The functions are therefore not
    // interchangeable.
    const struct {
        double v;
        int places;
        double scaled;
        double exact;
    } cases[] = {
        {1234.567, 2, 1234.57, 1234.57}, {0.5, 2, 0.5, 0.5},
        {2.675, 2, 2.68, 2.67},                                   // 2.675 × 100 comes out as exactly 267.5
        {0.125, 2, 0.12, 0.12},          {0.015, 2, 0.02, 0.01},  // 0.015 × 100 comes out as exactly 1.5
        {0.005, 2, 0.0, 0.01},  // 0.005 is stored just above, but × 100 gives exactly 0.5
        {1250.0, -2, 1200.0, 1200.0},    {123456.7894, 3, 123456.789, 123456.789},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ff::roundScaledHalfEven(c.v, c.places), c.scaled) << c.v;
        EXPECT_EQ(ff::roundHalfEven(c.v, c.places), c.exact) << c.v;
    }
}

TEST(FloatFmt, GeneralLikePrintfG)
{
    // The precision counts significant digits, and 0 works as 1. The notation is chosen after
    // rounding: 999999.5 at six digits becomes 1000000, which needs seven, so it is printed as
    // 1e+06. Trailing zeros are dropped.
    const struct {
        double v;
        int precision;
        const char* out;
    } cases[] = {
        {1234.5, 6, "1234.5"},
        {123456.78, 6, "123457"},
        {1234567.0, 6, "1.23457e+06"},
        {0.0001, 6, "0.0001"},
        {1e-5, 6, "1e-05"},
        {100.0, 6, "100"},
        {0.0, 6, "0"},
        {-0.0, 6, "-0"},
        {0.125, 2, "0.12"},
        {2.5, 1, "2"},
        {9.9999995, 6, "10"},
        {999999.5, 6, "1e+06"},
        {123456.0, 6, "123456"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {1.5, 0, "2"},
        {3.14159, 3, "3.14"},
        {1e100, 6, "1e+100"},
        {-2.5e-10, 3, "-2.5e-10"},
        {kInf, 6, "inf"},
        {kNaN, 6, "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ff::general(c.v, c.precision).toStdString(), c.out) << c.out;
}

TEST(FloatFmt, GeneralAgreesWithGlibcPrintf)
{
    for (double v : randomDoubles(1000)) {
        for (int precision : {1, 3, 6, 12, 17}) {
            char buf[64];
            // No range filter is needed here: at 17 digits plus sign, point and exponent, the text
            // stays well within the buffer for any double.
            std::snprintf(buf, sizeof buf, "%.*g", precision, v);
            EXPECT_EQ(ff::general(v, precision).toStdString(), buf);
        }
    }
}

TEST(FloatFmt, ParseNumberLikePythonFloat)
{
    // Numbers too large for a double become infinity and too small ones zero; neither is a
    // failure. Blanks around the number and single underscores between digits are accepted.
    const struct {
        const char* in;
        double out;
    } good[] = {
        {"12", 12},         {" 1.5 ", 1.5},    {".5", 0.5},
        {"5.", 5},          {"-0.25", -0.25},  {"+3", 3},
        {"1e5", 1e5},       {"1E-3", 1e-3},    {"1_000.5", 1000.5},
        {"1e400", kInf},    {"-1e400", -kInf}, {"1e-400", 0.0},
        {"Infinity", kInf}, {"-inf", -kInf},   {"0.30000000000000004", 0.1 + 0.2},
    };
    for (const auto& c : good) {
        const auto v = ff::parseNumber(QString::fromUtf8(c.in));
        ASSERT_TRUE(v.has_value()) << c.in;
        EXPECT_EQ(*v, c.out) << c.in;
    }
    // If parsing failed, value_or(0) would give 0, which is not NaN, so the check covers both
    // steps.
    EXPECT_TRUE(std::isnan(ff::parseNumber(QStringLiteral("NaN")).value_or(0)));
    for (const char* bad : {"", " ", ".", "e5", "1e", "1e+", "1,000", "¥5", "1.2.3", "--1", "1__0", "_1",
                            "1_", "１２", "0x10", "5%", "1 0"}) {
        EXPECT_FALSE(ff::parseNumber(QString::fromUtf8(bad)).has_value()) << bad;
    }
}
