#pragma once
// The SummaryWorkbook: four sheets ("00_总表", "01_进项", "02_销项", "03_费用"),
// sixteen columns A-P, one header row, invoice rows in booking order and a
// total row as the last row of every sheet.
//
// A table here is the invoice rows of one sheet (no header, no total row);
// every row holds typed cells, column A first.

#include "records/invoice_record.h"
#include "records/own_company.h"
#include "records/sheet_names.h"
#include "xlsx/xlsx.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace landuo::workbook {

using Cell = xlsx::Cell;
using Row = std::vector<Cell>;
using Table = std::vector<Row>;

inline constexpr int kColumnCount = 16;

// Columns, 0-based (A = 0).
enum Column {
    ColSerial = 0,    // A 参考序号
    ColKind,          // B 发票种类
    ColNumber,        // C 发票号码
    ColSeller,        // D 卖方公司 (02_销项: 买方公司)
    ColContent,       // E 发票内容
    ColAmount,        // F 金额
    ColRate,          // G 税率
    ColTax,           // H 税额
    ColTotal,         // I 价税合计
    ColDate,          // J 发票日期
    ColBuyer,         // K 买方公司 (02_销项: 卖方公司)
    ColBuyerId,       // L 买方ID
    ColSellerId,      // M 卖方ID
    ColTitle,         // N 发票名称
    ColCode,          // O 发票代码
    ColRecordingDate  // P 录入日期
};

enum SheetIndex { General = 0, Input = 1, Output = 2, Expense = 3 };

// "00_总表", "01_进项", "02_销项", "03_费用", in workbook order.
using records::sheetNames;
// The sixteen column titles of the general sheet.
const QStringList& columnTitles();
// The fifteen cells of a record after the serial: amounts as the record holds
// them (numbers or texts), the other fields as text, absent fields empty.
Row recordCells(const records::InvoiceRecord& record);

// The header of a sheet ("02_销项" has D and K exchanged).
QStringList headerOf(SheetIndex sheet);
// Column widths A-P in character units.
const std::array<double, kColumnCount>& columnWidths();

inline const char* const kTotalLabel = "合计：";

// True when the row holds a text cell that is exactly "合计：".
bool isTotalRow(const Row& row);

// A sheet as the batch writer reads it: the header row and the invoice rows.
// Formula cells count as their cached values; J and P read as text; a last row
// holding "合计：" is dropped. Rows keep their full width (later columns).
struct SheetTable {
    Row header;
    Table rows;
};
SheetTable readSheetTable(const xlsx::Sheet& sheet);

// What the batch run reads of a sheet, without taking every cell: the header,
// and of every invoice row its serial (A), number (C) and amounts (F, H, I).
// Formula cells count as their cached values. The rows that are not read stay
// in the file as they are.
struct SheetSummary {
    struct Invoice {
        Cell serial;
        Cell number;
        std::array<Cell, 3> amounts;  // 金额, 税额, 价税合计
    };
    Row header;                  // row 1, as wide as the sheet (empty for an empty sheet)
    int lastRow = 0;             // the sheet's last row holding a value
    bool endsWithTotal = false;  // that row holds "合计："
    std::vector<Invoice> rows;   // rows 2.. without the total row
};
SheetSummary readSheetSummary(const xlsx::Sheet& sheet);

// The text of a cell as used in comparisons (invoice numbers, IDs, names).
QString cellText(const Cell& c);

// convert_to_float_with_default: the text, trimmed, read as a number; 0 when it
// is none. Number cells give their value.
double convert_to_float_with_default(const Cell& c);

// Total rows -----------------------------------------------------------------

// Sums of 金额, 税额 and 价税合计 as text ("1234.5", "0.3", "100.0"; "0" for a
// table without rows). Fails when a cell of those columns is not a number.
struct TotalSums {
    QString amount, tax, total;
};
std::optional<TotalSums> sumsOf(const Table& table);

// The same, row by row: add() every row's 金额, 税额 and 价税合计 cells.
class TotalAccumulator {
public:
    // False (and from then on failed()) when a cell is not a number.
    bool add(const Cell& amount, const Cell& tax, const Cell& total);
    bool failed() const { return failed_; }
    TotalSums sums() const;

private:
    double sum_[3] = {0, 0, 0};
    int rows_ = 0;
    bool failed_ = false;
};

// The total row: " " everywhere, "合计：" in E, the sums in F, H and I as
// number cells.
Row totalRow(const TotalSums& sums);

// summarizing_data_frame: the total rows of several tables, or nothing when
// one of them cannot be summed.
std::optional<std::vector<Row>> summarizing_data_frame(const std::vector<const Table*>& tables);

// Split rule --------------------------------------------------------------------

using records::OwnCompany;

// Which of the sub-sheets take a booked row (a row of the general layout).
struct SplitTargets {
    bool input = false, output = false, expense = false;
    bool any() const { return input || output || expense; }
};
SplitTargets splitTargets(const Row& row, const OwnCompany& own);

// swap_cols_df2 for one row: D and K exchanged.
Row withSellerAndBuyerSwapped(Row row);

}  // namespace landuo::workbook
