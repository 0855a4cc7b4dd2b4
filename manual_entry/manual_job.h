#pragma once
// The manual-entry job: book one hand-entered invoice into a summary workbook.
// The window "发票手工输入" and `landuo-cli manual` both fill a ManualJob and
// show what run_manual_job answers.

#include "core/job.h"
#include "manual_entry/manual_record.h"

namespace landuo::manual_entry {

struct ManualJob {
    ManualInput input;
    QString workbook;  // the month's summary workbook (the current summary file)
    // The invoice is booked even when "00_总表" holds it already (the bookkeeper said so).
    bool bookAgain = false;
};

// Checks the input and the workbook, then books the record into the sheets its
// kind goes to ("booked": 1, the workbook among the files). An invoice already
// booked is refused unless bookAgain says otherwise. A refusal writes nothing.
JobResult run_manual_job(const ManualJob& job);

}  // namespace landuo::manual_entry
