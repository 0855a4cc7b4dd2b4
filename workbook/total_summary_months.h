#pragma once
// The month selection over the TotalSummaryWorkbook, widget-free: the input rows of
// "01_进项" and "03_费用", the position of their settlement column, the accounting
// months of their serials and the rows of one month. The reimbursement list and the
// non-business screening both choose their month through it.

#include "core/job.h"
#include "core/reporter.h"
#include "state/program_values.h"
#include "workbook/work_with_summary_file.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::workbook {

struct TotalSummaryInput {
    QString path;
    // Data rows of "01_进项", then of "03_费用" (rows with a cell "发票号码" left out),
    // cells as "get_all_data" gives them.
    std::vector<workbook::ValueRow> rows;
    // Position (from 0) of "结算方式" in the first row of "01_进项".
    int settlementColumn = -1;
    // The distinct accounting months of the rows' serials, in descending text order.
    QStringList months;
};

// The accounting month of a serial: its first seven characters when it holds "-"
// (an older serial "2024-05_0001" gives 2024-05), else its first six (202405).
QString accounting_month(const QString& serial);
// Whether the serial belongs to the month (a month text of the list), in
// whichever spelling either is written.
bool serial_of_month(const QString& serial, const QString& month);

// fisical_month_frm_total_summary: reads the TotalSummaryWorkbook at `path`. When it
// cannot be read or its first row has no "结算方式", shows the two messages of the
// failure, clears the total summary path in `values` and gives nothing.
std::optional<TotalSummaryInput>
fisical_month_frm_total_summary(const QString& path, state::ProgramValues& values, Reporter& reporter);

// The input rows whose serial contains `month`, in order.
std::vector<workbook::ValueRow> rows_of_month(const TotalSummaryInput& input, const QString& month);

// For a job without windows: reads the workbook as fisical_month_frm_total_summary
// does (its messages into the result, which is refused when nothing could be read)
// and gives what was read with the rows of `month`.
struct MonthOfTotalSummary {
    TotalSummaryInput input;
    std::vector<workbook::ValueRow> rows;
};
std::optional<MonthOfTotalSummary> read_month_of_total_summary(const QString& path, const QString& month,
                                                               JobResult& result);

}  // namespace landuo::workbook
