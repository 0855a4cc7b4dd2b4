#pragma once
// The outcome of one job (a booking, an import, a settlement, a document, a PDF
// operation …), one shape for every tool: done or refused, what was counted, the
// files written and the messages for the user. A job takes its inputs as plain
// data and returns this; its window shows it, landuo-cli prints it.

#include "core/reporter.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace landuo {

class JobResult {
public:
    enum class Status { Done, Refused };

    static JobResult done() { return JobResult(); }
    // A refusal: nothing was written, the message says why.
    static JobResult refused(const Message& why)
    {
        JobResult r;
        r.refuse(why);
        return r;
    }

    Status status() const { return status_; }
    bool isDone() const { return status_ == Status::Done; }

    // Turns the result into a refusal with one more message.
    void refuse(const Message& why)
    {
        status_ = Status::Refused;
        messages_.push_back(why);
    }
    // Turns the result into a refusal whose reason is among the messages already.
    void refuse() { status_ = Status::Refused; }
    // Sets a named count (the order of first setting is kept).
    void count(const QString& name, qint64 value)
    {
        for (auto& c : counts_)
            if (c.first == name) {
                c.second = value;
                return;
            }
        counts_.emplace_back(name, value);
    }
    qint64 countOf(const QString& name) const
    {
        for (const auto& c : counts_)
            if (c.first == name)
                return c.second;
        return 0;
    }
    // A file the job wrote (once each).
    void wrote(const QString& path)
    {
        if (!files_.contains(path))
            files_.append(path);
    }
    void tell(const Message& m) { messages_.push_back(m); }
    // One line of the tool's output text (its text area in the window).
    void say(const QString& line) { lines_.append(line); }
    void say(const QStringList& lines) { lines_.append(lines); }

    const std::vector<std::pair<QString, qint64>>& counts() const { return counts_; }
    const QStringList& files() const { return files_; }
    const std::vector<Message>& messages() const { return messages_; }
    const QStringList& lines() const { return lines_; }

private:
    Status status_ = Status::Done;
    std::vector<std::pair<QString, qint64>> counts_;
    QStringList files_;
    std::vector<Message> messages_;
    QStringList lines_;
};

// Hands what the algorithms below a job tell their reporter into the job's result:
// messages as messages, progress lines as output lines.
class JobReporter final : public Reporter {
public:
    explicit JobReporter(JobResult& result) : result_(result) { }
    void message(const Message& m) override { result_.tell(m); }
    void progress(const QString& line) override { result_.say(line); }

private:
    JobResult& result_;
};

// Shows a result through a reporter: every message, then every output line.
inline void showJobResult(const JobResult& result, Reporter& reporter)
{
    for (const Message& m : result.messages())
        reporter.message(m);
    for (const QString& line : result.lines())
        reporter.progress(line);
}

}  // namespace landuo
