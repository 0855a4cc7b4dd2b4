#pragma once
// The jobs that write Word documents: the reimbursement list of one month's
// cash-paid invoices and the three classified reports. The main window's flows
// (after their month selection) and the commands `reimbursement-list` and
// `reports` fill these inputs and show the result.

#include "core/job.h"
#include "workbook/work_with_summary_file.h"

#include <QDate>
#include <QString>

#include <vector>

namespace landuo::settlement {

// Where the program keeps its Word templates: mylib beside the program.
QString template_path(const QString& fileName);

struct ReimbursementJob {
    QString totalFile;     // the TotalSummaryWorkbook
    QString month;         // the accounting month, as the month selection offers it (202405)
    QString folder;        // where the document goes (the working folder)
    QDate recordingDate;   // the date printed on the list
    QString templatePath;  // std_template_b.docx
};

// Reads the month's rows of the workbook, then writes the list.
JobResult run_reimbursement_list(const ReimbursementJob& job);

// The list from rows already read: the month's rows and the position of "结算方式"
// ("invoices": the cash-paid invoices listed; a refusal without any sets it to 0).
JobResult make_reimbursement_list(const ReimbursementJob& job,
                                  const std::vector<workbook::ValueRow>& monthRows, int settlementColumn);

struct ReportsJob {
    QString source;        // the TotalSummaryWorkbook (or a month's summary workbook)
    QString month;         // as report_months offers it
    QString folder;        // where the reports go (the working folder)
    QString templatePath;  // std_template_a.docx
};

// The three reports of "01_进项", "02_销项" and "03_费用" ("reports": 3).
JobResult run_reports(const ReportsJob& job);

}  // namespace landuo::settlement
