#pragma once
// The batch run as a job: a folder and the two choices in, one JobResult out
// (the progress lines and the report as its lines; the booked, skipped and
// merged files counted; the workbook and the merged PDF as the files written).
// landuo-cli batch runs it; the main window drives BatchRun itself for its
// progress bar, the company window and the chart.

#include "core/job.h"
#include "batch/batch_run.h"

#include <QString>

#include <functional>

namespace landuo::batch {

struct BatchJob {
    QString folder;
    BatchOptions options;
    // Told each output line as it comes, for a front end that shows the run
    // going (may be empty).
    std::function<void(const QString& line)> onLine;
};

// Refused when the folder does not exist, when no own company is set (nothing
// is booked) or when the workbook could not be saved.
JobResult run_batch_job(const BatchJob& job, Recogniser recogniser = defaultRecogniser());

}  // namespace landuo::batch
