/*
 * Runs the settlement jobs without a window: each checks its inputs in turn, returns a refusal
 * with a warning at the first that fails, and otherwise does the work and reports counts and
 * written files in a JobResult. Settling turns all entries into rows before save_rows is called
 * once, so a refusal up to that point leaves the total workbook untouched. The file and sheet
 * names are checked before a workbook is read, which keeps the refusal specific.
 */
#include "settlement/settlement_jobs.h"

#include "settlement/contract_sync.h"
#include "settlement/settlement_save.h"
#include "workbook/total_summary_format.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::settlement {

namespace {

const QString kWarning = QStringLiteral("Warning");

JobResult refusal(const QString& text)
{
    return JobResult::refused(standardMessage(500, 200, kWarning, text));
}

// The first choice is the prompt of the selection box; mid(1) drops it so that the prompt text is
// not accepted as a sheet name.
bool isMonthSheet(const QString& sheet) { return sheetChoices().mid(1).contains(sheet); }

}  // namespace

JobResult run_settle_job(const SettleJob& job)
{
    if (!isMonthSheet(job.sheet))
        return refusal(QStringLiteral("表单“%1”不能指定结算方式（可选：%2）")
                           .arg(job.sheet, sheetChoices().mid(1).join(QStringLiteral("、"))));
    if (!QFileInfo(job.totalFile).isFile())
        return refusal(QStringLiteral("【综合汇总文件】不存在：") + QDir::toNativeSeparators(job.totalFile));
    if (job.entries.empty())
        return refusal(QStringLiteral("没有勾选任何记录！"));
    const Result<Rows> source = load_month_sheet(job.monthFile, job.sheet);
    if (!source)
        return refusal(source.error());

    // Collects the rows of all entries first: a bad method, date or serial in the last entry still
    // refuses the whole batch with nothing written.
    Rows rows;
    const QStringList methods = methodsForSheet(job.sheet);
    const SerialIndex index = serial_index(source.value());
    for (const SettleEntry& e : job.entries) {
        if (!methods.contains(e.method))
            return refusal(QStringLiteral("序号【%1】的结算方式“%2”不可用于%3（可选：%4）")
                               .arg(e.serial, e.method, job.sheet, methods.join(QStringLiteral("、"))));
        if (!e.date.isValid())
            return refusal(QStringLiteral("序号【%1】的结算日期不正确").arg(e.serial));
        // Each entry takes the first row of its serial.
        const Rows one = rows_to_save(source.value(), index, {e.serial}, e.method, e.date);
        // rows_to_save passes over an unknown serial without an error, so the empty result is what
        // reveals it here.
        if (one.empty())
            return refusal(
                QStringLiteral("序号【%1】不在【%2】的%3中").arg(e.serial, job.monthFile, job.sheet));
        rows.insert(rows.end(), one.begin(), one.end());
    }
    const SaveOutcome outcome = save_rows(rows, job.totalFile, job.sheet);
    switch (outcome.kind) {
    case SaveOutcome::Kind::Saved:
        break;
    case SaveOutcome::Kind::Repeated:
        return refusal(repeated_text(outcome.serial.isEmpty() ? outcome.repeated.join(QStringLiteral("、"))
                                                              : outcome.serial));
    case SaveOutcome::Kind::Failed:
        return refusal(QStringLiteral("数据保存失败!\n") + outcome.reason);
    }
    JobResult result;
    result.tell(standardMessage(500, 200, QStringLiteral("消息框"), QStringLiteral("数据已保存！")));
    result.count(QStringLiteral("saved"), qint64(rows.size()));
    result.wrote(job.totalFile);
    return result;
}

JobResult run_cumulative_job(const CumulativeJob& job)
{
    const QString target =
        job.target.isEmpty() ? workbook::derivedTotalSummaryPath(job.monthFile) : job.target;
    // Tests for existence rather than for a file, so a folder of that name refuses too.
    if (QFileInfo::exists(target))
        return refusal(QStringLiteral("文件（") + QDir::toNativeSeparators(target) +
                       QStringLiteral("）已经存在，不能覆盖！"));
    const Status made = workbook::createTotalSummaryWorkbook(job.monthFile, target);
    if (!made)
        return refusal(QStringLiteral("【综合汇总文件】创建失败！\n") + made.error());
    JobResult result;
    result.tell(
        standardMessage(500, 200, QStringLiteral("消息框"),
                        QStringLiteral("【综合汇总文件】已创建：\n") + QDir::toNativeSeparators(target)));
    result.wrote(target);
    return result;
}

JobResult run_contracts_job(const ContractsJob& job)
{
    if (!book_for_sheet(job.sheet))
        return refusal(QStringLiteral("只有 01_进项 和 02_销项 有合同台账，不能用“%1”").arg(job.sheet));
    if (!QFileInfo(job.book).isFile())
        return refusal(QStringLiteral("合同台账不存在：") + QDir::toNativeSeparators(job.book));
    const Result<Rows> source = load_month_sheet(job.monthFile, job.sheet);
    if (!source)
        return refusal(source.error());
    JobResult result;
    JobReporter reporter(result);
    const int written = update_purchasing_and_sales_contr(job.sheet, source.value(), job.book, reporter);
    result.count(QStringLiteral("contracts"), written);
    // Marking no contract is not a refusal in itself, since the invoices may simply match none. It
    // becomes one when a message titled kWarning was reported on the way, so that title has to
    // stay equal to the one the contract update uses.
    if (written > 0)
        result.wrote(job.book);
    else if (std::any_of(result.messages().begin(), result.messages().end(),
                         [](const Message& m) { return m.title == kWarning; }))
        result.refuse();
    return result;
}

}  // namespace landuo::settlement
