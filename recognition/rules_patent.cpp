// 专利发票: the patent office's central non-tax revenue receipt.
#include "recognition/kind_rules.h"

namespace landuo::recognition {
namespace {

// The text of a part after its first ":"; nothing when it has none.
std::optional<QString> afterColonOfPart(const QString& part)
{
    const int c = part.indexOf(u':');
    if (c < 0)
        return std::nullopt;
    return sliceFrom(part, c + 1);
}

// "票据代码:123 票据号码:456" gives code 123 and number 456. A part without a colon ends the rule quietly
// and keeps what was read so far; the number is not tried when the code is missing.
void codeAndNumber(const Line& l, WorkingValues& w)
{
    const QStringList parts = l.parts();
    const auto code = parts.isEmpty() ? std::nullopt : afterColonOfPart(parts.at(0));
    if (!code)
        return;
    w.code = *code;
    const auto number = parts.size() < 2 ? std::nullopt : afterColonOfPart(parts.at(1));
    if (!number)
        return;
    w.number = *number;
}

void payerAndDate(const Line& l, WorkingValues& w)
{
    const QStringList parts = l.parts();
    // The 4 and the 5 below are the lengths of "交款人:" and "开票日期:", which open the first and second
    // part.
    if (!parts.isEmpty())
        w.buyer = sliceFrom(parts.at(0), 4);
    if (parts.size() >= 2) {
        w.date = sliceFrom(parts.at(1), 5);
        return;
    }
    // A missing date is no error here: the user gets a notice, the buyer stays stored and the
    // remaining lines are still read.
    Message box;
    box.style = Message::Style::Modal;
    box.title = QStringLiteral("Warning");
    box.text = QStringLiteral("交款人或开票日期读取失败！L146");
    box.button = QStringLiteral("OK");
    w.notices.push_back(box);
}

void content(const Line& l, WorkingValues& w)
{
    const QStringList parts = blankParts(l.next());
    const QString& first = parts.first();
    // A first part of digits only is a separate item number, so the name is the part after it.
    const bool leadingNumber =
        !first.isEmpty() && std::all_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); });
    const QString text =
        leadingNumber ? partOf(parts, 2, QStringLiteral("第%1行项目").arg(l.n() + 1)) : first;
    // Digits stuck to the front of the name are dropped as well: "1001专利费" gives "专利费". A text of
    // digits only, or an empty one, leaves the content unset.
    for (int i = 0; i < text.size(); ++i)
        if (!text.at(i).isDigit()) {
            w.content = text.mid(i);
            return;
        }
}

void total(const Line& l, WorkingValues& w)
{
    const QStringList parts = l.parts();
    if (parts.size() < 3)
        return;
    // Keeping only digits and the point removes the currency sign and thousands separators:
    // "¥1,200.00" becomes "1200.00".
    QString digits;
    for (QChar c : parts.at(2))
        if ((c >= u'0' && c <= u'9') || c == u'.')
            digits.append(c);
    w.total = FieldValue::text(digits);
    // The tax is fixed at "0" for this receipt, so amount and total are the same.
    w.amount = w.total;
}

}  // namespace

// None of the rules below writes these three fields, so they get their fixed values here.
void startPatentReceipt(WorkingValues& w)
{
    w.rate = QStringLiteral("0");
    w.tax = FieldValue::text(QStringLiteral("0"));
    w.sellerId = QStringLiteral("---");
}

const RuleTable& patentReceiptRules()
{
    using L = const Line&;
    using W = const WorkingValues&;
    // In rule 7 the 19 is a position in the line, not a length: with "收款单位:" at the start the
    // colon is at 4, and the name covers positions 5 to 18, at most 14 characters.
    static const RuleTable table = {
        {1, [](L l, W) { return l.has(u"中央非税收入统一票据"); },
         [](L l, WorkingValues& w) { w.title = l.text; }},
        {2, [](L l, W) { return l.has(u"票据号码"); }, codeAndNumber},
        {3, [](L l, W) { return l.has(u"开票日期"); }, payerAndDate},
        {4, [](L l, W) { return l.has(u"统一社会信用代码"); },
         [](L l, WorkingValues& w) {
             // Only the first part is searched for the colon, so label and ID must be printed
             // without a blank between them.
             const QString first = l.part(1);
             const int c = first.indexOf(u':');
             if (c < 0)
                 l.fail(QStringLiteral("第1段缺少“:”"));
             w.buyerId = sliceFrom(first, c + 1);
         }},
        {5, [](L l, W) { return l.has(u"项目名称"); }, content},
        {6, [](L l, W) { return l.has(u"金额合计"); }, total},
        {7, [](L l, W) { return l.has(u"收款单位"); },
         [](L l, WorkingValues& w) { w.seller = slice(l.text, l.firstColon() + 1, 19); }},
    };
    return table;
}

}  // namespace landuo::recognition
