/*
 * Picks the folder's merged PDF and appends the invoices' pages to it. The list of files passes
 * through two conversions, OFD to PDF and then image to PDF, before a single append, so a failed
 * conversion ends the merge before the merged file is touched. The intermediate PDFs live in a
 * temporary folder that must outlast the append.
 */
#include "batch/merging.h"

#include "pdf/image_pdf.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "batch/invoice_forms.h"
#include "batch/naming.h"
#include "workbook/summary_writer.h"

#include <QTemporaryDir>

namespace landuo::batch {

using workbook::warning;

namespace {

// The pages with every image invoice made into a one-page PDF in `scratchFolder`.
Result<QStringList> imagesAsPdfs(const QStringList& pages, const QString& scratchFolder)
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i) {
        if (!pdf::isImageFile(pages[i])) {
            out << pages[i];
            continue;
        }
        // The position in the list keeps the names apart: images at positions 0 and 2 become
        // image_0.pdf and image_2.pdf.
        const QString page = scratchFolder + QStringLiteral("/image_%1.pdf").arg(i);
        const Result<qint64> made = pdf::convertImageToPdf(pages[i], page);
        if (!made)
            return Result<QStringList>::failure(made.error());
        out << page;
    }
    return Result<QStringList>::success(out);
}

}  // namespace

QString chooseMergedFile(const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                         const QString& timeSuffix)
{
    if (existing.size() > 1) {
        // Only the last two entries count: with page counts 9, 3 and 5 the file of 5 pages is
        // taken, although the first one is longer.
        const MergedFile& a = existing[existing.size() - 2];
        const MergedFile& b = existing.back();
        return b.pageCount > a.pageCount ? b.name : a.name;
    }
    if (existing.size() == 1)
        return existing.front().name;
    // The first six of the twelve digits are the date: 240506143000 gives 240506, so the name
    // stays the same all day.
    return fiscalPrefix + QStringLiteral("00_发票合并_") + timeSuffix.left(6) + QStringLiteral(".pdf");
}

Result<QString> merge_files(const QString& folder, const QStringList& renamedFiles,
                            const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                            Reporter& reporter, QStringList* notMerged, pdf::MergeLayout layout)
{
    const QString name = chooseMergedFile(existing, fiscalPrefix, get_time_suffix());
    // OFD invoices are drawn into PDFs of their own first, and image invoices
    // join as one-page PDFs made as the PDF editor makes them, in a scratch
    // folder that goes with the merge.
    QTemporaryDir scratch;
    QStringList withoutPage;
    auto pages = scratch.isValid() ? pagesForMerging(renamedFiles, scratch.path(), withoutPage)
                                   : Result<QStringList>::failure(QStringLiteral("无法创建临时文件夹"));
    // Handed over before the early return and the failure below, so the caller gets the names
    // without a page even when nothing is merged.
    if (notMerged)
        *notMerged = withoutPage;
    if (pages && pages->isEmpty())
        return Result<QString>::failure(QStringLiteral("没有可合并的页面"));
    if (pages)
        pages = imagesAsPdfs(pages.value(), scratch.path());
    const Status s = pages ? pdf::appendPages(folder + QLatin1Char('/') + name, pages.value(), layout)
                           : Status::failure(pages.error());
    if (!s) {
        reporter.message(
            warning(500, 200, QStringLiteral("合并文档失败，%1未作改动：\n%2").arg(name, s.error())));
        return Result<QString>::failure(s.error());
    }
    return Result<QString>::success(name);
}

}  // namespace landuo::batch
