/*
 * Sorts the blank-separated parts of a page into optional values by keyword alone; the kind
 * argument has no effect. Every part is tried against every criterion, so one part can fill
 * several: "票价:￥553.00" gives "￥553.00" to both Amount and Total. The first match in page order
 * wins, and a criterion that matches nothing stays unset.
 */
#include "recognition/new_sorting_method.h"

#include "recognition/line_text.h"

#include <vector>

namespace landuo::recognition {
namespace {

enum class Cut { AfterKeyword, AtFirstYuanSign, WholePart };

struct KeywordCriterion {
    Criterion criterion;
    std::vector<QString> keywords;
    Cut cut;
};

// The cut position drops the keyword and the character after it (normally
// the colon); for the total it is the first "￥" of the part when it has one.
const std::vector<KeywordCriterion>& criteria()
{
    // Each entry fills its own slot, so the order of entries does not change the result. BuyerId
    // and SellerId share their keyword and cut, and so receive the same text.
    static const std::vector<KeywordCriterion> table = {
        {Criterion::Number, {QStringLiteral("发票号码")}, Cut::AfterKeyword},
        {Criterion::Seller, {QStringLiteral("名称:")}, Cut::AfterKeyword},
        {Criterion::Content, {QStringLiteral("*")}, Cut::AfterKeyword},
        {Criterion::Amount, {QStringLiteral("票价"), QStringLiteral("合计")}, Cut::AfterKeyword},
        {Criterion::Rate, {QStringLiteral("%")}, Cut::AfterKeyword},
        {Criterion::Tax, {QStringLiteral("合计")}, Cut::AfterKeyword},
        {Criterion::Total,
         {QStringLiteral("小写"), QStringLiteral("票价"), QStringLiteral("￥")},
         Cut::AtFirstYuanSign},
        {Criterion::Date, {QStringLiteral("开票日期")}, Cut::AfterKeyword},
        {Criterion::Buyer, {QStringLiteral("购买方名称")}, Cut::AfterKeyword},
        {Criterion::BuyerId, {QStringLiteral("统一社会信用代码")}, Cut::AfterKeyword},
        {Criterion::SellerId, {QStringLiteral("统一社会信用代码")}, Cut::AfterKeyword},
        {Criterion::Title, {QStringLiteral("电子发票"), QStringLiteral("统一普发")}, Cut::WholePart},
        {Criterion::Code, {QStringLiteral("发票代码"), QStringLiteral("电子客票号")}, Cut::AfterKeyword},
    };
    return table;
}

int cutPosition(const KeywordCriterion& c, const QString& keyword, const QString& part)
{
    switch (c.cut) {
    case Cut::WholePart:
        return 0;
    case Cut::AtFirstYuanSign: {
        const int yuan = part.indexOf(u'￥');
        if (yuan >= 0)
            return yuan;
        // Without the sign the total is cut like the others: "票价:553.00" is cut at 2 + 1 = 3.
        break;
    }
    case Cut::AfterKeyword:
        break;
    }
    // Counts from the start of the part, not from where the keyword was found: "发票号码:123" is cut
    // at 4 + 1 = 5 and leaves "123".
    return keyword.size() + 1;
}

}  // namespace

MatchedValues new_sorting_method(const QStringList& lines, const QString& /*kind*/)
{
    MatchedValues values;
    for (const QString& line : lines) {
        for (const QString& part : whitespaceParts(line)) {
            for (const KeywordCriterion& c : criteria()) {
                for (const QString& keyword : c.keywords) {
                    if (!part.contains(keyword))
                        continue;
                    // Unset and empty differ here: a part that is just "发票号码" stores an empty
                    // string, and that still keeps later parts out.
                    auto& value = values[static_cast<size_t>(c.criterion)];
                    if (!value)
                        value = sliceFrom(part, cutPosition(c, keyword, part));
                    break;
                }
            }
        }
    }
    return values;
}

}  // namespace landuo::recognition
