/*
 * Draws watermark text into a small PDF and lays that PDF over the pages of another one.
 * addWatermark reads the input's page boxes, reduces them to distinct sizes plus one index per
 * page, lets drawInto paint a page for each size into a temporary file, and passes file and
 * indexes to the PDF layer. drawWatermarkPage shares drawInto but saves the pages under the
 * caller's path. The order of the size list must stay the same from collecting to drawing, because
 * the indexes name watermark pages by position.
 */
#include "pdf_editor/watermark.h"

#include "core/atomic_file.h"
#include "pdf/pdf_pages.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace landuo::pdfedit {

namespace {

// Helvetica-Bold first; where it is missing, fonts with the same metrics.
const QStringList kLatinFamilies = {
    QStringLiteral("Helvetica"),
    QStringLiteral("Arial"),
    QStringLiteral("Nimbus Sans"),
    QStringLiteral("Liberation Sans"),
};

// Bold sans fonts with the Chinese glyphs, as Windows and Linux name them.
const QStringList kCjkFamilies = {
    QStringLiteral("Microsoft YaHei"),
    QStringLiteral("微软雅黑"),
    QStringLiteral("SimHei"),
    QStringLiteral("黑体"),
    QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Source Han Sans SC"),
    QStringLiteral("WenQuanYi Zen Hei"),
};

// Returns the first candidate in order of preference, spelled as in the candidate list, or an
// empty string when none is installed.
QString firstInstalled(const QStringList& candidates, const QStringList& installed)
{
    for (const QString& family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return {};
}

// Latin glyphs from the first family, everything else from the second.
QFont watermarkFont(int pointSize)
{
    const QStringList installed = QFontDatabase().families();
    QStringList families;
    for (const QString& f :
         {firstInstalled(kLatinFamilies, installed), firstInstalled(kCjkFamilies, installed)}) {
        if (!f.isEmpty())
            families << f;
    }
    // The family list sets the fallback order: a glyph the first font lacks is looked up in the
    // next. With neither kind installed the list is empty and the name Helvetica is left to Qt's
    // font substitution.
    QFont font(families.isEmpty() ? QStringLiteral("Helvetica") : families.first());
    font.setFamilies(families);
    font.setBold(true);
    font.setPointSizeF(pointSize);
    font.setKerning(false);
    return font;
}

// Both sides are compared as given, so a landscape A4 page does not count as A4 and keeps its own
// size.
bool isA4(const QSizeF& size)
{
    return std::abs(size.width() - kWatermarkPageWidth) <= 0.5 &&
           std::abs(size.height() - kWatermarkPageHeight) <= 0.5;
}

// A page of the watermark's size, without margins.
QPageLayout pageLayoutFor(const QSizeF& size)
{
    // ExactMatch stops Qt from snapping a size that is merely close to a standard format onto that
    // format, which would shift the grid.
    const QPageSize pageSize = isA4(size)
                                   ? QPageSize(QSizeF(210.0, 297.0), QPageSize::Millimeter)
                                   : QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Portrait means that the size is taken unturned, so a page of 600 × 396 points stays wider
    // than it is high.
    return QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// One watermark page per size, in order.
Status drawInto(const WatermarkSettings& settings, QIODevice& device, std::vector<QSizeF> sizes)
{
    if (sizes.empty())
        sizes.emplace_back(kWatermarkPageWidth, kWatermarkPageHeight);
    QPdfWriter writer(&device);
    writer.setPageLayout(pageLayoutFor(sizes.front()));
    writer.setResolution(72);  // one device unit is one point
    writer.setCreator(QStringLiteral("岚朵发票管理"));

    // Declared after the writer so that an early return destroys the painter first, while the
    // device it paints on still exists.
    QPainter painter;
    if (!painter.begin(&writer))
        return Status::failure(QStringLiteral("无法生成水印页。"));

    const QFont font = watermarkFont(settings.fontSize);
    painter.setFont(font);
    painter.setPen(QColor(211, 211, 211));
    painter.setOpacity(settings.depth / 100.0);
    // Measured against the writer, not the screen, so that the width is in the same 72 dpi units
    // as the drawing; it serves all anchors because text and font stay the same.
    const double width = QFontMetricsF(font, &writer).horizontalAdvance(settings.text);

    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // The layout has to be set before newPage(), since it takes effect with the page begun
            // next. The first page got its layout before the painter was started.
            writer.setPageLayout(pageLayoutFor(sizes[i]));
            if (!writer.newPage())
                return Status::failure(QStringLiteral("无法生成水印页。"));
        }
        // Qt draws from the top-left corner; the anchors are measured from the
        // lower-left corner of the page as written.
        const double pageHeight = QRectF(writer.pageLayout().fullRectPoints()).height();
        for (const QPointF& anchor :
             watermarkAnchors(settings.rows, settings.columns, sizes[i].width(), sizes[i].height())) {
            painter.save();
            // Turns the upward y of the anchor into Qt's downward y. With two rows on a page 396
            // points high, row 0 has y = 396 × 1 ÷ 3 = 132 and is drawn at 396 − 132 = 264 from
            // the top.
            painter.translate(anchor.x(), pageHeight - anchor.y());
            painter.rotate(-settings.rotation);  // counter-clockwise on the page
            // Baseline at half the text height below the anchor: y grows downwards here.
            painter.drawText(QPointF(-width / 2.0, settings.fontSize / 2.0), settings.text);
            // Undoes the shift and the turn; otherwise the next anchor would be placed relative to
            // this one.
            painter.restore();
        }
    }
    // Ending the painter completes the PDF, so success may be reported only after it.
    if (!painter.end())
        return Status::failure(QStringLiteral("无法生成水印页。"));
    return Status::success();
}

// "temp_watermark.pdf" in the folder when no such file exists; otherwise a
// fresh unique name beside it, so a file of the user's is never touched.
std::unique_ptr<QFile> createTemporaryPage(const QDir& folder)
{
    // NewOnly makes the check for an existing file and its creation one step, so no other program
    // can slip a file in between.
    auto plain = std::make_unique<QFile>(folder.filePath(QString::fromLatin1(kTempWatermarkName)));
    if (plain->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return plain;
    auto unique =
        std::make_unique<QTemporaryFile>(folder.filePath(QStringLiteral("temp_watermark_XXXXXX.pdf")));
    // Removal is left to the caller, which treats the plain and the unique file alike.
    unique->setAutoRemove(false);
    if (unique->open())
        return unique;
    return nullptr;
}

}  // namespace

// The factor (c + 1) ÷ (columns + 1) leaves equal gaps at the edges and between anchors: two
// columns on a width of 600 give x = 200 and 400. Row 0 is the lowest row, and zero rows or
// columns give no anchors.
std::vector<QPointF> watermarkAnchors(int rows, int columns, double pageWidth, double pageHeight)
{
    std::vector<QPointF> anchors;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            anchors.emplace_back(pageWidth * (c + 1) / (columns + 1), pageHeight * (r + 1) / (rows + 1));
    }
    return anchors;
}

// Sizes that differ from A4 only by rounding, such as 595 × 842, become one and the same size
// here, so they share a watermark page.
QSizeF watermarkPageSize(const QSizeF& page)
{
    return isA4(page) ? QSizeF(kWatermarkPageWidth, kWatermarkPageHeight) : page;
}

// Only the last extension is cut and no separator is added: "a.b.pdf" becomes
// "a.bwatermarked.pdf".
QString watermarkedOutputPath(const QString& inputPdf)
{
    const QFileInfo info(inputPdf);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("watermarked.pdf"));
}

Status drawWatermarkPage(const WatermarkSettings& settings, const QString& pdfPath,
                         const std::vector<QSizeF>& pageSizes)
{
    landuo::SaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(
            QStringLiteral("无法写入文件【%1】：%2").arg(QFileInfo(pdfPath).fileName(), file.errorString()));
    const Status drawn = drawInto(settings, file, pageSizes);
    // Nothing is committed unless both drawing and flushing succeeded. A drawing error is reported
    // as it is; the file's own error is used only when the drawing went well.
    if (!drawn || !file.flush()) {  // commit() in Qt 5 misses a failed flush
        file.cancelWriting();
        if (drawn)
            return Status::failure(QStringLiteral("无法写入文件【%1】：%2")
                                       .arg(QFileInfo(pdfPath).fileName(), file.errorString()));
        return drawn;
    }
    if (!file.commit())
        return Status::failure(
            QStringLiteral("无法写入文件【%1】：%2").arg(QFileInfo(pdfPath).fileName(), file.errorString()));
    return Status::success();
}

Status addWatermark(const QString& inputPdf, const WatermarkSettings& settings, const QString& outputPdf,
                    const QString& tempFolder)
{
    // One watermark page per size of the input's pages, in order of appearance.
    const Result<std::vector<QRectF>> boxes = landuo::pdf::pageBoxes(inputPdf);
    if (!boxes)
        return Status::failure(boxes.error());
    // sizes holds each distinct size once and pageOf the index into it for each input page. Pages
    // of A4, 600 × 396 and A4 give two sizes and the indexes 0, 1, 0.
    std::vector<QSizeF> sizes;
    std::vector<int> pageOf;
    for (const QRectF& box : boxes.value()) {
        const QSizeF size = watermarkPageSize(box.size());
        auto same = std::find_if(sizes.begin(), sizes.end(), [&](const QSizeF& s) {
            return std::abs(s.width() - size.width()) < 0.01 && std::abs(s.height() - size.height()) < 0.01;
        });
        // insert() may move the vector's storage, so its returned iterator replaces the old one
        // before the index is computed from it.
        if (same == sizes.end())
            same = sizes.insert(sizes.end(), size);
        pageOf.push_back(int(same - sizes.begin()));
    }

    const std::unique_ptr<QFile> page = createTemporaryPage(QDir(tempFolder));
    if (!page) {
        return Status::failure(
            QStringLiteral("无法在文件夹【%1】中写入临时文件。").arg(QDir::toNativeSeparators(tempFolder)));
    }
    const QString pagePath = page->fileName();
    // Declared after the file object and therefore destroyed before it, so the temporary file is
    // deleted on each return below, including the one after the overlay.
    struct RemoveAfterUse {
        QFile& file;
        ~RemoveAfterUse() { file.remove(); }
    } removeAfterUse {*page};

    const Status drawn = drawInto(settings, *page, sizes);
    // Closing writes out what is still buffered, so the file's error state is checked only
    // afterwards, and the overlay can then open the complete file by its path.
    page->close();
    if (!drawn)
        return drawn;
    if (page->error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("无法写入临时文件【%1】：%2")
                                   .arg(QFileInfo(pagePath).fileName(), page->errorString()));
    return landuo::pdf::overlayOnEachPageBox(inputPdf, pagePath, pageOf, outputPdf);
}

}  // namespace landuo::pdfedit
