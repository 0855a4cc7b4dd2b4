/*
 * Parses an invoice's QR text and compares it with the record read from the page. parseQrCode
 * tries the comma layout first and hands text without that shape to the web address parser.
 * qrWithoutCheck turns the result into a first verdict, and crossCheck builds on it, comparing
 * fields only when parsing succeeded. Amounts are compared as decimals, not as text.
 */
#include "recognition/qr_code.h"

#include "recognition/final_stage.h"

#include <QUrl>
#include <QUrlQuery>

namespace landuo::recognition {

namespace {

bool allDigits(const QString& s, int minLength, int maxLength)
{
    if (s.size() < minLength || s.size() > maxLength)
        return false;
    // Compares with '0' to '9' directly because QChar::isDigit would also accept full-width and
    // other Unicode digits.
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "20240117" -> "2024-01-17"; empty when it is no date.
QString isoDate(const QString& yyyymmdd)
{
    if (!allDigits(yyyymmdd, 8, 8))
        return QString();
    return yyyymmdd.left(4) + QLatin1Char('-') + yyyymmdd.mid(4, 2) + QLatin1Char('-') + yyyymmdd.mid(6, 2);
}

std::optional<QrFields> parseShenzhenAddress(const QString& text)
{
    const QUrl url(text.trimmed());
    if (!url.isValid() || !url.scheme().startsWith(QLatin1String("http")))
        return std::nullopt;
    const QUrlQuery query(url);
    const QString number = query.queryItemValue(QStringLiteral("bill_num"));
    const QString fen = query.queryItemValue(QStringLiteral("total_amount"));
    // The limit of 15 digits keeps the later toLongLong within 64 bits.
    if (number.isEmpty() || !allDigits(fen, 1, 15))
        return std::nullopt;
    // The kind code, code and date stay empty: kindOfQrCode takes the empty kind as ordinary VAT,
    // and crossCheck skips the date.
    QrFields f;
    f.number = number;
    // Decimal arithmetic keeps the cents exact: 12345 fen becomes 123.45.
    f.amount = (Decimal::fromInt(fen.toLongLong()) * *Decimal::parse(QStringLiteral("0.01"))).toString();
    f.amountIsTotal = true;
    return f;
}

QString recordText(const InvoiceRecord& r, InvoiceRecord::Field f)
{
    // Blanks are dropped so that spacing in the page text does not count as a difference.
    QString t = r[f].display();
    return t.remove(QLatin1Char(' '));
}

}  // namespace

std::optional<Decimal> amountOf(const FieldValue& value)
{
    if (value.isNumber())
        return value.asNumber();
    if (!value.isText())
        return std::nullopt;
    QString t = remove_currency_prefix(value.asText());
    t.remove(QLatin1Char(' '));
    return Decimal::parse(t);
}

std::optional<QrFields> parseQrCode(const QString& text)
{
    const QStringList f = text.trimmed().split(QLatin1Char(','));
    // Index 5 is the last one used, so six fields are enough and later ones are ignored. Text that
    // passes this test but fails the checks below is rejected, not retried as an address.
    if (f.size() < 6 || f[0] != QLatin1String("01"))
        return parseShenzhenAddress(text);
    QrFields q;
    q.kindCode = f[1];
    q.code = f[2];
    q.number = f[3];
    q.date = isoDate(f[5]);
    const auto amount = Decimal::parse(f[4]);
    if (!allDigits(q.kindCode, 2, 2) || !allDigits(q.number, 8, 20) || q.date.isEmpty() || !amount ||
        (!q.code.isEmpty() && !allDigits(q.code, 10, 12)))
        return std::nullopt;
    // crossCheck parses this text again and dereferences the result untested, so the amount must
    // remain text that Decimal can read.
    q.amount = amount->toString();
    // Fully digital invoices (kinds 31 and 32, and the other kinds that have
    // a 20-digit number and no code) give the total.
    q.amountIsTotal = q.kindCode == QLatin1String("31") || q.kindCode == QLatin1String("32") ||
                      (q.code.isEmpty() && q.number.size() == 20);
    return q;
}

QString kindOfQrCode(const QrFields& qr)
{
    // An empty kind code can only come from the web address, since the comma layout requires two
    // digits.
    if (qr.kindCode.isEmpty() || qr.kindCode == QLatin1String("10"))
        return kind::kOrdinaryVat;
    if (qr.kindCode == QLatin1String("08"))
        return kind::kSpecialVat;
    if (qr.kindCode == QLatin1String("31"))
        return kind::kDigitalSpecial;
    if (qr.kindCode == QLatin1String("32"))
        return kind::kDigitalOrdinary;
    // A code can parse well and still end here: kind "04" passes the two-digit check but has no
    // match above.
    return kind::kUnknown;
}

QrCheck qrWithoutCheck(const QString& qrText)
{
    QrCheck c;
    c.text = qrText;
    if (qrText.isEmpty())
        return c;
    c.fields = parseQrCode(qrText);
    c.verdict = c.fields ? QrCheck::Verdict::NotChecked : QrCheck::Verdict::OtherCode;
    return c;
}

QrCheck crossCheck(const QString& qrText, const InvoiceRecord& record)
{
    QrCheck c = qrWithoutCheck(qrText);
    // Past this point the fields are set, because NotChecked is given only when parsing succeeded.
    if (c.verdict != QrCheck::Verdict::NotChecked)
        return c;
    const QrFields& q = *c.fields;
    const auto differ = [&](InvoiceRecord::Field f, const QString& qrValue) {
        c.differences.push_back({InvoiceRecord::columnTitles().at(f), recordText(record, f), qrValue});
    };
    const QString number = recordText(record, InvoiceRecord::Number);
    if (!number.isEmpty() && number != q.number)
        differ(InvoiceRecord::Number, q.number);
    const QString date = recordText(record, InvoiceRecord::Date);
    // Either side may lack a date, and then there is nothing to compare.
    if (!date.isEmpty() && !q.date.isEmpty() && date != q.date)
        differ(InvoiceRecord::Date, q.date);
    // The code carries one amount, so only one column is compared: kind 31 with 759 is held
    // against the total, kind 10 against the amount before tax.
    const InvoiceRecord::Field amountField = q.amountIsTotal ? InvoiceRecord::Total : InvoiceRecord::Amount;
    if (!record[amountField].isAbsent()) {
        const auto read = amountOf(record[amountField]);
        // An amount that is present but cannot be read as a number counts as a difference.
        if (!read || *read != *Decimal::parse(q.amount))
            differ(amountField, q.amount);
    }
    // Skipped fields add no difference, so Agrees means that no compared field differed, not that
    // all three were compared.
    c.verdict = c.differences.empty() ? QrCheck::Verdict::Agrees : QrCheck::Verdict::Disagrees;
    return c;
}

QString verdictText(QrCheck::Verdict verdict)
{
    switch (verdict) {
    case QrCheck::Verdict::NoCode:
        return QStringLiteral("无二维码");
    case QrCheck::Verdict::OtherCode:
        return QStringLiteral("二维码格式未知");
    case QrCheck::Verdict::Agrees:
        return QStringLiteral("一致");
    case QrCheck::Verdict::Disagrees:
        return QStringLiteral("不一致");
    case QrCheck::Verdict::NotChecked:
        return QStringLiteral("未核对");
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new verdict is not handled.
    return QString();
}

}  // namespace landuo::recognition
