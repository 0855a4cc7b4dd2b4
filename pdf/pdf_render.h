#pragma once
// Rendering of one page to an image, with MuPDF.

#include "core/result.h"

#include <QImage>
#include <QString>

namespace landuo::pdf {

// Renders one page (0-based) at dpi to a QImage (RGB). Also opens PNG/JPG
// images as one-page documents. Safe to call from several threads at once.
// Whether the file name is one of an image MuPDF opens as a page and the
// batch takes as an invoice: .jpg, .jpeg or .png, in any case.
bool isImageFile(const QString& fileName);

Result<QImage> renderPage(const QString& path, int pageIndex, double dpi = 72.0);

}  // namespace landuo::pdf
