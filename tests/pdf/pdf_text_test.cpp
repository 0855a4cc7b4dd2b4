// Text lines of real invoices: the lines the recognition rules rely on.
#include "pdf/pdf_text.h"
#include "tests/pdf/pdf_test_util.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <future>

namespace landuo::test {
namespace {

// Kept in one place because two cases below use this file.
QString toll()
{
    return QStringLiteral(
        "fixtures_过路费发票_2026年1月_361HX_PDF_91530000291993988P_0cc3d3864e9b45509efe9fd86a871edf.pdf");
}

// Sorted by name, so a file has the same index whenever the list is built. Files added to the
// folder are picked up by the tests that go through all samples, without a change here.
QStringList allSamples()
{
    QStringList files;
    for (const QString& name : QDir(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"))
                                   .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << sample(name);
    return files;
}

// A stretch of lines expected on page 1. The first one also serves to find the stretch, so it must
// be a complete line, and its first occurrence on the page must be the one meant.
struct LineCase {
    QString file;
    QStringList lines;  // consecutive lines of page 1, in this order
};

class SampleLines : public ::testing::TestWithParam<LineCase> { };

TEST_P(SampleLines, HoldTheseConsecutiveLines)
{
    const QStringList lines = linesOf(sample(GetParam().file));
    const QStringList& wanted = GetParam().lines;
    // Compares whole lines, not parts of them, and gives -1 when there is none. The ASSERT then
    // stops before mid() is called with that value and prints the page's lines instead.
    const int at = lines.indexOf(wanted.front());
    ASSERT_GE(at, 0) << "no line " << qPrintable(wanted.front()) << " in\n" << qPrintable(lines.join('\n'));
    // mid() returns fewer lines when the page ends early, so a stretch that runs past the last
    // line counts as a difference. The full page is printed, since a wrong grouping often shows in
    // the neighbouring lines.
    EXPECT_EQ(lines.mid(at, wanted.size()), wanted) << qPrintable(lines.join('\n'));
}

// One file may have several cases, each for another stretch of the page. Blanks and the width of
// signs are part of what is expected: one invoice has a blank between （小写） and the amount, another
// has none, and ¥ and ￥ stay as the file has them. Labels set vertically in two columns give lines
// such as "买 售", one character from each column.
INSTANTIATE_TEST_SUITE_P(
    Invoices, SampleLines,
    ::testing::Values(
        // Fully digital special invoice: buyer and seller halves on one line.
        LineCase {
            QStringLiteral("test_585.pdf"),
            {QStringLiteral("电子发票（增值税专用发票）"), QStringLiteral("发票号码：24112000000019562163"),
             QStringLiteral("开票日期：2024年04月07日"),
             QStringLiteral("购 名称：中铁文化旅游投资集团有限公司 销 名称：北京飞天下航空服务有限公司"),
             QStringLiteral("买 售"), QStringLiteral("方 方"),
             QStringLiteral("信 统一社会信用代码/纳税人识别号：91520000MA6DKWDM90 信 "
                            "统一社会信用代码/纳税人识别号：91110106580837279G")}},
        LineCase {QStringLiteral("test_585.pdf"),
                  {QStringLiteral("项目名称 规格型号 单 位 数 量 单 价 金 额 税率/征收率 税 额"),
                   QStringLiteral("*经纪代理服务*服务费 551.89 6% 33.11"),
                   QStringLiteral("合 计 ¥551.89 ¥33.11"),
                   QStringLiteral("价税合计（大写） 伍佰捌拾伍圆整 （小写）¥585.00")}},
        // Toll invoice: the number beside the big title, the ID after its label.
        LineCase {toll(),
                  {QStringLiteral("发票号码：26537911970100031554"), QStringLiteral("电子发票（普通发票）"),
                   QStringLiteral("开票日期：2026年01月10日"), QStringLiteral("购 销"),
                   QStringLiteral("买 名称：云南溯源科技有限公司 售 名称：云南昆玉高速公路开发有限公司"),
                   QStringLiteral("方 方"),
                   QStringLiteral("信 统一社会信用代码/纳税人识别号：915300007194052520 "
                                  "信 统一社会信用代码/纳税人识别号：91530000291993988P")}},
        LineCase {toll(),
                  {QStringLiteral("合 计 ¥22.82 ¥0.68"),
                   QStringLiteral("价税合计（大写） 贰拾叁圆伍角整 （小写） ¥23.50")}},
        // Old layout: seal text between values, the date's digits with its label.
        LineCase {QStringLiteral("发票.pdf"),
                  {QStringLiteral("发票代码:033001800311"), QStringLiteral("浙江增值税电子普通发票"),
                   QStringLiteral("统一发票监 发票号码:54041450"), QStringLiteral("国 制"),
                   QStringLiteral("全 国家税务总局 章 开票日期: 2019 年 05 月 13日")}},
        // The seal's ring overlaps the big title without joining it; the
        // buyer's tax ID, larger than its label, on the label's baseline.
        LineCase {QStringLiteral("test_17.40.pdf"),
                  {QStringLiteral("发票代码:051002200411"), QStringLiteral("四川增值税电子普通发票"),
                   QStringLiteral("统一 发 票监"), QStringLiteral("国 制 发票号码:19975685"),
                   QStringLiteral("全 章")}},
        LineCase {QStringLiteral("test_17.40.pdf"),
                  {QStringLiteral("纳税人识别号:91520000MA6DKWDM90 46791*/5-2478<4<1*351*68><2"),
                   QStringLiteral("买 码")}},
        LineCase {QStringLiteral("test_21.06.pdf"), {QStringLiteral("广东增值税电子普通发票")}},
        LineCase {QStringLiteral("test_21.06.pdf"),
                  {QStringLiteral("名 称: 中铁文化旅游投资集团有限公司"), QStringLiteral("购 密"),
                   QStringLiteral("纳税人识别号:91520000MA6DKWDM90 2<>0++>*</5-*39+3++92--6-1>")}},
        LineCase {QStringLiteral("发票.pdf"),
                  {QStringLiteral("合 计 ¥107.55 ¥6.45"),
                   QStringLiteral("价税合计(大写) 壹佰壹拾肆圆整 (小写)¥114.00"),
                   QStringLiteral("名 称: 阿里云计算有限公司"), QStringLiteral("销 备"),
                   QStringLiteral("纳税人识别号:91330106673959654P")}},
        // Older layout with full-width signs.
        LineCase {QStringLiteral("example_didi.pdf"),
                  {QStringLiteral("合 计 ￥734.59 ￥22.04"),
                   QStringLiteral("价税合计（大写） 柒佰伍拾陆元陆角叁分 （小写）￥756.63")}},
        LineCase {QStringLiteral("test_深圳37.20.pdf"),
                  {QStringLiteral("发票号码：02730522"), QStringLiteral("开票日期：2024 年 01 月 17 日")}}));

TEST(SampleText, OldLayoutPutsTheBuyerAboveLineTwelveAndTheSellerBelow)
{
    // The field rules of old-layout invoices tell buyer from seller by the line number.
    for (const QString& name :
         {QStringLiteral("发票.pdf"), QStringLiteral("test_发票1.pdf"), QStringLiteral("example_didi.pdf"),
          QStringLiteral("xiaoyaosheng_public_发票.pdf")}) {
        const QStringList lines = linesOf(sample(name));
        QList<int> labels;  // 1-based numbers of the "名 称" lines
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QStringLiteral("名 称")))
                labels << i + 1;
        // Both positions are read next, so a wrong number of labels has to end the test here.
        ASSERT_EQ(labels.size(), 2) << qPrintable(name);
        EXPECT_LT(labels[0], 12) << qPrintable(name);
        EXPECT_GT(labels[1], 12) << qPrintable(name);
    }
}

TEST(SampleText, EveryLineIsTrimmedWithSingleBlanks)
{
    // Matches a blank at the start or the end, two blanks in a row, and a tab, line break or
    // full-width blank (U+3000) anywhere. A line passes when nothing matches.
    const QRegularExpression bad(QStringLiteral("^ | $|  |[\\t\\r\\n\\x{3000}]"));
    for (const QString& file : allSamples()) {
        // linesOf also reports a file that cannot be read, so an unreadable sample does not pass
        // here for want of lines.
        for (const QString& line : linesOf(file)) {
            EXPECT_FALSE(line.isEmpty()) << qPrintable(file);
            EXPECT_FALSE(bad.match(line).hasMatch()) << qPrintable(file) << ": [" << qPrintable(line) << "]";
        }
    }
}

// Uses one file with two pages and one with a single page, so a fixed answer could not satisfy
// both.
TEST(SampleText, PageCountWithoutText)
{
    auto two = pdf::pageCount(sample(QStringLiteral("test_Lora模块发票2.pdf")));
    ASSERT_TRUE(two.ok()) << qPrintable(two.error());
    EXPECT_EQ(two.value(), 2);
    auto one = pdf::pageCount(sample(QStringLiteral("test_585.pdf")));
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value(), 1);
}

TEST(SampleText, NoLinesBeyondTheMostPages)
{
    const QString file = sample(QStringLiteral("test_Lora模块发票2.pdf"));
    // The second argument is the largest page count for which lines are read. With two pages and a
    // limit of 1 the call still succeeds and reports the count, but the lines stay empty; callers
    // must not take that for a page without text.
    auto refused = pdf::readFirstPageText(file, 1);
    ASSERT_TRUE(refused.ok()) << qPrintable(refused.error());
    EXPECT_EQ(refused->pageCount, 2);
    EXPECT_TRUE(refused->lines.isEmpty());
    // The limit is inclusive: two pages with a limit of 2 are read as usual.
    auto read = pdf::readFirstPageText(file, 2);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->pageCount, 2);
    EXPECT_TRUE(read->lines.contains(QStringLiteral("合 计 ¥472.49 ¥61.42")));
}

TEST(SampleText, LinesCarryTheirCharactersAndBoxes)
{
    auto lines = pdf::pageTextLines(sample(QStringLiteral("test_585.pdf")));
    ASSERT_TRUE(lines.ok()) << qPrintable(lines.error());
    ASSERT_FALSE(lines->empty());
    for (const pdf::TextLine& line : lines.value()) {
        // Blanks are part of a line's text but have no entry among its characters, so they are
        // taken out before the two are compared.
        QString withoutBlanks = line.text;
        withoutBlanks.remove(QLatin1Char(' '));
        QString fromChars;
        double previousLeft = -1;
        for (const pdf::TextChar& c : line.chars) {
            // The code is a full UTF-32 value; fromUcs4 turns one beyond U+FFFF into the two
            // QChars that the line's text holds for it.
            fromChars += QString::fromUcs4(&c.code, 1);
            // Characters run from left to right. Equal left edges are allowed, as for characters
            // drawn over each other.
            EXPECT_GE(c.box.left(), previousLeft);
            EXPECT_TRUE(line.box.contains(c.box)) << qPrintable(line.text);
            previousLeft = c.box.left();
        }
        EXPECT_EQ(fromChars, withoutBlanks);
    }
    // Page numbers count from 0, so this is the second page of a two-page invoice, while 1 is
    // already out of range for the single-page one below.
    auto second = pdf::pageTextLines(sample(QStringLiteral("test_Lora模块发票2.pdf")), 1);
    ASSERT_TRUE(second.ok()) << qPrintable(second.error());
    EXPECT_FALSE(pdf::pageTextLines(sample(QStringLiteral("test_585.pdf")), 1).ok());
    EXPECT_FALSE(pdf::pageTextLines(sample(QStringLiteral("test_585.pdf")), -1).ok());
}

TEST(SampleText, TwoThreadsReadTheSameAsOne)
{
    const QStringList files = allSamples();
    // What one thread reads, in the order of `files`; both concurrent runs must give exactly this.
    std::vector<QStringList> alone;
    for (const QString& file : files)
        alone.push_back(linesOf(file));
    // Goes through all files once, beginning at `start` and wrapping round: with 10 files and a
    // start of 5 the order is 5 to 9, then 0 to 4. Results are stored by file index, not by order
    // of reading, so they compare directly with `alone`.
    auto readAll = [&](int start) {
        std::vector<QStringList> result(files.size());
        for (int k = 0; k < files.size(); ++k) {
            const int i = (start + k) % files.size();
            // Calls the reader directly, not linesOf, so no gtest check runs in the worker
            // threads. A failure becomes a marker line, which then differs from the expected
            // lines.
            auto text = pdf::readFirstPageText(files[i]);
            result[i] = text ? text->lines : QStringList {QStringLiteral("failed")};
        }
        return result;
    };
    // launch::async is needed: without it the library may put the work off until get(), and the
    // two runs would follow each other. The starts lie half a list apart, so the threads tend to
    // work on different files at the same time. The lambda refers to `files`, which outlives both
    // futures.
    auto first = std::async(std::launch::async, readAll, 0);
    auto second = std::async(std::launch::async, readAll, files.size() / 2);
    EXPECT_EQ(first.get(), alone);
    EXPECT_EQ(second.get(), alone);
}

}  // namespace
}  // namespace landuo::test
