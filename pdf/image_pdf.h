#pragma once
// Photos and scans of paper receipts as one-page PDFs of A4 size at most.
//
// An image is shrunk with a Lanczos filter, keeping its aspect ratio, until it
// fits within 1654 × 2339 pixels (A4 at 200 dpi); a smaller image keeps its
// size and no margins are added. It is turned into RGB (transparency dropped),
// JPEG-compressed at quality 85 and written as a one-page PDF at 200 dpi, so a
// fitted full-size image makes an A4 page. GraphicsMagick does the image work.

#include "core/result.h"

#include <QSize>
#include <QString>

namespace landuo::pdf {

// A4 (210 × 297 mm) at 200 dpi, each side rounded to the nearest pixel.
inline constexpr int kA4WidthPx = 1654;
inline constexpr int kA4HeightPx = 2339;
inline constexpr int kImageDpi = 200;
inline constexpr int kJpegQuality = 85;

// The size an image of `image` pixels gets so that it fits within `box`,
// keeping its aspect ratio (each side rounded to the nearest pixel, at least
// 1). An image that already fits keeps its size.
QSize fitWithin(QSize image, QSize box = QSize(kA4WidthPx, kA4HeightPx));

// The PDF made from an image: beside it, same base name, extension ".pdf".
QString imagePdfPath(const QString& imagePath);

// Converts one PNG/JPG image into a one-page PDF at pdfPath (replacing an
// existing file; written atomically). Returns the size of the written PDF in
// bytes. An unreadable image or an unwritable target is a failure with a
// description for the user.
Result<qint64> convertImageToPdf(const QString& imagePath, const QString& pdfPath);

}  // namespace landuo::pdf
