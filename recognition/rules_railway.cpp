// 铁客专票: railway e-ticket, read by the keyword matcher.
#include "recognition/kind_rules.h"

#include "records/invoice_record.h"
#include "recognition/new_sorting_method.h"

namespace landuo::recognition {
namespace {

// The text of a part after its first ":" up to a second one.
QString betweenColons(const QString& part, int colon)
{
    // A second colon means that another label follows, so the text stops there; "号码:123:4" gives
    // "123".
    const int next = part.indexOf(u':', colon + 1);
    return next < 0 ? sliceFrom(part, colon + 1) : slice(part, colon + 1, next);
}

std::optional<QString> dateFromLines(const QStringList& lines)
{
    std::optional<QString> date;
    const QString label = QStringLiteral("开票日期:");
    for (const QString& line : lines) {
        // The two words are tested separately because blanks may stand between them; the full
        // label is looked for only after the blanks are gone.
        if (!(line.contains(u"开票") && line.contains(u"日期")))
            continue;
        QString s = line;
        // "开票 日期：2024年01月02日" becomes "开票日期:2024年01月02日", which yields "2024年01月02日". When several
        // lines match, the last one wins.
        s.remove(u' ').remove(u'\u3000').remove(u'\t').replace(u'：', u':');
        const int first = s.indexOf(label);
        if (first < 0)
            continue;
        const int start = first + label.size();
        const int second = s.indexOf(label, start);
        date = second < 0 ? sliceFrom(s, start) : slice(s, start, second);
    }
    return date;
}

std::optional<QString> numberFromLines(const QStringList& lines, std::optional<QString> number)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!(line.contains(u"发票") && line.contains(u"号码")))
            continue;
        // The number is expected in the second blank-separated part. Unlike the date and code
        // searches, which skip a line they cannot use, this one raises a RuleError when the colon
        // is missing.
        const QString part = partOf(whitespaceParts(line), 2, QStringLiteral("第%1行发票号码").arg(i + 1));
        const int colon = part.indexOf(u':');
        if (colon < 0)
            throw RuleError {QStringLiteral("第%1行发票号码缺少“:”").arg(i + 1)};
        number = betweenColons(part, colon);
    }
    return number;
}

std::optional<QString> codeFromLines(const QStringList& lines, std::optional<QString> code)
{
    for (const QString& line : lines) {
        if (!line.contains(u"电子客票 号:"))
            continue;
        // The label itself holds a blank, so on a line that begins with it the second part is "号:"
        // followed by the code.
        const QStringList parts = whitespaceParts(line);
        if (parts.size() < 2)
            continue;
        const int colon = parts.at(1).indexOf(u':');
        if (colon >= 0)
            code = betweenColons(parts.at(1), colon);
    }
    return code;
}

}  // namespace

// Starts from what the keyword matcher found, overwrites the fields that are fixed for a railway
// ticket, fills gaps from the lines and the user's own company, and only then copies everything to
// w.
void breakdownRailwayTicket(const QStringList& lines, WorkingValues& w, const OwnCompanySource& ownCompany)
{
    MatchedValues m = new_sorting_method(lines, kind::kRailway);
    // Returns a reference into m, so assigning through it changes the matched values themselves.
    auto at = [&m](Criterion c) -> std::optional<QString>& { return m[static_cast<size_t>(c)]; };

    if (lines.size() < 8)
        throw RuleError {QStringLiteral("页面不足8行")};
    const QString& third = lines.at(2);
    const QString& eighth = lines.at(7);
    // With "全" in the third line only the eighth goes into the content; otherwise both do,
    // separated by a blank.
    at(Criterion::Content) = third.contains(u"全")
                                 ? QStringLiteral("铁路* ") + eighth
                                 : QStringLiteral("铁路*") + third + QLatin1Char(' ') + eighth;
    at(Criterion::Seller) = QStringLiteral("中国铁路");
    at(Criterion::SellerId) = QStringLiteral("无");
    at(Criterion::Rate) = QStringLiteral("9%");
    if (!at(Criterion::Date))
        at(Criterion::Date) = dateFromLines(lines);
    // The line search runs only when the matcher found no number, so its RuleError cannot spoil a
    // number already found.
    if (!at(Criterion::Number))
        at(Criterion::Number) = numberFromLines(lines, std::nullopt);
    if (!at(Criterion::Code))
        at(Criterion::Code) = codeFromLines(lines, std::nullopt);
    if (!at(Criterion::Buyer) || !at(Criterion::BuyerId)) {
        // The company is asked for once at most, and only when a buyer field is missing. With no
        // source or no company the field becomes an empty string, not an absent value.
        const std::optional<OwnCompany> own = ownCompany ? ownCompany() : std::nullopt;
        if (!at(Criterion::Buyer))
            at(Criterion::Buyer) = own ? own->name : QString();
        if (!at(Criterion::BuyerId))
            at(Criterion::BuyerId) = own ? own->id : QString();
    }

    // Keeps a figure that was not found absent instead of turning it into an empty text.
    auto amountValue = [](const std::optional<QString>& v) {
        return v ? FieldValue::text(*v) : FieldValue();
    };
    w.number = at(Criterion::Number);
    w.seller = at(Criterion::Seller);
    w.content = at(Criterion::Content);
    w.amount = amountValue(at(Criterion::Amount));
    w.rate = at(Criterion::Rate);
    w.tax = amountValue(at(Criterion::Tax));
    w.total = amountValue(at(Criterion::Total));
    w.date = at(Criterion::Date);
    w.buyer = at(Criterion::Buyer);
    w.buyerId = at(Criterion::BuyerId);
    w.sellerId = at(Criterion::SellerId);
    w.title = at(Criterion::Title);
    w.code = at(Criterion::Code);
}

}  // namespace landuo::recognition
