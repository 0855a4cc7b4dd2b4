/*
 * Turns doubles into text, rounds them and reads them from text. The formatters split a value into
 * sign, digits and exponent with scientific(), then choose fixed or exponent notation by the
 * exponent. roundHalfEven() works on the exact decimal value of the double, whereas
 * roundScaledHalfEven() scales in floating point, so the two can differ on the same input.
 * parseNumber() checks and cleans the text itself before std::from_chars converts it.
 */
#include "core/floatfmt.h"

#include "core/decimal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace landuo::floatfmt {

namespace {

// Digits and decimal exponent of a finite double: |v| = d.ddd × 10^exp.
struct Sci {
    bool negative = false;
    std::string digits;  // no point, no leading zero (but "0" for zero)
    int exp = 0;
};

// precision < 0: the shortest digits that read back; otherwise that many
// digits after the first, correctly rounded from the exact value.
Sci scientific(double v, int precision)
{
    char buf[800];
    const auto res = precision < 0
                         ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                         : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
    const std::string s(buf, res.ptr);
    Sci out;
    const auto e = s.find('e');
    for (size_t k = 0; k < e; ++k) {
        // std::to_chars writes a minus for -0.0 as well, so negative zero keeps its sign in the
        // text.
        if (s[k] == '-')
            out.negative = true;
        else if (s[k] != '.')
            out.digits += s[k];
    }
    out.exp = std::stoi(s.substr(e + 1));
    return out;
}

QString special(double v)
{
    // NaN has to be tested first: v < 0 is false for it, and it would come out as "inf".
    if (std::isnan(v))
        return QStringLiteral("nan");
    return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// "e+16", "e-05", "e+123"
std::string exponentText(int exp)
{
    std::string e = std::to_string(exp < 0 ? -exp : exp);
    if (e.size() < 2)
        e.insert(0, 1, '0');
    return std::string(exp < 0 ? "e-" : "e+") + e;
}

// Fixed notation of digits d1d2d3... × 10^(exp - len + 1); `decimals` digits after the point at least.
std::string fixedText(const Sci& s)
{
    std::string out;
    const int len = static_cast<int>(s.digits.size());
    // The point goes after digit exp + 1. 1500 has digits "15" and exp 3, so two zeros are
    // appended; 12.5 has "125" and exp 1, which splits into "12" and "5"; 0.05 has "5" and exp -2,
    // so one zero goes between the point and the digit.
    if (s.exp >= 0) {
        if (len <= s.exp + 1) {
            out = s.digits + std::string(static_cast<size_t>(s.exp + 1 - len), '0');
        } else {
            out = s.digits.substr(0, static_cast<size_t>(s.exp + 1)) + "." +
                  s.digits.substr(static_cast<size_t>(s.exp + 1));
        }
    } else {
        out = "0." + std::string(static_cast<size_t>(-s.exp - 1), '0') + s.digits;
    }
    return out;
}

std::string mantissaText(const std::string& digits)
{
    return digits.size() == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
}

std::string stripZeros(std::string digits)
{
    // One digit stays in any case, so zero remains "0".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

QString shortestImpl(double v, bool forcePoint)
{
    if (!std::isfinite(v))
        return special(v);
    const Sci s = scientific(v, -1);
    std::string out;
    // 0.0001 and 1e15 are written in fixed notation, 0.00001 becomes "1e-05" and 1e16 becomes
    // "1e+16". The ".0" is added in the fixed branch only.
    if (s.exp >= -4 && s.exp < 16) {
        out = fixedText(s);
        if (forcePoint && out.find('.') == std::string::npos)
            out += ".0";
    } else {
        out = mantissaText(s.digits) + exponentText(s.exp);
    }
    if (s.negative)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out.c_str());
}

}  // namespace

QString shortest(double v) { return shortestImpl(v, false); }

QString shortestWithPoint(double v) { return shortestImpl(v, true); }

double roundHalfEven(double v, int places)
{
    if (!std::isfinite(v) || v == 0)
        return v;
    // A double has at most 1074 decimals: beyond that nothing changes; and
    // no double reaches 10^309, so rounding to more than that many tens gives zero.
    if (places > 1100)
        return v;
    if (places < -310)
        return std::copysign(0.0, v);
    // The double 2.675 lies slightly below its decimal name, so two places give 2.67 here.
    // Multiplying by 100 first, as roundScaledHalfEven() does, lands on 267.5 and gives 2.68.
    const Decimal r = Decimal::exactFromDouble(v).rounded(places, Decimal::Rounding::HalfEven);
    const double back = r.toDouble();
    // Decimal has no negative zero, so the sign is taken from v: -0.4 to 0 places gives -0.0.
    return back == 0 ? std::copysign(0.0, v) : back;
}

double roundScaledHalfEven(double v, int places)
{
    if (!std::isfinite(v))
        return v;
    if (places >= 0) {
        const double f = std::pow(10.0, places);
        // std::nearbyint follows the current rounding mode, which by default takes ties to the
        // even neighbour.
        return std::nearbyint(v * f) / f;
    }
    // Negative places divide by a positive power of ten, because 100 is exact as a double and 0.01
    // is not.
    const double f = std::pow(10.0, -places);
    return std::nearbyint(v / f) * f;
}

QString general(double v, int precision)
{
    if (!std::isfinite(v))
        return special(v);
    const int p = precision < 1 ? 1 : precision;
    // scientific() counts the digits after the first, hence p - 1.
    Sci s = scientific(v, p - 1);
    if (v == 0)
        s.exp = 0;
    std::string out;
    // The exponent is read after rounding, so a carry counts: 999999.5 at six digits becomes
    // 1.00000e+06, exp 6 is no longer below p, and the text is "1e+06".
    if (s.exp >= -4 && s.exp < p) {
        // p significant digits in fixed notation, trailing zeros dropped.
        Sci trimmed = s;
        // Zeros dropped before the point are put back by fixedText(): 100 is cut to "1" with exp 2
        // and still prints as "100".
        trimmed.digits = stripZeros(s.digits);
        out = fixedText(trimmed);
    } else {
        out = mantissaText(stripZeros(s.digits)) + exponentText(s.exp);
    }
    if (s.negative)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out.c_str());
}

std::optional<double> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::string s;
    s.reserve(static_cast<size_t>(t.size()));
    for (const QChar c : t) {
        // Stops full-width digits and other non-ASCII characters, so the narrowing to char below
        // loses nothing.
        if (c.unicode() >= 0x80)
            return std::nullopt;
        s += static_cast<char>(c.unicode());
    }
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    // The sign is kept apart and applied at the end, because std::from_chars takes no leading
    // plus. A second sign is refused, as no digit run accepts it.
    std::string rest = s.substr(i);
    std::string lower;
    for (char c : rest)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "inf" || lower == "infinity")
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (lower == "nan")
        return std::nan("");

    // digits [. digits] [e [sign] digits]; one "_" may stand between two digits.
    std::string clean;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t k = 0;
    // Copies a run of digits without its underscores: "1_000" gives "1000". In "_1", "1_" and
    // "1__0" the run stops at an underscore, and the check for leftover characters then refuses
    // the text. With `required`, a run without digits counts as a failure.
    auto digitRun = [&](bool required) {
        const size_t start = clean.size();
        while (k < rest.size()) {
            if (isDigit(rest[k])) {
                clean += rest[k++];
            } else if (rest[k] == '_' && clean.size() > start && k + 1 < rest.size() &&
                       isDigit(rest[k + 1])) {
                ++k;
            } else {
                break;
            }
        }
        return !required || clean.size() > start;
    };
    const size_t before = clean.size();
    digitRun(false);
    bool mantissaDigits = clean.size() > before;
    if (k < rest.size() && rest[k] == '.') {
        clean += rest[k++];
        const size_t afterPoint = clean.size();
        digitRun(false);
        // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
        mantissaDigits = mantissaDigits || clean.size() > afterPoint;
    }
    if (!mantissaDigits)
        return std::nullopt;
    if (k < rest.size() && (rest[k] == 'e' || rest[k] == 'E')) {
        clean += 'e';
        ++k;
        if (k < rest.size() && (rest[k] == '+' || rest[k] == '-'))
            clean += rest[k++];
        // "1e" and "1e+" are refused here, since an exponent needs at least one digit.
        if (!digitRun(true))
            return std::nullopt;
    }
    // The whole text must have been used up, so "12abc" is refused rather than read as 12.
    if (k != rest.size())
        return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small zero (as Python's float()).
        const auto e = clean.find('e');
        const std::string mant = clean.substr(0, e);
        const long exp = e == std::string::npos ? 0 : std::stol(clean.substr(e + 1));
        const auto point = mant.find('.');
        const std::string intPart = mant.substr(0, point);
        const auto firstNonZero = intPart.find_first_not_of('0');
        const bool big = firstNonZero != std::string::npos
                             ? static_cast<long>(intPart.size() - firstNonZero) + exp > 0
                             : exp > 0;
        v = big ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    // Negating last also reaches zero and infinity: "-0" gives -0.0.
    return negative ? -v : v;
}

}  // namespace landuo::floatfmt
