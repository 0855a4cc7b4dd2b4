/*
 * Builds spreadsheet cell values, turns them into text, and converts between numeric positions and
 * references such as "AB12". Each factory sets the cell's kind and stores the value in one of two
 * places: texts, error codes and formulas as a string; numbers, booleans and dates as a double.
 * The readers switch on that kind, and a formula's result is read by first unwrapping it into a
 * plain cell. Rows and columns count from 1, which leaves 0 and the empty string free to signal a
 * bad position.
 */
#include "xlsx/xlsx.h"

#include "core/floatfmt.h"
#include "xlsx/number_format.h"

#include <cmath>

namespace landuo::xlsx {

Cell Cell::fromText(QString text)
{
    Cell c;
    c.type_ = CellType::Text;
    c.text_ = std::move(text);
    return c;
}

Cell Cell::fromNumber(double value)
{
    Cell c;
    c.type_ = CellType::Number;
    c.number_ = value;
    return c;
}

Cell Cell::fromBool(bool value)
{
    Cell c;
    c.type_ = CellType::Bool;
    c.number_ = value ? 1 : 0;
    return c;
}

Cell Cell::fromDate(const QDate& date) { return fromDateTime(QDateTime(date, QTime(0, 0), Qt::UTC)); }

Cell Cell::fromDateTime(const QDateTime& dateTime)
{
    Cell c;
    // An invalid date gives back the default-constructed cell, so no serial is computed from it.
    if (!dateTime.date().isValid())
        return c;
    c.type_ = CellType::Date;
    // The serial counts in the 1900 system (false) while dateTime() decodes with date1904_, so the
    // two have to agree.
    c.number_ = detail::dateTimeToSerial(dateTime, false);
    return c;
}

Cell Cell::fromError(QString code)
{
    Cell c;
    c.type_ = CellType::Error;
    c.text_ = std::move(code);
    return c;
}

Cell Cell::fromFormula(QString formula)
{
    Cell c;
    c.type_ = CellType::Formula;
    if (!formula.startsWith(QLatin1Char('=')))
        formula.prepend(QLatin1Char('='));
    c.text_ = std::move(formula);
    return c;
}

QDate Cell::date() const { return dateTime().date(); }

QDateTime Cell::dateTime() const
{
    // A formula keeps its result's serial in number_ too, so it counts as a date when its cached
    // kind is Date.
    bool isDate = type_ == CellType::Date || (type_ == CellType::Formula && cachedType_ == CellType::Date);
    if (!isDate)
        return {};
    return detail::serialToDateTime(number_, date1904_);
}

Cell Cell::cached() const
{
    if (type_ != CellType::Formula)
        return *this;
    Cell c;
    c.type_ = cachedType_;
    // Style and date system go along because the copy needs date1904_ to decode a Date serial.
    c.style_ = style_;
    c.date1904_ = date1904_;
    switch (cachedType_) {
    case CellType::Text:
    case CellType::Error:
        c.text_ = cachedText_;
        break;
    case CellType::Number:
    case CellType::Bool:
    case CellType::Date:
        c.number_ = number_;
        break;
    default:
        break;
    }
    return c;
}

QString Cell::toText(FormulaAs formulas) const
{
    switch (type_) {
    case CellType::Empty:
        return QString();
    case CellType::Text:
    case CellType::Error:
        return text_;
    case CellType::Number:
        return numberToText(number_);
    case CellType::Bool:
        return number_ != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Date: {
        QDateTime dt = dateTime();
        // A serial outside the convertible range has no date to show, so the bare number is shown.
        if (!dt.isValid())
            return numberToText(number_);
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case CellType::Formula:
        if (formulas == FormulaAs::Formula)
            return text_;
        return cached().toText();
    }
    return QString();
}

bool Cell::operator==(const Cell& other) const
{
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case CellType::Empty:
        return true;
    case CellType::Text:
    case CellType::Error:
        return text_ == other.text_;
    case CellType::Number:
    case CellType::Bool:
    case CellType::Date:
        return number_ == other.number_;
    // Formulas compare by their text alone; cached results may differ.
    case CellType::Formula:
        return text_ == other.text_;
    }
    return false;
}

QString numberToText(double value)
{
    if (value == 0)
        return QStringLiteral("0");  // -0 too
    // Integral values below 1e16 come out as plain digits, without ".0".
    return floatfmt::shortest(value);
}

QString columnName(int column)
{
    if (column < 1 || column > kMaxColumns)
        return QString();
    char buf[4];
    int n = 0;
    // Letters have no zero digit, hence column - 1: 28 gives remainder 1 (B) and leaves 1, which
    // gives A. The digits come out last first, so the buffer is read backwards: "AB".
    while (column > 0) {
        int rem = (column - 1) % 26;
        buf[n++] = char('A' + rem);
        column = (column - 1) / 26;
    }
    QString out;
    while (n > 0)
        out += QLatin1Char(buf[--n]);
    return out;
}

int columnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        ushort u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        // Reverses columnName(): "AB" gives 1, then 1 * 26 + 2 = 28.
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

QString cellRef(int row, int column)
{
    if (row < 1 || row > kMaxRows)
        return QString();
    QString name = columnName(column);
    if (name.isEmpty())
        return QString();
    return name + QString::number(row);
}

bool parseCellRef(const QString& ref, int* row, int* column)
{
    int i = 0, n = ref.size();
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    int start = i;
    while (i < n && ref[i].isLetter() && ref[i].unicode() < 128)
        ++i;
    int col = columnNumber(ref.mid(start, i - start));
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    int digits = i;
    while (i < n && ref[i].isDigit() && ref[i].unicode() < 128)
        ++i;
    // The whole string must be used up, and at most seven digits keep toInt() below from
    // overflowing.
    if (i != n || i == digits || i - digits > 7 || col == 0)
        return false;
    int r = ref.mid(digits).toInt();
    if (r < 1 || r > kMaxRows)
        return false;
    // Outputs are written only once every check has passed, and either pointer may be null.
    if (row)
        *row = r;
    if (column)
        *column = col;
    return true;
}

}  // namespace landuo::xlsx
