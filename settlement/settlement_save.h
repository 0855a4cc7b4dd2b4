#pragma once
// The widget-free side of the settlement window: which methods each sheet
// offers, loading a month sheet, and saving ticked rows with their method
// and date into the TotalSummaryWorkbook.

#include "core/result.h"
#include "workbook/work_with_summary_file.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::settlement {

using Row = workbook::ValueRow;
using Rows = std::vector<Row>;

inline const QString kChooseSheet = QStringLiteral("选择表单...");
inline const QString kChooseMethod = QStringLiteral("请选择...");

// The sheet choices: "选择表单...", "01_进项", "02_销项", "03_费用".
QStringList sheetChoices();
// The methods offered for a sheet choice; before any sheet is chosen (an
// empty text) the full list.
QStringList methodsForSheet(const QString& sheetChoice);

// Column positions of a month row (0-based).
inline constexpr int kSerialColumn = 0;
inline constexpr int kNumberColumn = 2;
inline constexpr int kCounterpartColumn = 3;
inline constexpr int kAmountColumn = 5;
inline constexpr int kDateColumn = 9;

// The text of a cell as the tree shows it.
QString cellText(const workbook::Value& cell);

// All rows of the sheet as "get_all_data" shows them, header first, a last
// row holding "合计：" dropped; only this sheet is read, as a stream of rows
// (workbook::SummaryTable). A failure for a missing or unreadable file, a
// missing sheet or a sheet without a header.
Result<Rows> load_month_sheet(const QString& monthFile, const QString& sheet);

// The data rows of `source` (source[0] is the header) by the text of their
// serial cell, each serial's rows in sheet order. Built in one pass, so that
// ticked rows are found without searching the sheet once per row.
using SerialIndex = QHash<QString, std::vector<int>>;
SerialIndex serial_index(const Rows& source);

// The rows to save for the ticked reference serials (in the order given):
// for each, the data row of `source` (source[0] is the header) with that
// serial, each row taken once, followed by the method and the date. Rows are
// found by serial, not by invoice number: two rows may share a number ("/"
// tickets, numbers entered twice). `used` receives the source indexes taken.
Rows rows_to_save(const Rows& source, const QStringList& tickedSerials, const QString& method,
                  const QDate& date, std::vector<int>* used = nullptr);
// The same through the index of `source` made by serial_index.
Rows rows_to_save(const Rows& source, const SerialIndex& index, const QStringList& tickedSerials,
                  const QString& method, const QDate& date, std::vector<int>* used = nullptr);

struct SaveOutcome {
    enum class Kind { Saved, Repeated, Failed };
    Kind kind = Kind::Failed;
    QString serial;  // Repeated: the serial of the refused row
    // Saved or Repeated: the serials of the rows the workbook held already
    // (found by the invoice key anywhere in the sheet), not written again.
    QStringList repeated;
    QString reason;  // Failed: what went wrong, naming the file
};

// Writes the rows into sheet `sheet` and "00_总表" of the TotalSummaryWorkbook
// through "write_updated_data". Each row's method and date are placed in the
// workbook's own "结算方式"/"结算日期" columns (a month row that is narrower is
// padded, one whose surplus cells are all empty is cut). A workbook that
// cannot be read, lacks a sheet or those columns, or whose month rows carry
// more columns than it has, is a failure that names the file; nothing is
// written then.
SaveOutcome save_rows(const Rows& rows, const QString& totalFile, const QString& sheet);

// The texts of the results.
QString repeated_text(const QString& serial);  // "记录重复，序号【…】的发票已在综合汇总文件内！"

}  // namespace landuo::settlement
