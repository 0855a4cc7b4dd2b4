#include "query/query_table.h"

#include "core/decimal.h"
#include "records/amount.h"

namespace landuo::query {

Value Value::dateTime(const QDateTime& dt)
{
    Value v;
    if (!dt.isValid())
        return v;
    v.kind_ = Kind::DateTime;
    // Kept as the wall-clock time it reads: the date and time taken as UTC.
    QDateTime utc(dt.date(), dt.time(), Qt::UTC);
    v.msecs_ = utc.toMSecsSinceEpoch();
    return v;
}

QDateTime Value::dateTimeValue() const
{
    if (kind_ != Kind::DateTime)
        return QDateTime();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msecs_, Qt::UTC);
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
    case Kind::Number:
        return records::amountTextShortest(number_);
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
