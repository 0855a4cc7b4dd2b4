#pragma once
// The QR code printed on an invoice page, found in MuPDF's rendering and
// decoded with zxing-cpp.
//
// Only what is needed is rendered: first the page's upper-left quarter, where
// every e-invoice layout puts its code, in grey at kQrDpi; only when no code
// is found there, the whole page at the same resolution. Images (PNG, JPG) are
// read the same way, as one-page documents.

#include "core/result.h"

#include <QImage>
#include <QString>

namespace landuo::pdf {

// Resolution of the rendering the code is looked for in: a module of the
// invoices' codes (about 0.7 pt) gets two pixels or more.
inline constexpr double kQrDpi = 200.0;

// The text of the first QR code on page `pageIndex` (0-based) of the PDF or
// image at `path`; an empty text when the page carries no readable code. A
// file that cannot be opened is a failure.
Result<QString> readPageQrCode(const QString& path, int pageIndex = 0);

// The text of the first QR code in `image`; empty when there is none.
QString decodeQrCode(const QImage& image);

}  // namespace landuo::pdf
