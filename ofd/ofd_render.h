#pragma once
// Drawing OFD pages through Qt's painter: text in its embedded font, else in
// a CJK font Debian ships (Noto CJK), paths, images and the seals of the
// signatures. Written into a PDF this way the text stays text, so the PDF can
// be searched.
//
// Drawing text needs a QGuiApplication (fonts); without one the functions
// fail with a description instead of drawing.

#include "core/result.h"
#include "ofd/ofd_document.h"

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace landuo::ofd {

// Draws page `index` of `doc` into `target` (the painter's current
// coordinates), the page's box stretched over the rectangle.
Status drawPage(Document& doc, int index, QPainter& painter, const QRectF& target);

// Every page of the OFD at `ofdPath` as one PDF page each, page sizes kept.
// The PDF is written to a temporary file beside `pdfPath` and renamed over it
// when complete. The failure names the file.
Status writePdf(const QString& ofdPath, const QString& pdfPath);

// Whether the name ends in ".ofd" (any case).
bool isOfdPath(const QString& path);

// The files in their order, every OFD among them drawn into a PDF of its own
// in `scratchFolder` (other files as they are), for tools that take PDFs only.
// The failure names the OFD that could not be drawn.
Result<QStringList> withOfdAsPdf(const QStringList& files, const QString& scratchFolder);

// Number of pages of the OFD at `path`.
Result<int> pageCount(const QString& path);

// Page `index` as an image at `dpi` on white.
Result<QImage> renderPage(const QString& ofdPath, int index, double dpi);

}  // namespace landuo::ofd
