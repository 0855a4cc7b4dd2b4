#pragma once
// Page assembly with qpdf: new PDFs from pages of others, page deletion and
// insertion, overlays. Every write goes to a temporary file in the target's
// folder and is renamed over the target only when complete, so a failure
// leaves the target as it was. qpdf's exceptions end at this boundary and come
// back as failures with a description.

#include "core/result.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::pdf {

// How merged pages are laid out: each on a page of its own, or two invoices
// per A4 page ("每页两张").
enum class MergeLayout { AsTheyAre, TwoPerPage };

// Two per page: invoice pages (about 600 x 396 pt; at most kInvoiceMaxWidth
// wide and kInvoiceMaxHeight high, rotation counted) are stacked two on an A4
// portrait page, the first in the upper half, each centred in its half and
// scaled down only when it does not fit (never up), with a thin dashed cut
// line between the halves. A page of another size keeps a page of its own,
// unchanged, and the invoice before it does not wait for a partner. Pages
// are drawn as form XObjects, so their text stays text.
inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;
inline constexpr double kInvoiceMaxWidth = 720;
inline constexpr double kInvoiceMaxHeight = 450;

// The output pages for input pages of the given visible sizes (in points):
// each a list of input indexes, one page of another size or one or two
// invoice pages.
std::vector<std::vector<int>> planTwoPerPage(const std::vector<QSizeF>& pageSizes);
// The factor an invoice page of `size` is scaled by in its half: 1 when it fits.
double halfPageScale(const QSizeF& size);

struct PageRef {
    QString file;
    int pageIndex = 0;  // 0-based
};

// A new PDF from pages of several PDFs, in the order given.
Status writePages(const std::vector<PageRef>& pages, const QString& outPath);

// All pages of each file in order.
Status concatenate(const QStringList& files, const QString& outPath,
                   MergeLayout layout = MergeLayout::AsTheyAre);

// The target keeps its pages; the files' pages are added at the end. Creates
// the target when it is missing. With TwoPerPage the added pages are laid out
// among themselves (a half-empty last page of the target stays as it is).
Status appendPages(const QString& target, const QStringList& files,
                   MergeLayout layout = MergeLayout::AsTheyAre);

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

// The visible box of every page in points, in the page's own coordinates
// (y upwards): its crop box, or its media box when it has none. An e-invoice
// page is about 600 x 396 pt; its box need not start at (0, 0).
Result<std::vector<QRectF>> pageBoxes(const QString& path);

// Lays page overlayPageOf[i] (0-based) of the overlay over page i of the
// input: on top, unscaled, the overlay page's lower-left corner on the
// lower-left corner of the page's visible box. So an overlay drawn to each
// page's box covers exactly that box. Writes the result to outPath.
Status overlayOnEachPageBox(const QString& input, const QString& overlayPdf,
                            const std::vector<int>& overlayPageOf, const QString& outPath);

}  // namespace landuo::pdf
