#pragma once
// landuo-cli data: where the files the program ships are found.

#include "cli/command.h"

namespace landuo::cli {

// One line per shipped file: its relative path, a tab, the absolute path it
// was found at or "缺失"; then the folder of Qt's Chinese texts. Exit status 1
// when a file is missing.
int runDataCommand(const QStringList& args, Io& io);

}  // namespace landuo::cli
