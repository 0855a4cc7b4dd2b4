#pragma once
// Reference serials (参考序号) and the fiscal month they rest on.
//
// A serial is ten characters: year (4 digits), month (2 digits) and a counter
// (4 digits) of the fiscal month, for example 2024050012. On days 1 to 15 of a
// calendar month the fiscal month is the previous month (1-15 January gives
// December of the year before); from day 16 on it is the current month. Every
// sheet counts on its own, at most 9999 serials per fiscal month.

#include <QDate>
#include <QString>

namespace landuo::workbook {

struct FiscalMonth {
    int year = 0;
    int month = 0;  // 1..12
    friend bool operator==(const FiscalMonth& a, const FiscalMonth& b)
    {
        return a.year == b.year && a.month == b.month;
    }
};

// The fiscal month of a calendar day.
FiscalMonth fiscalMonth(const QDate& day);
// The fiscal month of today (landuo::today()).
FiscalMonth currentFiscalMonth();

// "2024-05_": the prefix of the names of a batch's workbook, merged PDF and
// renamed invoices.
QString fiscalPrefix(const FiscalMonth& fm);

// The digits of 10000 + n without the first one: 7 -> "0007", 10000 -> "0000".
QString last_digit_deco(int n);
// The digits of 100 + m without the first one: 5 -> "05".
QString month_deco(int m);

// Why no serial could be made.
enum class SerialError {
    None,
    NonNumericCounter,  // the serial to continue is of this fiscal month, its counter is no number
    UnreadableMonth,    // its year is this fiscal year, its month is no number
};

struct SerialResult {
    QString serial;  // empty on failure
    SerialError error = SerialError::None;
    bool ok() const { return error == SerialError::None; }
};

// The next serial: `num` is the 0-based position among the records booked
// together, `lastNum` the serial to continue ("0" for none). A serial of
// another fiscal month (or of another form) starts the counter again at
// num + 1; a serial of the current fiscal month continues it. Characters
// after the tenth are ignored.
SerialResult get_year_and_month(int num = 0, const QString& lastNum = QStringLiteral("0"));
// The same against a given fiscal month.
SerialResult nextSerial(const FiscalMonth& fm, int num, const QString& lastNum);

// The serial a new one of the fiscal month continues: the greatest of the
// month's serials among `serials` (ten characters, year and month first), or
// "0" when the month has none. Serials of other months do not count, so a row
// of an earlier month booked after a later one never repeats a serial.
QString lastSerialOf(const FiscalMonth& fm, const QStringList& serials);

// The message window text for NonNumericCounter.
inline const char* const kSerialNotNumeric = "序列号含有非数字信息";

}  // namespace landuo::workbook
