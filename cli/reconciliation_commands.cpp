// landuo-cli paper-import, remarks and details: the writing jobs of the
// reconciliation with the tax platform's export.
#include "cli/job_command.h"
#include "reconciliation/platform_jobs.h"

namespace landuo::cli {

namespace {

// The options shared by the three commands; platformJob reads them back under the same names, so a
// renamed option must change in both places.
std::vector<QCommandLineOption> platformOptions()
{
    return {valueOption(QStringLiteral("received"), QStringLiteral("平台导出的取得发票文件（.xlsx）"),
                        QStringLiteral("文件")),
            valueOption(QStringLiteral("issued"), QStringLiteral("平台导出的开具发票文件（.xlsx，可不给）"),
                        QStringLiteral("文件")),
            valueOption(QStringLiteral("summary"), QStringLiteral("当月汇总文件（.xlsx）"),
                        QStringLiteral("文件"))};
}

// Only the issued file may be absent, and its value is then passed on as it is. The job can be
// incomplete after a missing required option, so callers check usageError before running it.
reconciliation::PlatformJob platformJob(JobArgs& args)
{
    reconciliation::PlatformJob job;
    job.received = args.required(QStringLiteral("received"));
    job.issued = args.value(QStringLiteral("issued"));
    job.summary = args.required(QStringLiteral("summary"));
    return job;
}

// Wraps a job function that needs nothing beyond the shared options. The pointer is copied into
// the lambda and called without a null test.
JobCommand platformCommand(const char* name, const QString& summary,
                           JobResult (*run)(const reconciliation::PlatformJob&))
{
    JobCommand c;
    c.name = QString::fromLatin1(name);
    c.summary = summary;
    c.options = platformOptions();
    c.run = [run](JobArgs& args) {
        const reconciliation::PlatformJob job = platformJob(args);
        return args.usageError().isEmpty() ? run(job) : JobResult();
    };
    return c;
}

}  // namespace

void addReconciliationCommands(std::vector<JobCommand>& out)
{
    out.push_back(platformCommand(
        "paper-import",
        QStringLiteral("把平台文件中的纸质专票、纸质普票添加到当月汇总文件（同“添加纸质发票”）"),
        &reconciliation::run_paper_import));
    out.push_back(platformCommand(
        "remarks", QStringLiteral("把平台文件中的备注复制到当月汇总文件的发票内容（同“复制备注”）"),
        &reconciliation::run_remark_copy));
    // Built with a null job function, which is acceptable only because run is replaced below
    // before the command is added to the list.
    JobCommand details = platformCommand(
        "details", QStringLiteral("把专票的商品明细复制到财务记录簿（同“复制明细”）"), nullptr);
    details.options.push_back(valueOption(QStringLiteral("book"),
                                          QStringLiteral("财务记录簿（Financial Book Detailed，.xlsx）"),
                                          QStringLiteral("文件")));
    // Reads the book before the usage check, so a missing book also keeps the copy from starting.
    details.run = [](JobArgs& args) {
        reconciliation::PlatformJob job = platformJob(args);
        job.financialBook = args.required(QStringLiteral("book"));
        return args.usageError().isEmpty() ? reconciliation::run_detail_copy(job) : JobResult();
    };
    out.push_back(std::move(details));
}

}  // namespace landuo::cli
