// Images to one-page PDFs: the fitted size, the page it makes, the report.
#include "pdf/image_pdf.h"
#include "pdf_editor/image_report.h"
#include "tests/pdf_editor/editor_fixtures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace landuo::pdf;
using namespace landuo::pdfedit;

namespace {

struct FitCase {
    QSize image;
    QSize fitted;
};

class FitWithin : public ::testing::TestWithParam<FitCase> { };

// The bound is 1654 x 2339 pixels and the tighter side sets the scale. For 4000 x 3000 that is
// 1654 / 4000 = 0.4135, and 3000 x 0.4135 = 1240.5 becomes 1241. For 1000 x 3000 the height
// decides: 2339 / 3000 gives a width of 779.7, so 780.
TEST_P(FitWithin, ShrinksToA4At200DpiAndNeverEnlarges)
{
    EXPECT_EQ(fitWithin(GetParam().image), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FitWithin,
    ::testing::Values(FitCase {{4000, 3000}, {1654, 1241}},  // landscape photo: width bound, 1240.5 rounds up
                      FitCase {{3000, 4000}, {1654, 2205}},  // portrait photo: width bound
                      FitCase {{1000, 3000}, {780, 2339}},   // long receipt: height bound
                      FitCase {{800, 600}, {800, 600}},      // small image keeps its size
                      FitCase {{1654, 2339}, {1654, 2339}},  // exactly A4
                      FitCase {{1655, 2339}, {1654, 2338}},
                      FitCase {{20000, 10}, {1654, 1}}));  // a sliver keeps one pixel

// The name doubles as the file name, and its suffix picks the format in which writeImage saves the
// source.
struct ConvertCase {
    const char* name;
    QSize image;
    bool alpha;
    QSize pagePixels;
};

class ConvertImage : public ::testing::TestWithParam<ConvertCase> { };

// Runs the whole path from an image file to a PDF and then looks inside the PDF. JPEG data in RGB
// is expected for PNG sources too, also for the one with an alpha channel, which JPEG cannot hold.
TEST_P(ConvertImage, MakesOnePageOfTheFittedImageAt200Dpi)
{
    const ConvertCase& c = GetParam();
    QTemporaryDir dir;
    const QString image = dir.filePath(QString::fromUtf8(c.name));
    landuo::test::writeImage(image, c.image, c.alpha);

    const QString pdf = imagePdfPath(image);
    EXPECT_EQ(QFileInfo(pdf).fileName(), QFileInfo(image).completeBaseName() + ".pdf");
    const auto written = convertImageToPdf(image, pdf);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // A successful conversion returns the size in bytes of the PDF it wrote, the number that the
    // report lines are made from.
    EXPECT_EQ(written.value(), QFileInfo(pdf).size());

    const landuo::test::PageImage page = landuo::test::firstPageImage(pdf);
    EXPECT_EQ(page.pixels, c.pagePixels);
    EXPECT_EQ(page.filter, "/DCTDecode");
    EXPECT_EQ(page.colorSpace, "/DeviceRGB");
    // 200 dpi: the page is the image's size in inches, in points.
    EXPECT_NEAR(page.pagePoints.width(), c.pagePixels.width() * 72.0 / 200.0, 1.0);
    // For the A4 scan, 2339 pixels x 72 / 200 = 842.04 points; the tolerance of one point leaves
    // room for a page size rounded to whole points.
    EXPECT_NEAR(page.pagePoints.height(), c.pagePixels.height() * 72.0 / 200.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Images, ConvertImage,
                         ::testing::Values(ConvertCase {"相机照片.jpg", {4000, 3000}, false, {1654, 1241}},
                                           ConvertCase {"小票.png", {800, 600}, false, {800, 600}},
                                           ConvertCase {"扫描件.png",
                                                        {2480, 3508},
                                                        true,
                                                        {1654, 2339}}));  // A4 scan at 300 dpi, with alpha

TEST(ConvertImage, ReplacesAnExistingPdfOfTheSameName)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("receipt.png");
    landuo::test::writeImage(image, {300, 200});
    // The old file is not a PDF at all, so reading a 300 x 200 image from it afterwards shows that
    // it was replaced as a whole.
    landuo::test::writeBytes(dir.filePath("receipt.pdf"), "old content");
    ASSERT_TRUE(convertImageToPdf(image, dir.filePath("receipt.pdf")).ok());
    EXPECT_EQ(landuo::test::firstPageImage(dir.filePath("receipt.pdf")).pixels, QSize(300, 200));
}

TEST(ConvertImage, AnUnreadableImageFailsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("broken.png");
    // The bytes begin with the real PNG signature, so the file looks like a PNG by name and by its
    // first bytes, and fails only when its content is decoded.
    landuo::test::writeBytes(image, "\x89PNG\r\n\x1a\n not really");
    const auto written = convertImageToPdf(image, imagePdfPath(image));
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().contains("broken.png")) << written.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("broken.pdf")));
}

TEST(ConversionReport, LineGivesNameAndKilobytesInShortestForm)
{
    // Sizes are divided by 1024 and kept to two decimals with trailing zeros dropped: 13691 / 1024
    // = 13.3701 gives 13.37, and 2048 gives 2 rather than 2.00.
    EXPECT_EQ(conversionReportLine("/x/a.pdf", 13691), "a.pdf: 13.37KB\n");
    EXPECT_EQ(conversionReportLine("/x/b.pdf", 2048), "b.pdf: 2KB\n");
    EXPECT_EQ(conversionReportLine("/x/c.pdf", 1536), "c.pdf: 1.5KB\n");
    EXPECT_EQ(conversionReportLine("/x/d.pdf", 128), "d.pdf: 0.12KB\n");  // 0.125: tie to even
}

TEST(ConversionReport, HeightGrowsWithTheFileCount)
{
    // Both values fit 11 x count x 1.2 + 20 as a whole number: 33.2 gives 33 for one file, and 86
    // comes out for five.
    EXPECT_EQ(conversionReportHeight(1), 33);
    EXPECT_EQ(conversionReportHeight(5), 86);
}

}  // namespace
