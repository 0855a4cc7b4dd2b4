// 数电普票 and 数电专票: fully digital electronic invoices.
#include "recognition/kind_rules.h"

namespace landuo::recognition {
namespace {

// Looks like the ordinary character but compares unequal to it, so rule 10 has to test for this
// one explicitly.
constexpr char16_t kKangxiFang = u'\u2F45';  // "⽅", mapped for "方"
// Titles with "⼦" (U+2F26), which some invoices map for "子".
constexpr char16_t kKangxiOrdinaryTitle[] = u"电\u2F26发票（ 统一普发票通 发票）";
constexpr char16_t kKangxiTitleWord[] = u"电\u2F26发票";

// The first colon of `text` and the next one after it; RuleError when either is missing.
std::pair<int, int> twoColons(const Line& l, const QString& text)
{
    // Positions refer to `text`, which may be the line after l, while the error text is raised
    // through l.
    const int c1 = text.indexOf(u':');
    if (c1 < 0)
        l.fail(QStringLiteral("缺少“:”"));
    const int c2 = text.indexOf(u':', c1 + 1);
    if (c2 < 0)
        l.fail(QStringLiteral("缺少第二个“:”"));
    return {c1, c2};
}

void buyerAndSellerOnOneLine(const Line& l, WorkingValues& w)
{
    const int c1 = l.firstColon();
    const int c2 = l.text.indexOf(u':', c1 + 1);
    // This throws ExtractionFailed, not the RuleError that l.fail raises, and nothing has been
    // written to w yet.
    if (c2 < 0)
        throw ExtractionFailed {};
    // The buyer ends where "销" of the seller's label begins: "购名称:甲公司 销名称:乙公司" gives "甲公司 " and
    // "乙公司".
    w.buyer = slice(l.text, c1 + 1, l.indexOf(u"销"));
    w.seller = sliceFrom(l.text, c2 + 1);
}

void buyerAndSellerOnNextLine(const Line& l, WorkingValues& w)
{
    const QString& next = l.next();
    const auto [c1, c2] = twoColons(l, next);
    // The 2 cuts off the "名称" in front of the second colon. In "名称:甲公司 名称:乙公司" the colons are at 2
    // and 9, so the buyer is taken from 3 up to 7.
    QString buyer = slice(next, c1 + 1, c2 - 2);
    const QString compact = withoutBlanks(buyer);
    // A "售" from the seller's side label can land just before the second "名称" and would end up on
    // the buyer's name. Only in this case is the name stored without blanks.
    if (compact.endsWith(u'售'))
        buyer = compact.chopped(1);
    w.buyer = buyer;
    w.seller = sliceFrom(next, c2 + 1);
}

// A unified social credit code has 18 characters, so a fixed length ends each ID without needing
// to know what follows it.
void idsAfterTwoColons(const Line& l, const QString& text, WorkingValues& w)
{
    const auto [c1, c2] = twoColons(l, text);
    w.buyerId = charsFrom(text, c1 + 1, 18);
    w.sellerId = charsFrom(text, c2 + 1, 18);
}

void contentAndRate(const Line& l, WorkingValues& w)
{
    const QString& line = l.next();
    const QStringList parts = blankParts(line);
    QString content = line.contains(u"*劳务 *维 修费") ? QStringLiteral("*劳务*维修费") : parts.first();
    if (content.isEmpty())
        l.fail(QStringLiteral("的下一行没有发票内容"));
    // A trailing "*" means the item name was split after its category: "*餐饮服务*" and "餐费" are
    // joined to "*餐饮服务*餐费".
    if (content.endsWith(u'*')) {
        const QString second = partOf(parts, 2, QStringLiteral("第%1行发票内容").arg(l.n() + 1));
        if (!second.isEmpty())
            content = parts.first() + second;
    }
    w.content = content;
    // Searched from the right so that a percentage inside the item name does not hide the rate:
    // with "*酒*50%酒精", "100.00", "13%" and "13.00" the rate is "13%". Without any "%" the rate
    // keeps its earlier value.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (it->contains(u'%')) {
            w.rate = *it;
            break;
        }
    // Comes after the search on purpose: a lone "*" in the last column means no tax and overrides
    // a percentage found above.
    if (parts.last() == u"*")
        w.rate = QStringLiteral("0");
}

void amountAndTax(const Line& l, WorkingValues& w)
{
    w.amount = FieldValue::text(l.part(-2));
    w.tax = FieldValue::text(l.part(-1));
    // With "合 计 ¥100.00" there is one figure only, so the second part from the end is "计" and the
    // figure itself is taken as the amount.
    if (w.amount.asText() == u"计")
        w.amount = w.tax;
}

void total(const Line& l, WorkingValues& w)
{
    const QString compact = withoutBlanks(l.text);
    const int small = compact.indexOf(u"小写");
    // The 3 passes "小写" and its closing bracket, so "（小写）¥106.00" gives "¥106.00" with the sign
    // still on it.
    if (small >= 0)
        w.total = FieldValue::text(sliceFrom(compact, small + 3));
}

}  // namespace

// No rule of the table writes the code, so its placeholder has to be set here.
void startFullyDigital(WorkingValues& w) { w.code = QStringLiteral("---"); }

const RuleTable& fullyDigitalRules()
{
    using L = const Line&;
    using W = const WorkingValues&;
    // Order matters for rules 2 and 3: the long title contains the short word, so with rule 3
    // first rule 2 would never act. Rule 7 wants a line that is nothing but "购销", and its names
    // then stand on the line below.
    static const RuleTable table = {
        {1, [](L l, W) { return l.hasWithoutBlanks(u"电子发票"); },
         [](L l, WorkingValues& w) { w.title = withoutBlanks(l.text); }},
        {2, [](L l, W) { return l.has(QStringView(kKangxiOrdinaryTitle)); },
         [](L, WorkingValues& w) { w.title = QStringLiteral("电子发票（普通发票）"); }},
        {3, [](L l, W) { return l.has(QStringView(kKangxiTitleWord)); },
         [](L, WorkingValues& w) { w.title = QString::fromUtf16(u"电\u2F26发票（增值税统一发票）"); }},
        {4, [](L l, W) { return l.hasWithoutBlanks(u"发票号码"); },
         [](L l, WorkingValues& w) { w.number = l.afterFirstColon(); }},
        {5, [](L l, W) { return l.hasWithoutBlanks(u"开票日期"); },
         [](L l, WorkingValues& w) { w.date = l.afterFirstColon(); }},
        {6, [](L l, W) { return l.hasWithoutBlanks(u"购名称"); }, buyerAndSellerOnOneLine},
        {7, [](L l, W) { return withoutBlanks(l.text) == u"购销"; }, buyerAndSellerOnNextLine},
        {8, [](L l, W) { return l.hasWithoutBlanks(u"统一社会信用代码"); },
         [](L l, WorkingValues& w) { idsAfterTwoColons(l, l.text, w); }},
        {9, [](L l, W) { return l.has(u"信 91"); },
         [](L l, WorkingValues& w) {
             // The parts alternate between label and ID and are counted from 1, hence 2 for the
             // buyer and 4 for the seller.
             w.buyerId = l.part(2);
             w.sellerId = l.part(4);
         }},
        {10,
         [](L l, W) { return withoutBlanks(l.text) == QString(2, QChar(kKangxiFang)) && l.text.size() > 3; },
         [](L l, WorkingValues& w) { idsAfterTwoColons(l, l.next(), w); }},
        {11, [](L l, W) { return l.hasWithoutBlanks(u"项目名称"); }, contentAndRate},
        {12,
         [](L l, W w) {
             // "价税合计" also contains "合计" and must be left for rule 13. The check for an absent
             // amount lets only the first subtotal line count.
             return l.hasWithoutBlanks(u"合计") && !l.hasWithoutBlanks(u"价税") && w.amount.isAbsent();
         },
         amountAndTax},
        {13, [](L l, W) { return l.has(u"价税合计"); }, total},
    };
    return table;
}

}  // namespace landuo::recognition
