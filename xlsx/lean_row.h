#pragma once
// Rows read as a stream from a worksheet's XML (Workbook::readRows): each cell as
// its value alone, numbers as exact decimals, texts shared.

#include "core/decimal.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace landuo::xlsx {

// One cell of a streamed row. A formula cell gives its cached value (`formula`
// tells it was one). Texts read twice in one pass are one shared QString.
struct LeanCell {
    enum class Kind : unsigned char { Empty, Text, Number, Date, Bool, Error };
    Kind kind = Kind::Empty;
    bool formula = false;
    QString text;    // Text; the code of an Error
    Decimal number;  // Number; the serial day number of a Date; 1/0 of a Bool

    bool isEmpty() const { return kind == Kind::Empty; }
    // As Cell::toText reads the cell's (cached) value: numbers as their shortest
    // text ("100", "1234.5"), dates as "YYYY-MM-DD" (with the time when it is not
    // midnight), "TRUE"/"FALSE", error codes as they are.
    QString toText(bool date1904 = false) const;
    // A Date cell's date and time; invalid for other cells.
    QDateTime dateTime(bool date1904 = false) const;
};

// Cells of one row, column A at index 0, up to the row's last cell.
using LeanRow = std::vector<LeanCell>;

// Gets each row that holds a cell, in order, with its number (from 1); the row
// may be moved from. Returns false to stop reading.
using RowVisitor = std::function<bool(int row, LeanRow& cells)>;

}  // namespace landuo::xlsx
