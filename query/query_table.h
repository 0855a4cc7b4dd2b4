#pragma once
// The in-memory tables of the query: named columns and rows of cells, each
// cell empty, a text, an integer, an exact decimal number or a date-time.
// Widget-free.

#include "core/decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::query {

class Value {
public:
    enum class Kind : unsigned char { Empty, Text, Integer, Number, DateTime };

    Value() = default;
    static Value text(QString t)
    {
        Value v;
        v.kind_ = Kind::Text;
        v.text_ = std::move(t);
        return v;
    }
    static Value integer(qint64 i)
    {
        Value v;
        v.kind_ = Kind::Integer;
        v.number_ = Decimal::fromInt(i);
        return v;
    }
    static Value number(Decimal d)
    {
        Value v;
        v.kind_ = Kind::Number;
        v.number_ = std::move(d);
        return v;
    }
    static Value dateTime(const QDateTime& dt);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumeric() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }
    const QString& textValue() const { return text_; }
    const Decimal& numberValue() const { return number_; }
    QDateTime dateTimeValue() const;

    // The cell as the search reads it: texts as they are, numbers as their
    // shortest decimal text, date-times as "yyyy-MM-dd hh:mm:ss", empty as "".
    QString toText() const;

    bool operator==(const Value& o) const
    {
        return kind_ == o.kind_ && text_ == o.text_ && number_ == o.number_ && msecs_ == o.msecs_;
    }

private:
    QString text_;
    Decimal number_;    // Integer, Number
    qint64 msecs_ = 0;  // DateTime: milliseconds since the epoch (UTC)
    Kind kind_ = Kind::Empty;
};

using Row = std::vector<Value>;

struct Table {
    QStringList columns;
    std::vector<Row> rows;

    // Index of the column with that title; -1 when there is none.
    int column(const QString& title) const { return columns.indexOf(title); }
    bool hasColumn(const QString& title) const { return columns.contains(title); }
    // Appends a column (every row gets an empty cell) and returns its index.
    int addColumn(const QString& title);
    // The cell, or an empty one for a short row.
    const Value& at(size_t row, int column) const;
};

// The text the table viewer shows for a cell: " " for an empty cell, the
// digits of an integer, a number without fraction as integer digits (1200.0 ->
// "1200"), other numbers rounded to 2 decimals by the money rule (2.675 ->
// "2.68", 99.999 -> "100.0"), date-times as "yyyy-MM-dd hh:mm:ss", texts as
// they are.
QString viewer_text(const Value& v);

// Columns of money ("金额", "税额", "价税合计", "不含税金额" …): their numbers
// show with two decimals in the viewers.
bool is_amount_column(const QString& title);
// A cell of an amount column: numbers with two decimals ("138.10", "585.00",
// rounded half away from zero), other cells as viewer_text.
QString amount_text(const Value& v);

}  // namespace landuo::query
