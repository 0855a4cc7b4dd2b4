#pragma once
// One cell of an invoice record: absent, a text, or a number.
//
// Recognised amounts stay texts ("106.19", "¥100.00") until they are booked;
// a few come out as numbers (the sum of amount and tax, the air itinerary's
// exact sums, the paper import's amounts), held as exact decimals, and an
// amount that no line gave stays absent.

#include "core/decimal.h"

#include <QString>
#include <variant>

namespace landuo::records {

class FieldValue {
public:
    FieldValue() = default;  // absent
    static FieldValue text(QString t)
    {
        FieldValue v;
        v.v_ = std::move(t);
        return v;
    }
    static FieldValue number(Decimal d)
    {
        FieldValue v;
        v.v_ = std::move(d);
        return v;
    }

    bool isAbsent() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isNumber() const { return std::holds_alternative<Decimal>(v_); }

    // The text of a text value; empty otherwise.
    QString asText() const { return isText() ? std::get<QString>(v_) : QString(); }
    // The number of a number value; 0 otherwise.
    Decimal asNumber() const { return isNumber() ? std::get<Decimal>(v_) : Decimal(); }
    // A text for display: the text, the number without trailing zeros, or "" when absent.
    QString display() const;

    friend bool operator==(const FieldValue& a, const FieldValue& b) { return a.v_ == b.v_; }
    friend bool operator!=(const FieldValue& a, const FieldValue& b) { return !(a == b); }

private:
    std::variant<std::monostate, QString, Decimal> v_;
};

}  // namespace landuo::records
