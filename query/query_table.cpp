/*
 * Stores query cells compactly and turns them into text for searching or showing. A number is kept
 * as an integer coefficient with a count of decimals, and falls back to its digits as text when it
 * does not fit; numberValue rebuilds the exact Decimal from either form. toText gives the exact
 * shortest text, while viewer_text and amount_text round for display, so the two kinds of text can
 * differ for the same cell. Table pads its rows when a column is added and reads short rows as if
 * they were padded.
 */
#include "query/query_table.h"

#include "records/column_titles.h"
#include "core/decimal.h"
#include "records/amount.h"

#include <vector>

namespace landuo::query {

namespace {

// 10^-scale as a Decimal of coefficient 1 (scale >= 1).
Decimal makeUnit(int scale)
{
    // For scale 3 this parses "0." + "00" + "1", that is 0.001.
    return *Decimal::parse(QStringLiteral("0.") + QString(scale - 1, QLatin1Char('0')) + QLatin1Char('1'));
}

Decimal unitOfScale(int scale)
{
    // Built once, on first use. Entry 0 only fills the place so that units[s] is 10^-s; callers
    // must pass a scale of at least 1. Scales above 40 are made on each call.
    static const std::vector<Decimal> units = [] {
        std::vector<Decimal> u(1);
        for (int s = 1; s <= 40; ++s)
            u.push_back(makeUnit(s));
        return u;
    }();
    return size_t(scale) < units.size() ? units[size_t(scale)] : makeUnit(scale);
}

// Decimal::toString of coefficient x 10^-scale: "113.00", "-0.05", "0".
QString plainText(qint64 coefficient, int scale)
{
    const bool negative = coefficient < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose positive
    // counterpart does not fit in qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(coefficient) : quint64(coefficient);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        // Pad so that at least one digit stands before the point: coefficient 5 with scale 2
        // becomes "005", then "0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale + 1 - digits.size(), QLatin1Char('0')));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    if (negative)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

}  // namespace

Value Value::number(const Decimal& d)
{
    Value v;
    v.kind_ = Kind::Number;
    const mpz_class& c = d.coefficient();
    // Both parts must fit their fields, the scale in qint16 and the coefficient in a signed long.
    // Otherwise the digits go to text_ and scale_ holds the kInText mark.
    if (d.scale() <= 32767 && c.fits_slong_p()) {
        v.word_ = c.get_si();
        v.scale_ = qint16(d.scale());
    } else {
        v.text_ = d.toString();
        v.scale_ = kInText;
    }
    return v;
}

const QString& Value::textValue() const
{
    static const QString none;
    // The kind is checked because text_ may also hold the digits of a long number, which is not a
    // text cell.
    return kind_ == Kind::Text ? text_ : none;
}

Decimal Value::numberValue() const
{
    if (!isNumeric())
        return Decimal();
    if (scale_ == kInText)
        return Decimal::parse(text_).value_or(Decimal());
    if (scale_ == 0)
        return Decimal::fromInt(word_);
    // Coefficient 11300 with scale 2 gives 11300 x 0.01 = 113.
    return Decimal::fromInt(word_) * unitOfScale(scale_);
}

bool Value::operator==(const Value& o) const
{
    if (kind_ != o.kind_)
        return false;
    // Equal scale and coefficient settle it without building Decimals. Numbers kept in text_ are
    // left out of this shortcut because their word_ is 0 whatever their value.
    if (isNumeric())
        return (scale_ == o.scale_ && scale_ != kInText && word_ == o.word_) ||
               numberValue() == o.numberValue();
    // Serves the other kinds at once: a text leaves word_ at 0, a date-time leaves text_ empty,
    // and an empty cell has both at their defaults.
    return text_ == o.text_ && word_ == o.word_;
}

Value Value::dateTime(const QDateTime& dt)
{
    Value v;
    // An invalid date-time becomes an empty cell.
    if (!dt.isValid())
        return v;
    v.kind_ = Kind::DateTime;
    // Kept as the wall-clock time it reads: the date and time taken as UTC.
    QDateTime utc(dt.date(), dt.time(), Qt::UTC);
    v.word_ = utc.toMSecsSinceEpoch();
    return v;
}

QDateTime Value::dateTimeValue() const
{
    if (kind_ != Kind::DateTime)
        return QDateTime();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(word_, Qt::UTC);
    // The same date and time digits are put back as local time, so the UTC storage never shifts
    // the hour shown.
    return QDateTime(utc.date(), utc.time());
}

static QString dateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString Value::toText() const
{
    switch (kind_) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
        return text_;
    case Kind::Integer:
    case Kind::Number: {
        if (scale_ == kInText)
            return records::amountTextShortest(numberValue());
        // The shortest text: trailing zeros after the point dropped.
        qint64 c = word_;
        int scale = scale_;
        // 11300 with scale 2 goes to 1130 with scale 1, then 113 with scale 0. Zero also ends at
        // scale 0 and reads "0".
        while (scale > 0 && c % 10 == 0) {
            c /= 10;
            --scale;
        }
        return plainText(c, scale);
    }
    case Kind::DateTime:
        return dateTimeText(dateTimeValue());
    }
    return QString();
}

int Table::addColumn(const QString& title)
{
    columns.append(title);
    // The title is appended first, so the new size includes the new column; rows that were short
    // are filled up as well.
    for (Row& r : rows)
        r.resize(size_t(columns.size()));
    return columns.size() - 1;
}

const Value& Table::at(size_t row, int column) const
{
    // Static, because the function returns a reference that must outlive the call. The row index
    // is not checked; only the column may be out of range, including the -1 of an unknown title.
    static const Value empty;
    const Row& r = rows[row];
    if (column < 0 || size_t(column) >= r.size())
        return empty;
    return r[size_t(column)];
}

bool is_amount_column(const QString& title)
{
    return title.contains(records::kAmountTitle) || title.contains(records::kTaxTitle) ||
           title.contains(records::kTotalTitle);
}

QString amount_text(const Value& v)
{
    if (!v.isNumeric())
        return viewer_text(v);
    return records::roundedMoney(v.numberValue()).toString();
}

QString viewer_text(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Empty:
        return QStringLiteral(" ");
    case Value::Kind::Text:
        return v.textValue();
    case Value::Kind::Integer:
        return records::amountTextShortest(v.numberValue());
    case Value::Kind::Number: {
        const Decimal& d = v.numberValue();
        // The whole-number test looks at the unrounded value, so 99.999 takes the rounding path
        // below and keeps its point.
        if (d.normalized().scale() == 0)
            return d.normalized().toString();
        return records::amountTextWithPoint(records::roundedMoney(d));
    }
    case Value::Kind::DateTime:
        return dateTimeText(v.dateTimeValue());
    }
    return QStringLiteral(" ");
}

}  // namespace landuo::query
