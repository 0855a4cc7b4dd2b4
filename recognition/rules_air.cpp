// 航空专票: air transport e-ticket itinerary.
#include "recognition/kind_rules.h"

#include "core/decimal.h"
#include "records/invoice_record.h"

namespace landuo::recognition {
namespace {

// The text after `label` (which must be in the line) to the end of the line.
QString after(const Line& l, QStringView label) { return sliceFrom(l.text, l.indexOf(label) + label.size()); }

// Takes the first blank-separated part; `what` names the field in the error text, together with
// the line's number.
QString firstPart(const Line& l, const QString& text, const char* what)
{
    return partOf(whitespaceParts(text), 1,
                  QStringLiteral("第%1行%2").arg(l.n()).arg(QString::fromUtf8(what)));
}

Decimal amountOf(const Line& l, const QString& piece)
{
    const auto d = Decimal::parse(piece);
    // l.fail throws a RuleError, so the dereference below is reached only with a parsed amount.
    if (!d)
        l.fail(QStringLiteral("的“%1”不是金额").arg(piece.trimmed()));
    return *d;
}

// The name ends at the first blank, but the ID runs to the end of the line, so the ID has to be
// the last thing printed on it.
void buyer(const Line& l, WorkingValues& w)
{
    w.buyer = firstPart(l, after(l, u"购买方名称:"), "购买方名称");
    w.buyerId = after(l, u"纳税人识别号:");
    w.sellerId = QStringLiteral("无");
}

void dateAndIssuer(const Line& l, WorkingValues& w)
{
    // The 5 steps over the four characters of the label and the colon after it.
    w.date = sliceFrom(l.text, l.text.indexOf(u"填开日期") + 5);
    w.seller = firstPart(l, after(l, u"填开单位:"), "填开单位");
}

// CNY fare CNY fuel-surcharge rate CNY VAT CNY fees CNY ticket-total
void fares(const Line& l, WorkingValues& w)
{
    // Rule 6 asks for exactly five "CNY", so the split gives six pieces and the indexes up to 5
    // exist; piece 0 is whatever stands before the first sign.
    const QStringList p = l.text.split(QStringLiteral("CNY"));
    const QStringList fuelAndRate = whitespaceParts(p.at(2));
    if (fuelAndRate.size() != 2)
        l.fail(QStringLiteral("的燃油附加费与税率不是两段"));
    const Decimal amount = amountOf(l, p.at(1)) + amountOf(l, fuelAndRate.at(0));
    const Decimal total = amount + amountOf(l, p.at(3));
    const Decimal ticketTotal = amountOf(l, p.at(5));
    w.rate = fuelAndRate.at(1);
    w.tax = FieldValue::text(p.at(3));
    w.amount = FieldValue::number(amount);
    w.total = FieldValue::number(total);
    // The fees are worked out, not read from piece 4. Fare 1000, fuel 50, VAT 94.5 and ticket
    // total 1194.5 give amount 1050, total 1144.5 and fees 50, which are stored in the code field
    // behind NON_TAXED_FEES.
    w.code = NON_TAXED_FEES + (ticketTotal - total).toString();
}

}  // namespace

const RuleTable& airItineraryRules()
{
    using L = const Line&;
    using W = const WorkingValues&;
    static const RuleTable table = {
        {1, [](L l, W) { return l.has(u"购买方名称"); }, buyer},
        {2, [](L l, W) { return l.has(u"填开日期"); }, dateAndIssuer},
        {3, [](L l, W) { return l.has(u"自:"); },
         [](L l, WorkingValues& w) {
             w.content = QStringLiteral("机票*") + l.text + QLatin1Char(' ') + l.next();
         }},
        {4, [](L l, W) { return l.has(u"电子发票"); }, [](L l, WorkingValues& w) { w.title = l.text; }},
        {5, [](L l, W) { return l.has(u"发票号码"); },
         [](L l, WorkingValues& w) {
             // fares() writes the code too, and the later line on the page wins, so the fees
             // survive only when the fares line stands below this one.
             w.code = QStringLiteral("无");
             w.number = sliceFrom(l.text, l.text.indexOf(u"发票号码") + 5);
         }},
        {6, [](L l, W) { return l.text.count(QStringLiteral("CNY")) == 5; }, fares},
    };
    return table;
}

}  // namespace landuo::recognition
