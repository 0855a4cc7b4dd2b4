/*
 * Collects streamed sheet rows into tables that keep row 1 apart from the rows below it, and
 * answers lookups on them by zero-based row and column. SummaryReader owns the opened workbook;
 * its read() gathers one sheet, readSummaryBook() calls that for the wanted sheets, and
 * readSummaryTables() builds on the result where a missing sheet must be an error. Lookups outside
 * a row yield an empty cell instead of failing, so a column of -1 can be passed straight on.
 * displayRow() stands apart: it turns raw cells into display values padded to a common width.
 */
#include "workbook/summary_table.h"

#include "records/amount.h"
#include "records/column_titles.h"
#include "xlsx/xlsx.h"

#include <algorithm>

namespace landuo::workbook {

namespace {

using records::kSerialTitle;
const QString kTotalText = QStringLiteral("合计：");

// cell() returns a reference, so it needs an object that outlives the call when the table has no
// such cell; one static instance serves them all.
const xlsx::LeanCell& emptyCell()
{
    static const xlsx::LeanCell empty;
    return empty;
}

// A cell as the month's rows hold it: empty as "无", dates as YYYY-MM-DD,
// "(" and ")" of texts as "（" and "）", formulas by their cached value.
xlsx::Cell displayCell(const xlsx::LeanCell& c, bool date1904)
{
    using Kind = xlsx::LeanCell::Kind;
    switch (c.kind) {
    case Kind::Empty:
        return xlsx::Cell::fromText(QStringLiteral("无"));
    case Kind::Date:
        return xlsx::Cell::fromText(c.dateTime(date1904).date().toString(QStringLiteral("yyyy-MM-dd")));
    case Kind::Number:
        return xlsx::Cell::fromNumber(records::storedNumberOf(c.number));
    case Kind::Bool:
        // A boolean is carried in the cell's number: zero is false, anything else true.
        return xlsx::Cell::fromBool(!c.number.isZero());
    case Kind::Text:
    case Kind::Error:
        break;
    }
    // Text and error cells alone get here; the kinds above have returned, so the bracket
    // replacement cannot touch a number or a date.
    QString t = c.toText(date1904);
    t.replace(QLatin1Char('('), QChar(0xFF08)).replace(QLatin1Char(')'), QChar(0xFF09));
    return xlsx::Cell::fromText(t);
}

}  // namespace

std::vector<xlsx::Cell> displayRow(const xlsx::LeanRow& cells, size_t width, bool date1904)
{
    std::vector<xlsx::Cell> row;
    row.reserve(width);
    for (const xlsx::LeanCell& c : cells)
        row.push_back(displayCell(c, date1904));
    // Makes the row exactly `width` long: with a width of 5, three cells gain two "无", while seven
    // cells lose the last two. Callers that must not lose cells pass at least the widest row's
    // size, as SummaryTable::width() gives.
    row.resize(width, xlsx::Cell::fromText(QStringLiteral("无")));
    return row;
}

// The match is exact, and when a title occurs twice the leftmost column wins.
int SummaryTable::column(const QString& title) const { return titles.indexOf(title); }

int SummaryTable::serialColumn() const { return column(kSerialTitle); }

int SummaryTable::settlementColumn() const { return column(records::kSettlementColumn); }

int SummaryTable::width() const
{
    size_t w = titleRow.size();
    for (const xlsx::LeanRow& r : rows)
        w = std::max(w, r.size());
    return int(w);
}

bool SummaryTable::endsWithTotal() const
{
    // back() on an empty vector is undefined, so a table without rows has to leave here.
    if (rows.empty())
        return false;
    const xlsx::LeanRow& last = rows.back();
    return std::any_of(last.begin(), last.end(), [](const xlsx::LeanCell& c) {
        // The cell may stand in any column, but it must be of kind Text and hold exactly this
        // string.
        return c.kind == xlsx::LeanCell::Kind::Text && c.text == kTotalText;
    });
}

// Cannot wrap below zero: endsWithTotal() is false for an empty table. Ten rows of which the last
// is the total give 9.
size_t SummaryTable::invoiceRowCount() const { return rows.size() - (endsWithTotal() ? 1 : 0); }

const xlsx::LeanCell& SummaryTable::cell(size_t row, int column) const
{
    // The row is tested first because the last test already indexes `rows` with it.
    if (row >= rows.size() || column < 0 || size_t(column) >= rows[row].size())
        return emptyCell();
    return rows[row][size_t(column)];
}

QString SummaryTable::text(size_t row, int column) const { return cell(row, column).toText(date1904); }

// If the sheet has no serial column, serialColumn() is -1 and the result is the text of the empty
// cell.
QString SummaryTable::serialText(size_t row) const { return text(row, serialColumn()); }

std::optional<records::ReferenceSerial> SummaryTable::serial(size_t row) const
{
    return records::ReferenceSerial::parse(serialText(row));
}

const SummaryTable* SummaryBook::table(const QString& sheet) const
{
    // The pointer returned leads into `tables`, so it must not be kept once that vector grows or
    // the book is gone.
    for (const SummaryTable& t : tables)
        if (t.name == sheet)
            return &t;
    return nullptr;
}

// These are defaulted here and not in the header because xlsx::Workbook is only declared there,
// and unique_ptr needs the complete type to destroy it.
SummaryReader::SummaryReader() = default;
SummaryReader::SummaryReader(SummaryReader&&) noexcept = default;
SummaryReader& SummaryReader::operator=(SummaryReader&&) noexcept = default;
SummaryReader::~SummaryReader() = default;

Result<SummaryReader> SummaryReader::open(const QString& path)
{
    // No sheet is opened into memory: each is read as a stream.
    auto book = xlsx::Workbook::openSheets(path, {});
    if (!book)
        return Result<SummaryReader>::failure(book.error());
    SummaryReader reader;
    reader.book_ = std::make_unique<xlsx::Workbook>(std::move(book).value());
    return Result<SummaryReader>::success(std::move(reader));
}

// Like the other methods, this dereferences book_ unchecked. open() sets it, but a reader that has
// been moved from holds none and must not be used.
QStringList SummaryReader::sheetNames() const { return book_->sheetNames(); }

Status SummaryReader::readRows(const QString& sheet, const xlsx::RowVisitor& visit)
{
    return book_->readRows(sheet, visit);
}

bool SummaryReader::uses1904Dates() const { return book_->uses1904Dates(); }

Result<SummaryTable> SummaryReader::read(const QString& sheet)
{
    SummaryTable t;
    t.name = sheet;
    // Set before the rows are read, since the visitor below uses it to turn title cells into text.
    t.date1904 = book_->uses1904Dates();
    const Status read = readRows(sheet, [&](int r, xlsx::LeanRow& cells) {
        if (r == 1) {
            // The texts are taken before the cells are moved into titleRow on the next step;
            // afterwards `cells` no longer holds them.
            for (const xlsx::LeanCell& c : cells)
                t.titles.append(c.toText(t.date1904));
            t.titleRow = std::move(cells);
        } else {
            // Both vectors grow together, so one index serves both. If rows 1, 2 and 5 are
            // delivered, rowNumbers is {2, 5} and rows[1] is the sheet's row 5.
            t.rows.push_back(std::move(cells));
            t.rowNumbers.push_back(r);
        }
        return true;
    });
    if (!read)
        return Result<SummaryTable>::failure(read.error());
    return Result<SummaryTable>::success(std::move(t));
}

Result<SummaryBook> readSummaryBook(const QString& path, const QStringList& sheets)
{
    auto reader = SummaryReader::open(path);
    if (!reader)
        return Result<SummaryBook>::failure(reader.error());
    SummaryBook out;
    out.sheetNames = reader->sheetNames();
    for (const QString& name : sheets) {
        // A name listed twice is read once, because out.table() already finds it the second time.
        if (!out.sheetNames.contains(name) || out.table(name))
            continue;
        auto table = reader->read(name);
        // One unreadable sheet fails the whole call, and tables read before it are dropped.
        if (!table)
            return Result<SummaryBook>::failure(table.error());
        out.tables.push_back(std::move(table).value());
    }
    return Result<SummaryBook>::success(std::move(out));
}

Result<std::vector<SummaryTable>> readSummaryTables(const QString& path, const QStringList& sheets)
{
    using R = Result<std::vector<SummaryTable>>;
    auto book = readSummaryBook(path, sheets);
    if (!book)
        return R::failure(book.error());
    std::vector<SummaryTable> out;
    for (const QString& name : sheets) {
        // Searching once per requested name gives the result the caller's order and finds the
        // sheets that readSummaryBook() skipped silently.
        auto t = std::find_if(book->tables.begin(), book->tables.end(),
                              [&](const SummaryTable& table) { return table.name == name; });
        if (t == book->tables.end())
            return R::failure(QStringLiteral("缺少工作表 %1").arg(name));
        out.push_back(std::move(*t));
    }
    return R::success(std::move(out));
}

}  // namespace landuo::workbook
