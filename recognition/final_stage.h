#pragma once
// The common final stage of every kind: the tax check, the recording date,
// the date form, clean IDs, and no blanks or currency signs in the fields.

#include "records/invoice_record.h"
#include "recognition/working_values.h"

#include <optional>
#include <utility>

namespace landuo::recognition {

// Only the characters that are letters or digits (in the Unicode sense) and
// lie outside U+4E00–U+9FFF.
QString keep_alnum(const QString& text);

// Removes every "¥" (U+00A5) when the text holds one, otherwise every "￥"
// (U+FFE5). A value that is not a text comes back unchanged.
QString remove_currency_prefix(const QString& text);
FieldValue remove_currency_prefix(const FieldValue& value);

// Every line feed and blank removed from the text fields, then the currency
// signs from every field.
void remove_space(InvoiceRecord& record);

// Whether a value reads as a number the way amount texts are read: blanks
// around allowed, plain or exponent notation, digits grouped by "_",
// "inf"/"nan". False for an absent value or a text that is no number.
bool readsAsNumber(const QString& text);
bool readsAsNumber(const FieldValue& value);
// The exact value of a number, or of a numeric text (exponent forms too, as
// exact decimals); nothing for anything else, infinities and NaN included.
std::optional<Decimal> exactValue(const FieldValue& v);

// (amount, tax) tested against the total. When amount and tax (currency signs
// removed) both read as numbers they come back unchanged; otherwise both are
// computed from the total and the rate in exact decimal arithmetic:
// amount = total ÷ (1 + rate), tax = total − amount, each rounded to two
// decimals half away from zero. RuleError when the rate or the total is no number.
std::pair<FieldValue, FieldValue> recheck_tax_amount(const FieldValue& amount, const FieldValue& tax,
                                                     const QString& rate, const FieldValue& total);

// Turns the working values of one page into its record; nothing when a field
// is still unset. RuleError from the tax check or the sum of amount and tax.
std::optional<InvoiceRecord> finishRecord(const QString& kind, WorkingValues w);

}  // namespace landuo::recognition
