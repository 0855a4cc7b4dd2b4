// The watermark page and its overlay, read back with the PDF layer.
#include "pdf_editor/watermark.h"

#include "pdf/pdf_text.h"
#include "tests/pdf_editor/editor_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace landuo::pdfedit;

namespace {

TEST(WatermarkAnchors, SplitThePageEvenlyFromTheLowerLeftCorner)
{
    const auto one = watermarkAnchors(1, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].x(), kWatermarkPageWidth / 2);
    EXPECT_DOUBLE_EQ(one[0].y(), kWatermarkPageHeight / 2);

    const auto grid = watermarkAnchors(3, 2);   // row by row
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_DOUBLE_EQ(grid[0].x(), kWatermarkPageWidth / 3);
    EXPECT_DOUBLE_EQ(grid[1].x(), kWatermarkPageWidth * 2 / 3);
    EXPECT_DOUBLE_EQ(grid[0].y(), kWatermarkPageHeight / 4);
    EXPECT_DOUBLE_EQ(grid[5].y(), kWatermarkPageHeight * 3 / 4);
}

TEST(WatermarkOutput, IsNamedAfterTheInputInItsFolder)
{
    EXPECT_EQ(watermarkedOutputPath("/data/a.pdf"), "/data/awatermarked.pdf");
    EXPECT_EQ(watermarkedOutputPath("/data/发票.2026.pdf"), "/data/发票.2026watermarked.pdf");
}

TEST(WatermarkPage, ChineseAndLatinTextIsRealTextCentredOnTheAnchor)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.pdf");
    WatermarkSettings s;
    s.text = QStringLiteral("内部资料 仅供报销 Copy");
    s.rotation = 0;
    ASSERT_TRUE(drawWatermarkPage(s, page).ok());

    // Every character of the page belongs to the watermark.
    const auto lines = landuo::pdf::pageTextLines(page, 0);
    ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
    QString text;
    QRectF chinese, all;
    for (const auto& line : lines.value()) {
        text += line.text;
        for (const auto& ch : line.chars) {
            EXPECT_NEAR(ch.size, 40.0, 0.5);
            all = all.united(ch.box);
            if (ch.code > 0x2E80) chinese = chinese.united(ch.box);
        }
    }
    EXPECT_EQ(text.remove(' '), QStringLiteral("内部资料仅供报销Copy"));

    // Text height 40: the baseline is 20 pt below the anchor and the glyphs
    // stand on it, so the text is a little below the anchor and centred across.
    EXPECT_NEAR(all.center().x(), kWatermarkPageWidth / 2, 2.0);
    EXPECT_NEAR(chinese.center().y(), kWatermarkPageHeight / 2, 12.0);
    EXPECT_GT(chinese.center().y(), kWatermarkPageHeight / 2);
}

TEST(AddWatermark, NeverTouchesAUsersTempWatermarkFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("in.pdf");
    landuo::test::writeMarkedPdf(input, {"P1", "P2"});
    const QString mine = dir.filePath("temp_watermark.pdf");
    landuo::test::writeBytes(mine, "the user's own file");

    WatermarkSettings s;
    s.text = QStringLiteral("COPY");
    const QString output = watermarkedOutputPath(input);
    const landuo::Status done = addWatermark(input, s, output, dir.path());
    ASSERT_TRUE(done.ok()) << done.error().toStdString();

    EXPECT_EQ(landuo::test::readBytes(mine), QByteArray("the user's own file"));
    EXPECT_EQ(QDir(dir.path()).entryList({"temp_watermark*"}, QDir::Files), QStringList{"temp_watermark.pdf"});
    EXPECT_EQ(landuo::test::pageMarkers(output).size(), 2);
}

TEST(AddWatermark, ADamagedInputFailsWritesNoOutputAndRemovesTheTemporaryPage)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("damaged.pdf");
    landuo::test::writeBytes(input, "%PDF-1.4\nthis is not a pdf body");
    WatermarkSettings s;
    s.text = QStringLiteral("COPY");
    const QString output = watermarkedOutputPath(input);
    EXPECT_FALSE(addWatermark(input, s, output, dir.path()).ok());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QDir(dir.path()).entryList({"temp_watermark*"}, QDir::Files).isEmpty());
}

}  // namespace
