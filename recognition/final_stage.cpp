/*
 * Turns the raw values of one page into a finished InvoiceRecord, using exact decimals rather than
 * floating point for the amounts. finishRecord first settles amount, tax and total, then gives up
 * if a required text is unset, then fills the record and cleans its fields. Since the tax step
 * comes first, a page with an unreadable rate or total can raise RuleError even when it would have
 * produced no record anyway.
 */
#include "recognition/final_stage.h"

#include "core/clock.h"
#include "core/decimal.h"
#include "recognition/line_text.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

namespace landuo::recognition {

QString keep_alnum(const QString& text)
{
    QString out;
    // Walking code points rather than UTF-16 units keeps a character outside the basic plane
    // whole.
    for (const uint c : text.toUcs4()) {
        if (c >= 0x4E00 && c <= 0x9FFF)
            continue;
        if (QChar::isLetterOrNumber(c))
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString remove_currency_prefix(const QString& text)
{
    QString out = text;
    if (out.contains(u'¥'))
        out.remove(u'¥');
    else
        out.remove(u'￥');
    return out;
}

FieldValue remove_currency_prefix(const FieldValue& value)
{
    return value.isText() ? FieldValue::text(remove_currency_prefix(value.asText())) : value;
}

void remove_space(InvoiceRecord& record)
{
    for (FieldValue& f : record.fields) {
        if (f.isText()) {
            QString t = f.asText();
            // Just these two characters go; tabs and full-width blanks stay in the text.
            t.remove(u'\n').remove(u' ');
            f = FieldValue::text(t);
        }
        f = remove_currency_prefix(f);
    }
}

namespace {

// Python's float() form: blanks around, a sign, digits grouped by "_", a
// point, an exponent; or "inf", "infinity", "nan".
const QRegularExpression& numberForm()
{
    // Expects trimmed text. "1_000.5e3" and ".5" match; "1__0", "1,000" and a lone "." do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:(?:[0-9]+(?:_[0-9]+)*)(?:\\.(?:[0-9]+(?:_[0-9]+)*)?)?|\\.[0-9]+(?:_[0-9]+)*)"
                       "(?:[eE][+-]?[0-9]+(?:_[0-9]+)*)?$"));
    return number;
}

bool isSpecialNumber(const QString& t)
{
    static const QRegularExpression special(QStringLiteral("^[+-]?(?:inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return special.match(t).hasMatch();
}

// Ten to the power `exponent`, exactly.
Decimal powerOfTen(int exponent)
{
    // A negative exponent needs one zero fewer, as the final 1 takes a decimal place itself: -2
    // gives "0." + "0" + "1" = 0.01, while 3 gives "1000".
    const QString zeros(std::abs(exponent) - (exponent < 0 ? 1 : 0), QLatin1Char('0'));
    return *Decimal::parse(exponent < 0 ? QStringLiteral("0.") + zeros + QLatin1Char('1')
                                        : QLatin1Char('1') + zeros);
}

// The exact value of a text of the number form; nothing for infinities, NaN
// and magnitudes beyond what a number cell holds. Magnitudes too small for
// it count as zero.
std::optional<Decimal> exactNumberText(const QString& text)
{
    const QString t = text.trimmed();
    if (!numberForm().match(t).hasMatch())
        return std::nullopt;
    const QString plain = QString(t).remove(u'_');
    // "1.5e3" splits at index 3 into mantissa 1.5 and exponent 3, giving 1500.
    const int e = plain.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    const auto mantissa = Decimal::parse(e < 0 ? plain : plain.left(e));
    if (!mantissa)
        return std::nullopt;
    if (e < 0)
        return mantissa;
    bool ok = false;
    const long long exponent = plain.mid(e + 1).toLongLong(&ok);
    // Tested before the exponent limits, so "0e999" is zero instead of nothing.
    if (mantissa->isZero())
        return Decimal();
    if (!ok || exponent > 308)
        return std::nullopt;
    if (exponent < -340)
        return Decimal();
    return *mantissa * powerOfTen(int(exponent));
}

}  // namespace

// Wider than exactValue: "nan" and "inf" read as numbers here but have no exact value there, so
// passing this test does not guarantee a Decimal.
bool readsAsNumber(const QString& text)
{
    const QString t = text.trimmed();
    return isSpecialNumber(t) || numberForm().match(t).hasMatch();
}

bool readsAsNumber(const FieldValue& value)
{
    return value.isNumber() || (value.isText() && readsAsNumber(value.asText()));
}

std::optional<Decimal> exactValue(const FieldValue& v)
{
    if (v.isNumber())
        return v.asNumber();
    if (v.isText())
        return exactNumberText(v.asText());
    return std::nullopt;
}

namespace {

QString stripPercent(QString rate)
{
    while (rate.startsWith(u'%'))
        rate.remove(0, 1);
    while (rate.endsWith(u'%'))
        rate.chop(1);
    return rate;
}

}  // namespace

// One unreadable value is enough to replace both, so amount and tax always come from the same
// source. When both are readable, rate and total are not looked at and cannot raise an error.
std::pair<FieldValue, FieldValue> recheck_tax_amount(const FieldValue& amount, const FieldValue& tax,
                                                     const QString& rate, const FieldValue& total)
{
    if (readsAsNumber(remove_currency_prefix(amount)) && readsAsNumber(remove_currency_prefix(tax)))
        return {amount, tax};

    const auto percent = exactNumberText(stripPercent(rate));
    if (!percent)
        throw RuleError {QStringLiteral("税率“%1”不是数").arg(rate)};
    // The rate is taken as a percentage with or without its sign: "13" and "13%" both become 0.13.
    const Decimal r = *percent * powerOfTen(-2);
    const auto t = exactValue(remove_currency_prefix(total));
    if (!t)
        throw RuleError {QStringLiteral("价税合计“%1”不是数").arg(total.display())};
    const auto quotient = t->divide(Decimal::fromInt(1) + r, 28);
    if (!quotient)
        throw RuleError {QStringLiteral("税率“%1”不能用于计算金额").arg(rate)};
    const Decimal a = quotient->rounded(2);
    // Subtracting the rounded amount keeps the two adding up to a two-decimal total: 100 at 13%
    // gives 88.50 and 11.50. Rounding a separately computed tax could leave them a cent apart.
    const Decimal x = (*t - a).rounded(2);
    return {FieldValue::text(a.toString()), FieldValue::text(x.toString())};
}

std::optional<InvoiceRecord> finishRecord(const QString& kind, WorkingValues w)
{
    // 1–2: the tax.
    if (w.rate && *w.rate == u"0")
        w.tax = FieldValue::text(QStringLiteral("0"));
    // A rate of "0" has just set the tax to "0", which reads as a number, so the check below
    // recomputes only when the amount is unreadable: a total of 50 then gives 50.00 and 0.00.
    // Without a rate, neither the check nor the sum runs.
    if (w.rate) {
        if (!w.total.isAbsent()) {
            std::tie(w.amount, w.tax) = recheck_tax_amount(w.amount, w.tax, *w.rate, w.total);
        } else if (!w.amount.isAbsent() && !w.tax.isAbsent()) {
            const auto a = exactValue(remove_currency_prefix(w.amount));
            const auto t = exactValue(remove_currency_prefix(w.tax));
            if (!a || !t)
                throw RuleError {
                    QStringLiteral("金额“%1”或税额“%2”不是数").arg(w.amount.display(), w.tax.display())};
            // Unlike recomputed amounts, which are texts, this sum is stored as a number:
            // "¥100.00" and "13.00" give 113.
            w.total = FieldValue::number(*a + *t);
        }
    }

    // 3–6: the record; a field still unset means nothing is recognised.
    if (!w.number || !w.seller || !w.content || !w.date || !w.buyer || !w.buyerId || !w.sellerId ||
        !w.title || !w.code)
        return std::nullopt;

    // "2024年5月1日" becomes "2024-5-1": months and days are not padded. A date without 年 passes
    // through as it is.
    QString date = *w.date;
    if (date.contains(u'年')) {
        date.replace(u'年', u'-').replace(u'月', u'-');
        date.remove(u'日');
    }

    InvoiceRecord r;
    r[InvoiceRecord::Kind] = FieldValue::text(kind);
    r[InvoiceRecord::Number] = FieldValue::text(*w.number);
    r[InvoiceRecord::Seller] = FieldValue::text(*w.seller);
    r[InvoiceRecord::Content] = FieldValue::text(*w.content);
    r[InvoiceRecord::Amount] = w.amount;
    // The rate is not among the required values above; a missing one is recorded as the number 0.
    r[InvoiceRecord::Rate] = w.rate ? FieldValue::text(*w.rate) : FieldValue::number(Decimal());
    r[InvoiceRecord::Tax] = w.tax;
    r[InvoiceRecord::Total] = w.total;
    r[InvoiceRecord::Date] = FieldValue::text(date);
    r[InvoiceRecord::Buyer] = FieldValue::text(*w.buyer);
    r[InvoiceRecord::BuyerId] = FieldValue::text(keep_alnum(*w.buyerId));
    r[InvoiceRecord::SellerId] = FieldValue::text(keep_alnum(*w.sellerId));
    r[InvoiceRecord::Title] = FieldValue::text(*w.title);
    r[InvoiceRecord::Code] = FieldValue::text(*w.code);
    r[InvoiceRecord::RecordingDate] = FieldValue::text(today().toString(QStringLiteral("yyyy-MM-dd")));
    // Has to come after all fields are set. It also closes up blanks inside names, content and
    // title, not just around amounts.
    remove_space(r);
    return r;
}

}  // namespace landuo::recognition
