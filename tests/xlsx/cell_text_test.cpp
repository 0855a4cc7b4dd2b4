// Cell values as text, cell references, date formats and serial days.
#include "xlsx/number_format.h"
#include "xlsx/xlsx.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace landuo::xlsx;

// Checks the conversions between stored cell values and what users see: numbers and typed cells to
// text, column numbers to letters and back, references to row and column, and serial days to
// dates. The cases sit at the edges of each conversion, such as the last row and column, the
// switch to exponents and the days around the end of February 1900. The functions are called
// directly, without a workbook, so a failure here points at the conversion and not at reading or
// writing a file.
TEST(NumberToText, IntegralValuesHaveNoPointAndOthersAreShortestRoundTrip)
{
    // Negative zero loses its sign, and whole numbers stay plain up to 1e15 but take an exponent
    // at 1e16. The sum 0.1 + 0.2 needs all 17 digits, because a shorter text would read back as a
    // different double.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {-3, "-3"},
        {1234.5, "1234.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-4, "0.0001"},
        {1e-7, "1e-07"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1000000000000000"},
        {1e16, "1e+16"},
        {1.5e20, "1.5e+20"},
        {-2.25, "-2.25"},
        {13.0 / 100, "0.13"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberToText(value), QString::fromLatin1(text)) << value;
}

TEST(CellText, EveryTypeReadsAsDocumented)
{
    EXPECT_EQ(Cell().toText(), "");
    EXPECT_EQ(Cell::fromText("=A1").toText(), "=A1");
    // A leading equals sign does not turn text into a formula; only fromFormula makes one.
    EXPECT_EQ(Cell::fromText("=A1").type(), CellType::Text);
    EXPECT_EQ(Cell::fromNumber(42).toText(), "42");
    EXPECT_EQ(Cell::fromBool(true).toText(), "TRUE");
    EXPECT_EQ(Cell::fromBool(false).toText(), "FALSE");
    EXPECT_EQ(Cell::fromDate(QDate(2026, 1, 5)).toText(), "2026-01-05");
    EXPECT_EQ(Cell::fromDateTime(QDateTime(QDate(2026, 1, 5), QTime(8, 30, 15), Qt::UTC)).toText(),
              "2026-01-05 08:30:15");
    EXPECT_EQ(Cell::fromError("#N/A").toText(), "#N/A");
    EXPECT_EQ(Cell::fromFormula("SUM(F2:F9)").toText(), "=SUM(F2:F9)");
    // The equals sign is added when absent and not doubled when present.
    EXPECT_EQ(Cell::fromFormula("=SUM(F2:F9)").formula(), "=SUM(F2:F9)");
    // A newly made formula has no computed result yet, so its cached value reads as empty.
    EXPECT_EQ(Cell::fromFormula("=1+1").toText(Cell::FormulaAs::CachedValue), "");
}

TEST(CellRefs, ColumnNamesAndReferences)
{
    // Letters count in base 26 without a zero, which puts the steps at 26 to 27 and 702 to 703.
    // XFD is 24*676 + 6*26 + 4 = 16384, the last column.
    const std::pair<int, const char*> columns[] = {{1, "A"},   {26, "Z"},    {27, "AA"},
                                                   {52, "AZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [n, name] : columns) {
        EXPECT_EQ(columnName(n), QString::fromLatin1(name));
        EXPECT_EQ(columnNumber(QString::fromLatin1(name)), n);
    }
    // Out-of-range input gives an empty name or the number 0, which is free to mean failure
    // because columns start at 1.
    EXPECT_EQ(columnName(0), "");
    EXPECT_EQ(columnName(16385), "");
    EXPECT_EQ(columnNumber("XFE"), 0);
    EXPECT_EQ(columnNumber("a"), 1);
    EXPECT_EQ(columnNumber("A1"), 0);

    int row = 0, col = 0;
    EXPECT_TRUE(parseCellRef("B7", &row, &col));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 2);
    // Dollar signs and lower case are accepted and do not change the position: p is the 16th
    // letter.
    EXPECT_TRUE(parseCellRef("$p$16", &row, &col));
    EXPECT_EQ(row, 16);
    EXPECT_EQ(col, 16);
    // Covers a missing half, row 0, one past the last row and column, a range, a space inside, and
    // a full-width digit, which must not pass for an ASCII one.
    for (const char* bad : {"", "B", "7", "B0", "A1048577", "XFE1", "A1:B2", "B 7", "１A"})
        EXPECT_FALSE(parseCellRef(QString::fromUtf8(bad), &row, &col)) << bad;
    EXPECT_EQ(cellRef(1048576, 16384), "XFD1048576");
    EXPECT_EQ(cellRef(0, 1), "");
}

TEST(DateFormats, BuiltinIdsAndCustomCodes)
{
    using detail::isBuiltinDateFormat;
    using detail::isDateFormatCode;
    for (int id : {14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47})
        EXPECT_TRUE(isBuiltinDateFormat(id)) << id;
    // Includes the direct neighbours of the date ranges 14 to 22 and 45 to 47, to catch a bound
    // that is off by one.
    for (int id : {0, 1, 2, 4, 9, 10, 13, 23, 44, 48, 49})
        EXPECT_FALSE(isBuiltinDateFormat(id)) << id;
    // Date letters count wherever they stand outside quotes and brackets, with elapsed hours such
    // as [h] as the exception inside brackets. Locale and colour prefixes must not hide the date
    // code after them.
    const char* dates[] = {"yyyy-mm-dd",     "yyyy\"年\"m\"月\"d\"日\"",
                           "yyyy年m月d日",   "[$-804]yyyy/m/d",
                           "h:mm:ss",        "[h]:mm",
                           "m/d/yy h:mm",    "dd-mmm-yy",
                           "[Red]yyyy-mm-dd"};
    for (const char* code : dates)
        EXPECT_TRUE(isDateFormatCode(QString::fromUtf8(code))) << code;
    // The d in [Red] and the letters of the quoted "days" look like date letters but belong to a
    // colour and to literal text.
    const char* notDates[] = {"General",   "0.00", "#,##0.00_ ",       "0.00_);[Red]\\(0.00\\)",
                              "\"days\"0", "0%",   "[$¥-804]#,##0.00", "#,##0\"元\"",
                              "0.00E+00",  "@"};
    for (const char* code : notDates)
        EXPECT_FALSE(isDateFormatCode(QString::fromUtf8(code))) << code;
}

TEST(DateSerials, TheTwoDateSystemsAndThePhantomLeapDay)
{
    using detail::dateTimeToSerial;
    using detail::serialToDateTime;
    EXPECT_EQ(serialToDateTime(46027, false).date(), QDate(2026, 1, 5));
    EXPECT_EQ(serialToDateTime(1, false).date(), QDate(1900, 1, 1));
    // The 1900 system counts a 29 February 1900 that never existed as serial 60. So 59 is 28
    // February, 61 is 1 March, and the offset to real days differs by one on either side.
    EXPECT_EQ(serialToDateTime(59, false).date(), QDate(1900, 2, 28));
    EXPECT_EQ(serialToDateTime(61, false).date(), QDate(1900, 3, 1));
    EXPECT_EQ(serialToDateTime(0, true).date(), QDate(1904, 1, 1));
    EXPECT_EQ(serialToDateTime(46027.5, false).time(), QTime(12, 0));
    // The value is 0.00000001 day, under a millisecond, short of midnight. It has to round up and
    // carry into the next date, not show as 23:59:59 of the day before.
    EXPECT_EQ(serialToDateTime(45658.99999999, false), QDateTime(QDate(2025, 1, 2), QTime(0, 0), Qt::UTC));
    // A negative, a far too large and a not-a-number serial all give an invalid QDateTime, which
    // callers can test for.
    EXPECT_FALSE(serialToDateTime(-1, false).isValid());
    EXPECT_FALSE(serialToDateTime(1e12, false).isValid());
    EXPECT_FALSE(serialToDateTime(std::nan(""), false).isValid());
    // Both directions must agree on either side of the phantom day, on a real leap day and on the
    // last date with a four-digit year.
    for (QDate d :
         {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2024, 2, 29), QDate(9999, 12, 31)})
        EXPECT_EQ(serialToDateTime(dateTimeToSerial(QDateTime(d, QTime(0, 0), Qt::UTC), false), false).date(),
                  d);
    // Six hours are a quarter of a day, hence the fraction .25.
    EXPECT_DOUBLE_EQ(dateTimeToSerial(QDateTime(QDate(2026, 1, 5), QTime(6, 0), Qt::UTC), false), 46027.25);
}
