/*
 * Decides whether a number format shows a date or time, and converts between serial day numbers
 * and QDateTime. Both conversions use the same base date and the same correction for early 1900
 * dates, so they must be changed together.
 */
#include "xlsx/number_format.h"

#include <cmath>

namespace landuo::xlsx::detail {

bool isBuiltinDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

bool isDateFormatCode(const QString& code)
{
    bool inQuote = false;
    for (int i = 0; i < code.size(); ++i) {
        QChar c = code[i];
        if (inQuote) {
            if (c == QLatin1Char('"'))
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuote = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;  // the next character is literal (or a fill / width character)
        } else if (c == QLatin1Char('[')) {
            int end = code.indexOf(QLatin1Char(']'), i);
            // An unclosed bracket makes the code malformed, and it then counts as no date format.
            if (end < 0)
                return false;
            QString inside = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time [h], [mm], [ss] is a time format; colours, conditions and
            // locales ([Red], [>100], [$-804]) are not.
            if (!inside.isEmpty() && (inside.count(QLatin1Char('h')) == inside.size() ||
                                      inside.count(QLatin1Char('m')) == inside.size() ||
                                      inside.count(QLatin1Char('s')) == inside.size()))
                return true;
            // Skips to the closing bracket; otherwise the "d" in [Red] would pass for a day token.
            i = end;
        } else {
            switch (c.toLower().unicode()) {
            case 'y':
            case 'm':
            case 'd':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

namespace {
QDate baseDate(bool date1904) { return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30); }
}  // namespace

QDateTime serialToDateTime(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)  // up to 9999-12-31
        return {};
    // Rounding happens on the whole serial before it is split, so a time just short of midnight
    // carries into the next day. 45292.75 gives day 45292 and 64800 seconds, 2024-01-01 18:00.
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    qint64 secs = seconds % 86400;
    QDate date = baseDate(date1904).addDays(days);
    // The base date is right from serial 61 on, 1900-03-01. Serial 1 would land on 1899-12-31 and
    // needs the extra day to reach 1900-01-01.
    if (!date1904 && days < 61)
        date = date.addDays(1);  // serial 60 is the phantom 1900-02-29
    return QDateTime(date, QTime(0, 0).addSecs(int(secs)), Qt::UTC);
}

double dateTimeToSerial(const QDateTime& dateTime, bool date1904)
{
    QDate date = dateTime.date();
    qint64 days = baseDate(date1904).daysTo(date);
    // 1900-01-01 lies 2 days after the base and gets serial 1.
    if (!date1904 && days < 61)
        days -= 1;
    QTime t = dateTime.time();
    // An invalid time counts as midnight.
    double fraction = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return double(days) + fraction;
}

}  // namespace landuo::xlsx::detail
