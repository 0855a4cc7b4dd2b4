#pragma once
// Reading the sheets of a TotalSummaryWorkbook (综合汇总文件) as tables, and
// the sheet and column check of a workbook the user chose. Only reads: the
// file is never changed.
//
// The tables of the last workbook read are kept: a second query over the
// same file, unchanged since (same size and modification time), takes them
// from memory instead of reading the file again. Widget-free, GUI thread only.

#include "core/result.h"
#include "query/query_table.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::query {

// The three sheets a query reads, in order.
const QStringList& query_sheet_names();
// The columns every one of them must have: 参考序号, 卖方公司, 发票内容, 金额.
const QStringList& required_columns();

struct SheetTable {
    QString name;
    Table table;
};

// The requested sheets, by name in the requested order; row 1 gives the
// column titles, each later row that holds anything is one row (numbers stay
// numbers, date cells become date-times, formulas give their cached value).
// Fails for a missing file ("错误：文件 {path} 不存在或无法访问"), a file that
// is not a readable workbook or lacks a sheet ("错误：读取 Excel 失败 - {reason}").
Result<std::vector<SheetTable>> read_total_summary_sheets(const QString& path, const QStringList& sheets);
// The same with only the columns whose titles are named, in the sheet's
// order (every column when `columns` is empty): what a query that needs
// fewer columns reads and keeps.
Result<std::vector<SheetTable>> read_total_summary_sheets(const QString& path, const QStringList& sheets,
                                                          const QStringList& columns);
// The same read for one query alone: tables read from the file are the
// caller's and are not kept (tables kept before stay as they were).
Result<std::vector<SheetTable>> take_total_summary_sheets(const QString& path, const QStringList& sheets,
                                                          const QStringList& columns);

// The check of a chosen workbook, from row 1 of each sheet: each of 01_进项, 02_销项, 03_费用 in turn
// must exist ("所选文件缺少必要的表单: {sheet}") and hold the required columns
// ("所选文件的表单({sheet})缺少必要的列: {column}"); the first failure is the
// result. A file that cannot be read as a workbook at all fails with
// "所选文件无法读取：{reason}".
Status check_total_summary_workbook(const QString& path);

// How often the sheets of a workbook were actually read into tables by the
// readers above (tests and benchmarks see the cache work through it); the
// check reads row 1 of each sheet alone and does not count.
int total_summary_file_reads();
// Forgets the kept tables.
void clear_total_summary_cache();

}  // namespace landuo::query
