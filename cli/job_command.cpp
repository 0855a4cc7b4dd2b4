/*
 * Turns a command name and its arguments into one run of a job and one form of answer. A table
 * built on first use holds the commands; findJobCommand looks a name up in it, and runJobCommand
 * parses the options, hands them to the command's `run` as JobArgs and prints the JobResult that
 * comes back. Usage errors travel in JobArgs, not in the result, so they are looked at after the
 * run and take precedence over it. The same option lists feed both the parser and the help text.
 */
#include "cli/job_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace landuo::cli {

namespace {

const QString kJson = QStringLiteral("json");
const QString kHelp = QStringLiteral("help");

// The columns a text takes in a terminal: Chinese characters take two.
int displayWidth(const QString& text)
{
    // Counts UTF-16 units and treats those from 0x1100 up as two columns wide, so "文件" gives 4.
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

QString optionLine(const QCommandLineOption& o)
{
    // Names of one letter get one dash, longer ones two.
    QString names;
    for (const QString& n : o.names())
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                 (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    if (!o.valueName().isEmpty())
        names += QStringLiteral(" <") + o.valueName() + QLatin1Char('>');
    // Pads by display width to keep the descriptions in one column: "--issued <文件>" is 15 columns
    // wide and gets 13 spaces, then the separating one. Names wider than 28 columns keep just that
    // separator, as max stops the count going negative.
    return QStringLiteral("  ") + names + QString(std::max(0, 28 - displayWidth(names)), QLatin1Char(' ')) +
           QLatin1Char(' ') + o.description() + QLatin1Char('\n');
}

std::vector<QCommandLineOption> commonOptions()
{
    return {flagOption(kJson, QStringLiteral("输出一个 JSON 对象（状态、计数、写入的文件、提示信息）")),
            flagOption(kHelp, QStringLiteral("显示本命令的用法和选项"))};
}

void printText(const JobResult& result, Io& io)
{
    // Only the messages move to standard error on a refusal; lines, counts and files go to
    // standard output either way.
    QTextStream& messages = result.isDone() ? io.out : io.err;
    for (const Message& m : result.messages())
        messages << m.title << QStringLiteral("：") << m.text << '\n';
    for (const QString& line : result.lines())
        io.out << line << '\n';
    for (const auto& c : result.counts())
        io.out << c.first << QStringLiteral("：") << c.second << '\n';
    for (const QString& f : result.files())
        io.out << QStringLiteral("已写入：") << f << '\n';
}

}  // namespace

QString JobArgs::required(const QString& name)
{
    // An option given with empty text counts as missing. An error already recorded is kept, so the
    // first missing option is the one reported.
    const QString v = parser_.value(name);
    if (v.isEmpty() && usageError_.isEmpty())
        usageError_ = QStringLiteral("缺少选项 --%1").arg(name);
    return v;
}

QDate JobArgs::date(const QString& name, const QDate& fallback)
{
    // The fallback is returned unchecked. Text that is no date returns an invalid QDate along with
    // the usage error, so callers must look at usageError() before using it.
    if (!parser_.isSet(name))
        return fallback;
    const QDate d = QDate::fromString(parser_.value(name), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() && usageError_.isEmpty())
        usageError_ = QStringLiteral("日期须为 YYYY-MM-DD：--%1 %2").arg(name, parser_.value(name));
    return d;
}

QCommandLineOption valueOption(const QString& name, const QString& description, const QString& valueName)
{
    return QCommandLineOption(name, description, valueName);
}

QCommandLineOption flagOption(const QString& name, const QString& description)
{
    return QCommandLineOption(name, description);
}

const std::vector<JobCommand>& jobCommands()
{
    // Built once, on the first call, and constant afterwards; the pointers findJobCommand returns
    // into it therefore stay valid.
    static const std::vector<JobCommand> table = [] {
        std::vector<JobCommand> t;
        addRecognitionCommands(t);
        addBatchCommands(t);
        addManualCommands(t);
        addCompareCommands(t);
        addReconciliationCommands(t);
        addSettlementCommands(t);
        addReportCommands(t);
        addClassificationCommands(t);
        addQueryCommands(t);
        addPdfCommands(t);
        addDataCommands(t);
        return t;
    }();
    return table;
}

const JobCommand* findJobCommand(const QString& name)
{
    for (const JobCommand& c : jobCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

QString jobHelp(const JobCommand& command)
{
    // One arg call fills all three places together, so a "%1" inside a summary would not be taken
    // for a placeholder.
    QString text =
        QStringLiteral("用法：landuo-cli %1 [选项]%2\n\n%3\n\n选项：\n")
            .arg(command.name, command.arguments.isEmpty() ? QString() : QLatin1Char(' ') + command.arguments,
                 command.summary);
    for (const QCommandLineOption& o : command.options)
        text += optionLine(o);
    for (const QCommandLineOption& o : commonOptions())
        text += optionLine(o);
    return text;
}

QString jobJson(const JobResult& result, const QJsonObject& attached)
{
    QJsonObject counts;
    for (const auto& c : result.counts())
        counts.insert(c.first, double(c.second));
    QJsonArray messages;
    for (const Message& m : result.messages())
        messages.append(QJsonObject {{QStringLiteral("title"), m.title}, {QStringLiteral("text"), m.text}});
    // Starting from the attached members lets the standard ones win: an attachment named "status"
    // or "files" would be replaced.
    QJsonObject o = attached;
    o.insert(QStringLiteral("status"), result.isDone() ? QStringLiteral("done") : QStringLiteral("refused"));
    o.insert(QStringLiteral("counts"), counts);
    o.insert(QStringLiteral("files"), QJsonArray::fromStringList(result.files()));
    o.insert(QStringLiteral("messages"), messages);
    o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(result.lines()));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

int runJobCommand(const JobCommand& command, const QStringList& args, Io& io)
{
    QCommandLineParser parser;
    // Makes "-json" mean "--json" instead of the four short options j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const QCommandLineOption& o : command.options)
        parser.addOption(o);
    for (const QCommandLineOption& o : commonOptions())
        parser.addOption(o);
    const auto usage = [&](const QString& text) {
        io.err << "landuo-cli " << command.name << QStringLiteral("：") << text << '\n'
               << QStringLiteral("用 landuo-cli help %1 查看选项。\n").arg(command.name);
        io.err.flush();
        return kBadUsage;
    };
    // parse() skips the first entry as the program name, hence the added one. Unlike process(), it
    // leaves reporting errors and exiting to this function.
    if (!parser.parse(QStringList {QStringLiteral("landuo-cli")} + args))
        return usage(parser.errorText());
    // Help comes before the argument checks, so it works without the files or options a command
    // requires; a line that does not parse has already ended as a usage error.
    if (parser.isSet(kHelp)) {
        io.out << jobHelp(command);
        return 0;
    }
    if (command.arguments.isEmpty() && !parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("多余的参数：") + parser.positionalArguments().join(QLatin1Char(' ')));
    JobArgs jobArgs(parser);
    // Must be set before the run, or the text would be held back. With --json it stays unset and
    // the printed text is not output.
    if (command.ownText && !parser.isSet(kJson))
        jobArgs.printLive([&io](const QString& text) {
            io.out << text;
            io.out.flush();
        });
    const JobResult result = command.run(jobArgs);
    // The result is dropped here, but whatever the run did has happened already; a command must
    // therefore return before starting its work once it has recorded a usage error.
    if (!jobArgs.usageError().isEmpty())
        return usage(jobArgs.usageError());
    if (parser.isSet(kJson)) {
        io.out << jobJson(result, jobArgs.attached()) << '\n';
        // A refusal is repeated on standard error, leaving standard output as a single JSON
        // object.
        if (!result.isDone())
            for (const Message& m : result.messages())
                io.err << m.title << QStringLiteral("：") << m.text << '\n';
    } else if (command.ownText) {
        io.out << jobArgs.printed();
        io.err << jobArgs.printedError();
        for (const Message& m : result.messages())
            io.err << m.title << ": " << m.text << '\n';
    } else {
        printText(result, io);
    }
    io.out.flush();
    io.err.flush();
    return result.isDone() ? 0 : 1;
}

}  // namespace landuo::cli
