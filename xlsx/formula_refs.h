#pragma once
// Cell references inside formulas and reference lists: moving them when rows are
// inserted or deleted, and translating shared formulas to the cell that uses them.

#include <QString>

#include <optional>
#include <string>

namespace landuo::xlsx::detail {

// Rows inserted (delta > 0: `delta` rows before row `at`) or deleted (delta < 0:
// rows at .. at-delta-1).
struct RowShift {
    int at = 1;
    int delta = 0;
};

// References in `formula` (no leading "=") that point into the sheet `sheetName`
// (unqualified ones, or qualified with that name) follow their rows. A single-cell
// reference into deleted rows becomes #REF!, a range shrinks (and becomes #REF! when
// nothing is left). Text in quotes, other sheets and other workbooks are left alone.
// nullopt when nothing changed.
std::optional<std::string> shiftFormulaRows(const std::string& formula, const QString& sheetName,
                                            const RowShift& shift);

// The formula of a shared-formula group as seen from a cell dRows below and dColumns
// right of the group's first cell: relative parts of references move, "$" parts stay.
std::string translateFormula(const std::string& formula, int dRows, int dColumns);

// A space-separated list of references ("A1:B2 D5", as in merged cells, conditional
// formats and data validations) after the shift; entries wholly deleted are dropped,
// so the result may be empty.
std::string shiftRefList(const std::string& refs, const RowShift& shift);

}  // namespace landuo::xlsx::detail
