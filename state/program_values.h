#pragma once
// The program-wide path values: four texts, empty at start and valid for one
// run of the program (nothing loads them from the state file). Paths use
// forward slashes. There is one set per run; windows and tools receive it
// and keep no copy of their own.

#include <QString>

namespace landuo::state {

struct ProgramValues {
    QString pathandfile;              // the working folder
    QString summaryfilename;          // the working summary file
    QString curr_summary_file_path;   // the month's SummaryWorkbook for the tool windows
    QString total_summary_file_path;  // the TotalSummaryWorkbook
};

// The values of this run.
ProgramValues& program_values();

}  // namespace landuo::state
