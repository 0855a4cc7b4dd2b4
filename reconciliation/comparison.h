#pragma once
// The comparison of the month's SummaryWorkbook with the platform exports
// ("仅比对"): every invoice number that stands in one source and not in the
// other. Matching is exact text equality through hashes of the keys; a number
// that occurs twice in a list is listed twice.

#include "reconciliation/platform_export.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::reconciliation {

struct DiffEntry {
    int n = 0;       // running number from 1
    QString number;  // the platform key or the summary's 发票号码
    QString seller;
};

struct Comparison {
    std::vector<DiffEntry> matched;       // in "00_总表" and on the platform, in summary order
    std::vector<DiffEntry> platformOnly;  // on the platform, not in "00_总表"
    std::vector<DiffEntry> summaryOnly;   // in "00_总表", not on the platform
};

// Reads "发票基础信息" of the received export (followed by that of the issued
// export when its path is not empty) and "00_总表" of the summary, and
// compares them. Nothing is written. A failure describes what could not be
// read, naming the file.
Result<Comparison> compare_with_platform(const PlatformPaths& paths);

// Where the lists of a comparison are kept: beside the summary, named after
// it with "平台比对结果" in place of "00_发票汇总" (the batch run takes every
// workbook whose name holds "发票汇总" for a summary, so the name must not).
QString comparison_file_for(const QString& summary);

// Writes the three lists as one workbook of three sheets ("已匹配",
// "仅在平台文件中", "仅在汇总文件中"; columns 序号, 发票号码, 公司名称), saved
// atomically to `path`.
Status save_comparison(const Comparison& comparison, const QString& path);

// display_diff_in_textbrowser: the browser's new contents, line by line.
QStringList display_diff_lines(const Comparison& comparison);

}  // namespace landuo::reconciliation
