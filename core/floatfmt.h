#pragma once
// Text of binary floating-point numbers, for the places where amounts are
// doubles (sums of workbook number cells, totals). The forms follow the
// printing of the tools the bookkeeping was first done with: shortest
// round-trip text, exponent form "1e-05" / "1e+16" outside [1e-4, 1e16).

#include <QString>
#include <optional>

namespace landuo::floatfmt {

// Shortest text that reads back as the same double. Plain notation when
// 1e-4 <= |v| < 1e16 ("0.1", "100", "1234.5", "0.30000000000000004"),
// otherwise an exponent with sign and at least two digits ("1e-05", "1e+16",
// "1.5e+20"). "-0", "nan", "inf", "-inf" for the special values.
QString shortest(double v);

// Same, but a plain integral value gets ".0" ("100.0", "-0.0"); exponent forms
// stay as they are ("1e+16"). This is Python's str(float).
QString shortestWithPoint(double v);

// Rounds to `places` decimals (negative: tens, hundreds ...) deciding ties on
// the exact binary value, ties to even: 2.675 -> 2.67 (2.675 is stored a little
// below), 0.125 -> 0.12, 0.375 -> 0.38, 2.5 -> 2 (places 0). Like Python's
// round(x, n). NaN and infinities come back unchanged.
double roundHalfEven(double v, int places);

// Rounds by scaling: v × 10^places to the nearest integer (ties to even),
// then ÷ 10^places. The product itself is rounded to a double, so this can
// differ from roundHalfEven: 2.675 × 100 is exactly 267.5, giving 2.68 where
// roundHalfEven gives 2.67; 0.015 -> 0.02 (roundHalfEven: 0.01).
// 1234.567 -> 1234.57 with both. This is the rounding of the query sums.
double roundScaledHalfEven(double v, int places);

// printf's "%.<precision>g" (precision 0 counts as 1): 100 -> "100",
// 1234567 -> "1.23457e+06", 0.0001 -> "0.0001", 1e-05 -> "1e-05".
QString general(double v, int precision = 6);

// Reads a number the way Python's float() does: blanks around it, optional
// sign, digits with an optional point and exponent ("12", "1.5", ".5", "5.",
// "1e5", "1_000"), "inf", "infinity", "nan" in any case. Anything else
// ("", "1,000", "¥5", "1.2.3", full-width digits) gives nullopt. Too large
// values give an infinity.
std::optional<double> parseNumber(const QString& text);

}  // namespace landuo::floatfmt
