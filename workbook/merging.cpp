/*
 * Gathers a batch of invoices into one PDF. The target name is settled first, then each input
 * becomes a PDF path, images by way of a temporary conversion, and a single append takes the whole
 * list. A failure is both shown through the reporter and returned to the caller.
 */
#include "workbook/merging.h"

#include "pdf/image_pdf.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "workbook/naming.h"
#include "workbook/summary_writer.h"

#include <QTemporaryDir>

namespace landuo::workbook {

// Only the last two entries are compared, so the order of the list matters. The last one needs
// strictly more pages to win: 5 against 3 picks it, 4 against 4 keeps the one before it.
QString chooseMergedFile(const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                         const QString& timeSuffix)
{
    if (existing.size() > 1) {
        const MergedFile& a = existing[existing.size() - 2];
        const MergedFile& b = existing.back();
        return b.pageCount > a.pageCount ? b.name : a.name;
    }
    if (existing.size() == 1)
        return existing.front().name;
    return fiscalPrefix + QStringLiteral("00_发票合并_") + timeSuffix.left(6) + QStringLiteral(".pdf");
}

Result<QString> merge_files(const QString& folder, const QStringList& renamedFiles,
                            const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                            Reporter& reporter)
{
    const QString name = chooseMergedFile(existing, fiscalPrefix, get_time_suffix());
    // Image invoices join as one-page PDFs, made as the PDF editor makes them,
    // in a scratch folder that goes with the merge.
    QTemporaryDir scratch;
    QStringList pages;
    for (const QString& file : renamedFiles) {
        if (!pdf::isImageFile(file)) {
            pages << file;
            continue;
        }
        // The number is the position in the list, which grows with every input, so the names
        // cannot collide: an image after two PDFs becomes 2.pdf.
        const QString page = scratch.filePath(QString::number(pages.size()) + QStringLiteral(".pdf"));
        // The scratch folder is checked only here, so a batch of PDFs alone does not depend on it.
        // A failure returns before the append, so the target has not been touched by then.
        const Result<qint64> made = scratch.isValid() ? pdf::convertImageToPdf(file, page)
                                                      : Result<qint64>::failure(scratch.errorString());
        if (!made) {
            reporter.message(
                warning(500, 200, QStringLiteral("合并文档失败，%1未作改动：\n%2").arg(name, made.error())));
            return Result<QString>::failure(made.error());
        }
        pages << page;
    }
    // The list may point into the scratch folder, which must therefore live until this call is
    // over.
    const Status s = pdf::appendPages(folder + QLatin1Char('/') + name, pages);
    if (!s) {
        reporter.message(
            warning(500, 200, QStringLiteral("合并文档失败，%1未作改动：\n%2").arg(name, s.error())));
        return Result<QString>::failure(s.error());
    }
    return Result<QString>::success(name);
}

}  // namespace landuo::workbook
