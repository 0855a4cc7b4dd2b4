// The fixture generator and the text layer together: fixtures come out of the
// layer the way the real invoices do (letter-spaced labels, seal text between
// values, blocks side by side at slightly different tops on one line).
#include "pdf/pdf_text.h"
#include "tests/pdf/pdf_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace landuo::test {
namespace {

class FixtureText : public ::testing::Test {
protected:
    QStringList linesFor(const std::vector<TextRun>& runs)
    {
        FixturePage page;
        page.runs = runs;
        const QString path = dir.filePath(QStringLiteral("fixture.pdf"));
        const Status written = writeFixturePdf(path, {page});
        EXPECT_TRUE(written.ok()) << qPrintable(written.error());
        return linesOf(path);
    }
    QTemporaryDir dir;
};

TEST_F(FixtureText, CharactersComeBackAsDrawn)
{
    // 子 and ⼦ are one glyph of the font: the radicals are drawn in bold.
    TextRun title {200, 30, QStringLiteral("电⼦发票（普通发票）⽅⽅"), 14};
    title.bold = true;
    const TextRun body {30, 80, QStringLiteral("子方 统一社会信用代码 名称：￥100.00 ¥6.00 (ab) fi"), 9};
    EXPECT_EQ(linesFor({title, body}), (QStringList {title.text, body.text}));
}

TEST_F(FixtureText, OneGlyphForTwoCharactersOfOneFontIsRefused)
{
    FixturePage page;
    page.runs.push_back(TextRun {30, 30, QStringLiteral("电⼦发票 电子发票"), 9});
    const Status written = writeFixturePdf(dir.filePath(QStringLiteral("x.pdf")), {page});
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains(QStringLiteral("2F26"))) << qPrintable(written.error());
}

struct SpacingCase {
    double letterSpacing;
    const char* expected;
};

class LetterSpacing : public FixtureText, public ::testing::WithParamInterface<SpacingCase> { };

TEST_P(LetterSpacing, WideSpacingGivesOneBlankBetweenCharacters)
{
    TextRun label {40, 100, QStringLiteral("名称："), 9, GetParam().letterSpacing};
    const TextRun value {120, 100, QStringLiteral("某某科技有限公司"), 9};
    EXPECT_EQ(linesFor({label, value}), QStringList {QString::fromUtf8(GetParam().expected)});
}

// At 9 pt a gap of more than 2.7 pt is a blank.
INSTANTIATE_TEST_SUITE_P(Gaps, LetterSpacing,
                         ::testing::Values(SpacingCase {0, "名称： 某某科技有限公司"},
                                           SpacingCase {2, "名称： 某某科技有限公司"},
                                           SpacingCase {3.5, "名 称 ： 某某科技有限公司"},
                                           SpacingCase {18, "名 称 ： 某某科技有限公司"}));

TEST_F(FixtureText, SealTextBetweenValuesComesOutBetweenThem)
{
    // An old-layout special invoice: code and number at one height, the seal's
    // 国 and 制 (smaller, a little higher) between them.
    const QStringList lines = linesFor({
        TextRun {60, 52, QStringLiteral("3200204130"), 9},
        TextRun {230, 50.5, QStringLiteral("国"), 7},
        TextRun {300, 50.8, QStringLiteral("制"), 7},
        TextRun {460, 52, QStringLiteral("12345678"), 9},
    });
    ASSERT_EQ(lines, QStringList {QStringLiteral("3200204130 国 制 12345678")});
    EXPECT_EQ(lines[0].left(10), QStringLiteral("3200204130"));
    EXPECT_EQ(lines[0].mid(15), QStringLiteral("12345678"));
}

// A fully digital invoice: the 购/销 labels stand 3 pt above the names.
std::vector<TextRun> partiesSideBySide()
{
    return {
        TextRun {17, 93, QStringLiteral("购"), 8.5},  TextRun {33, 96, QStringLiteral("名称：甲公司"), 9},
        TextRun {302, 93, QStringLiteral("销"), 8.5}, TextRun {318, 96, QStringLiteral("名称：乙公司"), 9},
        TextRun {17, 103, QStringLiteral("买"), 8.5}, TextRun {302, 103, QStringLiteral("售"), 8.5},
    };
}

TEST_F(FixtureText, BlocksSideBySideAtSlightlyDifferentTopsFormOneLine)
{
    const QStringList lines = linesFor(partiesSideBySide());
    EXPECT_EQ(lines,
              (QStringList {QStringLiteral("购 名称：甲公司 销 名称：乙公司"), QStringLiteral("买 售")}));
}

TEST_F(FixtureText, BigTitleBesideALabelAtTheSameTopIsALineOfItsOwn)
{
    // A toll invoice: the title's top is 2 pt below the number label's, its
    // baseline 11 pt below.
    const QStringList lines = linesFor({
        TextRun {393, 19, QStringLiteral("发票号码：26537911970100031554"), 8},
        TextRun {177, 21, QStringLiteral("电子发票（普通发票）"), 18},
        TextRun {393, 42, QStringLiteral("开票日期：2026年01月10日"), 8},
    });
    EXPECT_EQ(lines, (QStringList {QStringLiteral("发票号码：26537911970100031554"),
                                   QStringLiteral("电子发票（普通发票）"),
                                   QStringLiteral("开票日期：2026年01月10日")}));
}

// The older ordinary invoices of some provinces: the round seal (rotated 6 pt
// characters) overlaps the 19 pt title; 国 and 制 stand at the height of the
// number beside it.
std::vector<TextRun> sealOverTitle()
{
    auto seal = [](double x, double y, const char* c, double rotation) {
        TextRun r {x, y, QString::fromUtf8(c), 6};
        r.rotation = rotation;
        return r;
    };
    return {
        TextRun {421.5, 27.26, QStringLiteral("发票代码:051002200411"), 9},
        TextRun {190.5, 28.66, QStringLiteral("四川增值税电子普通发票"), 19},
        seal(276, 35.7, "统", -50),
        seal(284, 33.9, "一", -25),
        TextRun {294, 33.84, QStringLiteral("发"), 6},
        seal(302, 34, "票", 25),
        seal(310, 36.3, "监", 50),
        seal(267, 40.3, "国", -70),
        seal(317, 40.3, "制", 70),
        TextRun {421.5, 41.26, QStringLiteral("发票号码:19975685"), 9},
        TextRun {279, 54.3, QStringLiteral("国家税务总局"), 6},
    };
}

// The buyer block of the same invoices: the 12 pt tax ID on the baseline of
// its 9 pt label, the cipher characters beside them 2 pt higher.
std::vector<TextRun> valueOnTheLabelsBaseline()
{
    return {
        TextRun {19.5, 95.26, QStringLiteral("购"), 9},
        TextRun {340.5, 95.26, QStringLiteral("密"), 9},
        TextRun {368, 99.68, QStringLiteral("46791*/5-2478<4<1*351*68><2"), 12},
        TextRun {38.5, 104.26, QStringLiteral("纳税人识别号:"), 9},
        TextRun {100, 101.68, QStringLiteral("91520000MA6DKWDM90"), 12},
        TextRun {19.5, 111.76, QStringLiteral("买"), 9},
        TextRun {340.5, 111.76, QStringLiteral("码"), 9},
    };
}

TEST_F(FixtureText, SealCharactersOverlappingABigTitleStayOffItsLine)
{
    const QStringList lines = linesFor(sealOverTitle());
    ASSERT_GE(lines.size(), 5) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("发票代码:051002200411"));
    EXPECT_EQ(lines[1], QStringLiteral("四川增值税电子普通发票"));
    QString ring = lines[2];
    EXPECT_EQ(ring.remove(' '), QStringLiteral("统一发票监")) << qPrintable(lines[2]);
    EXPECT_EQ(lines[3], QStringLiteral("国 制 发票号码:19975685"));
    EXPECT_EQ(lines[4], QStringLiteral("国家税务总局"));
}

TEST_F(FixtureText, LargeValueOnTheBaselineOfASmallLabelSharesItsLine)
{
    EXPECT_EQ(linesFor(valueOnTheLabelsBaseline()),
              (QStringList {QStringLiteral("购 密"),
                            QStringLiteral("纳税人识别号: 91520000MA6DKWDM90 46791*/5-2478<4<1*351*68><2"),
                            QStringLiteral("买 码")}));
}

TEST_F(FixtureText, ShuffledDrawingOrderGivesTheSameLines)
{
    std::vector<TextRun> runs = sealOverTitle();
    for (const TextRun& r : valueOnTheLabelsBaseline())
        runs.push_back(r);
    // A fully digital invoice's parties, a toll invoice's title beside its number, blanks.
    for (TextRun r : partiesSideBySide()) {
        r.y += 100;
        runs.push_back(r);
    }
    for (const TextRun& r : {TextRun {393, 219, QStringLiteral("发票号码：26537911970100031554"), 8},
                             TextRun {177, 221, QStringLiteral("电子发票（普通发票）"), 18},
                             TextRun {40, 260, QStringLiteral("  合   计  "), 9}})
        runs.push_back(r);
    const QStringList drawnInOrder = linesFor(runs);
    ASSERT_TRUE(drawnInOrder.contains(QStringLiteral("购 名称：甲公司 销 名称：乙公司")))
        << qPrintable(drawnInOrder.join('\n'));
    std::mt19937 random(20260315);
    for (int round = 0; round < 4; ++round) {
        std::shuffle(runs.begin(), runs.end(), random);
        EXPECT_EQ(linesFor(runs), drawnInOrder) << "round " << round;
    }
}

TEST_F(FixtureText, LinesRunTopToBottomAndLeftToRightWhateverTheDrawingOrder)
{
    const QStringList lines = linesFor({
        TextRun {300, 200, QStringLiteral("右下"), 9},
        TextRun {40, 200, QStringLiteral("左下"), 9},
        TextRun {300, 100, QStringLiteral("右上"), 9},
        TextRun {40, 100, QStringLiteral("左上"), 9},
    });
    EXPECT_EQ(lines, (QStringList {QStringLiteral("左上 右上"), QStringLiteral("左下 右下")}));
}

TEST_F(FixtureText, BlanksOfThePdfCollapseAndNeverStandAtTheEnds)
{
    const QStringList lines = linesFor({
        TextRun {40, 100, QStringLiteral("  合   计  "), 9},
        TextRun {40, 130, QStringLiteral("   "), 9},
        TextRun {40, 160, QStringLiteral("价税合计"), 9},
    });
    EXPECT_EQ(lines, (QStringList {QStringLiteral("合 计"), QStringLiteral("价税合计")}));
}

TEST_F(FixtureText, PagesKeepTheirSizeAndText)
{
    FixturePage a4;
    a4.runs.push_back(TextRun {40, 40, QStringLiteral("第一页"), 12});
    FixturePage small;
    small.widthPt = 300;
    small.heightPt = 200;
    small.runs.push_back(TextRun {20, 20, QStringLiteral("第二页"), 12});
    small.boxes.push_back(QRectF(10, 10, 280, 180));
    const QString path = dir.filePath(QStringLiteral("two.pdf"));
    ASSERT_TRUE(writeFixturePdf(path, {a4, small}).ok());
    EXPECT_EQ(pageLabels(path), (QStringList {QStringLiteral("第一页"), QStringLiteral("第二页")}));
    auto lines = pdf::pageTextLines(path, 1);
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_NEAR(lines->front().box.left(), 20, 0.5);
    EXPECT_NEAR(lines->front().chars.front().origin.y(), 20 + pdf::kEmTop * 12, 0.2);
}

}  // namespace
}  // namespace landuo::test
