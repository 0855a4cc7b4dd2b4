/*
 * Runs the two report jobs without windows and turns each outcome into a result with a message,
 * counts and written paths. The reimbursement job reads the month, then sorts and writes; callers
 * that already hold the rows enter at the second half. The classified job reads its sheets in one
 * go and writes them in another. Each stage returns a refusal at once, so later stages can rely on
 * the earlier ones. Technical reasons for failed writing go to standard error, while the user gets
 * a general message.
 */
#include "settlement/report_jobs.h"

#include "core/data_files.h"
#include "settlement/make_report_cover.h"
#include "settlement/reimbursement_list.h"
#include "state/expense_class_dict.h"
#include "workbook/summary_writer.h"
#include "workbook/total_summary_months.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace landuo::settlement {

namespace {

const QString kWarning = QStringLiteral("Warning");

// The failure's own description, for whoever reads standard error.
void diagnose(const QString& what) { std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData()); }

// The order matters: results come back in the order asked, and report_period takes the first sheet
// with a 金额 sum above 0, so "01_进项" is considered first.
const QStringList kReportSheets = {QStringLiteral("01_进项"), QStringLiteral("02_销项"),
                                   QStringLiteral("03_费用")};

}  // namespace

// A returned path does not prove that the file exists; write_to_table tests that itself and fails
// with the path in its text.
QString template_path(const QString& fileName)
{
    const QString relative = QStringLiteral("mylib/") + fileName;
    const QString found = find_data_file(relative);
    // When no folder holds it, the path beside the program names the file missing.
    return found.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(relative) : found;
}

JobResult run_reimbursement_list(const ReimbursementJob& job)
{
    JobResult result;
    const auto read = workbook::read_month_of_total_summary(job.totalFile, job.month, result);
    if (!read)
        return result;
    // Passed on, an empty month would come out of sorting_data as "no cash-paid row" and give the
    // user a misleading message.
    if (read->rows.empty()) {
        result.refuse(workbook::warning(500, 200, QStringLiteral("No Data Available!")));
        return result;
    }
    return make_reimbursement_list(job, read->rows, read->input.settlementColumn);
}

JobResult make_reimbursement_list(const ReimbursementJob& job,
                                  const std::vector<workbook::ValueRow>& monthRows, int settlementColumn)
{
    const state::ExpenseClassDict dict = state::read_the_dct();
    // An empty dictionary is taken as a failed read and ends the job before an invoice is sorted.
    if (dict.isEmpty())
        return JobResult::refused(
            standardMessage(500, 200, kWarning, QStringLiteral("分类字典读取失败，统计终止！")));
    auto sorted = sorting_data(dict, monthRows, settlementColumn);
    if (!sorted)
        return JobResult::refused(standardMessage(500, 200, kWarning, sorted.error()));
    // The outer result was good, so an empty optional means that the rows were readable but none
    // was paid in cash.
    if (!sorted.value()) {
        JobResult none = JobResult::refused(standardMessage(
            500, 200, kWarning,
            QStringLiteral(
                "所指定的文件内没有找到【现金已付】付款方式，请确认所指定的【综合汇总文件】是否正确！")));
        // The zero count is a signal as well as a figure: ReimbursementFlow::make_list recognises
        // this refusal by it and forgets the workbook paths.
        none.count(QStringLiteral("invoices"), 0);
        return none;
    }
    const SortedData& data = *sorted.value();
    const Status written =
        write_to_table(job.month, data.categoryLines, job.folder, recording_date_text(job.recordingDate),
                       data.numberLines, data.company, job.templatePath);
    if (!written) {
        diagnose(written.error());
        return JobResult::refused(
            standardMessage(500, 200, kWarning, QStringLiteral("费用汇总报销文件生成失败！")));
    }
    JobResult result;
    result.tell(
        standardMessage(500, 200, QStringLiteral("保存成功"), QStringLiteral("费用报销汇总文件生成成功！")));
    // Added up from the count column of the lines: categories with 3 and 2 invoices report 2
    // categories and 5 invoices.
    qint64 invoices = 0;
    for (const QStringList& line : data.categoryLines)
        invoices += line.value(2).toLongLong();
    result.count(QStringLiteral("categories"), qint64(data.categoryLines.size()));
    result.count(QStringLiteral("invoices"), invoices);
    // Built from the same folder and month that write_to_table received, so it names the file just
    // saved.
    result.wrote(reimbursement_file_path(job.folder, job.month));
    return result;
}

JobResult run_reports(const ReportsJob& job)
{
    auto data = read_data_first(job.source, kReportSheets, job.month);
    if (!data) {
        return JobResult::refused(
            standardMessage(500, 200, kWarning,
                            QStringLiteral("读取数据失败：") + data.error() +
                                QStringLiteral("\n请检查所指定的excel汇总文件是否正确。")));
    }
    QString prefix, error;
    // Every answer but Done returns inside the switch, so the code below can rely on a complete
    // set of reports and a filled prefix. A new answer needs its own case, or it would fall
    // through to the success message.
    switch (write_to_template(data.value(), data.value().company, job.folder, job.templatePath, &prefix,
                              &error)) {
    case ReportAnswer::Done:
        break;
    case ReportAnswer::Failed:
        diagnose(error);
        return JobResult::refused(standardMessage(500, 100, QStringLiteral("模板写入错误"),
                                                  QStringLiteral("写入模板文件时发生错误，操作终止！")));
    case ReportAnswer::TemplateMissing:
        return JobResult::refused(standardMessage(300, 100, QStringLiteral("模板文件不存在"),
                                                  QStringLiteral("模板文件查找失败，操作终止！")));
    case ReportAnswer::NoData:
        return JobResult::refused(standardMessage(300, 100, QStringLiteral("汇总文件无数据"),
                                                  QStringLiteral("汇总文件内表单没有数据，操作终止！")));
    }
    JobResult result;
    result.tell(standardMessage(800, 300, QStringLiteral("汇总报告创建完成"),
                                QStringLiteral("1）Word格式的三个汇总报告已完成，文件名以\"") + prefix +
                                    QStringLiteral("_00_0X\"开头；\n\n2）文件保存路径：") +
                                    QDir::toNativeSeparators(job.folder)));
    // Lists a path for each sheet result, including a sheet without rows in this month, and the
    // report count below follows the same rule.
    for (const SheetResult& s : data->sheets)
        result.wrote(report_file_path(job.folder, prefix, s.sheet));
    result.count(QStringLiteral("reports"), qint64(data->sheets.size()));
    return result;
}

}  // namespace landuo::settlement
