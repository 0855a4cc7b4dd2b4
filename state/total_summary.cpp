/*
 * Keeps the path of the cumulative workbook in two places: the program-wide value, which lasts for
 * this run, and prefixed records in the state file, of which the newest counts. Both saving
 * functions set the value first and append the record afterwards, so a failed append still leaves
 * the new path in use for this run.
 */
#include "state/total_summary.h"

#include "state/program_values.h"
#include "state/state_file.h"

#include <QDir>

namespace landuo::state {
QString total_summary_file_path() { return program_values().total_summary_file_path; }

void set_total_summary_file_path(const QString& path) { program_values().total_summary_file_path = path; }

QString read_the_file_path_of_total_summary_frm_file()
{
    if (auto stored = last_record_value(kTotalSummaryPrefix))
        return *stored;
    return program_values().total_summary_file_path;
}

Status remember_total_summary_path(const QString& path, Reporter& reporter)
{
    program_values().total_summary_file_path = path;
    // Without a record the optional is empty and equals no path, so the first path is appended
    // too.
    if (last_record_value(kTotalSummaryPrefix) == path)
        return Status::success();
    return append_record(kTotalSummaryPrefix + path, reporter);
}

Status save_the_file_path_of_total_summary(const QString& path, const std::optional<QString>& f_path_before,
                                           Reporter& reporter)
{
    program_values().total_summary_file_path = path;
    // A path shown unchanged is still new when no record holds it: the path
    // may have come from this run only, and would be forgotten at the end.
    const bool isNew =
        !f_path_before || *f_path_before != path || last_record_value(kTotalSummaryPrefix) != path;
    if (!isNew)
        return Status::success();
    Status stored = append_record(kTotalSummaryPrefix + path, reporter);
    // Stops here so that "保存成功" is shown only after the record was written.
    if (!stored.ok())
        return stored;
    Message m;
    m.width = 500;
    m.height = 200;
    m.title = QStringLiteral("保存成功");
    m.text = QStringLiteral("【综合汇总文件】的名称及路径已经保存！\n ") + QDir::toNativeSeparators(path);
    reporter.message(m);
    return Status::success();
}

}  // namespace landuo::state
