// landuo-cli: the command-line tool. The first argument names the command
// (two words for the pdf sub-commands); commands.cpp and job_command.cpp hold
// the tables of commands.
#include "cli/command.h"
#include "cli/job_command.h"

#include <QGuiApplication>
#include <QTextCodec>

#include <cstdlib>

namespace {

using namespace landuo::cli;

// The job command the arguments name, taking its one or two words off the front.
const JobCommand* takeJobCommand(QStringList& args)
{
    if (args.size() >= 2)
        if (const JobCommand* c = findJobCommand(args[0] + QLatin1Char(' ') + args[1])) {
            args.erase(args.begin(), args.begin() + 2);
            return c;
        }
    if (const JobCommand* c = findJobCommand(args[0])) {
        args.removeFirst();
        return c;
    }
    return nullptr;
}

const Command* findCommand(const QString& name)
{
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

int unknownCommand(const QStringList& args, Io& io)
{
    io.err << QStringLiteral("landuo-cli：没有命令“%1”\n").arg(args.join(QLatin1Char(' ')));
    printUsage(io.err);
    return kBadUsage;
}

// landuo-cli help [COMMAND [SUB-COMMAND]]
int help(QStringList args, Io& io)
{
    if (args.isEmpty()) {
        printUsage(io.out);
        return 0;
    }
    const QStringList asked = args;
    if (const JobCommand* c = takeJobCommand(args); c && args.isEmpty()) {
        io.out << jobHelp(*c);
        return 0;
    }
    if (const Command* c = findCommand(asked.first()); c && asked.size() == 1) {
        io.out << "usage: landuo-cli " << c->name << ' ' << QString::fromUtf8(c->usage) << "\n\n"
               << QString::fromUtf8(c->summary) << '\n';
        return 0;
    }
    return unknownCommand(asked, io);
}

}  // namespace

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
    Io io {out, err};

    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? kBadUsage : 0;
    }
    if (args.first() == QLatin1String("help"))
        return help(args.mid(1), io);
    const QStringList given = args;
    if (const JobCommand* c = takeJobCommand(args))
        return runJobCommand(*c, args, io);
    const QString name = args.takeFirst();
    if (const Command* c = findCommand(name))
        return c->run(args, io);
    return unknownCommand(given.mid(0, 1), io);
}
