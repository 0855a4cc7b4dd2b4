#include "recognition/identify_receipt.h"

#include "records/invoice_record.h"
#include "recognition/line_text.h"

namespace landuo::recognition {
namespace {

struct KindTest {
    bool (*holds)(const QString& line, const QString& noBlanks);
    const QString& kind;
};

// "电⼦发票（ 统一普发票通 发票）": the second character is the Kangxi radical
// U+2F26 that some fully digital invoices map "子" to.
constexpr char16_t kKangxiOrdinaryTitle[] = u"电\u2F26发票（ 统一普发票通 发票）";

// The order matters where titles overlap. The air title in test 8 also contains "电子客票", so test 9
// would claim it if tried earlier. Likewise a line holding both "电" and "增值税专用发票" passes tests 5
// and 7, and counts as digital because 5 comes first.
const KindTest kKindTests[] = {
    /* 1 */ {[](const QString&, const QString& nb) { return nb.contains(u"电子普通发票"); },
             kind::kOrdinaryVat},
    /* 2 */
    {[](const QString&, const QString& nb) { return nb.contains(u"电子发票") && nb.contains(u"普通发票"); },
     kind::kDigitalOrdinary},
    /* 3 */
    {[](const QString& l, const QString&) { return l.contains(QStringView(kKangxiOrdinaryTitle)); },
     kind::kDigitalOrdinary},
    /* 4 */
    {[](const QString& l, const QString&) { return l.contains(u"电子发票") && l.contains(u"统一普发票"); },
     kind::kDigitalOrdinary},
    /* 5 */
    {[](const QString& l, const QString& nb) { return l.contains(u"电") && nb.contains(u"专用发票"); },
     kind::kDigitalSpecial},
    /* 6 */
    {[](const QString& l, const QString&) {
         // Both texts must stand on the same line; split over two lines they do not count.
         return l.contains(u"收款单位") && l.contains(u"知识产权局专利局");
     },
     kind::kPatent},
    /* 7 */
    {[](const QString& l, const QString&) { return l.contains(u"增值税专用发票"); }, kind::kSpecialVat},
    /* 8 */
    {[](const QString& l, const QString&) { return l.contains(u"电子发票（航空运输电子客票行程单）"); },
     kind::kAir},
    /* 9 */
    {[](const QString& l, const QString&) {
         return l.contains(u"电子发票（铁路电子客票）") || l.contains(u"电子客票");
     },
     kind::kRailway},
};

}  // namespace

QString identify_receipt(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString noBlanks = withoutBlanks(line);
        for (const KindTest& test : kKindTests)
            if (test.holds(line, noBlanks))
                return test.kind;
    }
    return kind::kUnknown;
}

}  // namespace landuo::recognition
