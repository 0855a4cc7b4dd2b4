#pragma once
// The cell-level door to workbooks: work_with_file opens a workbook, does one
// task named by a text, saves when the task writes (atomically: a temporary
// file in the same folder renamed over the workbook) and reports the result.
// Formulas stay formulas and everything a task does not touch is saved
// unchanged. A task that fails or stops early saves nothing.
//
// Tasks:
//   "write_to_summary_file"          book one record (15 fields) into each listed sheet (booking.h)
//   "get_file_columns"               the header texts of the first listed sheet
//   "get_all_data"                   every row of the listed sheets, cells turned for display
//   "write_updated_data"             settlement rows into a month sheet and the general sheet (booking.h)
//   "write_to_contract_file_kaipiao" mark contracts as invoiced
//   "write_irrelevant_record"        write the settlement mark and date of reviewed rows (all or none)

#include "core/reporter.h"
#include "xlsx/xlsx.h"

#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace landuo::workbook {

using Value = xlsx::Cell;  // a text, a number (or empty)
using ValueRow = std::vector<Value>;

// One item of "write_to_contract_file_kaipiao": contract numbers and the text
// written after "已开".
struct ContractItem {
    QStringList contractNumbers;
    QString text;
};
using ContractGroups = std::vector<std::vector<ContractItem>>;

// `datalist` of the tasks: nothing (reading tasks), one record, rows, or
// contract groups.
using DataList = std::variant<std::monostate, ValueRow, std::vector<ValueRow>, ContractGroups>;

inline const char* const kDataAnomaly = "数据异常（空或非数字型）";

struct WorkResult {
    enum class Status {
        Success,
        Failure,
        DataAnomaly,  // "write_to_summary_file": an amount cell that is no number; `text` is the anomaly text
        Repetition,   // "write_updated_data": `text` is the serial of the repeated row
    };
    Status status = Status::Failure;
    QString text;
    QStringList columns;         // "get_file_columns"; "write_updated_data": serials of rows already there
    std::vector<ValueRow> rows;  // "get_all_data"
    int count = 0;               // "write_to_contract_file_kaipiao"
    bool ok() const { return status == Status::Success; }
};

// What tells two booked invoices apart, for a row of a summary sheet (the
// serial in column A): the invoice number; for rows whose number is no key
// ("/" tickets, the "（默认）" numbers of manual entry, an empty number)
// every field from 发票种类 to 发票代码.
QString invoiceKey(const ValueRow& row);

// The reporter shows the one message a task can raise ("序列号含有非数字信息",
// when a serial cannot be continued); every other failure is silent.
WorkResult work_with_file(const DataList& datalist, const QString& filepath, const QStringList& wksheet,
                          const QString& tasktype, Reporter& reporter);

// The same tasks called directly.
WorkResult write_to_summary_file(const ValueRow& fields, const QString& filepath, const QStringList& wksheet,
                                 Reporter& reporter);
WorkResult get_file_columns(const QString& filepath, const QStringList& wksheet);
WorkResult get_all_data(const QString& filepath, const QStringList& wksheet);
WorkResult write_updated_data(const std::vector<ValueRow>& rows, const QString& filepath,
                              const QStringList& wksheet);
// The same on a workbook already open with (at least) the listed sheets,
// saved to `filepath`: a caller that checked the workbook does not open it
// again.
WorkResult write_updated_data(const std::vector<ValueRow>& rows, xlsx::Workbook& book,
                              const QString& filepath, const QStringList& wksheet);
WorkResult write_to_contract_file_kaipiao(const ContractGroups& groups, const QString& filepath,
                                          const QStringList& wksheet);
WorkResult write_irrelevant_record(const std::vector<ValueRow>& rows, const QString& filepath,
                                   const QStringList& wksheet);

}  // namespace landuo::workbook
