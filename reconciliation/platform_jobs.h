#pragma once
// The jobs of the reconciliation window: the comparison, and those that write:
// the paper-invoice import, the remark copy and the item-line copy. The window
// "与平台文件比对/添加" and the commands `compare`, `paper-import`, `remarks` and
// `details` fill a PlatformJob and show the result.

#include "core/job.h"
#include "reconciliation/comparison.h"
#include "reconciliation/platform_export.h"

namespace landuo::reconciliation {

struct PlatformJob {
    QString received;       // export of the invoices received
    QString issued;         // export of the invoices issued (may be empty)
    QString summary;        // the month's SummaryWorkbook
    QString financialBook;  // the FinancialBook (item-line copy only)
};

// The comparison ("仅比对"): the three lists, counted ("matched",
// "platform_only", "summary_only") and as output lines. Writes nothing.
struct ComparisonRun {
    JobResult result;
    Comparison lists;
};
ComparisonRun run_comparison(const PlatformJob& job);
// The lists of a comparison of `summary` saved beside it (comparison_file_for).
JobResult run_comparison_save(const Comparison& lists, const QString& summary);

// Paper VAT invoices of the export into the summary workbook ("added").
JobResult run_paper_import(const PlatformJob& job);
// Remarks of the export into "发票内容" of the summary workbook ("remarks").
JobResult run_remark_copy(const PlatformJob& job);
// Item lines of the special invoices into the FinancialBook.
JobResult run_detail_copy(const PlatformJob& job);

}  // namespace landuo::reconciliation
