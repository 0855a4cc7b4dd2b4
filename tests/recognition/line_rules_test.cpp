// The kind tests, the line rules and the final stage on pages given as lines.
#include "recognition/content_breakdown.h"
#include "recognition/final_stage.h"
#include "recognition/identify_receipt.h"
#include "recognition/new_sorting_method.h"
#include "recognition/recognise_file.h"

#include "core/clock.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

using namespace landuo::recognition;
using landuo::Decimal;
using landuo::Message;
using landuo::RecordingReporter;

namespace {

// A test whose expectations include today's date derives from this fixture. The clock is never
// handed to the code under test, so holding it as a member for the length of the test is what
// fixes today at 2026-03-20, the value later expected as RecordingDate. Removing it would tie that
// expectation to the day of the run.
struct PinnedToday : ::testing::Test {
    landuo::test::FixedClock clock {QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

// Compares a field by its displayed form, which hides whether the value is text or a number: a
// computed total shows as "106" while one read from the page keeps its "106.00". Tests that care
// about the difference compare the FieldValue itself.
QString text(const InvoiceRecord& r, InvoiceRecord::Field f) { return r[f].display(); }

// ---------------------------------------------------------------- kind tests

struct KindCase {
    // Used as the suffix of the generated test name, so it must be unique within its table and
    // hold only letters and digits, as GoogleTest requires. The same goes for the name field of
    // the other case structs.
    const char* name;
    QStringList lines;
    QString kind;
};

class KindTests : public ::testing::TestWithParam<KindCase> { };

TEST_P(KindTests, DecidesTheKind)
{
    // Colons are normalised first because the breakdown helper further down does the same, so both
    // stages are tested on the same form of the lines.
    EXPECT_EQ(identify_receipt(normaliseColons(GetParam().lines)), GetParam().kind);
}

// The rows also pin precedence. 专用发票 together with 电子 gives 数电专票, while a title without 电子
// followed by the seal line gives 电子专票. In EarlierLineWins the ticket number on the first line
// beats the full ordinary title on the second, so lines are decided in page order. A page that
// matches nothing, or has no lines, gives the word "unknown" and not an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, KindTests,
    ::testing::Values(
        KindCase {"OldOrdinary", {"发票代码:012001800211", "天津增值税电子普通发票"}, "电子普票"},
        KindCase {"OldOrdinaryLetterSpaced", {"天 津 增 值 税 电 子 普 通 发 票"}, "电子普票"},
        KindCase {"DigitalOrdinary", {"电子发票（普通发票）", "发票号码:25447000001115703415"}, "数电普票"},
        KindCase {"DigitalOrdinaryBlanks", {"电子发票（ 普通 发票）"}, "数电普票"},
        KindCase {"KangxiTitle", {QString::fromUtf16(u"电\u2F26发票（ 统一普发票通 发票）")}, "数电普票"},
        KindCase {"UnifiedOrdinary", {"电子发票 统一普发票"}, "数电普票"},
        KindCase {"DigitalSpecial", {"电子发票（增值税专用发票）"}, "数电专票"},
        KindCase {"SpecialWithDianIsDigital", {"广东增值税电子专用发票"}, "数电专票"},
        KindCase {"Patent", {"中央非税收入统一票据", "收款单位:国家知识产权局专利局"}, "专利发票"},
        KindCase {"OldSpecial", {"广东增值税专用发票", "4400204130 国 制 12345678"}, "电子专票"},
        KindCase {"Air", {"电子发票（航空运输电子客票行程单）"}, "航空专票"},
        KindCase {"Railway", {"电子发票（铁路电子客票）"}, "铁客专票"},
        KindCase {"RailwayTicketWord", {"电子客票号:1234"}, "铁客专票"},
        KindCase {"EarlierLineWins", {"电子客票号:1234", "天津增值税电子普通发票"}, "铁客专票"},
        KindCase {"Unknown", {"腾讯出行服务—打车——行程单", "合计17.14元"}, "unknown"},
        KindCase {"NoLines", {}, "unknown"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ helpers of the final stage

TEST(FinalStageHelpers, KeepAlnum)
{
    // Separators, blanks and full-width brackets are dropped from within an id and the remaining
    // pieces close up, so 9144-0300 becomes 91440300.
    EXPECT_EQ(keep_alnum(QStringLiteral("9144-0300 MA5D（BYX）94A")), "91440300MA5DBYX94A");
    // A placeholder such as 无 or "---" leaves an empty string, so an id field with nothing real in
    // it ends up blank.
    EXPECT_EQ(keep_alnum(QStringLiteral("无")), "");
    EXPECT_EQ(keep_alnum(QStringLiteral("---")), "");
    EXPECT_EQ(keep_alnum(QStringLiteral("ＡＢ１２")),
              "ＡＢ１２");  // full-width letters and digits are letters and digits
    // Common Chinese characters are dropped although Unicode counts them as letters, but U+3400,
    // from the CJK extension A block, is kept. The dropped range therefore must not be widened to
    // all ideographs without changing this expectation.
    EXPECT_EQ(keep_alnum(QString::fromUtf16(u"统一\u3400")), QString::fromUtf16(u"\u3400"));
}

TEST(FinalStageHelpers, RemoveCurrencyPrefix)
{
    // The half-width sign U+00A5 and the full-width sign U+FFE5 are different characters that look
    // alike in many fonts. Both have to be handled, and the next two lines must not be merged into
    // one.
    EXPECT_EQ(remove_currency_prefix(QStringLiteral("¥1.00")), "1.00");
    EXPECT_EQ(remove_currency_prefix(QStringLiteral("￥1.00")), "1.00");
    EXPECT_EQ(remove_currency_prefix(QStringLiteral("¥1￥")), "1￥");  // only one of the two signs
    // A value that is already a number passes through as a number and does not turn into text; an
    // absent value likewise stays absent.
    EXPECT_EQ(remove_currency_prefix(FieldValue::number(landuo::Decimal::fromDouble(2.5))),
              FieldValue::number(landuo::Decimal::fromDouble(2.5)));
    EXPECT_TRUE(remove_currency_prefix(FieldValue()).isAbsent());
}

// One call of recheck_tax_amount with its expected pair. The values are FieldValue so that a case
// can tell text, number and absent apart, on the way in as well as in the result.
struct TaxCase {
    const char* name;
    FieldValue amount, tax;
    QString rate;
    FieldValue total;
    FieldValue wantAmount, wantTax;
};

class TaxCheck : public ::testing::TestWithParam<TaxCase> { };

TEST_P(TaxCheck, AmountAndTax)
{
    const TaxCase& c = GetParam();
    // The pair comes back in the order amount, tax. Both are compared as whole values, so a
    // recomputed "100.00" must be text with two decimals and not the number 100.
    const auto [amount, tax] = recheck_tax_amount(c.amount, c.tax, c.rate, c.total);
    EXPECT_EQ(amount, c.wantAmount);
    EXPECT_EQ(tax, c.wantTax);
}

// Builds a text value, never a number, even for digits. Decoding as UTF-8 matters because the
// cases contain the full-width currency sign.
FieldValue T(const char* s) { return FieldValue::text(QString::fromUtf8(s)); }

INSTANTIATE_TEST_SUITE_P(
    Table, TaxCheck,
    ::testing::Values(
        TaxCase {"ComputedFromTotal", T("***"), T("***"), "13%", T("113.00"), T("100.00"), T("13.00")},
        TaxCase {"NumbersStay", T("¥100.00"), T("¥6.00"), "6%", T("¥106.00"), T("¥100.00"), T("¥6.00")},
        TaxCase {"AbsentTax", T("￥123.00"), FieldValue(), "9%", T("￥123.00"), T("112.84"), T("10.16")},
        TaxCase {"HalfAwayFromZero", T("x"), T("x"), "6%", T("106.53"), T("100.50"), T("6.03")},
        TaxCase {"ZeroRate", T("x"), T("0"), "0", T("50"), T("50.00"), T("0.00")},
        TaxCase {"NumberTotal", FieldValue(), FieldValue(), "3%",
                 FieldValue::number(landuo::Decimal::fromDouble(23.5)), T("22.82"), T("0.68")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaxCheckErrors, RateOrTotalNotANumber)
{
    // With a value to recompute there is no fallback for a bad rate or total, so the rule throws.
    // The cases are a rate in words, a total in words and an absent total.
    EXPECT_THROW(recheck_tax_amount(T("x"), T("x"), "免税", T("100")), RuleError);
    EXPECT_THROW(recheck_tax_amount(T("x"), T("x"), "6%", T("一百")), RuleError);
    EXPECT_THROW(recheck_tax_amount(T("x"), T("x"), "6%", FieldValue()), RuleError);
    // A rate of -100% is a readable number but makes the divisor 1 + rate zero, so it must be
    // refused before the division.
    EXPECT_THROW(recheck_tax_amount(T("x"), T("x"), "-100%", T("100")), RuleError);
}

TEST(NumberTexts, AsAmountTextsAreReadExactly)
{
    // The accepted syntax is wider than plain decimals: surrounding blanks, a missing leading
    // zero, exponents and single underscores between digits. 1e-400 is far below what a double can
    // hold and is expected to read as exactly 0.
    const std::pair<const char*, const char*> exact[] = {
        {" 1.5 ", "1.5"},    {"1e2", "100"},    {".5", "0.5"},   {"1_000.5", "1000.5"},
        {"1.1E-2", "0.011"}, {"-2.5e1", "-25"}, {"1e-400", "0"}, {"0.1", "0.1"},
    };
    for (const auto& [text, value] : exact) {
        EXPECT_TRUE(readsAsNumber(QString::fromUtf8(text))) << text;
        const auto v = exactValue(T(text));
        // ASSERT is needed here because the next line dereferences the result; going on after a
        // failure would read an empty value.
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(*v, *Decimal::parse(QString::fromUtf8(value))) << text;
    }
    // Numbers of a kind, but no exact value.
    for (const char* text : {"inf", "-Infinity", "nan", "1e400"}) {
        // The two questions are kept apart on purpose. Infinity, NaN and 1e400 count as numbers,
        // yet exactValue gives nothing for them, so a caller has to check its result even after
        // readsAsNumber has said yes.
        EXPECT_TRUE(readsAsNumber(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(exactValue(T(text))) << text;
    }
    // A thousands comma makes a text unreadable as a number, while a single underscore does not;
    // two underscores in a row do. The masked tax "***" falls in this group, and that is what sets
    // off the recomputation in the tax check.
    for (const char* text : {"***", "1,000", "", "1__0", "e5"})
        EXPECT_FALSE(readsAsNumber(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(readsAsNumber(FieldValue()));
}

// ------------------------------------------------------- breakdown of line pages

Breakdown breakdown(const QString& kind, const QStringList& lines, const RecognitionEnv& env = {})
{
    // Callers pass the kind themselves, so a failing breakdown test does not depend on
    // identify_receipt. With the default env there is neither a reporter nor a source for the own
    // company.
    return content_breakdown(kind, normaliseColons(lines), QStringLiteral("x.pdf"), env);
}

// A fully digital ordinary invoice as the PDF layer gives the real ones.
QStringList digitalPage(const QString& partiesLine, const QString& itemLine, const QString& sumLine)
{
    // Tests reach into this list by index: 3 holds the parties, 6 the ids, 8 the table header, 9
    // the item and 10 the sums. Inserting or removing a line shifts them and changes what those
    // tests check.
    return {
        "电子发票（普通发票）",
        "发票号码:25447000001115703415",
        "开票日期:2025年09月23日",
        partiesLine,
        "买 售",
        "方 方",
        "信 统一社会信用代码/纳税人识别号:91440106068698695J 信 "
        "统一社会信用代码/纳税人识别号:91440101MA5AL52Y44",
        "息 息",
        "项目名称 规格型号 单 位 数 量 单 价 金 额 税率/征收率 税 额",
        itemLine,
        sumLine,
        "价税合计（大写） 伍拾圆整 （小写）¥50.00",
        "开票人:陈震瀚",
    };
}

using DigitalRules = PinnedToday;

TEST_F(DigitalRules, BuyerAndSellerOnOneLine)
{
    // The item line ends in 1.00 while the sum row says ¥47.17 ¥2.83, so the checks on amount and
    // tax prove that they come from the 合计 row. Rate and content can only come from the item line.
    const Breakdown b = breakdown("数电普票", digitalPage("购 名称:甲公司 销 名称:乙公司",
                                                          "*餐饮服务*餐费 6% 1.00", "合 计 ¥47.17 ¥2.83"));
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "甲公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "乙公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Content), "*餐饮服务*餐费");
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), "6%");
    EXPECT_EQ(text(b.record, InvoiceRecord::Amount), "47.17");
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "2.83");
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), "50.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2025-09-23");
    // This layout has no invoice code, and the record carries "---" in its place and not a blank.
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "---");
    EXPECT_EQ(text(b.record, InvoiceRecord::Title), "电子发票（普通发票）");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91440106068698695J");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "91440101MA5AL52Y44");
    EXPECT_EQ(text(b.record, InvoiceRecord::RecordingDate), "2026-03-20");
}

TEST_F(DigitalRules, SingleColonOnThePartiesLineIsNotRecognised)
{
    // Without the second colon the two names cannot be told apart. The outcome is Failed and not
    // Error: the page counts as not recognised, with no rule error reported.
    const Breakdown b = breakdown("数电普票", digitalPage("购 名称:甲公司 销 名称乙公司",
                                                          "*餐饮服务*餐费 6% 1.00", "合 计 ¥47.17 ¥2.83"));
    EXPECT_EQ(b.result, Breakdown::Result::Failed);
}

TEST_F(DigitalRules, ContentEndingInStarPartGivesRateZero)
{
    // The item line ends in a lone star where the tax would stand and holds no percentage, and the
    // sum row masks the tax as ***. Rate and tax then both show as 0. The template's grand total
    // of ¥50.00 does not belong to this item, so the total is not checked.
    const Breakdown b =
        breakdown("数电普票", digitalPage("购 名称:甲公司 销 名称:乙公司", "*经营租赁*通行费 货车 15.00 *",
                                          "合 计 ¥15.00 ***"));
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), "0");
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "0");
}

TEST_F(DigitalRules, ErrorEndsTheScanQuietly)
{
    // The content line is the last line: the scan ends there, the total is never read.
    QStringList page = digitalPage("购 名称:甲公司 销 名称:乙公司", "", "");
    // Keeps indexes 0 to 8, which makes the table header the last line, with no item line after
    // it.
    page = page.mid(0, 9);
    const Breakdown b = breakdown("数电普票", page);
    EXPECT_EQ(b.result, Breakdown::Result::Failed);  // content stays unset
}

TEST_F(DigitalRules, KangxiTitleAndRadicalIdLine)
{
    // U+2F26 and U+2F45 are Kangxi radicals that look like 子 and 方 but compare as different
    // characters. The title must come out in its ordinary form even though it also has 统一普发票通
    // mixed into it.
    const QStringList page = {
        QString::fromUtf16(u"电\u2F26发票（ 统一普发票通 发票）"),
        "发票号码:25447000001115703415",
        "开票日期:2025年09月23日",
        "购 销",
        "买 名称:甲有限公司 售 名称:乙有限公司",
        QString::fromUtf16(u"\u2F45 \u2F45"),
        "统一社会信用代码/纳税人识别号:91440106068698695J 统一社会信用代码/纳税人识别号:91440101MA5AL52Y44",
        "项目名称 金额 税率/征收率 税额",
        "*劳务 *维 修费 100.00 3% 3.00",
        "合 计 ¥100.00 ¥3.00",
        "价税合计（大写） 壹佰零叁圆整 （小写）¥103.00",
    };
    const Breakdown b = breakdown("数电普票", page);
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    EXPECT_EQ(text(b.record, InvoiceRecord::Title), "电子发票（普通发票）");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "甲有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "乙有限公司");
    // The item text arrives broken by blanks as "*劳务 *维 修费". The pieces before the figures are
    // joined without blanks, so the content must not simply be taken as the first part of the
    // line.
    EXPECT_EQ(text(b.record, InvoiceRecord::Content), "*劳务*维修费");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91440106068698695J");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "91440101MA5AL52Y44");
}

TEST_F(DigitalRules, XinLineGivesIdsByParts)
{
    QStringList page =
        digitalPage("购 名称:甲公司 销 名称:乙公司", "*餐饮服务*餐费 6% 1.00", "合 计 ¥47.17 ¥2.83");
    // Replaces the id line with one that has no labels or colons. The ids can then be found only
    // by position, as the parts that follow each 信.
    page[6] = "信 91440106068698695J 信 91440101MA5AL52Y44";
    const Breakdown b = breakdown("数电普票", page);
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91440106068698695J");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "91440101MA5AL52Y44");
}

// An old-layout ordinary invoice: lines numbered as the real ones come out.
QStringList oldOrdinaryPage(const QString& content, const QString& sum, const QString& grand,
                            const QString& seller = "名 称:滴滴出行科技有限公司")
{
    return {
        "天津增值税电子普通发票 发票代码:012001800211",                         // 1
        "发票号码:23326471",                                                    // 2
        "开票日期:2018年09月21日",                                              // 3
        "机器编号:499099801283 校 验 码:16707 18454",                           // 4
        "名 称: 聚光科技（杭州）股份有限公司 03392/<9405",                      // 5
        "购 密",                                                                // 6
        "纳税人识别号: 91330000734500338C <>/9+0313",                           // 7
        "买 码",                                                                // 8
        "地 址、电 话: 杭州市滨江区滨安路760号",                                // 9
        "方 区",                                                                // 10
        "开户行及账号: 中行滨江支行 385758326851",                              // 11
        "货物或应税劳务、服务名称 规格型号 单位 数 量 单 价 金 额 税率 税 额",  // 12
        content,                                                                // 13
        sum,                                                                    // 14
        grand,                                                                  // 15
        seller,                                                                 // 16
        "销 备",                                                                // 17
        "纳税人识别号:911201163409833307",                                      // 18
    };
}

// The first row of strings fills the varying lines of oldOrdinaryPage; the second row is what the
// record must show. The constant lines are checked once for every case in the test body.
struct OldOrdinaryCase {
    const char* name;
    QString content, sum, grand, seller;
    QString amount, rate, tax, total, wantSeller;
};

// TEST_P needs a fixture built on TestWithParam, so this one holds its own fixed clock and does
// not derive from PinnedToday.
class OldOrdinaryRules : public ::testing::TestWithParam<OldOrdinaryCase> {
    landuo::test::FixedClock clock {QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

TEST_P(OldOrdinaryRules, Amounts)
{
    const OldOrdinaryCase& c = GetParam();
    const Breakdown b = breakdown("电子普票", oldOrdinaryPage(c.content, c.sum, c.grand, c.seller));
    // The error text is streamed so that a failure shows which rule stopped the breakdown; the
    // checks below mean nothing without a record.
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Amount), c.amount);
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), c.rate);
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), c.tax);
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), c.total);
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), c.wantSeller);
    EXPECT_EQ(text(b.record, InvoiceRecord::Title), "天津增值税电子普通发票");
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "012001800211");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "聚光科技（杭州）股份有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91330000734500338C");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "911201163409833307");
}

// SignsApart has each ¥ as a part of its own, which shifts the position of the amounts.
// TelecomRateZero expects rate and tax 0 despite the 6% and ¥5.66 on the page, and its seller is
// cut after 司, losing 北京分公司. OnlyTheWordSum has no figures in the sum row, so the amount is the
// total, 80.00. TotalFromSum has no 小写 figure, so the total is 100.00 + 6.00, a computed number
// shown as "106". IssuedOnBehalf has no 司 and gives the name ahead of 代开.
INSTANTIATE_TEST_SUITE_P(
    Table, OldOrdinaryRules,
    ::testing::Values(OldOrdinaryCase {"SignsJoined", "*运输服务*客运服务费 无 次 1 734.59 734.59 3% 22.04",
                                       "合 计 ￥734.59 ￥22.04",
                                       "价税合计（大写） 柒佰伍拾陆元陆角叁分 （小写）￥756.63",
                                       "名 称:滴滴出行科技有限公司", "734.59", "3%", "22.04", "756.63",
                                       "滴滴出行科技有限公司"},
                      OldOrdinaryCase {"SignsApart", "*信息技术服务*软件服务费 套 1 100.00 100.00 6% 6.00",
                                       "合 计 ¥ 100.00 ¥ 6.00", "价税合计(大写) 壹佰零陆圆整 (小写)¥106.00",
                                       "名 称:阿里云计算有限公司 备注", "100.00", "6%", "6.00", "106.00",
                                       "阿里云计算有限公司"},
                      OldOrdinaryCase {"TelecomRateZero", "*电信服务*通信服务费 1 94.34 94.34 6% 5.66",
                                       "合 计 ¥94.34 ¥5.66", "价税合计(大写) 壹佰圆整 (小写)¥100.00",
                                       "名 称:中国电信股份有限公司北京分公司 订单号:1", "94.34", "0", "0",
                                       "100.00", "中国电信股份有限公司"},
                      OldOrdinaryCase {"OnlyTheWordSum", "*餐饮服务*餐费 1 80.00 80.00 免税 ***", "合 计",
                                       "价税合计(大写) 捌拾圆整 (小写)¥80.00", "名 称:某某餐饮有限公司",
                                       "80.00", "0", "0", "80.00", "某某餐饮有限公司"},
                      OldOrdinaryCase {"TotalFromSum", "*餐饮服务*餐费 1 100.00 100.00 6% 6.00",
                                       "合 计 ¥100.00 ¥6.00", "价税合计 壹佰零陆圆整",
                                       "名 称:某某餐饮有限公司", "100.00", "6%", "6.00", "106",
                                       "某某餐饮有限公司"},
                      OldOrdinaryCase {"IssuedOnBehalf", "*餐饮服务*餐费 1 100.00 100.00 3% 3.00",
                                       "合 计 ¥100.00 ¥3.00", "价税合计(大写) 壹佰零叁圆整 (小写)¥103.00",
                                       "名 称:张三 代开 税务局", "100.00", "3%", "3.00", "103.00", "张三"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PinnedToday, OldOrdinaryIdOnLine13IsTheBuyers)
{
    QStringList page = oldOrdinaryPage("*餐饮服务*餐费 1 100.00 100.00 6% 6.00", "合 计 ¥100.00 ¥6.00",
                                       "价税合计(大写) 壹佰零陆圆整 (小写)¥106.00");
    page.insert(11, "纳税人识别号:91110000000000013X");  // now line 12; one more line makes it 13
    page.insert(11, "开户行及账号: 其他");
    const Breakdown b = breakdown("电子普票", page);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91110000000000013X");
}

TEST_F(PinnedToday, OldSpecialIdOnLine13IsNobodys)
{
    QStringList page = {
        "广东增值税专用发票",               // 1
        "发票代码 统一发票监 发票号码",     // 2
        "4400204130 国 制 12345678",        // 3
        "全 章 开票日期:2021年06月18日",    // 4
        "名 称:广州甲科技有限公司 密",      // 5
        "购",                               // 6
        "纳税人识别号:91440101000000000A",  // 7
        "买 码",
        "地 址、电 话:广州",
        "方 区",
        "开户行及账号:工行",  // 8-11
        "备用",
        "纳税人识别号:91440101000000013B",                                      // 12, 13
        "货物或应税劳务、服务名称 规格型号 单位 数 量 单 价 金 额 税率 税 额",  // 14
        "*电子元件*电容 个 10 100.00 1000.00 13% 130.00",                       // 15
        "¥1000.00 ¥130.00",                                                     // 16
        "合 计",
        "价税合计（大写） ⊗壹仟壹佰叁拾圆整 （小写）¥1130.00",
        "名 称:深圳乙电子有限公司",
        "销 备",
        "纳税人识别号:91440300000000000C",
    };
    const Breakdown b = breakdown("电子专票", page);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91440101000000000A");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "91440300000000000C");
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "4400204130");
    EXPECT_EQ(text(b.record, InvoiceRecord::Number), "12345678");
    EXPECT_EQ(text(b.record, InvoiceRecord::Amount), "1000.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "130.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), "1130.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "广州甲科技有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "深圳乙电子有限公司");
}

// Buyers and sellers that are no company (a university, a hospital) have no
// 司 to cut the name at: the name is the first part after the colon, before the
// cipher or remarks zone that shares the line.
TEST_F(PinnedToday, OldLayoutPartiesWithoutSiAreTheFirstPartAfterTheColon)
{
    // The figures add up, 107.55 + 6.45 = 114.00, so a failure here points to the names and not to
    // the amounts.
    QStringList ordinary =
        oldOrdinaryPage("*信息技术服务*软件服务费 套 1 107.55 107.55 6% 6.45", "合 计 ¥107.55 ¥6.45",
                        "价税合计(大写) 壹佰壹拾肆圆整 (小写)¥114.00", "名 称: 某市人民医院 备");
    ordinary[4] = "购 名 称: 电子科技大学 密 >1+++/*1438-6/*68088->47+96";
    const Breakdown b = breakdown("电子普票", ordinary);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "电子科技大学");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "某市人民医院");
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), "114.00");

    // Where there is a 司 the name still ends there.
    ordinary[4] = "购 名 称: 某某大学资产经营有限公司工会 密 >1+++/*14";
    // The first part after the colon is 某某大学资产经营有限公司工会. The expected name stops before 工会, which
    // shows that the cut at 司 takes precedence over the whole first part.
    EXPECT_EQ(text(breakdown("电子普票", ordinary).record, InvoiceRecord::Buyer), "某某大学资产经营有限公司");

    const QStringList special = {
        "广东增值税专用发票",
        "4400204130 国 制 12345678",
        "开票日期:2021年06月18日",
        "名 称:中山大学 密 03392/<9405<-48",
        "纳税人识别号:12440000455859223C",
        "货物或应税劳务、服务名称 规格型号 单位 数 量 单 价 金 额 税率 税 额",
        "*电子元件*电容 个 10 100.00 1000.00 13% 130.00",
        "¥1000.00 ¥130.00",
        "价税合计（大写） ⊗壹仟壹佰叁拾圆整 （小写）¥1130.00",
        "7",
        "8",
        "9",
        "10",
        "名 称:广州市某某研究院 备",
        "纳税人识别号:12440000000000000D",
    };
    const Breakdown s = breakdown("电子专票", special);
    ASSERT_EQ(s.result, Breakdown::Result::Record) << s.error.toStdString();
    EXPECT_EQ(text(s.record, InvoiceRecord::Buyer), "中山大学");
    EXPECT_EQ(text(s.record, InvoiceRecord::Seller), "广州市某某研究院");
}

TEST_F(PinnedToday, OldSpecialWithoutSealLineIsNotRecognisedQuietly)
{
    // Code and number come from the seal line, so without it the record cannot be completed. No
    // rule breaks on these two lines, which makes the outcome Failed and not Error.
    const Breakdown b = breakdown("电子专票", {"广东增值税专用发票", "开票日期:2021年06月18日"});
    EXPECT_EQ(b.result, Breakdown::Result::Failed);
}

// Lines that make a rule break off, as opposed to pages that are merely incomplete. Most cases
// hold just the offending line, since the error has to surface before any missing field matters.
struct ErrorCase {
    const char* name;
    QString kind;
    QStringList lines;
};

class RuleErrors : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(RuleErrors, AreErrorOutcomesWithADescription)
{
    // A broken rule must come back as a result with a description; an exception escaping from
    // breakdown would fail the test.
    const Breakdown b = breakdown(GetParam().kind, GetParam().lines);
    EXPECT_EQ(b.result, Breakdown::Result::Error);
    EXPECT_FALSE(b.error.isEmpty());
}

// The same defect can end differently by kind. A table header as the last line is an Error for
// 电子普票, while the digital layout ends in Failed. A 价税合计 line without 小写 is an Error for 电子专票,
// while 电子普票 computes the total from the sums. In TaxCheckRateNotANumber there is no sum row, so
// the tax check has to use the rate "x%" and its RuleError becomes the outcome.
INSTANTIATE_TEST_SUITE_P(
    Table, RuleErrors,
    ::testing::Values(
        ErrorCase {"BuyerWithoutColon", "电子普票", {"名 称 某某公司"}},
        ErrorCase {"ContentIsLastLine", "电子普票", {"货物或应税劳务、服务名称"}},
        ErrorCase {"SumWithTooFewParts", "电子普票", {"合计¥100.00"}},
        ErrorCase {"SellerBeforeContent",
                   "电子普票",
                   {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "名 称:某某公司"}},
        ErrorCase {"SpecialTotalWithoutSmall", "电子专票", {"价税合计 壹佰圆整 ¥100.00"}},
        ErrorCase {"PatentIdWithoutColon", "专利发票", {"统一社会信用代码 91110000"}},
        ErrorCase {"PatentContentIsLastLine", "专利发票", {"项目名称"}},
        ErrorCase {"PatentContentMissingSecondPart", "专利发票", {"项目名称", "12"}},
        ErrorCase {"AirBuyerWithoutLabel", "航空专票", {"购买方名称 某公司"}},
        ErrorCase {"AirFareNotANumber", "航空专票", {"CNY 1000.00 CNY 50.00 9% CNY x CNY 50.00 CNY 1194.50"}},
        ErrorCase {
            "AirFuelWithoutRate", "航空专票", {"CNY 1000.00 CNY 50.00 CNY 94.50 CNY 50.00 CNY 1194.50"}},
        ErrorCase {"RailwayShortPage", "铁客专票", {"电子发票（铁路电子客票）"}},
        ErrorCase {"TaxCheckRateNotANumber",
                   "电子普票",
                   {"发票号码:1", "开票日期:2020年01月01日", "货物或应税劳务", "*餐饮*餐费 x%",
                    "价税合计 (小写)¥1.00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ patent receipts

QStringList patentPage(const QString& payerLine, const QString& itemLine)
{
    // Only the payer line and the item line vary. The payer line normally holds the date as well,
    // and the other lines supply code, number, payer id, the sum and the receiving office.
    return {
        "中央非税收入统一票据",
        "票据代码:11010124 票据号码:0012345678 校验码:a1b2c3",
        payerLine,
        "交款人统一社会信用代码:91110108MA01ABCD2X",
        "项目编码 项目名称 单位 数量 标准 金额（元） 备注",
        itemLine,
        "金额合计（大写） 玖佰元整 （小写）900.00",
        "收款单位:国家知识产权局专利局北京代办处（章） 复核人:王 收款人:李",
    };
}

struct PatentCase {
    const char* name;
    QString payerLine, itemLine;
    QString content;
};

class PatentRules : public ::testing::TestWithParam<PatentCase> { };

TEST_P(PatentRules, Fields)
{
    RecordingReporter reporter;
    RecognitionEnv env;
    // The env holds a plain pointer, so the reporter must be declared in the test and outlive the
    // breakdown call.
    env.reporter = &reporter;
    const Breakdown b = breakdown("专利发票", patentPage(GetParam().payerLine, GetParam().itemLine), env);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Content), GetParam().content);
    // The page reads 北京代办处（章）; the name is cut before 处, which also removes the seal mark.
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "国家知识产权局专利局北京代办");
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "11010124");
    EXPECT_EQ(text(b.record, InvoiceRecord::Number), "0012345678");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "北京甲科技有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2024-05-06");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91110108MA01ABCD2X");
    // The receipt shows no id for the receiving office, and the field is then an empty text. Rate
    // and tax are 0, and the single sum serves as both amount and total.
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "");
    EXPECT_EQ(text(b.record, InvoiceRecord::Amount), "900.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), "900.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), "0");
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "0");
    // A readable receipt must not bring up a message box.
    EXPECT_TRUE(reporter.messages.empty());
}

// Two kinds of leading number are removed: a separate part such as "1", after which the content is
// the next part, and digits stuck to the text, as in 30010发明专利申请费. The last case needs both steps,
// in that order.
INSTANTIATE_TEST_SUITE_P(
    Table, PatentRules,
    ::testing::Values(PatentCase {"PlainContent", "交款人:北京甲科技有限公司 开票日期:2024-05-06",
                                  "发明专利申请费 件 1 900.00 900.00", "发明专利申请费"},
                      PatentCase {"LeadingNumberPart", "交款人:北京甲科技有限公司 开票日期:2024-05-06",
                                  "1 发明专利申请费 件 1 900.00", "发明专利申请费"},
                      PatentCase {"LeadingDigits", "交款人:北京甲科技有限公司 开票日期:2024-05-06",
                                  "30010发明专利申请费 件 1 900.00", "发明专利申请费"},
                      PatentCase {"NumberPartThenDigits", "交款人:北京甲科技有限公司 开票日期:2024-05-06",
                                  "2 30010发明专利年费 件 1", "发明专利年费"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatentRulesBox, OnePartDateLineShowsTheModalBoxAndIsNotRecognised)
{
    RecordingReporter reporter;
    RecognitionEnv env;
    env.reporter = &reporter;
    const Breakdown b =
        breakdown("专利发票", patentPage("开票日期:2024-05-06", "发明专利申请费 件 1 900.00"), env);
    // With only the date on the line the payer is unknown. The user is told once by a modal
    // message, and the page still ends as Failed and not as an Error.
    EXPECT_EQ(b.result, Breakdown::Result::Failed);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].style, Message::Style::Modal);
    EXPECT_EQ(reporter.messages[0].title, "Warning");
    EXPECT_EQ(reporter.messages[0].text, "交款人或开票日期读取失败！L146");
}

// --------------------------------------------------------------- air itinerary

QStringList airPage(const QString& fareLine)
{
    // The content is built from the 自: and 至: lines, so their wording and blanks show up directly
    // in the expected content string.
    return {
        "电子发票（航空运输电子客票行程单）",
        "发票号码:24117000000012345678",
        "旅客姓名:张三 有效身份证件号码:110101199001011234",
        "购买方名称:北京甲科技有限公司 纳税人识别号:91110108MA01ABCD2X",
        "承运人 航班号 座位等级 日期 时间 客票级别/客票类别",
        "自:北京首都 T3 国航 CA1501 Y 2024-05-06 08:00 Y",
        "至:上海虹桥 T2",
        "票价 燃油附加费 增值税税率 增值税税额 民航发展基金 其他税费 合计",
        fareLine,
        "电子客票号码:9991234567890 验证码:1234",
        "销售网点代号:08312345 填开单位:中国国际航空股份有限公司 填开日期:2024-05-06",
    };
}

TEST_F(PinnedToday, AirItineraryFareLine)
{
    const Breakdown b = breakdown("航空专票", airPage("CNY1000.00 CNY50.00 9% CNY94.50 CNY50.00 CNY1194.50"));
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    // Amount is fare plus fuel surcharge, 1000.00 + 50.00 = 1050. Amount and total are computed,
    // so they are compared as numbers, while the tax is copied from the page as text.
    EXPECT_EQ(b.record[InvoiceRecord::Amount], FieldValue::number(landuo::Decimal::fromDouble(1050.0)));
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "94.50");
    // The total leaves out the development fund: 1050.00 + 94.50 = 1144.50, not the 1194.50
    // printed on the ticket. The remaining 50.00 is kept in the code field as 非税费用50.00, so the
    // two expectations belong together.
    EXPECT_EQ(b.record[InvoiceRecord::Total], FieldValue::number(landuo::Decimal::fromDouble(1144.5)));
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), "9%");
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "非税费用50.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Number), "24117000000012345678");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "中国国际航空股份有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2024-05-06");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "北京甲科技有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91110108MA01ABCD2X");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "");
    EXPECT_EQ(text(b.record, InvoiceRecord::Content),
              "机票*自:北京首都T3国航CA1501Y2024-05-0608:00Y至:上海虹桥T2");
    EXPECT_EQ(text(b.record, InvoiceRecord::Title), "电子发票（航空运输电子客票行程单）");
}

// ---------------------------------------------------------------- railway ticket

QStringList railwayPage(const QString& stations, bool withBuyer)
{
    QStringList page = {
        "电子发票（铁路电子客票）",
        "发票号码:24119100001234567890 开票日期:2024年05月06日",
        stations,
        "Beijingnan Shanghaihongqiao",
        "2024年05月06日 08:00开 05车12F号 二等座",
        "票价:￥123.00",
        "1101011990****1234 张三",
        "电子客票号:1234567890123456789012",
    };
    if (withBuyer)
        page << "购买方名称:北京甲科技有限公司 统一社会信用代码:91110108MA01ABCD2X";
    return page;
}

TEST_F(PinnedToday, RailwayTicket)
{
    RecognitionEnv env;
    // An own company is supplied although the ticket names a buyer; the buyer checks below show
    // that the page takes precedence.
    env.ownCompany = [] { return std::optional<OwnCompany>(OwnCompany {"自己公司", "91110000000000000X"}); };
    const Breakdown b = breakdown("铁客专票", railwayPage("北京南站 G123 上海虹桥站", true), env);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    // The ticket prints only the fare, so the split is worked out at 9%: 123.00 / 1.09 = 112.84,
    // leaving 10.16 as tax.
    EXPECT_EQ(text(b.record, InvoiceRecord::Amount), "112.84");
    EXPECT_EQ(text(b.record, InvoiceRecord::Tax), "10.16");
    EXPECT_EQ(text(b.record, InvoiceRecord::Total), "123.00");
    EXPECT_EQ(text(b.record, InvoiceRecord::Rate), "9%");
    EXPECT_EQ(text(b.record, InvoiceRecord::Seller), "中国铁路");
    EXPECT_EQ(text(b.record, InvoiceRecord::SellerId), "");
    EXPECT_EQ(text(b.record, InvoiceRecord::Number), "24119100001234567890");
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2024-05-06");
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "北京甲科技有限公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91110108MA01ABCD2X");
    EXPECT_EQ(text(b.record, InvoiceRecord::Title), "电子发票（铁路电子客票）");
    EXPECT_EQ(text(b.record, InvoiceRecord::Code), "1234567890123456789012");
    EXPECT_EQ(text(b.record, InvoiceRecord::Content),
              "铁路*北京南站G123上海虹桥站电子客票号:1234567890123456789012");
}

TEST_F(PinnedToday, RailwayTicketWithoutBuyerTakesTheOwnCompany)
{
    RecognitionEnv env;
    env.ownCompany = [] { return std::optional<OwnCompany>(OwnCompany {"自己公司", "91110000000000000X"}); };
    // The buyer line is left out, so name and id both come from the ownCompany callback. This
    // stations line does not enter the content, which is only the prefix and the ticket number,
    // unlike the 北京南站 case above.
    const Breakdown b = breakdown("铁客专票", railwayPage("全州南站 D1234 桂林站", false), env);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "自己公司");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "91110000000000000X");
    EXPECT_EQ(text(b.record, InvoiceRecord::Content), "铁路*电子客票号:1234567890123456789012");
}

TEST_F(PinnedToday, RailwayTicketWithoutBuyerOrOwnCompany)
{
    // The default env supplies no own company. The buyer fields stay blank, but the ticket is
    // still a valid record.
    const Breakdown b = breakdown("铁客专票", railwayPage("北京南站 G123 上海虹桥站", false));
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Buyer), "");
    EXPECT_EQ(text(b.record, InvoiceRecord::BuyerId), "");
}

TEST(RailwayMatcher, KeepsTheFirstValueOfEachCriterion)
{
    // Calls the matcher directly, without normaliseColons, so the colons are already in plain
    // form. The fare label fills both amount and total, and as the first value is kept, the later
    // 小写￥10.00 cannot replace the total.
    const MatchedValues m =
        new_sorting_method({"发票号码:111 票价:￥9.00", "发票号码:222 小写￥10.00"}, "铁客专票");
    EXPECT_EQ(m[size_t(Criterion::Number)], QString("111"));
    EXPECT_EQ(m[size_t(Criterion::Amount)], QString("￥9.00"));
    EXPECT_EQ(m[size_t(Criterion::Total)], QString("￥9.00"));
    // A criterion that no line matched stays unset, which is different from an empty string.
    EXPECT_FALSE(m[size_t(Criterion::Tax)]);
}

TEST_F(PinnedToday, RailwayDateAndNumberFromLabelledLines)
{
    QStringList page = railwayPage("北京南站 G123 上海虹桥站", true);
    // The new line has a blank inside the label and no longer carries a date. The only labelled
    // date is then the appended 05-07, and it must win over the travel date 05-06 printed with the
    // departure time.
    page[1] = "发票 号码:24119100001234567890";
    page << "开票 日期:2024年05月07日";
    const Breakdown b = breakdown("铁客专票", page);
    ASSERT_EQ(b.result, Breakdown::Result::Record) << b.error.toStdString();
    EXPECT_EQ(text(b.record, InvoiceRecord::Number), "24119100001234567890");
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2024-05-07");
}

TEST_F(PinnedToday, DateStaysWhenItHasNoYearSign)
{
    // Dates are rewritten only from the 年月日 form, so 2024-05-06 passes through unchanged. The page
    // has no 价税合计 line either, so the total is computed as 1 + 2 and is a number.
    const Breakdown b = breakdown(
        "数电普票", {"电子发票（普通发票）", "发票号码:1", "开票日期:2024-05-06", "购 名称:甲 销 名称:乙",
                     "统一社会信用代码:1 统一社会信用代码:2", "项目名称", "*a*b 1%", "合 计 1 2"});
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    EXPECT_EQ(text(b.record, InvoiceRecord::Date), "2024-05-06");
    EXPECT_EQ(b.record[InvoiceRecord::Total],
              FieldValue::number(landuo::Decimal::fromDouble(3.0)));  // no total: amount + tax
}

TEST_F(PinnedToday, RateNeverFoundIsTheNumberZero)
{
    // There is neither a percentage nor a sum or total line. Amount and total stay absent and are
    // not set to zero, and the page is still a record, although recheck_tax_amount throws on an
    // absent total when it has to recompute. A missing total must therefore not become an Error on
    // this path.
    const Breakdown b = breakdown(
        "数电普票", {"电子发票（普通发票）", "发票号码:1", "开票日期:2024-05-06", "购 名称:甲 销 名称:乙",
                     "统一社会信用代码:1 统一社会信用代码:2", "项目名称", "*a*b 15.00 ***"});
    ASSERT_EQ(b.result, Breakdown::Result::Record);
    // Compared as a FieldValue because the default rate is the number 0; a check through text()
    // could not tell it from the text "0".
    EXPECT_EQ(b.record[InvoiceRecord::Rate], FieldValue::number(landuo::Decimal::fromDouble(0)));
    EXPECT_TRUE(b.record[InvoiceRecord::Amount].isAbsent());
    EXPECT_TRUE(b.record[InvoiceRecord::Total].isAbsent());
}

}  // namespace
