#pragma once
// Amounts of the books. Every amount the program reads from a cell text
// becomes an exact landuo::Decimal here; sums, comparisons and rounding stay
// in Decimal, and the texts written back come from the formatters below.
// Floating point is for pictures only (the chart's bars).

#include "core/decimal.h"

#include <QString>

#include <optional>

namespace landuo::records {

// The one rounding rule of money: to `places` decimals, a half going away
// from zero (the bookkeeper's 四舍五入), decided on the exact decimal value:
// 2.675 -> 2.68, 2.665 -> 2.67, 0.125 -> 0.13, -0.125 -> -0.13.
Decimal roundedMoney(const Decimal& value, int places = 2);

// Reading ---------------------------------------------------------------------

// An amount text of the books: a plain decimal number with an optional sign,
// blanks around it allowed ("106.19", "-3", ".5", "5.", " 100 "). Currency
// signs, group separators, exponents and words are no amount. This is the
// strict reading: the batch's total rows, manual entry, the paper-invoice
// import and the reports refuse what it refuses.
std::optional<Decimal> readAmount(const QString& text);

// readAmount with 0 for a text that is no amount: how a booked row's amount
// cells are turned into numbers.
Decimal readAmountOrZero(const QString& text);

// An amount someone typed or pasted, as the query reads it: every "¥"
// (U+00A5), "￥" (U+FFE5) and "," is dropped before reading ("¥1,000.00" ->
// 1000.00); what is still no amount counts as 0.
Decimal readTypedAmount(const QString& text);

// The text with one kind of currency sign removed: every "¥" (U+00A5), or,
// when the text holds none, every "￥" (U+FFE5). The reports and the
// reimbursement list read their cells so.
QString withoutCurrencySign(QString text);

// The amount a number cell stores: the shortest decimal that reads back as
// the stored binary number (0.1 -> 0.1, 100.0 -> 100). The one place where a
// stored number becomes money.
Decimal amountOfStoredNumber(double stored);

// Writing ---------------------------------------------------------------------

// Trailing zeros dropped, at least one decimal: 106.00 -> "106.0",
// 1234.50 -> "1234.5", 0.30 -> "0.3".
QString amountTextWithPoint(const Decimal& value);
// Trailing zeros and a bare point dropped: 106.00 -> "106", 0.50 -> "0.5".
QString amountTextShortest(const Decimal& value);
// printf's "%.<precision>g" of the value, rounded by roundedMoney's rule: 1234.5 -> "1234.5", 1234567 ->
// "1.23457e+06", 0.00001 -> "1e-05".
QString amountTextGeneral(const Decimal& value, int precision = 6);

// The number to store in a number cell for an amount (nearest double; the
// file holds its shortest text, which reads back as the same amount for
// every amount of up to 15 significant digits).
double storedNumberOf(const Decimal& value);

}  // namespace landuo::records
