// 电子专票: VAT electronic special invoice of the older layout.
#include "recognition/kind_rules.h"

namespace landuo::recognition {
namespace {

// Blanks removed, then the 18 characters after the first colon.
QString idAfterColon(const Line& l)
{
    l.firstColon();
    const QString s = withoutBlanks(l.text);
    // The colon is looked up again in the blank-free copy because removing blanks shifts every
    // later position, so an index taken from l.text would not fit s.
    return charsFrom(s, s.indexOf(u':') + 1, 18);
}

// The matching line is only the heading; the values are read from the line after it. The first
// blank-separated part becomes the content, and the rate comes from the same parts.
void contentAndRate(const Line& l, WorkingValues& w)
{
    const QStringList parts = blankParts(l.next());
    QString content = parts.first();
    if (content == u"*")
        content = QStringLiteral("*分类内容见票面*见票面");
    w.content = content;
    // This content gets rate "0" straight away, even if a later part holds a percent sign.
    if (content == u"*电信服务*通信服务费") {
        w.rate = QStringLiteral("0");
        return;
    }
    // Preset to "0" because an unset rate means not found. The first part with a percent sign then
    // replaces it.
    w.rate = QStringLiteral("0");
    for (const QString& p : parts)
        if (p.contains(u'%')) {
            w.rate = p;
            break;
        }
}

void total(const Line& l, WorkingValues& w)
{
    const QString part = l.part(3);
    const int small = part.indexOf(u"小写");
    if (small < 0)
        l.fail(QStringLiteral("的第3段没有“小写”"));
    // The offset 3 skips the two characters of the mark and the one after it: in "(小写)¥113.00" the
    // mark is at 1, so the slice starts at 4 with "¥113.00".
    w.total = FieldValue::text(sliceFrom(part, small + 3));
}

}  // namespace

const RuleTable& specialVatRules()
{
    using L = const Line&;
    using W = const WorkingValues&;
    // Buyer and seller lines carry the same labels, so the line number separates them: names below
    // 12 and ids below 13 are the buyer's, larger numbers the seller's.
    static const RuleTable table = {
        {1, [](L l, W) { return l.has(u"名 称") && l.n() < 12; },
         [](L l, WorkingValues& w) { w.buyer = partyAfterColon(l); }},
        {2, [](L l, W) { return l.has(u"开票日期"); },
         [](L l, WorkingValues& w) { w.date = sliceFrom(l.text, l.text.indexOf(u':') + 1); }},
        {3, [](L l, W) { return l.has(u"纳税人识别号") && l.n() < 13; },
         [](L l, WorkingValues& w) { w.buyerId = idAfterColon(l); }},
        {4, [](L l, W) { return l.has(u"货物或应税劳务") || l.has(u"项目名称"); }, contentAndRate},
        {5, [](L l, W) { return l.has(u"增值税专用发票"); }, [](L l, WorkingValues& w) { w.title = l.text; }},
        {6, [](L l, W) { return l.has(u"国 制"); },
         [](L l, WorkingValues& w) {
             w.code = l.text.left(10);
             w.number = sliceFrom(l.text, 15);
         }},
        {7, [](L l, W) { return l.count(u"¥") == 2; },
         [](L l, WorkingValues& w) {
             w.amount = FieldValue::text(l.part(1));
             w.tax = FieldValue::text(l.part(2));
         }},
        {8, [](L l, W) { return l.has(u"价税合计"); }, total},
        {9, [](L l, W) { return l.has(u"名 称") && l.n() > 12; },
         [](L l, WorkingValues& w) { w.seller = partyAfterColon(l); }},
        {10, [](L l, W) { return l.has(u"纳税人识别号") && l.n() > 13; },
         [](L l, WorkingValues& w) { w.sellerId = idAfterColon(l); }},
    };
    return table;
}

}  // namespace landuo::recognition
