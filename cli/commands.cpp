/*
 * Maps the words of the command line to a registered command and passes the remaining words to it.
 * Requests for help are handled first; everything else goes through takeCommand, which the help
 * command shares, so both recognise the same names.
 */
#include "cli/command.h"

#include "cli/job_command.h"

namespace landuo::cli {

namespace {

// The command the arguments name, taking its one or two words off the front.
const JobCommand* takeCommand(QStringList& args)
{
    // The two-word name is tried first, otherwise a one-word command equal to the first word would
    // hide it. args must not be empty, because args[0] is read below; both callers make sure of
    // that.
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

int unknownCommand(const QStringList& args, Io& io)
{
    io.err << QStringLiteral("landuo-cli：没有命令“%1”\n").arg(args.join(QLatin1Char(' ')));
    printUsage(io.err);
    io.err.flush();
    return kBadUsage;
}

// landuo-cli help [COMMAND [SUB-COMMAND]]
int help(QStringList args, Io& io)
{
    if (args.isEmpty()) {
        printUsage(io.out);
        return 0;
    }
    // takeCommand removes words from args, so a copy is kept to name the whole request in the
    // error. Words left over after a command was found make the request unknown too.
    const QStringList asked = args;
    if (const JobCommand* c = takeCommand(args); c && args.isEmpty()) {
        io.out << jobHelp(*c);
        io.out.flush();
        return 0;
    }
    return unknownCommand(asked, io);
}

}  // namespace

void printUsage(QTextStream& out)
{
    out << QStringLiteral("用法：landuo-cli 命令 [选项] [参数]\n"
                          "      landuo-cli help 命令     显示一个命令的选项\n"
                          "      每个命令都可加 --json：输出一个 JSON 对象\n"
                          "      退出状态：0 完成；1 被拒绝或输入有误；2 用法错误\n\n命令：\n");
    for (const JobCommand& c : jobCommands())
        out << "  " << c.name.leftJustified(20) << ' ' << c.summary << '\n';
    out.flush();
}

int runCommand(QStringList args, Io& io)
{
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        // No arguments at all count as bad usage, on the error stream with status 2; help that was
        // asked for is a result, on standard output with status 0.
        printUsage(args.isEmpty() ? io.err : io.out);
        return args.isEmpty() ? kBadUsage : 0;
    }
    if (args.first() == QLatin1String("help"))
        return help(args.mid(1), io);
    const QStringList given = args;
    if (const JobCommand* c = takeCommand(args))
        return runJobCommand(*c, args, io);
    // Names the first word only, since what follows may be options or file names.
    return unknownCommand(given.mid(0, 1), io);
}

}  // namespace landuo::cli
