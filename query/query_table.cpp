#include "query/query_table.h"

#include "core/decimal.h"
#include "core/floatfmt.h"

#include <cmath>

namespace landuo::query {

Value Value::dateTime(const QDateTime& dt)
{
    Value v;
    if (!dt.isValid())
        return v;
    v.kind_ = Kind::DateTime;
    // Kept as the wall-clock time it reads: the date and time taken as UTC.
    QDateTime utc(dt.date(), dt.time(), Qt::UTC);
    v.number_ = double(utc.toMSecsSinceEpoch());
    return v;
}

QDateTime Value::dateTimeValue() const
{
    if (kind_ != Kind::DateTime)
        return QDateTime();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(qint64(number_), Qt::UTC);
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
        return QString::number(qint64(number_));
    case Kind::Number:
        // Whole numbers, the common case, without the general conversion.
        if (number_ == std::trunc(number_) && std::fabs(number_) < 1e15 &&
            !(number_ == 0 && std::signbit(number_)))
            return QString::number(qint64(number_));
        return floatfmt::shortest(number_);
    case Kind::DateTime:
        return dateTimeText(dateTimeValue());
    }
    return QString();
}

int Table::addColumn(const QString& title)
{
    columns.append(title);
    for (Row& r : rows)
        r.resize(size_t(columns.size()));
    return columns.size() - 1;
}

const Value& Table::at(size_t row, int column) const
{
    static const Value empty;
    const Row& r = rows[row];
    if (column < 0 || size_t(column) >= r.size())
        return empty;
    return r[size_t(column)];
}

bool is_amount_column(const QString& title)
{
    return title.contains(QStringLiteral("金额")) || title.contains(QStringLiteral("税额")) ||
           title.contains(QStringLiteral("价税合计"));
}

QString amount_text(const Value& v)
{
    if (!v.isNumeric() || !std::isfinite(v.numberValue()))
        return viewer_text(v);
    return Decimal::fromDouble(v.numberValue()).rounded(2).toString();
}

QString viewer_text(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Empty:
        return QStringLiteral(" ");
    case Value::Kind::Text:
        return v.textValue();
    case Value::Kind::Integer:
        return QString::number(qint64(v.numberValue()));
    case Value::Kind::Number: {
        const double d = v.numberValue();
        if (!std::isfinite(d))
            return floatfmt::shortestWithPoint(d);
        if (d == std::trunc(d) && std::fabs(d) < 1e16)
            return QString::number(qint64(d));
        return floatfmt::shortestWithPoint(floatfmt::roundHalfEven(d, 2));
    }
    case Value::Kind::DateTime:
        return dateTimeText(v.dateTimeValue());
    }
    return QStringLiteral(" ");
}

}  // namespace landuo::query
