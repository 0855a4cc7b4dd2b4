/*
 * Turns an OFD file or the XML of a digital invoice into a FileRecognition. Both readers collect
 * candidate texts in a FormFields through offer(), where the first candidate that survives its
 * cleaner wins, so the order of the offer() calls is the order of trust. assemble() then adds
 * defaults and derived values, lists what is still empty and builds the record. For OFD the kind
 * has to be settled between these two steps, because its last fallback looks at the collected code
 * and assemble() fills fields according to the kind.
 */
#include "recognition/recognise_forms.h"

#include "core/clock.h"
#include "core/decimal.h"
#include "einvoice/einvoice_xml.h"
#include "ofd/ofd_invoice.h"
#include "pdf/page_qr.h"
#include "pdf/pdf_text.h"
#include "recognition/final_stage.h"
#include "recognition/identify_receipt.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <optional>

namespace landuo::recognition {
namespace {

using F = InvoiceRecord::Field;

// The fields a form's sources can give, before they become the record.
struct FormFields {
    // Indexed by InvoiceRecord::Field; an empty string means that no source has given the field
    // yet.
    std::array<QString, InvoiceRecord::FieldCount> value;
    // Sets the field from the first candidate that holds a usable value.
    void offer(F f, const QString& candidate, QString (*clean)(const QString&))
    {
        // A candidate that cleans to nothing leaves the slot empty, so the next source still gets
        // its turn: "00000000" through cleanNumber becomes empty, and a later "12345678" is taken.
        if (!value[f].isEmpty())
            return;
        value[f] = clean ? clean(candidate) : candidate.trimmed();
    }
};

// An empty string does not count as all zeros, since the pattern wants at least one 0.
bool allZeros(const QString& s)
{
    static const QRegularExpression zeros(QStringLiteral("^0+$"));
    return zeros.match(s).hasMatch();
}

// Invoice numbers and codes: digits as printed, blanks out; a zeroed one
// (specimens) is none.
QString cleanNumber(const QString& s)
{
    QString t = s;
    t.remove(QLatin1Char(' '));
    return allZeros(t) ? QString() : t;
}

QString cleanId(const QString& s)
{
    const QString t = keep_alnum(s);
    return allZeros(t) ? QString() : t;
}

QString cleanText(const QString& s) { return s.trimmed(); }

// "3%", "0.06" (XML) -> "6%"; "免税" and the like stay as written.
QString cleanRate(const QString& s)
{
    const QString t = s.trimmed();
    if (t.endsWith(QLatin1Char('%')) || t.isEmpty())
        return t;
    const auto d = Decimal::parse(t);
    if (!d || *d >= Decimal::fromInt(1))
        return t;
    // Only fractions below 1 get here; "13" without a sign was returned as written. The product is
    // normalised so that 0.06 times 100 prints as 6 and not with trailing zeros.
    return (*d * Decimal::fromInt(100)).normalized().toString() + QLatin1Char('%');
}

// A zeroed total (specimens' other fields) is kept: 0.00 is an amount.
QString cleanAmount(const QString& s) { return normaliseAmount(s); }
QString cleanDate(const QString& s) { return normaliseInvoiceDate(s); }

// The first entry of that name wins; an unknown name gives an empty string, which offer() passes
// over.
QString customValue(const std::vector<std::pair<QString, QString>>& data, const QString& name)
{
    for (const auto& [key, value] : data)
        if (key == name)
            return value;
    return QString();
}

// The kind of an older e-invoice from the second field of its QR text
// ("01,10,<code>,<number>,...").
QString kindOfQrText(const QString& qr)
{
    // A text with fewer than two fields or an unlisted second field gives an empty string, which
    // recognise_ofd takes as "decide by the invoice code instead".
    const QStringList parts = qr.split(QLatin1Char(','));
    if (parts.size() < 2)
        return QString();
    const QString k = parts[1].trimmed();
    if (k == QLatin1String("10"))
        return kind::kOrdinaryVat;
    if (k == QLatin1String("08"))
        return kind::kSpecialVat;
    if (k == QLatin1String("31"))
        return kind::kDigitalSpecial;
    if (k == QLatin1String("32"))
        return kind::kDigitalOrdinary;
    return QString();
}

// Kinds other than the three tested get the ordinary VAT title, so the result is never empty.
QString defaultTitle(const QString& kind)
{
    if (kind == kind::kDigitalSpecial)
        return QStringLiteral("电子发票（增值税专用发票）");
    if (kind == kind::kDigitalOrdinary)
        return QStringLiteral("电子发票（普通发票）");
    if (kind == kind::kSpecialVat)
        return QStringLiteral("增值税电子专用发票");
    return QStringLiteral("增值税电子普通发票");
}

bool fullyDigital(const QString& kind)
{
    return kind == kind::kDigitalOrdinary || kind == kind::kDigitalSpecial;
}

// The record of the fields found; the missing ones listed by column title.
FileRecognition assemble(const QString& kind, FormFields f)
{
    FileRecognition r;
    // This replaces even a code that a source gave, and it has to happen before the loop below so
    // that the code is not reported as missing.
    if (fullyDigital(kind))
        f.value[F::Code] = QStringLiteral("---");
    if (f.value[F::Title].isEmpty())
        f.value[F::Title] = defaultTitle(kind);
    // A total that no source states is the sum of amount and tax, exactly.
    if (f.value[F::Total].isEmpty()) {
        // With amount "100.00" and a tax printed as "***", cleanAmount has already made the tax
        // "0", so the total equals the amount. If either one is empty, nothing is summed and the
        // total stays missing.
        const auto a = Decimal::parse(f.value[F::Amount]);
        const auto t = Decimal::parse(f.value[F::Tax]);
        if (a && t)
            f.value[F::Total] = (*a + *t).toString();
    }
    const QStringList& titles = InvoiceRecord::columnTitles();
    // The same index addresses the field, its value and its column title, so the order of the
    // Field enum and of columnTitles() must agree.
    for (int i = F::Number; i < F::RecordingDate; ++i) {
        if (f.value[size_t(i)].isEmpty())
            r.missing << titles.at(i);
        r.record[F(i)] = FieldValue::text(f.value[size_t(i)]);
    }
    r.record[F::Kind] = FieldValue::text(kind);
    r.record[F::RecordingDate] = FieldValue::text(today().toString(QStringLiteral("yyyy-MM-dd")));
    remove_space(r.record);
    // Without a number the filled record is thrown away, but `missing` is kept, so the caller can
    // still tell which fields were absent.
    if (f.value[F::Number].isEmpty()) {
        r.outcome = FileRecognition::Outcome::NotRecognised;
        r.record = InvoiceRecord();
        return r;
    }
    r.outcome = FileRecognition::Outcome::Record;
    r.kind = kind;
    return r;
}

FileRecognition cannotRead(const QString& why)
{
    FileRecognition r;
    r.outcome = FileRecognition::Outcome::CannotRead;
    r.error = why;
    return r;
}

// Copies each OFD character into the PDF type member by member, so that one line builder serves
// both forms. The initialiser is positional and depends on the member order of pdf::PlacedChar.
// Colons are unified because the rules search for the ASCII one.
QStringList pageLines(const std::vector<ofd::PlacedChar>& placed)
{
    std::vector<pdf::PlacedChar> chars;
    chars.reserve(placed.size());
    for (const ofd::PlacedChar& p : placed)
        chars.push_back({p.code, p.box, p.origin, p.size, p.upright});
    return normaliseColons(pdf::linesOfPlacedChars(chars));
}

}  // namespace

InvoiceForm invoiceFormOf(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive))
        return InvoiceForm::Ofd;
    if (fileName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return InvoiceForm::Xml;
    return InvoiceForm::Pdf;
}

QString normaliseInvoiceDate(const QString& text)
{
    static const QRegularExpression date(QStringLiteral(
        "^\\s*(\\d{4})\\s*[年\\-/.]?\\s*(\\d{1,2})\\s*[月\\-/.]?\\s*(\\d{1,2})\\s*日?(?:[\\sT].*)?$"));
    // Separators are optional and month and day take two digits when they can: "20200723" splits
    // into 2020, 07 and 23, while "2020723" splits into 2020, 72 and 3, which QDate rejects, so
    // the result is empty.
    const auto m = date.match(text);
    if (!m.hasMatch())
        return QString();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString normaliseAmount(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(u'¥').remove(u'￥').remove(QLatin1Char(','));
    // The empty check comes first because an empty text has zero asterisks and zero length, and
    // would otherwise pass for a masked amount and become "0".
    if (!t.isEmpty() && t.count(QLatin1Char('*')) == t.size())
        return QStringLiteral("0");
    const auto d = Decimal::parse(t);
    return d ? d->toString() : QString();
}

// Reads the sources once, runs the page through the same identification and breakdown as
// recognise_lines, then merges all sources field by field.
FileRecognition recognise_ofd(const QString& path, const RecognitionEnv& env)
{
    auto read = ofd::readInvoiceSources(path);
    if (!read)
        return cannotRead(read.error());
    const ofd::InvoiceSources& s = read.value();
    // Too many pages gives the default result and no error text, just as recognise_lines does for
    // a page it cannot identify.
    if (s.pageCount > kMaxPages)
        return FileRecognition();

    // The page read as a PDF's page 1 would be: its kind and, last in trust,
    // its fields.
    const QStringList lines = pageLines(s.pageChars);
    QString kind = identify_receipt(lines);
    InvoiceRecord page;
    if (kind != kind::kUnknown) {
        // A breakdown that ends in Error or Failed leaves `page` blank instead of ending the run,
        // since the other sources may still give every field.
        const Breakdown b = content_breakdown(kind, lines, QFileInfo(path).fileName(), env);
        if (b.result == Breakdown::Result::Record)
            page = b.record;
    }
    const auto& a = s.attachment;
    const auto& t = s.tagged;
    const auto cd = [&](const char* name) { return customValue(s.customData, QString::fromUtf8(name)); };
    const auto p = [&](F field) { return page[field].display(); };

    FormFields f;
    // One row per field: where each source keeps it and which cleaner decides whether a candidate
    // is usable. The same cleaner runs on all sources, so a field has one format wherever it came
    // from.
    struct Source {
        F field;
        const char* element;     // attachment and tag name
        const char* customData;  // CustomData name, or nullptr
        QString (*clean)(const QString&);
    };
    static const Source sources[] = {
        {F::Number, "InvoiceNo", "发票号码", cleanNumber},
        {F::Code, "InvoiceCode", "发票代码", cleanNumber},
        {F::Date, "IssueDate", "开票日期", cleanDate},
        {F::Buyer, "BuyerName", nullptr, cleanText},
        {F::BuyerId, "BuyerTaxID", "购买方纳税人识别号", cleanId},
        {F::Seller, "SellerName", nullptr, cleanText},
        {F::SellerId, "SellerTaxID", "销售方纳税人识别号", cleanId},
        {F::Amount, "TaxExclusiveTotalAmount", "合计金额", cleanAmount},
        {F::Tax, "TaxTotalAmount", "合计税额", cleanAmount},
        {F::Total, "TaxInclusiveTotalAmount", "价税合计", cleanAmount},
        {F::Content, "Item", nullptr, cleanText},
        {F::Rate, "TaxScheme", nullptr, cleanRate},
    };
    for (const Source& src : sources) {
        const QString element = QString::fromUtf8(src.element);
        f.offer(src.field, a.value(element), src.clean);
        if (src.customData)
            f.offer(src.field, cd(src.customData), src.clean);
        f.offer(src.field, t.value(element), src.clean);
        f.offer(src.field, p(src.field), src.clean);
    }
    // The title has the page as its only source here; when that is empty, assemble() puts in the
    // default for the kind.
    f.offer(F::Title, p(F::Title), cleanText);

    // The page text decides the kind first and the QR text second: a GraphCode starting "01,32,"
    // gives the ordinary digital kind.
    if (kind == kind::kUnknown)
        kind = kindOfQrText(a.value(QStringLiteral("GraphCode")));
    // As a last resort, an invoice with a code counts as ordinary VAT and one without as digital.
    // This reads f, so it must stay before the std::move below.
    if (kind.isEmpty())
        kind = f.value[F::Code].isEmpty() ? kind::kDigitalOrdinary : kind::kOrdinaryVat;
    FileRecognition r = assemble(kind, std::move(f));
    if (env.readQrCode)
        witnessQrCode(r, pdf::decodeQrImageData(s.codeImage));
    return r;
}

FileRecognition recognise_einvoice_xml(const QString& path)
{
    auto read = einvoice::readEInvoice(path);
    if (!read)
        return cannotRead(read.error());
    const einvoice::EInvoice& e = read.value();
    // Either the code or the wording is enough to make the invoice a special one; everything else
    // is recorded as ordinary.
    const bool special =
        e.vatKindCode == QLatin1String("01") || e.vatKindName.contains(QStringLiteral("专用"));
    FormFields f;
    f.offer(F::Number, e.number, cleanNumber);
    f.offer(F::Date, e.issueDate, cleanDate);
    f.offer(F::Seller, e.sellerName, cleanText);
    f.offer(F::SellerId, e.sellerId, cleanId);
    f.offer(F::Buyer, e.buyerName, cleanText);
    f.offer(F::BuyerId, e.buyerId, cleanId);
    f.offer(F::Amount, e.amount, cleanAmount);
    f.offer(F::Tax, e.tax, cleanAmount);
    f.offer(F::Total, e.total, cleanAmount);
    // Only the first item gives content and rate; further items are not looked at.
    if (!e.items.empty()) {
        f.offer(F::Content, e.items.front().name, cleanText);
        f.offer(F::Rate, e.items.front().taxRate, cleanRate);
    }
    // "电子发票" and "普通发票" become "电子发票（普通发票）". With one half missing the title is left to
    // defaultTitle(), so that no empty brackets are written.
    if (!e.invoiceType.isEmpty() && !e.vatKindName.isEmpty())
        f.offer(F::Title, e.invoiceType + QStringLiteral("（") + e.vatKindName + QStringLiteral("）"),
                cleanText);
    return assemble(special ? kind::kDigitalSpecial : kind::kDigitalOrdinary, std::move(f));
}

}  // namespace landuo::recognition
