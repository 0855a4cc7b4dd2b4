// The watermark page and its overlay, read back with the PDF layer.
#include "pdf_editor/watermark.h"

#include "pdf/pdf_pages.h"
#include "pdf/pdf_text.h"
#include "tests/pdf_editor/editor_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace landuo::pdfedit;

namespace {

// The anchors divide each side into one more part than it has cells, so n columns stand at
// 1/(n+1), 2/(n+1) and so on of the width, and rows do the same with the height. A single cell
// therefore falls on the middle of the page.
TEST(WatermarkAnchors, SplitThePageEvenlyFromTheLowerLeftCorner)
{
    const auto one = watermarkAnchors(1, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].x(), kWatermarkPageWidth / 2);
    EXPECT_DOUBLE_EQ(one[0].y(), kWatermarkPageHeight / 2);

    const auto grid = watermarkAnchors(3, 2);  // row by row
    ASSERT_EQ(grid.size(), 6u);
    // Rows come first in the call: 3 rows and 2 columns give x at 1/3 and 2/3 of the width and y
    // at 1/4, 2/4 and 3/4 of the height. Swapped arguments would fail here.
    EXPECT_DOUBLE_EQ(grid[0].x(), kWatermarkPageWidth / 3);
    EXPECT_DOUBLE_EQ(grid[1].x(), kWatermarkPageWidth * 2 / 3);
    EXPECT_DOUBLE_EQ(grid[0].y(), kWatermarkPageHeight / 4);
    // Index 5 is the last row's second column. Since y grows upwards, the last row is the one
    // nearest the top of the page.
    EXPECT_DOUBLE_EQ(grid[5].y(), kWatermarkPageHeight * 3 / 4);
}

TEST(WatermarkOutput, IsNamedAfterTheInputInItsFolder)
{
    // The suffix goes between base name and extension, without a separator.
    EXPECT_EQ(watermarkedOutputPath("/data/a.pdf"), "/data/awatermarked.pdf");
    // Only the last dot starts the extension, so ".2026" stays in the name.
    EXPECT_EQ(watermarkedOutputPath("/data/发票.2026.pdf"), "/data/发票.2026watermarked.pdf");
}

TEST(WatermarkPage, ChineseAndLatinTextIsRealTextCentredOnTheAnchor)
{
    QTemporaryDir dir;
    const QString page = dir.filePath("page.pdf");
    // Font size and grid stay at their defaults; the checks below count on a size of 40 and one
    // anchor in the middle of the page.
    WatermarkSettings s;
    s.text = QStringLiteral("内部资料 仅供报销 Copy");
    // Without rotation the glyph boxes stay upright, so the centre of their union can be compared
    // with the anchor.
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
            // 0x2E80 is where the CJK blocks begin: 内 (U+5185) counts, while "Copy" and the spaces
            // do not. The Chinese glyphs are measured apart because Latin letters differ in
            // height.
            if (ch.code > 0x2E80)
                chinese = chinese.united(ch.box);
        }
    }
    // Spaces are dropped so that the check does not depend on how the PDF layer reports gaps
    // between words.
    EXPECT_EQ(text.remove(' '), QStringLiteral("内部资料仅供报销Copy"));

    // Text height 40: the baseline is 20 pt below the anchor and the glyphs
    // stand on it, so the text is a little below the anchor and centred across.
    EXPECT_NEAR(all.center().x(), kWatermarkPageWidth / 2, 2.0);
    EXPECT_NEAR(chinese.center().y(), kWatermarkPageHeight / 2, 12.0);
    // Character boxes are measured from the top-left corner, so a greater y means lower on the
    // page.
    EXPECT_GT(chinese.center().y(), kWatermarkPageHeight / 2);
}

TEST(AddWatermark, NeverTouchesAUsersTempWatermarkFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("in.pdf");
    landuo::test::writeMarkedPdf(input, {"P1", "P2"});
    // The user's file carries the very name a fixed temporary page would take, in the same folder
    // that is passed to addWatermark.
    const QString mine = dir.filePath("temp_watermark.pdf");
    landuo::test::writeBytes(mine, "the user's own file");

    WatermarkSettings s;
    s.text = QStringLiteral("COPY");
    const QString output = watermarkedOutputPath(input);
    const landuo::Status done = addWatermark(input, s, output, dir.path());
    ASSERT_TRUE(done.ok()) << done.error().toStdString();

    EXPECT_EQ(landuo::test::readBytes(mine), QByteArray("the user's own file"));
    // The wildcard also catches a temporary page with a number or suffix added to that name.
    EXPECT_EQ(QDir(dir.path()).entryList({"temp_watermark*"}, QDir::Files),
              QStringList {"temp_watermark.pdf"});
    EXPECT_EQ(landuo::test::pageMarkers(output).size(), 2);
}

TEST(AddWatermark, ADamagedInputFailsWritesNoOutputAndRemovesTheTemporaryPage)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("damaged.pdf");
    // The header is right but no PDF objects follow, so a look at the first bytes alone would
    // accept this file.
    landuo::test::writeBytes(input, "%PDF-1.4\nthis is not a pdf body");
    WatermarkSettings s;
    s.text = QStringLiteral("COPY");
    const QString output = watermarkedOutputPath(input);
    EXPECT_FALSE(addWatermark(input, s, output, dir.path()).ok());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QDir(dir.path()).entryList({"temp_watermark*"}, QDir::Files).isEmpty());
}

// Watermarking a real e-invoice (a page of about 600 x 396 pt): every cell of
// the grid is laid over the page itself, at the anchors of the page's own box.
TEST(AddWatermark, TheGridCoversARealInvoicePage)
{
    QTemporaryDir dir;
    const QString input = dir.filePath("invoice.pdf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/test_585.pdf"), input));
    const auto boxes = landuo::pdf::pageBoxes(input);
    ASSERT_TRUE(boxes.ok()) << boxes.error().toStdString();
    ASSERT_EQ(boxes.value().size(), 1u);
    const QSizeF page = boxes.value().front().size();
    // A page of A4 size would get the fixed watermark page, as the last test shows, and this test
    // would no longer exercise the page's own box.
    ASSERT_LT(page.height(), 450.0);  // not A4: the case that went wrong

    struct Case {
        int rows, columns, rotation;
    };
    // One cell turned by 45 degrees, an upright grid and a turned grid; 3 x 2 and 2 x 3 differ so
    // that exchanged rows and columns show up.
    for (const Case& c : {Case {1, 1, 45}, Case {3, 2, 0}, Case {2, 3, 30}}) {
        SCOPED_TRACE(c.rows * 10 + c.columns);
        WatermarkSettings s;
        s.text = QStringLiteral("QJXW");  // letters the invoice has not at 24 pt
        s.fontSize = 24;
        s.rows = c.rows;
        s.columns = c.columns;
        s.rotation = c.rotation;
        // All rounds share one output path, so the later rounds also need addWatermark to replace
        // an existing file.
        const QString output = dir.filePath("out.pdf");
        ASSERT_TRUE(addWatermark(input, s, output, dir.path()).ok());

        // The watermark's characters,
        // each given to the nearest anchor, measured from the top-left corner.
        const auto anchors = watermarkAnchors(c.rows, c.columns, page.width(), page.height());
        std::vector<QString> cells(anchors.size());
        const auto lines = landuo::pdf::pageTextLines(output, 0);
        ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
        for (const auto& line : lines.value()) {
            for (const auto& ch : line.chars) {
                // Size and letter together tell the watermark from the invoice's own text, which
                // is skipped.
                if (std::abs(ch.size - 24) > 0.5 || !s.text.contains(QChar(ch.code)))
                    continue;
                EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(ch.box)) << "outside the page";
                std::size_t nearest = 0;
                double best = 1e9;
                for (std::size_t a = 0; a < anchors.size(); ++a) {
                    // Anchors count y from the bottom and boxes from the top. On a page 396 pt
                    // high with three rows, the lowest anchor's 99 becomes 297.
                    const QPointF onPage(anchors[a].x(), page.height() - anchors[a].y());
                    const double d = QLineF(onPage, ch.box.center()).length();
                    if (d < best) {
                        best = d;
                        nearest = a;
                    }
                }
                EXPECT_LT(best, 40.0);  // within the text's own half-width of its anchor
                cells[nearest] += QString::fromUcs4(&ch.code, 1);
            }
        }
        for (std::size_t a = 0; a < cells.size(); ++a) {
            QString letters = cells[a];
            // Rotation can change the order in which letters are read back, so they are sorted.
            // Each cell must hold exactly one J, Q, W and X; a missing, doubled or misplaced
            // letter fails the comparison.
            std::sort(letters.begin(), letters.end());
            EXPECT_EQ(letters, QStringLiteral("JQWX")) << "cell " << a;
        }
    }
}

TEST(WatermarkPageSize, IsThePagesOwnExceptForA4)
{
    // Whole and fractional A4 sizes both give the same constants, so the comparison with A4 has to
    // allow at least the 0.28 pt between 595 and 595.28.
    EXPECT_EQ(watermarkPageSize(QSizeF(595, 842)), QSizeF(kWatermarkPageWidth, kWatermarkPageHeight));
    EXPECT_EQ(watermarkPageSize(QSizeF(595.28, 841.89)), QSizeF(kWatermarkPageWidth, kWatermarkPageHeight));
    EXPECT_EQ(watermarkPageSize(QSizeF(609.45, 396.85)), QSizeF(609.45, 396.85));
    EXPECT_EQ(watermarkPageSize(QSizeF(842, 595)), QSizeF(842, 595));  // A4 landscape: its own box
}

}  // namespace
