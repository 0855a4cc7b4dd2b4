/*
 * Turns cell texts and stored doubles into exact decimals, and decimals back into text or a
 * double. The lenient reader only strips characters and then goes through the strict one, so
 * Decimal::parse alone decides what counts as a number. The text formatters build on the shortest
 * form, and the one with a precision takes its rounding from roundedMoney. No state is kept
 * between calls.
 */
#include "records/amount.h"

#include <cmath>

namespace landuo::records {

Decimal roundedMoney(const Decimal& value, int places)
{
    return value.rounded(places, Decimal::Rounding::HalfAwayFromZero);
}

std::optional<Decimal> readAmount(const QString& text) { return Decimal::parse(text); }

Decimal readAmountOrZero(const QString& text) { return readAmount(text).value_or(Decimal()); }

Decimal readTypedAmount(const QString& text)
{
    QString t = text;
    // Commas go wherever they stand, without a check of the grouping: "1,2,3" reads as 123.
    t.remove(QChar(0x00A5)).remove(QChar(0xFFE5)).remove(QLatin1Char(','));
    return readAmountOrZero(t);
}

QString withoutCurrencySign(QString text)
{
    if (text.contains(QChar(0x00A5)))
        return text.remove(QChar(0x00A5));
    return text.remove(QChar(0xFFE5));
}

Decimal amountOfStoredNumber(double stored) { return Decimal::fromDouble(stored); }

QString amountTextShortest(const Decimal& value) { return value.normalized().toString(); }

QString amountTextWithPoint(const Decimal& value)
{
    QString t = amountTextShortest(value);
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

QString amountTextGeneral(const Decimal& value, int precision)
{
    const int p = std::max(precision, 1);
    if (value.isZero())
        return QStringLiteral("0");
    // The decimal exponent of the leading digit, then the value rounded to p
    // significant digits (which may carry into the next power of ten).
    auto exponentOf = [](const Decimal& d) {
        // Digit count less one, less the scale: 1234.5 has the digits 12345 and scale 1, so 5 - 1
        // - 1 = 3. The abs keeps a minus sign from counting as a digit; zero has returned before
        // this.
        const QString digits = QString::fromStdString(mpz_class(abs(d.coefficient())).get_str());
        return int(digits.size()) - 1 - d.scale();
    };
    int exp10 = exponentOf(value);
    // The places turn negative for large values: 1234567 with p = 6 has exponent 6, so -1 places
    // rounds it to tens, 1234570.
    Decimal r = roundedMoney(value, p - 1 - exp10);
    // Taken again because rounding can add a digit: 999999.5 with p = 6 becomes 1000000, whose
    // exponent 6 now calls for "1e+06".
    exp10 = exponentOf(r.normalized().isZero() ? value : r.normalized());
    if (exp10 < -4 || exp10 >= p) {
        // d.ddddde±XX with trailing zeros of the mantissa dropped.
        const QString digits = QString::fromStdString(mpz_class(abs(r.normalized().coefficient())).get_str());
        QString mantissa = digits.left(1);
        QString rest = digits.mid(1);
        while (rest.endsWith(QLatin1Char('0')))
            rest.chop(1);
        if (!rest.isEmpty())
            mantissa += QLatin1Char('.') + rest;
        const QString e = QString::number(std::abs(exp10)).rightJustified(2, QLatin1Char('0'));
        return (r.sign() < 0 ? QStringLiteral("-") : QString()) + mantissa + QLatin1Char('e') +
               (exp10 < 0 ? QLatin1Char('-') : QLatin1Char('+')) + e;
    }
    return amountTextShortest(r);
}

double storedNumberOf(const Decimal& value) { return value.toDouble(); }

}  // namespace landuo::records
