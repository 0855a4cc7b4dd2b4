/*
 * Reads, continues and writes reference serials. To number new rows, lastOfMonth picks the text to
 * continue from a sheet's serials, and next turns it, with each row's position, into a new serial.
 * That text stays raw between the two, so next can report a counter that is no number. Counters
 * are cut to four digits by one shared helper, whichever way a serial is made.
 */
#include "records/reference_serial.h"

#include "core/clock.h"
#include "core/decimal.h"

#include <QRegularExpression>

namespace landuo::records {
namespace {

// A whole number as a person would type it: blanks around, an optional sign,
// ASCII digits.
std::optional<long long> wholeNumber(const QString& text)
{
    // Refused before parsing because the decimal reader accepts a bare point: "5." would otherwise
    // pass as 5.
    if (text.contains(QLatin1Char('.')))
        return std::nullopt;
    const auto number = Decimal::parse(text);
    if (!number)
        return std::nullopt;
    bool ok = false;
    // The conversion also fails for a number too large for long long, which then counts as no
    // number.
    const long long v = number->toString().toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

// The last four digits, as a counter is written.
int lastFourDigits(long long n) { return int(((n % 10000) + 10000) % 10000); }

}  // namespace

AccountingMonth fiscalMonth(const QDate& day)
{
    // 10 January 2024 gives December 2023: addMonths carries the year, and a day up to 15 exists
    // in every month, so it is never shortened.
    const QDate in = day.day() <= 15 ? day.addMonths(-1) : day;
    return {in.year(), in.month()};
}

AccountingMonth currentFiscalMonth() { return fiscalMonth(landuo::today()); }

QString fiscalPrefix(const AccountingMonth& month) { return month.prefix() + QLatin1Char('_'); }

ReferenceSerial::ReferenceSerial(const AccountingMonth& month, int counter)
    : month_(month), counter_(lastFourDigits(counter))
{
}

std::optional<ReferenceSerial> ReferenceSerial::parse(const QString& text)
{
    // "2024-05_0012", "2024-5_12"; ten or more digits; nine digits.
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})_(\\d+)$"));
    static const QRegularExpression ten(QStringLiteral("^(\\d{4})(\\d{2})(\\d{4})\\d*$"));
    static const QRegularExpression nine(QStringLiteral("^(\\d{4})(\\d{2})(\\d{3})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = dashed.match(t);
    if (!m.hasMatch())
        m = ten.match(t);
    if (!m.hasMatch())
        m = nine.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const AccountingMonth month {m.captured(1).toInt(), m.captured(2).toInt()};
    if (month.month < 1 || month.month > 12)
        return std::nullopt;
    // The dashed form allows a counter of any length; cutting the text first keeps toInt within
    // range, so "2024-05_10012" gives 12.
    return ReferenceSerial(month, m.captured(3).right(4).toInt());
}

Result<ReferenceSerial, SerialError> ReferenceSerial::next(const AccountingMonth& month, int num,
                                                           const QString& last)
{
    using R = Result<ReferenceSerial, SerialError>;
    // An empty text fails the year test and starts the count again, just as "0" does.
    if (last != QLatin1String("0") && last.left(4) == QString::number(month.year)) {
        // Characters are taken by position, so an older "2024-5_12" yields "-5" here, which equals
        // no month, and the counter starts again.
        const auto lastMonth = wholeNumber(last.mid(4, 2));
        if (!lastMonth)
            return R::failure(SerialError::UnreadableMonth);
        if (*lastMonth == month.month) {
            // A nine-digit serial has three characters left here: "202405012" gives "012" and is
            // continued from 12.
            const auto counter = wholeNumber(last.mid(6, 4));
            if (!counter)
                return R::failure(SerialError::NonNumericCounter);
            // After "2024050012", the rows at num 0 and 1 get the counters 13 and 14.
            return R::success(ReferenceSerial(month, int(lastFourDigits(*counter) + num + 1)));
        }
    }
    return R::success(ReferenceSerial(month, num + 1));
}

QString ReferenceSerial::lastOfMonth(const AccountingMonth& month, const QStringList& serials)
{
    const QString prefix = month.compact();
    QString last = QStringLiteral("0");
    for (const QString& raw : serials) {
        const QString s = raw.trimmed();
        // Ten characters of equal width sort as text in the order of their numbers. A letter sorts
        // after the digits, so "2024050A12" wins over "2024050012" and next then fails with
        // NonNumericCounter. Of equal serials the first stays.
        if (s.size() >= 10 && s.startsWith(prefix) &&
            (last == QLatin1String("0") || s.left(10) > last.left(10)))
            last = s;
    }
    return last;
}

QString ReferenceSerial::counterDigits(long long counter)
{
    return QStringLiteral("%1").arg(lastFourDigits(counter), 4, 10, QLatin1Char('0'));
}

QString ReferenceSerial::text() const { return month_.compact() + counterDigits(counter_); }

}  // namespace landuo::records
