// landuo-cli reimbursement-list and reports: the Word documents.
#include "cli/job_command.h"
#include "core/clock.h"
#include "settlement/report_jobs.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::cli {

namespace {

const QString kFile = QStringLiteral("文件");

QCommandLineOption folderOption()
{
    return valueOption(QStringLiteral("folder"),
                       QStringLiteral("Word 文件保存的文件夹（默认为汇总文件所在的文件夹）"),
                       QStringLiteral("文件夹"));
}

// The file name appears here only in the help text; templateOf applies the default, so both must
// be given the same name.
QCommandLineOption templateOption(const QString& file)
{
    return valueOption(QStringLiteral("template"),
                       QStringLiteral("Word 模板（默认为程序旁 mylib/%1）").arg(file), kFile);
}

// An empty folder option falls back to the folder of the workbook: /data/2024/sum.xlsx leads to
// /data/2024. Separators are converted in both cases, so a Windows path typed with backslashes
// also works.
QString folderOf(JobArgs& args, const QString& workbook)
{
    const QString folder = args.value(QStringLiteral("folder"));
    return QDir::fromNativeSeparators(folder.isEmpty() ? QFileInfo(workbook).absolutePath() : folder);
}

// A given path is used exactly as typed; only the default goes through template_path.
QString templateOf(JobArgs& args, const QString& file)
{
    const QString given = args.value(QStringLiteral("template"));
    return given.isEmpty() ? settlement::template_path(file) : given;
}

}  // namespace

void addReportCommands(std::vector<JobCommand>& out)
{
    const QString listTemplate = QStringLiteral("std_template_b.docx");
    JobCommand list;
    list.name = QStringLiteral("reimbursement-list");
    list.summary = QStringLiteral("生成一个月现金已付发票的费用报销汇总清单（Word，同“生成报销汇总清单”）");
    list.options = {
        valueOption(QStringLiteral("total"), QStringLiteral("综合汇总文件（.xlsx）"), kFile),
        valueOption(QStringLiteral("month"), QStringLiteral("会计月份，例如 202405"), QStringLiteral("月份")),
        valueOption(QStringLiteral("date"), QStringLiteral("清单上的录入日期 YYYY-MM-DD（默认今天）"),
                    QStringLiteral("日期")),
        folderOption(), templateOption(listTemplate)};
    // The template name is captured by value, because the command runs after this function has
    // returned and its local variables are gone.
    list.run = [listTemplate](JobArgs& args) {
        settlement::ReimbursementJob job;
        job.totalFile = args.required(QStringLiteral("total"));
        job.month = args.required(QStringLiteral("month"));
        // Needs totalFile to be filled first, since the default folder is derived from it. If the
        // option is missing, the folder means nothing, but the usage error below stops the job.
        job.folder = folderOf(args, job.totalFile);
        job.templatePath = templateOf(args, listTemplate);
        // today() is evaluated when the command runs, not when it is registered, and the default
        // applies to the date printed on the list, not to the accounting month.
        job.recordingDate = args.date(QStringLiteral("date"), today());
        return args.usageError().isEmpty() ? settlement::run_reimbursement_list(job) : JobResult();
    };
    out.push_back(std::move(list));

    const QString reportTemplate = QStringLiteral("std_template_a.docx");
    JobCommand reports;
    reports.name = QStringLiteral("reports");
    reports.summary =
        QStringLiteral("生成一个月的进项、销项、费用三个汇总报告（Word，同“生成进销费三个报告”）");
    // Unlike the reimbursement list, these reports take no recording date.
    reports.options = {
        valueOption(QStringLiteral("total"), QStringLiteral("综合汇总文件（.xlsx；也可用当月汇总文件）"),
                    kFile),
        valueOption(QStringLiteral("month"), QStringLiteral("会计月份，例如 202405"), QStringLiteral("月份")),
        folderOption(), templateOption(reportTemplate)};
    reports.run = [reportTemplate](JobArgs& args) {
        settlement::ReportsJob job;
        job.source = args.required(QStringLiteral("total"));
        job.month = args.required(QStringLiteral("month"));
        // As above, the folder depends on the source workbook and must be worked out after it.
        job.folder = folderOf(args, job.source);
        job.templatePath = templateOf(args, reportTemplate);
        // Checked once after all options are read, so no document is started from incomplete
        // arguments.
        return args.usageError().isEmpty() ? settlement::run_reports(job) : JobResult();
    };
    out.push_back(std::move(reports));
}

}  // namespace landuo::cli
