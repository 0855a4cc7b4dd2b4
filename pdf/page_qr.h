#pragma once
// The QR code printed on an invoice page, found in MuPDF's rendering and
// decoded with zxing-cpp.
//
// Only what is needed is rendered: first the page's upper-left corner, where
// every e-invoice layout puts its code, in grey at kQrDpi, searched the quick
// way (upright, unrotated: a rendering is both); only when no code is found
// there, the whole page at the same resolution, searched thoroughly. Images
// (PNG, JPG) are read the same way, as one-page documents.

#include "core/result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace landuo::pdf {

// Resolution of the rendering the code is looked for in: a module of the
// invoices' codes (1.4 pt and more) gets three pixels or more.
inline constexpr double kQrDpi = 150.0;
// The corner searched first, as shares of the page's width and height.
inline constexpr double kCornerWidth = 0.3;
inline constexpr double kCornerHeight = 0.35;

// The text of the first QR code on page `pageIndex` (0-based) of the PDF or
// image at `path`; an empty text when the page carries no readable code. A
// file that cannot be opened is a failure.
Result<QString> readPageQrCode(const QString& path, int pageIndex = 0);

// The text of the first QR code in `image`; empty when there is none.
// `thorough` also tries harder, turned and shrunk (photos and scans).
QString decodeQrCode(const QImage& image, bool thorough = true);

// The text of the QR code that fills the image file held in `bytes` (PNG,
// JPEG, JBIG2 and the other formats MuPDF reads), as a document format keeps
// the code of an invoice; empty when the bytes are no image or carry no
// readable code.
QString decodeQrImageData(const QByteArray& bytes);

}  // namespace landuo::pdf
