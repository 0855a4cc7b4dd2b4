// landuo-cli compare: "仅比对" of the reconciliation window.
#include "cli/job_command.h"
#include "reconciliation/platform_jobs.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace landuo::cli {

namespace {

QJsonObject entryObject(const reconciliation::DiffEntry& e)
{
    return {{QStringLiteral("n"), e.n},
            {QStringLiteral("number"), e.number},
            {QStringLiteral("seller"), e.seller}};
}

// Compact JSON of one object; its members come out in alphabetical order,
// which for these names is the documented one.
QString jsonLine(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

// One JSON line per listed entry (platform-only entries first, then
// summary-only ones), then a line with both counts; with --json the two lists.
JobResult compare(JobArgs& args)
{
    const QStringList positional = args.positional();
    if (positional.size() != 2) {
        args.usageError(QStringLiteral("须给出平台导出文件和当月汇总文件"));
        return JobResult();
    }
    reconciliation::PlatformJob job;
    job.received = positional[0];
    job.summary = positional[1];
    job.issued = args.value(QStringLiteral("issued"));
    reconciliation::ComparisonRun run = reconciliation::run_comparison(job);
    JobResult result = run.result;
    const reconciliation::Comparison& comparison = run.lists;
    if (!result.isDone())
        return result;
    const auto list = [&](const char* name, const std::vector<reconciliation::DiffEntry>& entries) {
        QJsonArray array;
        for (const reconciliation::DiffEntry& e : entries) {
            QJsonObject o = entryObject(e);
            array.append(o);
            o.insert(QStringLiteral("list"), QString::fromLatin1(name));
            args.print(jsonLine(o));
        }
        args.attach(QString::fromLatin1(name), array);
    };
    list("platform_only", comparison.platformOnly);
    list("summary_only", comparison.summaryOnly);
    args.print(jsonLine({{QStringLiteral("platform_only"), int(comparison.platformOnly.size())},
                         {QStringLiteral("summary_only"), int(comparison.summaryOnly.size())}}));
    return result;
}

}  // namespace

void addCompareCommands(std::vector<JobCommand>& out)
{
    out.push_back(
        {QStringLiteral("compare"),
         QStringLiteral("平台取得发票文件 当月汇总文件"),
         QStringLiteral("比对当月汇总文件与税务平台导出的发票，列出只在一边出现的发票号码（同“仅比对”）"),
         {valueOption(QStringLiteral("issued"), QStringLiteral("平台导出的开具发票文件（.xlsx，可不给）"),
                      QStringLiteral("文件"))},
         compare,
         true});
}

}  // namespace landuo::cli
