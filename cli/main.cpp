// landuo-cli: the command-line tool. The first argument names the command;
// see commands.cpp for the table of commands.
#include "cli/command.h"

#include <QGuiApplication>
#include <QTextCodec>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Drawing OFD pages into the merged PDF needs fonts, and so a
    // QGuiApplication; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's start-up notes (no runtime folder on a server) are not
    // the command's output.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtFatalMsg)
                std::abort();
        });
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(previous);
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
