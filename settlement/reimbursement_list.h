#pragma once
// The reimbursement list: the cash-paid ("现金已付") invoices of one month grouped by
// expense category, written into a copy of mylib/std_template_b.docx. Widget-free.

#include "state/expense_class_dict.h"
#include "core/result.h"
#include "workbook/work_with_summary_file.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::settlement {

// The category that takes the cash-paid invoices no category claims; always last.
inline const char* const kOtherCategory = "物料及其它";

struct SortedData {
    // Per category: number, name, count, "份", amount (two decimals), remark.
    std::vector<QStringList> categoryLines;
    // Per category: number, name, its invoice numbers joined by ", ".
    std::vector<QStringList> numberLines;
    QString company;  // 买方公司 of the month's first row
};

// sorting_data over the month rows (serial, kind, number, …; the settlement at
// `settlementColumn`). Nothing when no row was paid in cash; a failure naming the
// invoice when a 价税合计 is not a number.
Result<std::optional<SortedData>> sorting_data(const state::ExpenseClassDict& dict,
                                               const std::vector<workbook::ValueRow>& monthRows,
                                               int settlementColumn);

// The recording date as "2024年05月31日".
QString recording_date_text(const QDate& date);

// The document's name in `folder`: "2024-05_00_04_报销清单.docx" (a month 202405 is
// written 2024-05).
QString reimbursement_file_path(const QString& folder, const QString& month);

// write_to_table: fills a copy of `templatePath` and saves it as
// reimbursement_file_path(folder, month), atomically (an existing document of that
// name is replaced only when the new one is complete). A failure describes why.
Status write_to_table(const QString& month, const std::vector<QStringList>& categoryLines,
                      const QString& folder, const QString& recordingDate,
                      const std::vector<QStringList>& numberLines, const QString& company,
                      const QString& templatePath);

}  // namespace landuo::settlement
