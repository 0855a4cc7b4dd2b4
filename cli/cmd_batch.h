#pragma once
// landuo-cli batch FOLDER [--no-rename] [--no-merge]
// landuo-cli company NAME TAX_ID

#include "cli/command.h"

#include <QStringList>

namespace landuo::cli {

// The batch run of the main window without windows: progress lines and the
// report on standard output, messages on standard error. OwnCompany comes from
// the state file in the working directory; without one nothing is booked.
// Exit status 0 when the run went through (also when nothing was new), 1 when
// the save step failed or no own company is set, 2 on bad usage.
int runBatchCommand(const QStringList& args, Io& io);
int runBatchCommand(const QStringList& args);

// Validates and stores OwnCompany as the company window does. Exit status 0
// when stored, 1 when refused.
int runCompanyCommand(const QStringList& args, Io& io);
int runCompanyCommand(const QStringList& args);

}  // namespace landuo::cli
