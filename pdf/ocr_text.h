#pragma once
// Text lines of a page that has no usable text layer (a scan, a photo, a PDF
// whose fonts map to no characters), read from its image with Tesseract
// (Simplified Chinese and English).
//
// Tesseract's characters are put into lines by the same grouping as a PDF's
// text (text_lines.h), so the recognition rules read them as they read a PDF's
// page 1: every character takes the height and baseline of the text line
// Tesseract found it in, and the lines of the buyer's and the seller's halves
// join where their baselines meet. A slightly rotated image is turned straight
// first, by the median slope of the baselines Tesseract finds.
//
// Thread safety: every thread keeps an engine of its own (loaded at its first
// call, which costs about half a second), so pages may be read on several
// threads at once.

#include "core/result.h"

#include <QImage>
#include <QStringList>

namespace landuo::pdf {

// Resolution pages are rendered at for OCR.
inline constexpr double kOcrDpi = 300.0;

// The text lines of `image`, whose resolution is `dpi`, top to bottom. A
// failure when the OCR engine or its Chinese data cannot be loaded.
Result<QStringList> ocrTextLines(const QImage& image, double dpi);

}  // namespace landuo::pdf
