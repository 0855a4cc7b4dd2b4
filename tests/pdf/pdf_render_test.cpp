// Rendering a page to an image: PDFs, and PNG/JPG images as one-page documents.
#include "pdf/pdf_render.h"
#include "tests/pdf/pdf_test_util.h"

#include <QImage>

#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// At 72 dpi a pixel is one point, so A4, 595.28 x 841.89 pt, must come out as about 595 x 842
// pixels.
TEST(Render, A4PageAt72DpiIsItsSizeInPoints)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a4.pdf"));
    writeLabelledPdf(path, {QStringLiteral("第一页"), QStringLiteral("第二页")});
    auto image = pdf::renderPage(path, 1);
    ASSERT_TRUE(image.ok()) << qPrintable(image.error());
    EXPECT_NEAR(image->width(), 595, 1);
    EXPECT_NEAR(image->height(), 842, 1);
    EXPECT_FALSE(image->hasAlphaChannel());
    // Some dark pixels where the label stands, white elsewhere.
    int dark = 0;
    // The label starts 40 pt from the left and the top at size 12, so this window surrounds it.
    // Each comparison adds 0 or 1, which counts the dark pixels.
    for (int y = 35; y < 60; ++y)
        for (int x = 35; x < 120; ++x)
            dark += qGray(image->pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(image->pixel(500, 700), qRgb(255, 255, 255));

    // The third argument is the resolution: 144 dpi is two pixels per point, so 2 x 595.28 gives
    // about 1191 and 2 x 841.89 about 1684.
    auto doubled = pdf::renderPage(path, 0, 144);
    ASSERT_TRUE(doubled.ok());
    EXPECT_NEAR(doubled->width(), 1191, 2);
    EXPECT_NEAR(doubled->height(), 1684, 2);
}

TEST(Render, RealInvoice)
{
    auto image = pdf::renderPage(sample(QStringLiteral("test_585.pdf")), 0);
    ASSERT_TRUE(image.ok()) << qPrintable(image.error());
    EXPECT_GT(image->width(), 500);
    EXPECT_GT(image->height(), 300);
}

TEST(Render, PageOutsideTheDocumentFails)
{
    // The invoice has a single page, so 1 is already past the end.
    for (int page : {-1, 1, 99}) {
        auto image = pdf::renderPage(sample(QStringLiteral("test_585.pdf")), page);
        EXPECT_FALSE(image.ok()) << page;
        EXPECT_FALSE(image.error().isEmpty());
    }
    // The page exists here; the resolution of 0 is what must be refused.
    EXPECT_FALSE(pdf::renderPage(sample(QStringLiteral("test_585.pdf")), 0, 0).ok());
}

// The parameter is a file extension, from which QImage::save also picks the format to write.
class RenderImage : public ::testing::TestWithParam<const char*> { };

TEST_P(RenderImage, OpensAsOnePageDocument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.") + QLatin1String(GetParam()));
    QImage photo(200, 100, QImage::Format_RGB32);
    photo.fill(qRgb(200, 30, 30));
    photo.setDotsPerMeterX(2835);  // 72 dpi: one pixel a point
    photo.setDotsPerMeterY(2835);
    ASSERT_TRUE(photo.save(path));
    auto image = pdf::renderPage(path, 0);
    ASSERT_TRUE(image.ok()) << qPrintable(image.error());
    EXPECT_NEAR(image->width(), 200, 1);
    EXPECT_NEAR(image->height(), 100, 1);
    const QRgb middle = image->pixel(100, 50);
    // JPEG does not keep colours exactly, hence the tolerance.
    EXPECT_NEAR(qRed(middle), 200, 8);
    EXPECT_NEAR(qGreen(middle), 30, 8);
    EXPECT_FALSE(pdf::renderPage(path, 1).ok());
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderImage, ::testing::Values("png", "jpg"));

}  // namespace
}  // namespace landuo::test
