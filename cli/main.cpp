// landuo-cli: the command-line tool. The first argument names the command
// (two words for the pdf sub-commands); commands.cpp dispatches, each tool's
// *_commands.cpp holds its commands.
#include "cli/command.h"

#include <QGuiApplication>
#include <QTextCodec>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Drawing OFD pages into the merged PDF and the watermark's text need
    // fonts, and so a QGuiApplication; the offscreen platform needs no display.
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
    return landuo::cli::runCommand(args, io);
}
