#pragma once
// One subcommand of landuo-cli: its name, a one-line usage and the function
// that runs it. main() dispatches on the first argument through the table in
// commands.cpp; a new subcommand is one more entry there.

#include <QStringList>
#include <QTextStream>

namespace landuo::cli {

// Exit status of bad usage (unknown command, missing arguments).
inline constexpr int kBadUsage = 2;

struct Io {
    QTextStream& out;  // results, UTF-8
    QTextStream& err;  // messages for the user and usage
};

struct Command {
    const char* name;
    const char* usage;    // arguments after the name, for the usage text
    const char* summary;  // one line on what it does
    int (*run)(const QStringList& args, Io& io);
};

// Every subcommand, in the order the usage text lists them.
const std::vector<Command>& commands();

// The usage text: one line per subcommand.
void printUsage(QTextStream& err);

}  // namespace landuo::cli
