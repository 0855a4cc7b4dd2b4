/*
 * Checks how a day is assigned to a fiscal month and how the next ten-digit serial follows from
 * the last one. Both parts are driven by tables of cases, each run through one parameterised test.
 * The serial cases depend on the current day, so a fixed clock replaces it for the length of each
 * case. The last test covers the zero-padding helpers on their own.
 */
#include "core/clock.h"
#include "workbook/serials.h"

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;

namespace {

// One day with the fiscal year and month it must give, and the text prefix built from them.
struct FiscalCase {
    QDate day;
    int year, month;
    const char* prefix;
};

class FiscalMonthTest : public ::testing::TestWithParam<FiscalCase> { };

TEST_P(FiscalMonthTest, DayDecidesTheMonth)
{
    const FiscalCase& c = GetParam();
    const lw::FiscalMonth fm = lw::fiscalMonth(c.day);
    EXPECT_EQ(fm.year, c.year);
    EXPECT_EQ(fm.month, c.month);
    EXPECT_EQ(lw::fiscalPrefix(fm), QString::fromUtf8(c.prefix));
}

// The 16th is the first day that counts for its own month; days 1 to 15 belong to the month
// before. In January that also moves the year back: 15 January 2025 gives 2024-12, and the 16th
// gives 2025-01.
INSTANTIATE_TEST_SUITE_P(Days, FiscalMonthTest,
                         ::testing::Values(FiscalCase {QDate(2025, 1, 15), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2025, 1, 16), 2025, 1, "2025-01_"},
                                           FiscalCase {QDate(2025, 1, 1), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2024, 5, 31), 2024, 5, "2024-05_"},
                                           FiscalCase {QDate(2024, 6, 6), 2024, 5, "2024-05_"},
                                           FiscalCase {QDate(2024, 3, 1), 2024, 2, "2024-02_"},
                                           FiscalCase {QDate(2024, 12, 16), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2024, 10, 15), 2024, 9, "2024-09_"}));

// The serial has four digits of year, two of month and four of counter. num is how many numbers
// past the next one to go, and last is the serial to continue from.
struct SerialCase {
    QDate today;
    int num;
    const char* last;
    const char* serial;  // nullptr: no serial
    lw::SerialError error;
};

class NextSerialTest : public ::testing::TestWithParam<SerialCase> { };

TEST_P(NextSerialTest, ContinuesOrRestarts)
{
    const SerialCase& c = GetParam();
    // The clock must exist before the call, because the fiscal month of today decides whether the
    // counter continues or restarts.
    landuo::test::FixedClock clock {c.today};
    const lw::SerialResult r = lw::get_year_and_month(c.num, QString::fromUtf8(c.last));
    EXPECT_EQ(r.error, c.error);
    // A failed case must give an empty serial along with its error.
    EXPECT_EQ(r.serial, c.serial ? QString::fromUtf8(c.serial) : QString());
}

const QDate may20(2024, 5, 20);  // fiscal May 2024

// In the same fiscal month the counter grows by num + 1: 0012 with num 2 gives 0015. Another
// month, or a text such as "0", restarts it, so num 4 gives 0005. Only the last four digits are
// kept: 9999 + 1 becomes 0000, with no carry into the month. Letters in the counter or month
// digits give an error instead of a restart.
INSTANTIATE_TEST_SUITE_P(
    Serials, NextSerialTest,
    ::testing::Values(SerialCase {may20, 0, "0", "2024050001", lw::SerialError::None},
                      SerialCase {may20, 4, "0", "2024050005", lw::SerialError::None},
                      SerialCase {QDate(2025, 1, 15), 0, "0", "2024120001", lw::SerialError::None},
                      SerialCase {QDate(2025, 1, 16), 0, "0", "2025010001", lw::SerialError::None},
                      SerialCase {may20, 0, "2024050012", "2024050013", lw::SerialError::None},
                      SerialCase {may20, 2, "2024050012", "2024050015", lw::SerialError::None},
                      SerialCase {may20, 0, "2024059999", "2024050000", lw::SerialError::None},
                      SerialCase {may20, 1, "2024059999", "2024050001", lw::SerialError::None},
                      SerialCase {may20, 0, "2024040012", "2024050001", lw::SerialError::None},
                      SerialCase {may20, 0, "2023050012", "2024050001", lw::SerialError::None},
                      SerialCase {may20, 0, "0000000000", "2024050001", lw::SerialError::None},
                      SerialCase {may20, 0, "参考序号", "2024050001", lw::SerialError::None},
                      // characters after the tenth are ignored
                      SerialCase {may20, 0, "2024050012xyz", "2024050013", lw::SerialError::None},
                      SerialCase {may20, 0, "20240500AB", nullptr, lw::SerialError::NonNumericCounter},
                      SerialCase {may20, 0, "2024XX0012", nullptr, lw::SerialError::UnreadableMonth}));

TEST(SerialDigits, CounterAndMonthTexts)
{
    // Short numbers are padded with zeros to four digits, and longer ones lose their leading
    // digits: 12345 becomes 2345.
    EXPECT_EQ(lw::last_digit_deco(7), "0007");
    EXPECT_EQ(lw::last_digit_deco(10000), "0000");
    EXPECT_EQ(lw::last_digit_deco(12345), "2345");
    EXPECT_EQ(lw::month_deco(5), "05");
    EXPECT_EQ(lw::month_deco(12), "12");
}

}  // namespace
