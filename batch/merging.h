#pragma once
// The folder's merged PDF: one file whose name contains "发票合并", to which
// every batch run appends the pages of the invoices it renamed.

#include "core/reporter.h"
#include "core/result.h"
#include "pdf/pdf_pages.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::batch {

struct MergedFile {
    QString name;  // file name in the working folder
    int pageCount = 0;
};

// The merged file's name: of several existing merged files the last two in
// listing order are compared and the one with more pages is taken (the earlier
// on a tie); one is taken as it is; without any, fiscal prefix +
// "00_发票合并_" + yymmdd + ".pdf".
QString chooseMergedFile(const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                         const QString& timeSuffix);

// merge_files: appends all pages of the renamed files (booking order) to the
// chosen merged file in `folder`, creating it when missing. An OFD invoice is
// drawn from its page; an XML invoice has none and its name goes to
// `notMerged` (nothing is written when no file has a page). The file is
// replaced only when the new one is complete. On success the result is the
// merged file's name; on failure the merged file is unchanged and a warning
// says so.
Result<QString> merge_files(const QString& folder, const QStringList& renamedFiles,
                            const std::vector<MergedFile>& existing, const QString& fiscalPrefix,
                            Reporter& reporter, QStringList* notMerged = nullptr,
                            pdf::MergeLayout layout = pdf::MergeLayout::AsTheyAre);

}  // namespace landuo::batch
