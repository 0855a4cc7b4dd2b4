#pragma once
// The QR code printed on an invoice page, found in MuPDF's rendering and
// decoded with zxing-cpp.
//
// Only what is needed is rendered, and mostly nothing is: the code of an
// e-invoice is an image in the page's upper-left corner, so that image is
// decoded as it is, thinned or enlarged to a clean picture of about 160
// pixels, and read the fastest way (upright, unrotated, alone). Only when the
// corner holds no such image but filled shapes (a code drawn as shapes) are
// those shapes rendered, in grey at kQrDpi, without the text and images
// around them. A page read with its text (pdf_text.h) is searched this way,
// from the same reading of the page. readPageQrCode, for pages without text
// and photographs, goes on to the whole page at the same resolution,
// searched thoroughly. Images (PNG, JPG) are read as one-page documents.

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
