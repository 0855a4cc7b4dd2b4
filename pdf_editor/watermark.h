#pragma once
// Text watermark in a regular grid, laid over every page of a PDF.
//
// The watermark page is one A4 page (595.2756 × 841.8898 pt) drawn with Qt's
// PDF painter: light grey (211, 211, 211) text at opacity depth ÷ 100. Latin
// text is set in Helvetica-Bold (where the system has no Helvetica, a
// metric-compatible bold sans: Arial, Nimbus Sans or Liberation Sans); any
// character that font lacks, Chinese above all, comes from a CJK bold sans
// (Microsoft YaHei, SimHei, Noto Sans CJK SC ...). Both are embedded as
// subsets, so "内部资料 仅供报销" reads the same everywhere.
//
// Grid: for row r and column c the anchor is
//   x = width × (c + 1) ÷ (columns + 1),  y = height × (r + 1) ÷ (rows + 1)
// measured from the lower-left corner of the page's visible box, width and
// height being that box's: an e-invoice page (about 600 × 396 pt) gets the
// grid over its own area, not A4's, of which only the bottom strip would lie
// on the page. A4 pages get exactly the A4 watermark page. The text is turned
// counter-clockwise by the rotation about its anchor and its baseline starts at
// (−w ÷ 2, −size ÷ 2) there (w = the text's width), so it sits roughly centred
// on the anchor.
//
// The watermark pages (one per page size of the input) are written to a
// temporary file, laid over each page of the input (lower-left corners
// together, no scaling) by the PDF layer, and removed.

#include "core/result.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace landuo::pdfedit {

struct WatermarkSettings {
    QString text;
    int fontSize = 40;  // points, 5 … 99
    int rows = 1;       // 1 … 99
    int columns = 1;    // 1 … 99
    int rotation = 45;  // degrees counter-clockwise, 0 … 99
    int depth = 30;     // opacity in percent, 0 … 99
};

// A4 in points (210 × 297 mm at 72 points per inch).
inline constexpr double kWatermarkPageWidth = 595.2755905511812;
inline constexpr double kWatermarkPageHeight = 841.8897637795276;

// The name the temporary watermark page normally has.
inline constexpr char kTempWatermarkName[] = "temp_watermark.pdf";

// Anchors of the grid, row by row, in points from the lower-left corner of a
// page of the given size (A4 by default).
std::vector<QPointF> watermarkAnchors(int rows, int columns, double pageWidth = kWatermarkPageWidth,
                                      double pageHeight = kWatermarkPageHeight);

// The size of the watermark page for a page of this size: A4 itself for a
// page that is A4 to within half a point, the page's own size otherwise.
QSizeF watermarkPageSize(const QSizeF& page);

// "<folder of input>/<base name without extension>watermarked.pdf".
QString watermarkedOutputPath(const QString& inputPdf);

// Draws the watermark page into `pdfPath`, one page per size given (A4 when
// none is). Needs a QGuiApplication (fonts).
Status drawWatermarkPage(const WatermarkSettings& settings, const QString& pdfPath,
                         const std::vector<QSizeF>& pageSizes = {});

// Stamps every page of inputPdf and writes outputPdf (atomically; an existing
// file is replaced). The temporary page goes into tempFolder as
// "temp_watermark.pdf", or under a unique name when a file of that name is
// already there, and is removed afterwards whatever happens.
Status addWatermark(const QString& inputPdf, const WatermarkSettings& settings, const QString& outputPdf,
                    const QString& tempFolder);

}  // namespace landuo::pdfedit
