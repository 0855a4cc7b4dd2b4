// The OFD layer: the "g" shorthand of text codes, damaged and hostile files
// (each refused with a message naming the file), and pages drawn into a PDF
// whose text reads back.
#include "tests/forms/ofd_fixture.h"
#include "tests/support/gtest_qt_print.h"

#include "ofd/ofd_document.h"
#include "ofd/ofd_invoice.h"
#include "ofd/ofd_render.h"
#include "pdf/pdf_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace landuo;

namespace {

// LANDUO_SAMPLES_DIR is joined to "/ofd/" by the compiler, so the build must define it as a quoted
// string literal; the trailing slash lets the tests append a bare file name.
const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/");

// The undamaged starting point. The tests copy it and change one thing, so a refusal can be put
// down to that change. Its single run is run 0 of page 0, and runs pushed later count on from
// there.
test::OfdFixture onePage()
{
    test::OfdFixture f;
    test::FixturePage page;
    page.widthPt = 595;
    page.heightPt = 397;
    page.runs.push_back(test::textRun(40, 40, QStringLiteral("发票号码:12345678"), 9));
    f.pages.push_back(page);
    return f;
}

// gtest builds a new fixture object for each test, so `dir` is a fresh temporary folder each time
// and files of one test can't be seen by another.
class OfdFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const test::OfdFixture& f) { return dir.write(name, f); }
    QString writeBytes(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }
    test::FormFolder dir;
};

}  // namespace

TEST(OfdDeltas, ShorthandExpandsAndMalformedListsAreRefused)
{
    // An empty text is a valid list without deltas, while nullopt means refused. "g n v" stands
    // for n times v and may be mixed with plain values: "g 4 1.5875 3.175 g 2 1.5875" gives 4 + 1
    // + 2 = 7 deltas. The count 999999999 has to be refused before it is expanded, as that many
    // doubles would take about 8 GB.
    const struct {
        const char* text;
        std::optional<std::vector<double>> expected;
    } cases[] = {
        {"", std::vector<double> {}},
        {"1.5 2", std::vector<double> {1.5, 2}},
        {"g 3 1.5875", std::vector<double> {1.5875, 1.5875, 1.5875}},
        {"g 4 1.5875 3.175 g 2 1.5875",
         std::vector<double> {1.5875, 1.5875, 1.5875, 1.5875, 3.175, 1.5875, 1.5875}},
        {"g 2", std::nullopt},
        {"g x 1", std::nullopt},
        {"g -1 1", std::nullopt},
        {"g 999999999 1", std::nullopt},
        {"1 nan", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ofd::expandDeltas(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(OfdFiles, GlyphsStandWhereTheShorthandPutsThem)
{
    // The date of a real invoice: "g 4 1.5875 3.175 g 2 ..." places 年 and 月
    // a full step after the digits.
    auto doc =
        ofd::Document::open(kSamples + QStringLiteral("ofdrw_ofdrw-converter_src_test_resources_1.ofd"));
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    auto page = doc.value()->page(0);
    ASSERT_TRUE(page.ok());
    // Objects are looked up by their ID as text. The pointer is null when the page has no such
    // object, hence the assertion before it is used.
    const ofd::TextObject* date = page->text(QStringLiteral("77"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), QStringLiteral("2020年07月23日"));
    // Eleven characters, so ten gaps between them. The count is asserted because the lines below
    // index the glyphs: 年 is glyph 4, reached by a digit step of 1.5875 and left by one of 3.175.
    ASSERT_EQ(date->glyphs.size(), 11u);
    EXPECT_NEAR(date->glyphs[4].x - date->glyphs[3].x, 1.5875, 1e-9);  // 0 -> 年
    EXPECT_NEAR(date->glyphs[5].x - date->glyphs[4].x, 3.175, 1e-9);   // 年 -> 0
}

TEST_F(OfdFiles, DamagedFilesAreRefusedWithTheirName)
{
    // Three separate copies with one damage each, so that the reason given in the message can be
    // matched to it.
    test::OfdFixture noPagePart = onePage();
    noPagePart.pagePart = false;
    test::OfdFixture noPages = onePage();
    noPages.pageList = false;
    test::OfdFixture dtd = onePage();
    dtd.beforeOfdRoot = "<!DOCTYPE ofd:OFD [<!ENTITY boom \"boom\">]>";
    // The files are written while this table is built, and `file` keeps the full path. `why` is a
    // fragment of the expected message. A file of no bytes is reported as lacking OFD.xml, whereas
    // bytes that are no archive are reported as no valid OFD file.
    const struct {
        QString file;
        const char* why;
    } cases[] = {
        {write(QStringLiteral("缺页.ofd"), noPagePart), "缺少 Doc_0/Pages/Page_0/Content.xml"},
        {write(QStringLiteral("无页.ofd"), noPages), "没有页面"},
        {write(QStringLiteral("实体.ofd"), dtd), "DTD"},
        {writeBytes(QStringLiteral("假.ofd"), "%PDF-1.4 not a zip"), "不是有效的 OFD 文件"},
        {writeBytes(QStringLiteral("空.ofd"), QByteArray()), "缺少 OFD.xml"},
    };
    for (const auto& c : cases) {
        const auto read = ofd::readInvoiceSources(c.file);
        ASSERT_FALSE(read.ok()) << c.file.toStdString();
        // The bare file name is looked for, so the message may give the path in whatever form it
        // likes.
        EXPECT_TRUE(read.error().contains(QFileInfo(c.file).fileName())) << read.error().toStdString();
        EXPECT_TRUE(read.error().contains(QString::fromUtf8(c.why))) << read.error().toStdString();
    }
}

TEST_F(OfdFiles, PackageLimitsApply)
{
    // A page part that packs a thousandfold: refused under the ratio limit,
    // and a part beyond the size limit refused whatever its ratio.
    test::OfdFixture bomb = onePage();
    // 2 << 20 is 2097152 spaces, 2 MiB. They sit in the page part, so opening the document
    // succeeds and the refusal comes when page(0) reads that part.
    bomb.padding = QByteArray(2 << 20, ' ');
    const QString path = write(QStringLiteral("炸弹.ofd"), bomb);
    ooxml::Limits ratio;
    ratio.maxCompressionRatio = 50;
    auto doc = ofd::Document::open(path, ratio);
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();  // the index parts are small
    const auto page = doc.value()->page(0);
    ASSERT_FALSE(page.ok());
    EXPECT_TRUE(page.error().contains(QStringLiteral("压缩炸弹"))) << page.error().toStdString();

    ooxml::Limits size;
    // 1 << 20 is 1 MiB, half of the padding. The ratio limit keeps its default here, and the
    // message shows that the size is what gets reported.
    size.maxPartSize = 1 << 20;
    auto small = ofd::Document::open(path, size);
    ASSERT_TRUE(small.ok());
    EXPECT_TRUE(small.value()->page(0).error().contains(QStringLiteral("过大")));

    ooxml::Limits file;
    // This limit is on the package file itself, so open() already fails and no page is asked for.
    file.maxFileSize = 100;
    EXPECT_TRUE(ofd::Document::open(path, file).error().contains(QStringLiteral("过大")));
}

TEST_F(OfdFiles, CustomTagThatIsNotWellFormedStillPointsToThePage)
{
    // Real invoices carry "<:eInvoice xmlns:=\"\">" as the tag file's root.
    test::OfdFixture f = onePage();
    // This becomes run 1 of page 0, the object whose ID the tag below names.
    f.pages[0].runs.push_back(test::textRun(40, 80, QStringLiteral("某某科技有限公司"), 9));
    f.customTag = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><:eInvoice xmlns:=\"\"><Seller><SellerName>"
                  "<ofd:ObjectRef PageRef=\"1\">" +
                  test::fixtureObjectId(0, 1).toUtf8() + "</ofd:ObjectRef></SellerName></Seller></:eInvoice>";
    const auto read = ofd::readInvoiceSources(write(QStringLiteral("标签.ofd"), f));
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    // The tag file holds an object ID and no seller name, so this text can have come from the page
    // alone.
    EXPECT_EQ(read->tagged.value(QStringLiteral("SellerName")), QStringLiteral("某某科技有限公司"));
}

TEST_F(OfdFiles, PageDrawnIntoPdfKeepsItsTextSearchable)
{
    const QString pdf = dir.path(QStringLiteral("示例.pdf"));
    const Status written =
        ofd::writePdf(kSamples + QStringLiteral("ofdrw_ofdrw-reader_src_test_resources_发票示例.ofd"), pdf);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // The PDF is read back through the project's own text reader, which shows that the drawn
    // glyphs still map to their characters, Chinese ones included.
    const auto text = pdf::readFirstPageText(pdf);
    ASSERT_TRUE(text.ok()) << text.error().toStdString();
    const QString all = text->lines.join(QLatin1Char('\n'));
    for (const char* expected : {"24112000000048542163", "北京互联三六五科技有限公司",
                                 "海南麒麟云服科技有限公司", "4449.00", "电子发票（增值税专用发票）"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected << "\n" << all.toStdString();
    // Written atomically: nothing else is left in the folder.
    EXPECT_EQ(QFileInfo(pdf).dir().entryList(QDir::Files), QStringList {QStringLiteral("示例.pdf")});
}
