#pragma once
// Number formats that make a number cell a date, and the serial day numbers
// spreadsheets store dates as.

#include <QDateTime>
#include <QString>

namespace landuo::xlsx::detail {

// Built-in format ids 14-22 and 45-47 are dates or times.
bool isBuiltinDateFormat(int numFmtId);
// A custom format code is a date format when, outside quoted text, escaped
// characters and [...] sections (colours, conditions, locales), it holds one of the
// tokens y m d h s (any case). "[h]:mm" (elapsed time) counts as well.
bool isDateFormatCode(const QString& code);

// Serial day number -> date and time (seconds rounded). Invalid for negative or
// absurd serials. In the 1900 system serials below 61 account for the phantom
// 29 February 1900.
QDateTime serialToDateTime(double serial, bool date1904);
double dateTimeToSerial(const QDateTime& dateTime, bool date1904);

}  // namespace landuo::xlsx::detail
