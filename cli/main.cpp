// landuo-cli: the command-line tool. The first argument names the command;
// see commands.cpp for the table of commands.
#include "cli/command.h"

#include <QCoreApplication>
#include <QTextCodec>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
    landuo::cli::Io io {out, err};

    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        landuo::cli::printUsage(err);
        return args.isEmpty() ? landuo::cli::kBadUsage : 0;
    }
    const QString name = args.takeFirst();
    for (const landuo::cli::Command& c : landuo::cli::commands())
        if (name == QLatin1String(c.name))
            return c.run(args, io);
    err << "landuo-cli: unknown command \"" << name << "\"\n";
    landuo::cli::printUsage(err);
    return landuo::cli::kBadUsage;
}
