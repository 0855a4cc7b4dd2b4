#pragma once
// The path of the cumulative workbook (综合汇总文件): the program-wide value
// total_summary_file_path and its "综合汇总:" records in the state file.

#include "core/reporter.h"
#include "core/result.h"

#include <QString>
#include <optional>

namespace landuo::state {

// The total summary file of this run: empty at start, valid for one run.
// Set by the total-summary dialogs and by save_the_file_path_of_total_summary.
QString total_summary_file_path();
void set_total_summary_file_path(const QString& path);

// The newest "综合汇总:" record; when there is none or the state file cannot
// be read, the current total_summary_file_path().
QString read_the_file_path_of_total_summary_frm_file();

// Sets total_summary_file_path() to the path and appends "综合汇总:" + path
// when the newest record holds another one; shows nothing on success (the
// cumulative workbook made or chosen in the middle of another job).
Status remember_total_summary_path(const QString& path, Reporter& reporter);

// Sets total_summary_file_path() to the path. When the path is new (the
// caller showed nothing before, the path differs from what it showed, or no
// record holds it yet),
// appends "综合汇总:" + path and shows "保存成功" (500 x 200) with
// "【综合汇总文件】的名称及路径已经保存！", a line feed, a blank and the path.
// A path that is not new writes and shows nothing.
Status save_the_file_path_of_total_summary(const QString& path, const std::optional<QString>& f_path_before,
                                           Reporter& reporter);

}  // namespace landuo::state
