#pragma once
// Exact decimal numbers for amounts: an arbitrary-size integer coefficient
// times 10^-scale. The coefficient is a GMP integer, so sums, differences and
// products are exact at any length; only divide() and rounded() round, and
// they say how.

#include <QString>
#include <gmpxx.h>
#include <optional>

namespace landuo {

class Decimal {
public:
    Decimal();  // 0

    // Plain decimal text: optional sign, digits, optional '.', digits (at least
    // one digit in all); blanks around it are allowed. Anything else (exponent,
    // thousands separators, currency signs, full-width digits) gives nullopt.
    static std::optional<Decimal> parse(const QString& text);
    static Decimal fromInt(long long v);
    // The shortest decimal that reads back as v (0.1 -> 0.1, 100.0 -> 100).
    // NaN and infinities have no decimal value: they give 0.
    static Decimal fromDouble(double v);
    // The exact value of the binary double (0.1 ->
    // 0.1000000000000000055511151231257827021181583404541015625), with no trailing zeros. NaN and infinities
    // give 0.
    static Decimal exactFromDouble(double v);

    enum class Rounding { HalfAwayFromZero, HalfEven };

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;  // scale is the sum of the scales
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    // nullopt on division by zero. An exact quotient keeps the scale
    // max(0, scale() - d.scale()), or as many decimals as it needs beyond that
    // (113.00 / 1.13 -> "100", 1 / 8 -> "0.125", 1.00 / 4 -> "0.25"); any other
    // quotient is correctly rounded half to even to `significantDigits`
    // significant digits (1 / 3 -> "0.3333333333333333333333333333").
    // significantDigits below 1 counts as 1.
    std::optional<Decimal> divide(const Decimal& d, int significantDigits = 28) const;

    // Quantise to `places` decimals (places may be negative: -2 rounds to hundreds).
    // The result holds exactly max(places, 0) decimals: 100 rounded(2) -> "100.00".
    Decimal rounded(int places, Rounding mode = Rounding::HalfAwayFromZero) const;

    int scale() const { return scale_; }  // digits after the point as held
    const mpz_class& coefficient() const { return coef_; }
    // Same value with trailing zeros after the point removed ("100.00" -> "100").
    Decimal normalized() const;

    // Plain text, never an exponent, keeps the scale: "113.00", "-0.05", "0".
    QString toString() const;
    double toDouble() const;  // nearest double
    bool isZero() const { return coef_ == 0; }
    int sign() const { return sgn(coef_) < 0 ? -1 : (sgn(coef_) > 0 ? 1 : 0); }

    // Comparisons compare values: 1.0 == 1.00.
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator!=(const Decimal& a, const Decimal& b) { return compare(a, b) != 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return compare(a, b) <= 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return compare(a, b) > 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return compare(a, b) >= 0; }
    static int compare(const Decimal& a, const Decimal& b);

private:
    Decimal(mpz_class coef, int scale);
    mpz_class coef_;  // value = coef_ * 10^-scale_
    int scale_ = 0;   // never negative
};

}  // namespace landuo
