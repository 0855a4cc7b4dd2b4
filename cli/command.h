#pragma once
// landuo-cli's entry: the streams a command writes to and the dispatch on the
// command's name. Every command is a JobCommand (job_command.h).

#include <QStringList>
#include <QTextStream>

namespace landuo::cli {

// Exit status of bad usage (unknown command or option, missing arguments).
inline constexpr int kBadUsage = 2;

struct Io {
    QTextStream& out;  // results, UTF-8
    QTextStream& err;  // messages for the user and usage
};

// The list of every command with its one-line summary.
void printUsage(QTextStream& out);

// Runs the command line after the program's name ("help", a command and its
// options); returns the exit status.
int runCommand(QStringList args, Io& io);

}  // namespace landuo::cli
