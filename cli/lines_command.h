#pragma once
// landuo-cli lines FILE...: page 1 of each PDF as the recognition rules read
// it, one text line per line, for finding out why a file is not recognised.

#include "cli/command.h"

namespace landuo::cli {

int runLines(const QStringList& args, Io& io);

}  // namespace landuo::cli
