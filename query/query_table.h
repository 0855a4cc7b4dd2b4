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
        v.word_ = i;
        return v;
    }
    static Value number(const Decimal& d);
    // The number coefficient x 10^-scale (scale 0 to 32767), held as it is.
    static Value number(qint64 coefficient, int scale)
    {
        Value v;
        v.kind_ = Kind::Number;
        v.word_ = coefficient;
        v.scale_ = qint16(scale);
        return v;
    }
    static Value dateTime(const QDateTime& dt);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumeric() const { return kind_ == Kind::Integer || kind_ == Kind::Number; }
    // The text of a text cell; empty for every other cell.
    const QString& textValue() const;
    // The exact number of an Integer or Number cell (its scale as given); 0 for others.
    Decimal numberValue() const;
    QDateTime dateTimeValue() const;

    // The cell as the search reads it: texts as they are, numbers as their
    // shortest decimal text, date-times as "yyyy-MM-dd hh:mm:ss", empty as "".
    QString toText() const;

    // Numbers compare by value (1.0 equals 1.00).
    bool operator==(const Value& o) const;

private:
    // A cell takes 24 bytes: a table of a million rows holds many of them.
    QString text_;      // Text; a number too long for word_ as its plain digits
    qint64 word_ = 0;   // Integer, Number: the coefficient; DateTime: milliseconds since the epoch (UTC)
    qint16 scale_ = 0;  // Number: digits after the point; kInText: the number is in text_
    Kind kind_ = Kind::Empty;

    static constexpr qint16 kInText = -1;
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
