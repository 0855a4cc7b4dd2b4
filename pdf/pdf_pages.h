#pragma once
// Page assembly with qpdf: new PDFs from pages of others, page deletion and
// insertion, overlays. Every write goes to a temporary file in the target's
// folder and is renamed over the target only when complete, so a failure
// leaves the target as it was. qpdf's exceptions end at this boundary and come
// back as failures with a description.

#include "core/result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::pdf {

struct PageRef {
    QString file;
    int pageIndex = 0;   // 0-based
};

// A new PDF from pages of several PDFs, in the order given.
Status writePages(const std::vector<PageRef>& pages, const QString& outPath);

// All pages of each file in order.
Status concatenate(const QStringList& files, const QString& outPath);

// The target keeps its pages; the files' pages are added at the end. Creates
// the target when it is missing.
Status appendPages(const QString& target, const QStringList& files);

// Removes one page (0-based); rewrites the file in place. A file cannot lose
// its only page.
Status deletePage(const QString& file, int pageIndex);

// Puts all pages of `inserted` before page `beforePageIndex` (0-based; the
// page count appends them at the end); rewrites the file in place.
Status insertPdfBefore(const QString& file, int beforePageIndex, const QString& inserted);

// Lays page 1 of the overlay over every page of the input (a watermark): the
// overlay is drawn on top, unscaled, with both pages' lower-left corners
// together. Writes the result to outPath.
Status overlayOnEveryPage(const QString& input, const QString& overlayPdf, const QString& outPath);

}  // namespace landuo::pdf
