// 电子普票: VAT electronic ordinary invoice of the older layout.
#include "recognition/kind_rules.h"

#include "records/amount.h"
#include "recognition/final_stage.h"

#include <QRegularExpression>

namespace landuo::recognition {
namespace {

// Both contentAndRate() and seller() compare the content with this text exactly, because this kind
// of invoice needs its own rate and its own way to cut the seller's name.
const QString kTelecomContent = QStringLiteral("*电信服务*通信服务费");

// The rest after the first ":"; the whole line when it has none.
QString afterColonOrAll(const Line& l) { return sliceFrom(l.text, l.text.indexOf(u':') + 1); }

// Tells a real figure from masks such as "***", so that total() does not try to add them up.
bool holdsDigit(const FieldValue& v)
{
    if (v.isNumber())
        return true;
    for (QChar c : v.asText())
        if (c.isDigit())
            return true;
    return false;
}

// Rule 1 has already found the label, so `first` is valid. When the label is printed twice on the
// line, the code is the text between the two; otherwise it runs to the end.
void titleAndCode(const Line& l, WorkingValues& w)
{
    const QString label = QStringLiteral("发票代码:");
    const int first = l.text.indexOf(label);
    w.title = l.text.left(first);
    const int start = first + label.size();
    const int second = l.text.indexOf(label, start);
    w.code = second < 0 ? sliceFrom(l.text, start) : slice(l.text, start, second);
}

void contentAndRate(const Line& l, WorkingValues& w)
{
    const QStringList parts = blankParts(l.next());
    w.content = parts.first();
    if (*w.content == kTelecomContent) {
        w.rate = QStringLiteral("0");
        return;
    }
    // Zero is the default for lines without a percentage; the first part with "%" from the left
    // replaces it.
    w.rate = QStringLiteral("0");
    for (const QString& p : parts)
        if (p.contains(u'%')) {
            w.rate = p;
            break;
        }
}

void amountAndTax(const Line& l, WorkingValues& w)
{
    // A bare "合计" leaves the amount absent and the tax at "0"; total() relies on that pair to fill
    // the amount later.
    if (withoutBlanks(l.text).size() <= 2) {  // only "合计"
        w.tax = FieldValue::text(QStringLiteral("0"));
        return;
    }
    const QStringList parts = l.parts();
    if (parts.size() < 3)
        l.fail(QStringLiteral("的“合计”后不足两段"));
    const QString& secondLast = parts.at(parts.size() - 2);
    // A currency sign may stand apart from the tax: in "合 计 ¥100.00 ¥ 6.00" the second part from
    // the end is only "¥", so the amount is one part further left.
    const bool signApart = secondLast == u"¥" || secondLast == u"￥";
    w.amount = FieldValue::text(signApart ? parts.at(parts.size() - 3) : secondLast);
    w.tax = FieldValue::text(parts.last());
}

void total(const Line& l, WorkingValues& w)
{
    static const QRegularExpression yenAmount(QStringLiteral("¥([0-9]+(?:\\.[0-9]*)?)"));
    // The sources are tried in order: a figure directly after "¥", the text after "小写", and last
    // the sum of amount and tax. A total that is already there is kept.
    if (l.has(u"¥") && w.total.isAbsent()) {
        const auto m = yenAmount.match(l.text);
        if (m.hasMatch())
            w.total = FieldValue::text(m.captured(1));
    }
    if (w.total.isAbsent()) {
        const int small = l.text.indexOf(u"小写");
        if (small >= 0) {
            w.total = FieldValue::text(sliceFrom(l.text, small + 3));
        } else if (!w.amount.isAbsent() && !w.tax.isAbsent() && holdsDigit(w.amount) && holdsDigit(w.tax)) {
            // The currency sign has to go before the text can be read as a number; text that still
            // is no number stops the rule with an error.
            const auto a = exactValue(remove_currency_prefix(w.amount));
            const auto t = exactValue(remove_currency_prefix(w.tax));
            if (!a || !t)
                l.fail(QStringLiteral("的金额或税额不是数"));
            w.total = FieldValue::text(records::amountTextShortest(records::roundedMoney(*a + *t)));
        }
    }
    // An untaxed invoice has the same amount and total, so a tax of "0" copies the total over.
    // This needs the amount line to come before the total line.
    if (w.tax == FieldValue::text(QStringLiteral("0")))
        w.amount = w.total;
}

void seller(const Line& l, WorkingValues& w)
{
    // The way the name is cut depends on the content, so the item line must have been read before
    // the seller's line.
    if (!w.content)
        l.fail(QStringLiteral("：卖方名称之前没有发票内容"));
    QString s = l.afterFirstColon();
    if (*w.content == kTelecomContent)
        s = partOf(whitespaceParts(s), 1, QStringLiteral("第%1行卖方名称").arg(l.n()));
    // The name ends with the first "司", which drops remarks printed behind it: "某某有限公司 备注" gives
    // "某某有限公司".
    const int si = s.indexOf(u"司");
    if (si >= 0)
        s = s.left(si + 1);
    else  // no company: the remarks zone follows the name on the line
        s = whitespaceParts(s).value(0);
    if (s.contains(u"代开"))
        s = partOf(whitespaceParts(s), 1, QStringLiteral("第%1行卖方名称").arg(l.n()));
    w.seller = s;
}

// Without a readable ID a single blank is stored, so the field is set and differs from one that no
// rule reached.
void sellerId(const Line& l, WorkingValues& w)
{
    static const QRegularExpression idAfterLabel(QStringLiteral("纳税人识别号:([A-Za-z0-9]+)"));
    const auto m = idAfterLabel.match(l.text);
    w.sellerId = m.hasMatch() ? m.captured(1) : QStringLiteral(" ");
}

}  // namespace

const RuleTable& ordinaryVatRules()
{
    using L = const Line&;
    using W = const WorkingValues&;
    static const RuleTable table = {
        {1, [](L l, W) { return l.has(u"普通发票") && l.has(u"发票代码:"); }, titleAndCode},
        {2, [](L l, W) { return l.hasWithoutBlanks(u"普通发票"); },
         [](L l, WorkingValues& w) { w.title = l.text; }},
        {3, [](L l, W) { return l.hasWithoutBlanks(u"发票代码"); },
         [](L l, WorkingValues& w) { w.code = afterColonOrAll(l); }},
        {4, [](L l, W) { return l.has(u"发票号码"); },
         [](L l, WorkingValues& w) { w.number = afterColonOrAll(l); }},
        {5, [](L l, W) { return l.has(u"开票日期"); },
         [](L l, WorkingValues& w) { w.date = afterColonOrAll(l); }},
        {6, [](L l, W) { return l.has(u"名 称") && l.n() < 12; },
         [](L l, WorkingValues& w) {
             w.buyer = l.has(u"个人") ? QStringLiteral("个人") : partyAfterColon(l);
         }},
        {7, [](L l, W) { return l.has(u"纳税人识别号") && l.n() <= 13; },
         [](L l, WorkingValues& w) {
             // Blanks go first so that an ID printed in groups still gives 18 characters in a row.
             const QString s = withoutBlanks(l.text);
             l.firstColon();
             w.buyerId = charsFrom(s, s.indexOf(u':') + 1, 18);
         }},
        {8, [](L l, W) { return l.has(u"货物或应税劳务") || l.has(u"项目名称"); }, contentAndRate},
        {9, [](L l, W) { return l.hasWithoutBlanks(u"合计") && !l.hasWithoutBlanks(u"价税"); }, amountAndTax},
        {10, [](L l, W) { return l.has(u"价税合计"); }, total},
        {11, [](L l, W) { return l.has(u"名 称") && l.n() > 12; }, seller},
        {12, [](L l, W) { return l.has(u"纳税人识别号") && l.n() > 12; }, sellerId},
    };
    return table;
}

}  // namespace landuo::recognition
