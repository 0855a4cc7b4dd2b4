/*
 * Computes reference serials as text from a fiscal month and the serials already given.
 * lastSerialOf() picks the serial to continue; nextSerial() adds a position to its counter or
 * starts the month anew. Nothing is remembered between calls, so a caller numbering a batch keeps
 * the last serial fixed and raises num for each record.
 */
#include "workbook/serials.h"

#include "core/clock.h"

#include <optional>

namespace landuo::workbook {
namespace {

// A whole number as a person would type it: blanks around, an optional sign,
// ASCII digits.
std::optional<long long> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    // Blank text or a bare sign is no number, so a missing counter is reported as an error and not
    // read as 0.
    if (i >= t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // The bound is tested before multiplying, so v stays near 10^12 at most and cannot
        // overflow, however many digits follow.
        if (v > 100000000000LL)
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return negative ? -v : v;
}

// Adding 10000 keeps the leading zeros: 12 becomes 10012, then "0012".
QString counterText(long long n) { return QString::number(10000 + n).mid(1); }

}  // namespace

FiscalMonth fiscalMonth(const QDate& day)
{
    if (day.day() <= 15) {
        // Days 1 to 15 exist in every month, so going back a month never has to shorten the day.
        const QDate prev = day.addMonths(-1);
        return {prev.year(), prev.month()};
    }
    return {day.year(), day.month()};
}

FiscalMonth currentFiscalMonth() { return fiscalMonth(landuo::today()); }

QString fiscalPrefix(const FiscalMonth& fm)
{
    return QString::number(fm.year) + QLatin1Char('-') + month_deco(fm.month) + QLatin1Char('_');
}

QString last_digit_deco(int n) { return counterText(n); }

QString month_deco(int m) { return QString::number(100 + m).mid(1); }

SerialResult nextSerial(const FiscalMonth& fm, int num, const QString& lastNum)
{
    const QString year = QString::number(fm.year);
    SerialResult r;
    // "0", an empty text or a serial of another year goes straight to the fresh start below, its
    // month and counter unread.
    if (lastNum != QLatin1String("0") && lastNum.left(4) == year) {
        const auto month = wholeNumber(lastNum.mid(4, 2));
        if (!month) {
            r.error = SerialError::UnreadableMonth;
            return r;
        }
        if (*month == fm.month) {
            const auto counter = wholeNumber(lastNum.mid(6, 4));
            if (!counter) {
                r.error = SerialError::NonNumericCounter;
                return r;
            }
            // With 2024050012 to continue, num 0 gives 12 + 0 + 1 = 13, so 2024050013, and num 2
            // gives 2024050015.
            r.serial = year + lastNum.mid(4, 2) + counterText(*counter + num + 1);
            return r;
        }
    }
    r.serial = year + month_deco(fm.month) + counterText(num + 1);
    return r;
}

QString lastSerialOf(const FiscalMonth& fm, const QStringList& serials)
{
    const QString month = QString::number(fm.year) + month_deco(fm.month);
    QString last = QStringLiteral("0");
    for (const QString& raw : serials) {
        const QString s = raw.trimmed();
        // Text order equals number order here, as the first six characters agree and the counter
        // has a fixed width. The counter's characters are not checked: 202405A001 beats
        // 2024050012, and nextSerial() then reports NonNumericCounter.
        if (s.size() >= 10 && s.startsWith(month) &&
            (last == QLatin1String("0") || s.left(10) > last.left(10)))
            last = s;
    }
    return last;
}

SerialResult get_year_and_month(int num, const QString& lastNum)
{
    return nextSerial(currentFiscalMonth(), num, lastNum);
}

}  // namespace landuo::workbook
