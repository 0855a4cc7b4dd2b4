#include "recognition/image_invoice.h"

#include "core/clock.h"
#include "recognition/credit_code.h"
#include "recognition/final_stage.h"
#include "recognition/recognise_file.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace landuo::recognition {

namespace {

bool isCjk(uint c) { return c >= 0x4E00 && c <= 0x9FFF; }

QString noBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x3000));
    return s;
}

// The record's field, filled step by step, with the list of those not confirmed.
class Builder {
public:
    explicit Builder(InvoiceRecord& r) : r_(r) { }
    void confirmed(InvoiceRecord::Field f, const QString& value) { r_[f] = FieldValue::text(value); }
    // Kept as read, but named among the unconfirmed.
    void unconfirmed(InvoiceRecord::Field f, const QString& value)
    {
        r_[f] = FieldValue::text(value);
        unconfirmed_ << InvoiceRecord::columnTitles().at(f);
    }
    // Left empty, and named among the unconfirmed.
    void empty(InvoiceRecord::Field f) { unconfirmed(f, QString()); }
    const QStringList& unconfirmedFields() const { return unconfirmed_; }

private:
    InvoiceRecord& r_;
    QStringList unconfirmed_;
};

// The rate as a decimal fraction ("13%" -> 0.13); nothing when it is none.
std::optional<Decimal> rateOf(const QString& rate)
{
    QString t = noBlanks(rate);
    if (!t.endsWith(QLatin1Char('%')))
        return std::nullopt;
    t.chop(1);
    const auto percent = Decimal::parse(t);
    if (!percent)
        return std::nullopt;
    return percent->divide(Decimal::fromInt(100));
}

// Every figure of the page in money form (digits, a point, two digits; OCR's
// blanks around the point closed), in reading order.
std::vector<Decimal> moneyFigures(const QStringList& lines)
{
    static const QRegularExpression figure(QStringLiteral("(\\d+) ?\\. ?(\\d\\d)(?!\\d)"));
    std::vector<Decimal> out;
    for (const QString& line : lines) {
        auto it = figure.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            if (auto d = Decimal::parse(m.captured(1) + QLatin1Char('.') + m.captured(2)))
                out.push_back(*d);
        }
    }
    return out;
}

struct Amounts {
    std::optional<Decimal> amount, tax, total;
};

// The amounts confirmed by the code's figure: the rules' values when they make
// the sum with it, otherwise two figures of the page that do.
Amounts confirmedAmounts(const QrFields& qr, const WorkingValues& w, const QStringList& lines)
{
    const Decimal code = *Decimal::parse(qr.amount);
    Amounts a;
    (qr.amountIsTotal ? a.total : a.amount) = code;
    const auto ruleAmount = amountOf(w.amount);
    const auto ruleTax = amountOf(w.tax);
    const auto ruleTotal = amountOf(w.total);
    // The total is the largest figure of an invoice: a sum that ends below a
    // figure of the page is made of item lines, whoever read it.
    const std::vector<Decimal> figures = moneyFigures(lines);
    const auto isLargest = [&](const Decimal& d) {
        return std::all_of(figures.begin(), figures.end(), [&](const Decimal& x) { return x <= d; });
    };
    if (qr.amountIsTotal && ruleAmount && ruleTax && *ruleAmount + *ruleTax == code && isLargest(code)) {
        a.amount = ruleAmount;
        a.tax = ruleTax;
        return a;
    }
    if (!qr.amountIsTotal && ruleTax && ruleTotal && code + *ruleTax == *ruleTotal && isLargest(*ruleTotal)) {
        a.tax = ruleTax;
        a.total = ruleTotal;
        return a;
    }
    // Otherwise the page's figures, held to the layout: the total is the
    // largest figure and the amount before tax the largest below it, and the
    // tax, their difference, must stand on the page as well.
    if (figures.empty())
        return a;
    const auto onPage = [&](const Decimal& d) {
        return std::find(figures.begin(), figures.end(), d) != figures.end();
    };
    const Decimal largest = *std::max_element(figures.begin(), figures.end());
    const Decimal zero = Decimal::fromInt(0);
    if (qr.amountIsTotal) {
        std::optional<Decimal> below;
        for (const Decimal& x : figures)
            if (x < code && (!below || x > *below))
                below = x;
        if (largest == code && below && onPage(code - *below) && code - *below > zero) {
            a.amount = below;
            a.tax = code - *below;
        }
        return a;
    }
    if (largest > code && onPage(largest - code)) {
        a.tax = largest - code;
        a.total = largest;
    } else if (largest == code &&
               (ruleTotal == code || std::count(figures.begin(), figures.end(), code) >= 3)) {
        // A tax-free invoice ("***"): the amount before tax is the total.
        a.total = code;
    }
    return a;
}

// Two decimals at least, as the page prints amounts ("759" -> "759.00").
QString moneyText(const Decimal& d) { return (d.scale() < 2 ? d.rounded(2) : d).toString(); }

void fillAmounts(const QrFields& qr, const WorkingValues& w, const QStringList& lines, Builder& b)
{
    const Amounts a = confirmedAmounts(qr, w, lines);
    const auto put = [&](InvoiceRecord::Field f, const std::optional<Decimal>& v) {
        if (v)
            b.confirmed(f, moneyText(*v));
        else
            b.empty(f);
    };
    put(InvoiceRecord::Amount, a.amount);
    put(InvoiceRecord::Tax, a.tax);
    put(InvoiceRecord::Total, a.total);
    const auto rate = w.rate ? rateOf(*w.rate) : std::nullopt;
    if (a.amount && a.tax && rate && (*a.amount * *rate).rounded(2) == *a.tax)
        b.confirmed(InvoiceRecord::Rate, noBlanks(*w.rate));
    else
        b.empty(InvoiceRecord::Rate);
}

struct PartyIds {
    QString buyer, seller;
};

// The valid credit codes that follow the "识别号" labels of the page: the
// characters after a label, token by token, until 18 letters and digits are
// gathered (OCR breaks IDs with blanks). A label before the "合计" line is the
// buyer's, one after it the seller's; where buyer and seller stand side by
// side (fully digital invoices), the left label is the buyer's.
PartyIds creditCodesOnPage(const QStringList& lines)
{
    PartyIds ids;
    const QString label = QStringLiteral("识别号");
    bool afterItems = false;
    for (const QString& line : lines) {
        const bool sideBySide = line.count(label) == 2;
        int index = 0;
        for (int at = line.indexOf(label); at >= 0; at = line.indexOf(label, at + label.size()), ++index) {
            const QStringList tokens =
                line.mid(at + label.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QString id;
            for (const QString& t : tokens) {
                id += keep_alnum(t).toUpper();
                if (id.size() >= 18)
                    break;
            }
            if (id.size() != 18 || !isValidCreditCode(id))
                continue;
            const bool seller = sideBySide ? index == 1 : afterItems;
            QString& slot = seller ? ids.seller : ids.buyer;
            if (slot.isEmpty())
                slot = id;
        }
        if (line.contains(QStringLiteral("合计")))
            afterItems = true;
    }
    return ids;
}

void fillParty(const std::optional<QString>& name, const std::optional<QString>& ruleId,
               const QString& pageId, InvoiceRecord::Field nameField, InvoiceRecord::Field idField,
               const std::optional<records::OwnCompany>& own, Builder& b)
{
    QString id = ruleId ? keep_alnum(*ruleId).toUpper() : QString();
    if (!isValidCreditCode(id))
        id = pageId;
    if (isValidCreditCode(id))
        b.confirmed(idField, id);
    else
        b.empty(idField);
    const QString cleanName = name ? noBlanks(*name) : QString();
    if (isValidCreditCode(id) && own && id == own->id && cleanName == noBlanks(own->name))
        b.confirmed(nameField, cleanName);
    else
        b.unconfirmed(nameField, cleanName);
}

}  // namespace

bool hasUsableText(const QStringList& lines)
{
    int cjk = 0, unmapped = 0, all = 0;
    for (const QString& line : lines)
        for (const uint c : line.toUcs4()) {
            if (c == ' ')
                continue;
            ++all;
            if (isCjk(c))
                ++cjk;
            else if (c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF))
                ++unmapped;
        }
    return cjk >= kMinCjkCharacters && unmapped * 100 < all * kMaxUnmappedPercent;
}

QString imageMark(const QStringList& unconfirmed)
{
    QString mark = QStringLiteral("图像识别");
    if (!unconfirmed.isEmpty())
        mark += QStringLiteral("，未确认：") + unconfirmed.join(QStringLiteral("、"));
    return mark;
}

std::optional<ImageInvoice> invoiceFromImage(const QrFields& qr, const QStringList& ocrLines,
                                             const RecognitionEnv& env)
{
    ImageInvoice inv;
    inv.kind = kindOfQrCode(qr);
    if (inv.kind == kind::kUnknown)
        return std::nullopt;
    const WorkingValues w = scanValues(inv.kind, normaliseColons(ocrLines), env);
    const PartyIds ids = creditCodesOnPage(normaliseColons(ocrLines));

    InvoiceRecord& r = inv.record;
    Builder b(r);
    // What the code gives.
    b.confirmed(InvoiceRecord::Kind, inv.kind);
    b.confirmed(InvoiceRecord::Number, qr.number);
    b.confirmed(InvoiceRecord::Code, qr.code.isEmpty() ? QStringLiteral("---") : qr.code);
    if (qr.date.isEmpty())
        b.empty(InvoiceRecord::Date);
    else
        b.confirmed(InvoiceRecord::Date, qr.date);
    const QStringList lines = normaliseColons(ocrLines);
    fillAmounts(qr, w, lines, b);

    // What only the OCR'd page gives.
    const auto own = env.ownCompany ? env.ownCompany() : std::nullopt;
    fillParty(w.seller, w.sellerId, ids.seller, InvoiceRecord::Seller, InvoiceRecord::SellerId, own, b);
    fillParty(w.buyer, w.buyerId, ids.buyer, InvoiceRecord::Buyer, InvoiceRecord::BuyerId, own, b);
    b.unconfirmed(InvoiceRecord::Content, w.content ? noBlanks(*w.content) : QString());

    inv.unconfirmed = b.unconfirmedFields();
    r[InvoiceRecord::Title] = FieldValue::text(imageMark(inv.unconfirmed));
    r[InvoiceRecord::RecordingDate] = FieldValue::text(today().toString(QStringLiteral("yyyy-MM-dd")));
    return inv;
}

}  // namespace landuo::recognition
