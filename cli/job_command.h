#pragma once
// Commands that run one job of a tool: their options (QCommandLineParser, with
// descriptions in Chinese), the help text, and the one way every such command
// answers: the result's messages and output as text, or with --json one JSON
// object; exit status 0 when done, 1 when refused, 2 on a usage error.

#include "cli/command.h"
#include "core/job.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

namespace landuo::cli {

// The parsed command line of one job command.
class JobArgs {
public:
    explicit JobArgs(const QCommandLineParser& parser) : parser_(parser) { }
    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const { return parser_.value(name); }
    QStringList values(const QString& name) const { return parser_.values(name); }
    QStringList positional() const { return parser_.positionalArguments(); }

    // A usage error found while turning the options into the job's inputs.
    void usageError(const QString& text) { usageError_ = text; }
    const QString& usageError() const { return usageError_; }
    // A required option: its value, or a usage error naming it.
    QString required(const QString& name);
    // A date option (YYYY-MM-DD): `fallback` when not given, a usage error when no date.
    QDate date(const QString& name, const QDate& fallback);

    // What a command prints besides the result: members added to the JSON object
    // (the records or lines it found), and its own text for standard output.
    void attach(const QString& name, const QJsonValue& value) { attached_.insert(name, value); }
    const QJsonObject& attached() const { return attached_; }
    // Written straight through when printing as text (so a long run shows its
    // progress as it goes), kept for nothing with --json.
    void print(const QString& text)
    {
        if (live_)
            live_(text);
        else
            printed_ += text;
    }
    const QString& printed() const { return printed_; }
    void printLive(std::function<void(const QString&)> out) { live_ = std::move(out); }
    // Its own text for standard error (notes that are not messages).
    void printError(const QString& text) { printedError_ += text; }
    const QString& printedError() const { return printedError_; }

private:
    const QCommandLineParser& parser_;
    QString usageError_;
    QJsonObject attached_;
    QString printed_;
    QString printedError_;
    std::function<void(const QString&)> live_;
};

struct JobCommand {
    QString name;       // "manual", "pdf merge"
    QString arguments;  // positional arguments for the usage line ("" when none)
    QString summary;    // one line, Chinese
    std::vector<QCommandLineOption> options;
    // Runs the job; a usage error leaves its text in the arguments.
    std::function<JobResult(JobArgs&)> run;
    // Without --json the command prints only its own text (JobArgs::print) on
    // standard output, and the messages and its notes (JobArgs::printError) on
    // standard error, as scripts read it; otherwise the result's messages,
    // lines, counts and files.
    bool ownText = false;
};

// An option with a value ("--name <值>").
QCommandLineOption valueOption(const QString& name, const QString& description,
                               const QString& valueName = QStringLiteral("值"));
// An option without a value.
QCommandLineOption flagOption(const QString& name, const QString& description);

// Every job command, in the order help lists them.
const std::vector<JobCommand>& jobCommands();
// The job command `name` (several words for sub-commands), or null.
const JobCommand* findJobCommand(const QString& name);

// The help text of one command: usage line, summary, each option.
QString jobHelp(const JobCommand& command);

// Parses `args` (after the command's name) and runs the command.
int runJobCommand(const JobCommand& command, const QStringList& args, Io& io);

// The JSON object of a result: status, counts, files, messages, lines, and the
// members the command attached.
QString jobJson(const JobResult& result, const QJsonObject& attached = QJsonObject());

// The commands of each tool (their own files).
void addManualCommands(std::vector<JobCommand>& out);
void addReconciliationCommands(std::vector<JobCommand>& out);
void addSettlementCommands(std::vector<JobCommand>& out);
void addReportCommands(std::vector<JobCommand>& out);
void addClassificationCommands(std::vector<JobCommand>& out);
void addPdfCommands(std::vector<JobCommand>& out);
void addRecognitionCommands(std::vector<JobCommand>& out);
void addBatchCommands(std::vector<JobCommand>& out);
void addCompareCommands(std::vector<JobCommand>& out);
void addQueryCommands(std::vector<JobCommand>& out);
void addDataCommands(std::vector<JobCommand>& out);

}  // namespace landuo::cli
