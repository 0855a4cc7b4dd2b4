#pragma once
// landuo-cli compare RECEIVED_EXPORT SUMMARY [--issued ISSUED_EXPORT]

#include "cli/command.h"

namespace landuo::cli {

// The comparison of "仅比对" without the window: one JSON line per listed
// entry (platform-only entries first, then summary-only ones), then a line
// with both counts. Exit status 0 when compared, 1 on bad input (the message
// on standard error), 2 on bad usage.
int runCompareCommand(const QStringList& args, Io& io);

}  // namespace landuo::cli
