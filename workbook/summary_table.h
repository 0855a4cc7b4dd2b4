#pragma once
// One sheet of a summary workbook as its readers see it: the month workbook's
// four sheets and the cumulative workbook's (综合汇总文件) are all of this
// shape. Row 1 holds the column titles, which is how every column is found
// (the settlement columns "结算方式" and "结算日期" stand after the last used
// column of the cumulative workbook); the rows below hold the invoices; a
// month sheet ends with a total row holding "合计：", the cumulative workbook
// has none.
//
// Sheets are read through xlsx::Workbook::readRows, a piece of XML at a time:
// only the sheets asked for are read, each row as its lean cells (numbers as
// exact decimals). The file is never changed.

#include "core/result.h"
#include "records/reference_serial.h"
#include "xlsx/lean_row.h"

namespace landuo::xlsx {
class Cell;
class Workbook;
}  // namespace landuo::xlsx

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace landuo::workbook {

class SummaryTable {
public:
    QString name;            // the sheet's name
    QStringList titles;      // row 1 as text; empty when the sheet has no row 1
    xlsx::LeanRow titleRow;  // row 1 as read
    // Every row below row 1 that holds a cell, in order, the total row
    // included; column A at index 0, each row up to its last cell.
    std::vector<xlsx::LeanRow> rows;
    std::vector<int> rowNumbers;  // the sheet's row number (from 1) of each of `rows`
    bool date1904 = false;        // the workbook counts dates from 1904

    // The column (from 0) with that title in row 1; -1 when there is none.
    int column(const QString& title) const;
    int serialColumn() const;      // "参考序号"
    int settlementColumn() const;  // "结算方式"
    // The widest row, row 1 included (cells, from column A).
    int width() const;

    // Whether the last row holds a cell "合计：" (the total row of a month sheet).
    bool endsWithTotal() const;
    // The rows without a last total row.
    size_t invoiceRowCount() const;

    // The cell; an empty one beyond the row's end or for column -1.
    const xlsx::LeanCell& cell(size_t row, int column) const;
    // Its text as a cell shows it (numbers as their shortest text, dates as
    // YYYY-MM-DD).
    QString text(size_t row, int column) const;
    // The text of the row's serial cell, and the serial it names.
    QString serialText(size_t row) const;
    std::optional<records::ReferenceSerial> serial(size_t row) const;
};

// A workbook opened for reading its sheets one at a time: only the workbook's
// own parts are read on opening, each sheet when it is asked for.
class SummaryReader {
public:
    // Fails with the xlsx layer's description for a file that is no readable
    // workbook.
    static Result<SummaryReader> open(const QString& path);

    // Every sheet of the workbook, in order.
    QStringList sheetNames() const;
    // The sheet as a table; fails for a sheet the workbook lacks and for
    // damaged XML.
    Result<SummaryTable> read(const QString& sheet);
    // The sheet's rows as they are read, row 1 included, for a reader that
    // keeps less than the whole table; fails as read().
    Status readRows(const QString& sheet, const xlsx::RowVisitor& visit);
    // Whether the workbook counts dates from 1904.
    bool uses1904Dates() const;

    SummaryReader(SummaryReader&&) noexcept;
    SummaryReader& operator=(SummaryReader&&) noexcept;
    ~SummaryReader();

private:
    SummaryReader();
    std::unique_ptr<xlsx::Workbook> book_;
};

// The sheets of a workbook that were read, and the names of all its sheets.
struct SummaryBook {
    QStringList sheetNames;  // every sheet of the workbook, in order
    std::vector<SummaryTable> tables;

    // The table read for that sheet; nullptr when it was not read.
    const SummaryTable* table(const QString& sheet) const;
};

// A row as the month's rows are shown ("get_all_data"): `width` cells, an empty
// one as "无", dates as YYYY-MM-DD, "(" and ")" of texts as "（" and "）",
// formulas by their cached value, numbers and booleans as they are.
std::vector<xlsx::Cell> displayRow(const xlsx::LeanRow& cells, size_t width, bool date1904);

// Reads the sheets `sheets` of the workbook at `path` that it holds (a sheet
// it lacks is simply not among the tables); the other sheets are not parsed.
// Fails with the xlsx layer's description for a file that is no readable
// workbook, and for a sheet whose XML is damaged.
Result<SummaryBook> readSummaryBook(const QString& path, const QStringList& sheets);

// The same, where every sheet asked for must be there: a missing one fails
// with "缺少工作表 {sheet}". The tables come in the order asked for.
Result<std::vector<SummaryTable>> readSummaryTables(const QString& path, const QStringList& sheets);

}  // namespace landuo::workbook
