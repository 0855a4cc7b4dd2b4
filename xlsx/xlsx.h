#pragma once
// Reading and editing xlsx workbooks (Office Open XML spreadsheets).
//
// A workbook is opened into memory in one go (the file is read and closed at once,
// so nothing holds it open), edited, and saved atomically. Parts that are not
// changed are written back byte for byte: styles, drawings, defined names, other
// sheets and every part this layer does not know (their compressed data is copied
// as it is). Only a sheet that was edited is written anew, and in it only the rows
// that were written to or moved: the other rows keep the text they were read as.
// workbook.xml, its relationships and [Content_Types].xml are rewritten only when a
// sheet is added (and when an edited workbook carries formulas, see Workbook::save).
// styles.xml is rewritten only when a date cell is written and the workbook has no
// date style yet.
//
// Not thread-safe: one Workbook and its sheets belong to one thread at a time.
//
// Rows and columns are numbered from 1 (row 1 is the header row of a table; column
// A is 1). Cell references such as "B7" or "$B$7" are accepted where noted.
//
// How a cell reads as text (Cell::toText, Sheet::textRows):
//   Empty    -> ""
//   Text     -> the text
//   Number   -> the shortest decimal text that reads back as the same double
//               (floatfmt::shortest): an integral value below 1e16 in magnitude as plain
//               digits without ".0" ("100", "-3", "0"), others as "1234.5", "0.1";
//               an exponent only below 1e-4 or from 1e16 ("1e-07", "1e+20")
//   Bool     -> "TRUE" / "FALSE"
//   Date     -> "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when the time of day is not 0
//   Error    -> the error code ("#DIV/0!", "#N/A", ...)
//   Formula  -> the formula text with its "=" ("=SUM(F2:F9)"), or, on request, its
//               cached value read by the rules above (empty when there is none)
//
// New text is written as inline strings (t="inlineStr"): the shared string table is
// never rewritten, so its existing indexes stay valid.

#include "core/result.h"
#include "ooxml/limits.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace landuo::xlsx {

// Largest sheet Excel allows.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

enum class CellType {
    Empty,   // no value (a cell may still carry a style)
    Text,    // shared string, inline string, or t="str" outside a formula
    Number,  // a number whose number format is not a date format
    Bool,
    Date,     // a number whose number format is a date format (built-in ids 14-22,
              // 45-47, or a custom format with date or time tokens y m d h s)
    Error,    // "#N/A", "#DIV/0!", ... stored as a value
    Formula,  // a formula; its cached value is available through Cell::cached()
};

// One cell value. Cheap to copy (the texts are implicitly shared QStrings).
class Cell {
public:
    Cell() = default;  // empty

    static Cell fromText(QString text);  // always a text cell, even "=A1"
    static Cell fromNumber(double value);
    static Cell fromBool(bool value);
    // Written as a number with a date number format: the target cell's own when it
    // is a date format, else "yyyy-mm-dd" ("yyyy-mm-dd hh:mm:ss" with a time of day),
    // added to the workbook's styles when missing. An invalid date gives an empty cell.
    static Cell fromDate(const QDate& date);
    static Cell fromDateTime(const QDateTime& dateTime);  // its date and time as they read
    static Cell fromError(QString code);
    // A formula, with or without its leading "=" ("SUM(A1:A3)" or "=SUM(A1:A3)").
    // Written without a cached value; spreadsheet programs compute it on load.
    static Cell fromFormula(QString formula);

    CellType type() const { return type_; }
    bool isEmpty() const { return type_ == CellType::Empty; }
    bool isText() const { return type_ == CellType::Text; }
    bool isNumber() const { return type_ == CellType::Number; }
    bool isFormula() const { return type_ == CellType::Formula; }

    // Text of a Text cell, the code of an Error cell, the formula text of a Formula
    // cell (with "="); empty for the other types.
    const QString& text() const { return text_; }
    // Value of a Number cell, the serial day number of a Date cell, 1/0 of a Bool.
    double number() const { return number_; }
    bool boolean() const { return type_ == CellType::Bool && number_ != 0; }
    // Date cells (1900 or 1904 date system as the workbook says); invalid otherwise.
    QDate date() const;
    QDateTime dateTime() const;
    // The formula text with its leading "=" ("" when not a formula).
    QString formula() const { return type_ == CellType::Formula ? text_ : QString(); }

    // For a Formula cell, its cached value as stored in the file (Empty when the file
    // has none); for any other cell the cell itself.
    Cell cached() const;

    enum class FormulaAs { Formula, CachedValue };
    // The cell as text; see the table at the top of this file.
    QString toText(FormulaAs formulas = FormulaAs::Formula) const;

    // Index into the workbook's cell formats (cellXfs), or -1 for "none given".
    // Cells read from a sheet carry their format; writing such a cell back into the
    // same workbook keeps it. A cell written with style -1 keeps the format the
    // target cell already had (a new cell gets none, except dates, see fromDate).
    int style() const { return style_; }
    Cell withStyle(int style) const
    {
        Cell c = *this;
        c.style_ = style;
        return c;
    }

    bool operator==(const Cell& other) const;  // same type and value (style ignored)
    bool operator!=(const Cell& other) const { return !(*this == other); }

private:
    friend class Sheet;
    friend struct SheetAccess;
    CellType type_ = CellType::Empty;
    CellType cachedType_ = CellType::Empty;  // Formula cells: type of the cached value
    int style_ = -1;
    bool date1904_ = false;
    double number_ = 0;   // Number, Date, Bool; Formula: cached number/bool/date
    QString text_;        // Text, Error, Formula (the formula)
    QString cachedText_;  // Formula: cached text or error code
};

// The number-as-text rule of the table above.
QString numberToText(double value);

// "A" <-> 1, "Z" <-> 26, "AA" <-> 27. columnNumber gives 0 for anything that is not
// 1-3 letters naming a column up to kMaxColumns (case-insensitive).
// The most characters Excel holds in one cell; writing a longer text fails
// with a message naming the cell and its column's title.
inline constexpr int kMaxCellTextLength = 32767;
QString columnName(int column);
int columnNumber(const QString& letters);
// "B7" <-> (7, 2). parseCellRef accepts "$" markers and lower case; false when the
// text is not a single cell reference inside the sheet limits.
QString cellRef(int row, int column);
bool parseCellRef(const QString& ref, int* row, int* column);

// Bounds that keep a hostile or absurd file from exhausting memory (the package
// layer's: file 512 MB, a part 128 MB, all parts 512 MB, compression ratio 1000,
// 20,000 entries). Open refuses a file that exceeds them with a clear error.
using Limits = ooxml::Limits;

class Workbook;

// A worksheet of a Workbook. Owned by its Workbook; a Sheet* stays valid as long as
// the Workbook exists (moving the Workbook keeps it valid too).
class Sheet {
public:
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    QString name() const;

    // --- reading ----------------------------------------------------------------
    // Last row that holds a non-empty cell (0 for a sheet without values). Cells that
    // carry only a format do not count.
    int lastRow() const;
    // Greatest column of a non-empty cell in the whole sheet (0 when none).
    int maxColumn() const;
    Cell cell(int row, int column) const;  // Empty outside the used range
    Cell cell(const QString& ref) const;   // "B7"; Empty for a bad reference
    // One row, columns 1..maxColumn() (so every row of a sheet has the same length).
    std::vector<Cell> row(int row) const;
    // Rows 1..lastRow(), each of maxColumn() cells (the typed view).
    std::vector<std::vector<Cell>> rows() const;
    // The same as text, cell by cell through Cell::toText (the "every cell as text"
    // view).
    std::vector<QStringList> textRows(Cell::FormulaAs formulas = Cell::FormulaAs::Formula) const;
    // Row 1 as text, columns 1..maxColumn().
    QStringList headers() const;
    // The first damaged cell met so far, as "B7：共享字符串 17 不存在" or
    // "B7：含有 XML 不允许的字符"; empty when none. Such a cell reads as empty
    // or cut: a reader that must not miss a value checks this after reading.
    QString damage() const;

    // Width of a column in character units as stored in <cols>; nullopt when the
    // sheet gives the column no width of its own (the default width applies).
    std::optional<double> columnWidth(int column) const;

    // --- writing ----------------------------------------------------------------
    // All writes fail (and change nothing) for rows/columns outside 1..kMaxRows /
    // 1..kMaxColumns or a non-finite number. A cell keeps its existing format unless
    // the written Cell carries a style of its own.
    Status setCell(int row, int column, const Cell& value);
    Status setCell(const QString& ref, const Cell& value);
    Status setText(int row, int column, const QString& text);  // always a text cell
    Status setText(const QString& ref, const QString& text);
    Status setNumber(int row, int column, double value);
    Status setNumber(const QString& ref, double value);
    Status setFormula(int row, int column, const QString& formula);  // "=..." or "..."
    Status setFormula(const QString& ref, const QString& formula);
    Status clearCell(int row, int column);  // keeps the cell's format

    // Replaces row `row` with `cells` (column 1 onward); cells of the row beyond them
    // become empty. Row attributes (height, format) are kept.
    Status setRow(int row, const std::vector<Cell>& cells);
    // Writes `cells` as a new row right below lastRow(); the row number on success.
    Result<int> appendRow(const std::vector<Cell>& cells);

    // Inserts `count` empty rows before row `row` (rows from `row` down move down by
    // `count`); deleteRows removes rows row..row+count-1 (rows below move up).
    // Updated with the rows: the sheet's dimension, merged cells (a merge that lies
    // wholly in deleted rows goes away, one that spans them shrinks), conditional
    // formats, data validations, hyperlinks and the auto filter range, and the cell
    // references inside this sheet's formulas (references to this sheet move with
    // their cells; a single-cell reference into deleted rows becomes #REF!; a range
    // shrinks). Shared formulas of the sheet are written out cell by cell first.
    // Not adjusted: formulas in other sheets, defined names, drawings anchored to
    // cells, tables (table parts) and pivot tables; the file stays valid.
    // insertRows fails when rows would be pushed past kMaxRows.
    Status insertRows(int row, int count = 1);
    Status deleteRows(int row, int count = 1);

    // Replaces every row of the sheet with `rows` (row 1 = rows[0]), keeping the
    // sheet's place in the workbook, its column widths, views, page set-up and the
    // rest of its XML; merged cells, the auto filter and conditional formats and data
    // validations that refer to cells are dropped because they belonged to the old
    // content. Empty cells in `rows` are not written.
    Status replaceContent(const std::vector<std::vector<Cell>>& rows);

    // Sets the width (character units, > 0 and <= 255) of a column; the column's
    // other attributes (format, hidden) are kept.
    Status setColumnWidth(int column, double width);
    // widths[0] for column `firstColumn`, widths[1] for the next, ...
    Status setColumnWidths(const std::vector<double>& widths, int firstColumn = 1);

    bool isModified() const;

private:
    friend class Workbook;
    friend struct SheetAccess;
    struct Data;
    explicit Sheet(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

class Workbook {
public:
    // Opens an xlsx file. Failure (with a description fit for the user) for a missing
    // or unreadable file, a file that is not a zip, a zip without the workbook parts,
    // malformed XML in a part that is read, a sheet beyond the sheet limits, and any
    // file beyond `limits`. Every worksheet is read and checked row by row at once
    // (malformed XML anywhere in it fails here, not later); a sheet costs about the
    // size of its XML in memory, rows being kept as text until they are written to.
    static Result<Workbook> open(const QString& path, const Limits& limits = Limits());

    // A new workbook with no sheets (add at least one with addSheet before saving),
    // with minimal styles.
    static Workbook create();

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Sheet names in workbook order (chart sheets included).
    QStringList sheetNames() const;
    bool hasSheet(const QString& name) const;
    // A worksheet by exact name; nullptr when there is none (or it is a chart sheet).
    Sheet* sheet(const QString& name);
    const Sheet* sheet(const QString& name) const;
    // By position in sheetNames(); nullptr when out of range or not a worksheet.
    Sheet* sheetAt(int index);

    // Adds an empty worksheet named `name` right after the sheet `after`, or at the
    // end when `after` is empty. Fails for an empty name, a name longer than 31
    // characters or holding any of : \ / ? * [ ], a name already used (compared
    // without regard to case, as spreadsheet programs do), or an unknown `after`.
    // Sheet-indexed settings (local defined names, the active tab) are kept pointing
    // at the same sheets.
    Result<Sheet*> addSheet(const QString& name, const QString& after = QString());

    // Saves to `path` (the file it was opened from or another): written to a
    // temporary file in the same folder, then renamed over `path`, so a failure
    // leaves any existing file as it was. Fails with a clear description when the
    // target exists and is read-only, the folder cannot be written, the target is held
    // open by another program (on Windows), or the workbook has no sheet.
    // When an edited sheet holds formulas or the workbook has a calculation chain,
    // the chain (xl/calcChain.xml) is dropped and the workbook is marked for a full
    // recalculation on load (calcPr fullCalcOnLoad), so spreadsheet programs refresh
    // the cached values of formulas, which this layer does not compute. The workbook
    // stays usable after a save (and may be saved again).
    Status save(const QString& path);

    // The path given to open() (empty for a created workbook).
    QString path() const;
    bool isModified() const;
    // Whether dates count from 1904 (workbookPr date1904) instead of 1900.
    bool uses1904Dates() const;

private:
    struct Data;
    Workbook();
    std::unique_ptr<Data> d;
};

}  // namespace landuo::xlsx
