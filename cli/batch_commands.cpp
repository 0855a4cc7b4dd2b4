// landuo-cli batch and company: the main window's run over a folder of
// invoices, and the own company it books for.
#include "cli/job_command.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "batch/batch_job.h"

namespace landuo::cli {

namespace {

// The progress lines and the report on standard output, as the window's
// message area shows them.
JobResult batch(JobArgs& args)
{
    const QStringList positional = args.positional();
    if (positional.size() != 1) {
        args.usageError(positional.isEmpty() ? QStringLiteral("缺少文件夹")
                                             : QStringLiteral("只能给一个文件夹"));
        return JobResult();
    }
    batch::BatchJob job;
    job.folder = positional.first();
    job.options.rename = !args.isSet(QStringLiteral("no-rename"));
    job.options.merge = !args.isSet(QStringLiteral("no-merge"));
    job.options.twoPerPage = args.isSet(QStringLiteral("two-per-page"));
    job.onLine = [&args](const QString& line) { args.print(line + QLatin1Char('\n')); };
    return batch::run_batch_job(job);
}

// Validated and stored as the company window does.
JobResult company(JobArgs& args)
{
    const QStringList positional = args.positional();
    if (positional.size() != 2) {
        args.usageError(QStringLiteral("须给出公司名称和税号"));
        return JobResult();
    }
    const QString& name = positional[0];
    const QString& taxId = positional[1];
    JobResult result;
    JobReporter reporter(result);
    // A state file made here starts with the welcome flag, as the program's own does.
    if (state::is_valid_company_entry(name, taxId) && !state::ensureStateFile(reporter)) {
        result.refuse();
        return result;
    }
    // No working folder has been chosen on the command line: the line after
    // the company record stays empty, as in the company window.
    if (!state::store_company_entry(name, taxId, QString(), reporter)) {
        result.refuse();
        return result;
    }
    result.say(QStringLiteral("已保存：") + name + QLatin1Char(' ') + taxId);
    result.wrote(state::stateFilePath());
    return result;
}

}  // namespace

void addBatchCommands(std::vector<JobCommand>& out)
{
    out.push_back({QStringLiteral("batch"),
                   QStringLiteral("文件夹"),
                   QStringLiteral("识别文件夹中的全部发票，录入当月汇总文件，统一命名并合并成一个 PDF"
                                  "（同主窗口的“开始处理”）"),
                   {flagOption(QStringLiteral("no-rename"), QStringLiteral("不统一命名发票文件")),
                    flagOption(QStringLiteral("no-merge"), QStringLiteral("不合并成一个 PDF")),
                    flagOption(QStringLiteral("two-per-page"), QStringLiteral("合并时每页放两张发票"))},
                   batch,
                   true});
    out.push_back({QStringLiteral("company"),
                   QStringLiteral("公司名称 税号"),
                   QStringLiteral("设置本公司名称及税号（同“本公司信息”窗口），录入发票前须先设置"),
                   {},
                   company,
                   false});
}

}  // namespace landuo::cli
