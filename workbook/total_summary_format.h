#pragma once
// The TotalSummaryWorkbook (综合汇总文件): the cumulative workbook of all
// months. It has the sheets and columns of the month workbook it was made
// from, followed in every sheet by two more header cells, "结算方式" and
// "结算日期", right after the last used column. Its rows are month rows as
// read, each followed by its settlement method and date; no sheet has a
// total row. Readers find the settlement column by its title.

#include "core/result.h"
#include "xlsx/xlsx.h"

#include <QString>
#include <QStringList>

namespace landuo::workbook {

// "结算方式" and "结算日期", in this order.
const QStringList& settlementColumnTitles();

// 1-based column of "结算方式" (or "结算日期") in row 1 of the sheet; 0 when
// the sheet has none.
int settlementColumn(const xlsx::Sheet& sheet);
int settlementDateColumn(const xlsx::Sheet& sheet);

// The name a TotalSummaryWorkbook made from a month file gets: the month
// file's folder + "/" + its base name + "_综合" + its extension.
QString derivedTotalSummaryPath(const QString& monthFile);

// Makes a TotalSummaryWorkbook at `target` from the month file: a copy that
// keeps formats and column widths, every row below row 1 removed and the two
// settlement titles added to row 1 of every sheet. Never overwrites: an
// existing `target` is a failure. Failures name the file and the cause;
// nothing is left behind on failure.
Status createTotalSummaryWorkbook(const QString& monthFile, const QString& target);

// What a TotalSummaryWorkbook must hold for rows of `sheets` to be saved
// into it: it opens, every listed sheet exists, and each has "结算方式"
// immediately followed by "结算日期" in row 1. The failure names the file
// and what is wrong.
Status checkTotalSummaryWorkbook(const xlsx::Workbook& book, const QString& path, const QStringList& sheets);

// What a path must name to be taken as the TotalSummaryWorkbook: an existing
// file (not a folder) that opens as a workbook and holds every sheet of the
// month workbook with the two settlement columns. The failure says why.
Status checkTotalSummaryFile(const QString& path);

// At start: the stored "综合汇总:" path becomes total_summary_file_path()
// when it passes checkTotalSummaryFile; otherwise the value stays empty and
// the failure says why.
Status loadStoredTotalSummaryPath();

}  // namespace landuo::workbook
