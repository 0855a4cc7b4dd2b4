#include "core/decimal.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace landuo {

namespace {

mpz_class pow10(unsigned long n)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
    return r;
}

// Number of decimal digits of |v| (1 for 0).
long digitCount(const mpz_class& v)
{
    if (v == 0)
        return 1;
    // mpz_sizeinbase may be one too large for base 10.
    long n = static_cast<long>(mpz_sizeinbase(v.get_mpz_t(), 10));
    mpz_class a = abs(v);
    // For 999 the estimate may be 4; 999 is below 10^3, so the count drops to 3.
    if (a < pow10(static_cast<unsigned long>(n - 1)))
        --n;
    return n;
}

// q = n / d rounded to an integer by `mode` (d > 0).
mpz_class divRound(const mpz_class& n, const mpz_class& d, Decimal::Rounding mode)
{
    mpz_class q, r;
    // Truncating division gives r the sign of n. That is why the half test takes abs(r) and the
    // correction steps away from zero by the sign of n.
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    if (r == 0)
        return q;
    // Comparing 2|r| with d finds a tie without fractions. 25 / 10 gives q = 2, r = 5, a tie:
    // half-even keeps the even 2, half-away goes to 3. 35 / 10 gives 4 in both modes.
    const int c = cmp(2 * abs(r), d);
    bool away = c > 0;
    if (c == 0)
        away = mode == Decimal::Rounding::HalfAwayFromZero || mpz_odd_p(q.get_mpz_t());
    if (away)
        q += n < 0 ? -1 : 1;
    return q;
}

}  // namespace

Decimal::Decimal() = default;

Decimal::Decimal(mpz_class coef, int scale) : coef_(std::move(coef)), scale_(scale) { }

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    std::string digits;
    int scale = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += static_cast<char>(c.unicode());
            // Digits are collected without the point and the scale counts those behind it: "1.50"
            // becomes coefficient 150 at scale 2, so trailing zeros are kept.
            if (point)
                ++scale;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits.empty())
        return std::nullopt;
    mpz_class coef(digits, 10);
    if (negative)
        coef = -coef;
    return Decimal(std::move(coef), scale);
}

Decimal Decimal::fromInt(long long v)
{
    // mpz_class has no long long constructor on every platform: go through text.
    return Decimal(mpz_class(std::to_string(v), 10), 0);
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return Decimal();
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // "-d.ddde±x": shortest digits, then the exponent.
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    std::string digits;
    bool negative = false;
    for (size_t k = 0; k < e; ++k) {
        if (s[k] == '-')
            negative = true;
        else if (s[k] != '.')
            digits += s[k];
    }
    const int exp10 = std::stoi(s.substr(e + 1));
    // value = digits * 10^(exp10 - (len-1))
    const int shift = exp10 - static_cast<int>(digits.size() - 1);
    mpz_class coef(digits, 10);
    if (negative)
        coef = -coef;
    // 150.0 arrives as "1.5e+02": digits 15, shift 2 - 1 = 1, so coefficient 150 at scale 0. 0.05
    // arrives as "5e-02": shift -2, so coefficient 5 at scale 2. The scale must not go negative,
    // hence the two cases.
    if (shift >= 0)
        return Decimal(coef * pow10(static_cast<unsigned long>(shift)), 0);
    return Decimal(coef, -shift);
}

Decimal Decimal::exactFromDouble(double v)
{
    if (!std::isfinite(v) || v == 0)
        return Decimal();
    int exp2 = 0;
    const double frac = std::frexp(v, &exp2);  // v = frac * 2^exp2, 0.5 <= |frac| < 1
    const double mant = std::ldexp(frac, 53);  // an integer below 2^53
    mpz_class m(std::to_string(static_cast<long long>(mant)), 10);
    exp2 -= 53;
    if (exp2 >= 0)
        return Decimal(m << exp2, 0);
    // m * 2^-k = m * 5^k / 10^k
    const unsigned long k = static_cast<unsigned long>(-exp2);
    mpz_class five;
    mpz_ui_pow_ui(five.get_mpz_t(), 5, k);
    // 0.5 has m = 2^52 and k = 53; 2^52 * 5^53 at scale 53 ends in many zeros, which normalized()
    // strips down to 5 at scale 1.
    return Decimal(m * five, static_cast<int>(k)).normalized();
}

Decimal Decimal::operator+(const Decimal& o) const
{
    if (scale_ == o.scale_)
        return Decimal(coef_ + o.coef_, scale_);
    // The operand with fewer decimals is scaled up, so nothing is rounded: 1.5 + 0.25 is 15 * 10 +
    // 25 = 175 at scale 2.
    if (scale_ < o.scale_)
        return Decimal(coef_ * pow10(o.scale_ - scale_) + o.coef_, o.scale_);
    return Decimal(coef_ + o.coef_ * pow10(scale_ - o.scale_), scale_);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal& o) const { return Decimal(coef_ * o.coef_, scale_ + o.scale_); }

Decimal Decimal::operator-() const { return Decimal(-coef_, scale_); }

std::optional<Decimal> Decimal::divide(const Decimal& d, int significantDigits) const
{
    if (d.isZero())
        return std::nullopt;
    const long precision = significantDigits < 1 ? 1 : significantDigits;
    const int idealScale = std::max(0, scale_ - d.scale_);
    if (isZero())
        return Decimal(mpz_class(0), idealScale);

    // The quotient at scale s has the coefficient coef_ * 10^(s + d.scale_ - scale_) / d.coef_.
    auto scaledQuotient = [&](long s, mpz_class& rem) {
        mpz_class num = coef_, den = d.coef_;
        const long shift = s + d.scale_ - scale_;
        if (shift >= 0)
            num *= pow10(static_cast<unsigned long>(shift));
        else
            den *= pow10(static_cast<unsigned long>(-shift));
        // The sign moves to the numerator because the half test further down compares 2|rem| with
        // den and needs den positive.
        if (den < 0) {
            num = -num;
            den = -den;
        }
        mpz_class q;
        mpz_tdiv_qr(q.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
        return std::make_pair(q, den);
    };

    // An exact quotient: the divisor's coefficient, freed of common factors
    // with the dividend's, holds only the primes 2 and 5.
    {
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), coef_.get_mpz_t(), d.coef_.get_mpz_t());
        mpz_class rest = abs(d.coef_) / g;
        // mpz_remove divides the factor out in place and returns how often it went. For 3 / 24 the
        // gcd is 3, rest is 8, twos is 3 and rest ends at 1, so three decimals are enough: 3000 /
        // 24 = 125, that is 0.125.
        const unsigned long twos = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
        const unsigned long fives = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
        if (rest == 1) {
            // Dividing by 2^a 5^b needs at most max(a, b) more decimals.
            long s = std::max<long>(idealScale, static_cast<long>(scale_) - d.scale_ +
                                                    static_cast<long>(std::max(twos, fives)));
            mpz_class rem;
            auto [q, den] = scaledQuotient(s, rem);
            (void)den;
            // Drop trailing zeros down to the ideal scale.
            while (s > idealScale && mpz_divisible_ui_p(q.get_mpz_t(), 10)) {
                q /= 10;
                --s;
            }
            // An exact quotient with more digits than allowed falls through to the rounding below:
            // 1 / 8 at two digits has 125 as coefficient, one digit too many, and ends as 0.12.
            if (digitCount(q) <= precision)
                return Decimal(q, static_cast<int>(s));
        }
    }

    // Inexact (or too long): round to `precision` significant digits.
    // Estimate the decimal exponent of the quotient, then correct it.
    long adjusted = (digitCount(coef_) - scale_) - (digitCount(d.coef_) - d.scale_);
    // From the digit counts alone, the quotient at this scale has `precision` digits or one more.
    // For 7 / 3 at 28 digits the estimate is s = 28, which gives 29 digits, so the next loop steps
    // down to 27.
    long s = precision - adjusted;
    mpz_class rem;
    auto qd = scaledQuotient(s, rem);
    while (digitCount(qd.first) > precision) {
        --s;
        qd = scaledQuotient(s, rem);
    }
    while (digitCount(qd.first) < precision) {
        ++s;
        qd = scaledQuotient(s, rem);
    }
    mpz_class q = qd.first;
    const mpz_class& den = qd.second;
    // rem and den belong to the final s, so the value is rounded once, from the exact fraction.
    // Rounding an already rounded quotient could turn a near tie the wrong way.
    if (rem != 0) {
        const int c = cmp(2 * abs(rem), den);
        const bool sign = (coef_ < 0) != (d.coef_ < 0);
        if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t())))
            q += sign ? -1 : 1;
        if (digitCount(q) > precision) {  // 9.99..9 carried over to 10.00..0
            // After the carry q is a power of ten, so this division loses nothing.
            q /= 10;
            --s;
        }
    }
    // A negative s means the last kept digit stands for tens or more; the zeros go into the
    // coefficient, since scale_ may not be negative.
    if (s < 0)
        return Decimal(q * pow10(static_cast<unsigned long>(-s)), 0);
    return Decimal(q, static_cast<int>(s));
}

Decimal Decimal::rounded(int places, Rounding mode) const
{
    if (places >= scale_)
        return Decimal(coef_ * pow10(static_cast<unsigned long>(places - scale_)), places);
    // 1250.00 to -2 places divides 125000 by 10^4: 12, rest 5000, a tie. Half-away gives 13 and
    // half-even 12; multiplied back below, that is 1300 or 1200 at scale 0.
    const mpz_class q = divRound(coef_, pow10(static_cast<unsigned long>(scale_ - places)), mode);
    if (places >= 0)
        return Decimal(q, places);
    return Decimal(q * pow10(static_cast<unsigned long>(-places)), 0);
}

Decimal Decimal::normalized() const
{
    mpz_class c = coef_;
    int s = scale_;
    // Zero is divisible by 10 at every step, so it goes straight to scale 0: "0.00" becomes "0".
    if (c == 0)
        return Decimal();
    while (s > 0 && mpz_divisible_ui_p(c.get_mpz_t(), 10)) {
        c /= 10;
        --s;
    }
    return Decimal(c, s);
}

QString Decimal::toString() const
{
    std::string digits = mpz_class(abs(coef_)).get_str(10);
    // Pads so that at least one digit stands before the point: coefficient 5 at scale 2 becomes
    // "005", then "0.05".
    if (static_cast<int>(digits.size()) <= scale_)
        digits.insert(0, static_cast<size_t>(scale_ + 1) - digits.size(), '0');
    if (scale_ > 0)
        digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
    // The sign comes from the coefficient, which has no negative zero, so a zero never prints a
    // minus.
    if (coef_ < 0)
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), static_cast<int>(digits.size()));
}

double Decimal::toDouble() const
{
    const QByteArray text = toString().toLatin1();
    double v = 0;
    // std::from_chars ignores the locale, so the point is read as a decimal point everywhere.
    const auto res = std::from_chars(text.constData(), text.constData() + text.size(), v);
    // On this error v is left unset by the conversion, so the size decides: more digits than
    // decimals means a value of at least 1, hence too large rather than too small.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double gives an infinity; too small gives zero.
        if (digitCount(coef_) - scale_ > 0)
            return coef_ < 0 ? -HUGE_VAL : HUGE_VAL;
        return coef_ < 0 ? -0.0 : 0.0;
    }
    return v;
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    // cmp() promises only a sign, not a size, so its result is brought to -1, 0 or 1.
    if (a.scale_ == b.scale_)
        return cmp(a.coef_, b.coef_) < 0 ? -1 : (cmp(a.coef_, b.coef_) > 0 ? 1 : 0);
    // The subtraction aligns the scales, so 1.0 and 1.00 differ by zero and compare equal.
    const Decimal diff = a - b;
    return diff.sign();
}

}  // namespace landuo
