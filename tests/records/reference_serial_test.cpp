/*
 * Checks the ten-digit reference serial (four digits of year, two of month, four of counter) from
 * reading to numbering. The first tests parse the spellings found in cells and compare the serials
 * they give. The fiscal tests map a day to its accounting month, once directly and once through a
 * fixed clock. The last ones find the highest serial of a month in a sheet and derive the next
 * one, where "0" stands for a month without serials.
 */
#include "core/clock.h"
#include "records/reference_serial.h"

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lr = landuo::records;

namespace {

// Every form a serial cell holds, and the form it is written in.
TEST(ReferenceSerial, ReadsEveryFormAndWritesTenDigits)
{
    struct Case {
        const char* in;
        const char* out;  // nullptr: no serial
        int year, month, counter;
    };
    // Undashed digits are cut at fixed places, so 202401001 is 2024, 01 and counter 001. The
    // dashed form takes a month of one or two digits and pads both parts: 2024-5_12 becomes
    // 2024050012. The month must lie in 1 to 12, while a counter of 0000 is accepted.
    const Case cases[] = {
        {"2024050012", "2024050012", 2024, 5, 12},
        {" 2025010003 ", "2025010003", 2025, 1, 3},
        {"2024-05_0012", "2024050012", 2024, 5, 12},
        {"2024-5_12", "2024050012", 2024, 5, 12},
        {"2024-4_12", "2024040012", 2024, 4, 12},
        {"2024-12_1", "2024120001", 2024, 12, 1},
        // nine digits: the month and a three-digit counter
        {"202401001", "2024010001", 2024, 1, 1},
        // digits after the tenth are ignored, a wide counter keeps its last four
        {"20240100012", "2024010001", 2024, 1, 1},
        {"2024-12_12345", "2024122345", 2024, 12, 2345},
        {"2024050000", "2024050000", 2024, 5, 0},
        // no serial
        {"", nullptr, 0, 0, 0},
        {"参考序号", nullptr, 0, 0, 0},
        {"合计：", nullptr, 0, 0, 0},
        {"0000000000", nullptr, 0, 0, 0},
        {"2024130012", nullptr, 0, 0, 0},
        {"2024-13_1", nullptr, 0, 0, 0},
        {"20240500AB", nullptr, 0, 0, 0},
        {"2024-05_ab", nullptr, 0, 0, 0},
        {"2024-4", nullptr, 0, 0, 0},
        {"2024_04-3", nullptr, 0, 0, 0},
        {"24-4_12", nullptr, 0, 0, 0},
        {"20240501", nullptr, 0, 0, 0},
        {"２０２４０５００１２", nullptr, 0, 0, 0},  // full-width digits
    };
    for (const Case& c : cases) {
        const auto s = lr::ReferenceSerial::parse(QString::fromUtf8(c.in));
        // Checks both directions: a row with an expected text must parse, and a row with nullptr
        // must not.
        ASSERT_EQ(s.has_value(), c.out != nullptr) << c.in;
        // Rows without a serial end here, so their zeros for year, month and counter are never
        // compared.
        if (!s)
            continue;
        EXPECT_EQ(s->text(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(s->month(), (lr::AccountingMonth {c.year, c.month})) << c.in;
        EXPECT_EQ(s->counter(), c.counter) << c.in;
        // The accounting month of the text reads the same month.
        EXPECT_EQ(lr::accountingMonth(QString::fromUtf8(c.in)), s->month()) << c.in;
    }
}

TEST(ReferenceSerial, OrdersByMonthThenCounterWhateverTheForm)
{
    // Sorted as raw text, 2024-10_0001 would come before 2024-5_12, which puts October ahead of
    // May. The order must therefore come from the parsed month and counter.
    QStringList texts = {QStringLiteral("2024-5_12"), QStringLiteral("2023120400"),
                         QStringLiteral("202405001"), QStringLiteral("2024-10_0001"),
                         QStringLiteral("2024059999")};
    std::vector<lr::ReferenceSerial> serials;
    for (const QString& t : texts)
        serials.push_back(*lr::ReferenceSerial::parse(t));
    std::sort(serials.begin(), serials.end());
    QStringList written;
    for (const auto& s : serials)
        written << s.text();
    EXPECT_EQ(written, (QStringList {"2023120400", "2024050001", "2024050012", "2024059999", "2024100001"}));
    // The written texts sort the same way.
    QStringList sorted = written;
    // Text order agrees only because each written serial has ten digits with zero padding.
    sorted.sort();
    EXPECT_EQ(sorted, written);
    EXPECT_EQ(*lr::ReferenceSerial::parse(QStringLiteral("2024-5_12")),
              *lr::ReferenceSerial::parse(QStringLiteral("2024050012")));
}

struct FiscalCase {
    QDate day;
    int year, month;
    const char* prefix;
};

class FiscalMonthTest : public ::testing::TestWithParam<FiscalCase> { };

TEST_P(FiscalMonthTest, DayDecidesTheMonth)
{
    const FiscalCase& c = GetParam();
    const lr::AccountingMonth fm = lr::fiscalMonth(c.day);
    EXPECT_EQ(fm.year, c.year);
    EXPECT_EQ(fm.month, c.month);
    EXPECT_EQ(lr::fiscalPrefix(fm), QString::fromUtf8(c.prefix));
    // Holds today at the day of the case while it is in scope, so that currentFiscalMonth(), which
    // takes no day, must give the same month as the direct call.
    landuo::test::FixedClock clock {c.day};
    EXPECT_EQ(lr::currentFiscalMonth(), fm);
}

// Up to the 15th a day belongs to the month before, from the 16th to its own. In January this also
// crosses the year: 2025-01-15 gives 2024-12, 2025-01-16 gives 2025-01.
INSTANTIATE_TEST_SUITE_P(Days, FiscalMonthTest,
                         ::testing::Values(FiscalCase {QDate(2025, 1, 15), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2025, 1, 16), 2025, 1, "2025-01_"},
                                           FiscalCase {QDate(2025, 1, 1), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2024, 5, 31), 2024, 5, "2024-05_"},
                                           FiscalCase {QDate(2024, 6, 6), 2024, 5, "2024-05_"},
                                           FiscalCase {QDate(2024, 3, 1), 2024, 2, "2024-02_"},
                                           FiscalCase {QDate(2024, 12, 16), 2024, 12, "2024-12_"},
                                           FiscalCase {QDate(2024, 10, 15), 2024, 9, "2024-09_"}));

struct SerialCase {
    lr::AccountingMonth month;
    // Added on top of the usual step of one: after 2024050012, num 0 gives 0013 and num 2 gives
    // 0015.
    int num;
    const char* last;
    const char* serial;  // nullptr: no serial, `error` says why
    lr::SerialError error;
};

class NextSerialTest : public ::testing::TestWithParam<SerialCase> { };

TEST_P(NextSerialTest, ContinuesOrRestarts)
{
    const SerialCase& c = GetParam();
    const auto r = lr::ReferenceSerial::next(c.month, c.num, QString::fromUtf8(c.last));
    // Asserted first, because the branches below read either the serial or the error, and only one
    // of them exists.
    ASSERT_EQ(r.ok(), c.serial != nullptr) << c.last;
    if (r)
        EXPECT_EQ(r->text(), QString::fromUtf8(c.serial)) << c.last;
    else
        EXPECT_EQ(r.error(), c.error) << c.last;
}

const lr::AccountingMonth may {2024, 5};
constexpr lr::SerialError none = lr::SerialError::NonNumericCounter;  // unused when a serial results

// A last serial of another month, or a text such as the column title, restarts the counter at num
// + 1. A serial of the same month continues it, and past 9999 only the last four digits stay: 9999
// + 1 + 1 is 10001, written 0001. A bad counter and a bad month are reported as different errors.
INSTANTIATE_TEST_SUITE_P(
    Serials, NextSerialTest,
    ::testing::Values(SerialCase {may, 0, "0", "2024050001", none},
                      SerialCase {may, 4, "0", "2024050005", none},
                      SerialCase {{2024, 12}, 0, "0", "2024120001", none},
                      SerialCase {may, 0, "2024050012", "2024050013", none},
                      SerialCase {may, 2, "2024050012", "2024050015", none},
                      SerialCase {may, 0, "2024059999", "2024050000", none},
                      SerialCase {may, 1, "2024059999", "2024050001", none},
                      SerialCase {may, 0, "2024040012", "2024050001", none},
                      SerialCase {may, 0, "2023050012", "2024050001", none},
                      SerialCase {may, 0, "0000000000", "2024050001", none},
                      SerialCase {may, 0, "参考序号", "2024050001", none},
                      // characters after the tenth are ignored
                      SerialCase {may, 0, "2024050012xyz", "2024050013", none},
                      SerialCase {may, 0, "20240500AB", nullptr, lr::SerialError::NonNumericCounter},
                      SerialCase {may, 0, "2024XX0012", nullptr, lr::SerialError::UnreadableMonth}));

TEST(ReferenceSerial, LastOfTheMonthIgnoresOtherMonths)
{
    // The dashed entry has the highest May counter, 99, yet 2024050012 is expected: this search
    // does not count the dashed form.
    const QStringList sheet = {"2024050003",   "2024060001",   "2024050012",
                               " 2024050009 ", "2024-05_0099", "合计："};
    EXPECT_EQ(lr::ReferenceSerial::lastOfMonth(may, sheet), "2024050012");
    // "0" can be passed straight to next() as the last serial, which then starts the month at
    // 0001.
    EXPECT_EQ(lr::ReferenceSerial::lastOfMonth({2024, 7}, sheet), "0");
    EXPECT_EQ(lr::ReferenceSerial::counterDigits(7), "0007");
    EXPECT_EQ(lr::ReferenceSerial::counterDigits(10000), "0000");
    EXPECT_EQ(lr::ReferenceSerial::counterDigits(12345), "2345");
}

}  // namespace
