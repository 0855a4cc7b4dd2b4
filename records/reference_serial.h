#pragma once
// The reference serial (参考序号) of a booked row: the accounting month it was
// given in and a counter of that month, written YYYYMMNNNN ("2024050012").
//
// Every form the books hold is read: the ten digits written today, nine
// digits (YYYYMM and a three-digit counter) and the older "2024-05_0012" and
// "2024-5_12". Digits after the tenth are ignored, and a counter wider than
// four digits keeps its last four, as the serial is written. A serial is
// always written in the ten-digit form.
//
// The accounting month a serial is given in is the fiscal month of the day:
// days 1 to 15 of a calendar month belong to the month before (1 to 15
// January to December of the year before), from day 16 on to the month
// itself. Every sheet counts on its own, at most 9999 serials a month.

#include "core/result.h"
#include "records/accounting_month.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace landuo::records {

// The fiscal month of a calendar day, and of today (landuo::today()).
AccountingMonth fiscalMonth(const QDate& day);
AccountingMonth currentFiscalMonth();

// "2024-05_": the prefix of the names of a batch's workbook, merged PDF and
// renamed invoices.
QString fiscalPrefix(const AccountingMonth& month);

// Why no serial could be made.
enum class SerialError {
    NonNumericCounter,  // the serial to continue is of this fiscal month, its counter is no number
    UnreadableMonth,    // its year is this fiscal year, its month is no number
};

// The message window text for NonNumericCounter.
inline const char* const kSerialNotNumeric = "序列号含有非数字信息";

class ReferenceSerial {
public:
    // The counter is kept as written: its last four digits (10000 is 0000).
    ReferenceSerial(const AccountingMonth& month, int counter);

    // The serial a cell's text names, in any of the forms above (blanks
    // around do not count); nothing for a text that is no serial (a blank,
    // the header, a total row, a month 13, "2024050A12").
    static std::optional<ReferenceSerial> parse(const QString& text);

    // The next serial of the fiscal month `month`: `num` is the 0-based
    // position among the rows booked together, `last` the text of the serial
    // to continue ("0" for none). A serial of another month, or of another
    // form, starts the counter again at num + 1; one of `month` (its first
    // ten characters) continues it.
    static Result<ReferenceSerial, SerialError> next(const AccountingMonth& month, int num,
                                                     const QString& last);

    // The serial a new one of `month` continues: the greatest of the month's
    // ten-digit serials among `serials` (as written, so that next() sees a
    // counter that is no number), or "0" when the month has none. Serials of
    // other months do not count, so a row of an earlier month booked after a
    // later one never repeats a serial.
    static QString lastOfMonth(const AccountingMonth& month, const QStringList& serials);

    // The counter as a serial writes it: its last four digits, 7 -> "0007",
    // 10000 -> "0000".
    static QString counterDigits(long long counter);

    const AccountingMonth& month() const { return month_; }
    int counter() const { return counter_; }
    // "2024050012".
    QString text() const;

    friend bool operator==(const ReferenceSerial& a, const ReferenceSerial& b)
    {
        return a.month_ == b.month_ && a.counter_ == b.counter_;
    }
    friend bool operator!=(const ReferenceSerial& a, const ReferenceSerial& b) { return !(a == b); }
    // By month, then counter: the order of the written texts.
    friend bool operator<(const ReferenceSerial& a, const ReferenceSerial& b)
    {
        if (a.month_.year != b.month_.year)
            return a.month_.year < b.month_.year;
        if (a.month_.month != b.month_.month)
            return a.month_.month < b.month_.month;
        return a.counter_ < b.counter_;
    }

private:
    AccountingMonth month_;
    int counter_ = 0;
};

}  // namespace landuo::records
