// Sheet: the facade over Sheet::Data.
#include "xlsx/sheet_data.h"

#include "xlsx/number_format.h"

#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace landuo::xlsx {

// ---------------------------------------------------------------------------------
// Sheet

Sheet::Sheet(std::unique_ptr<Data> data) : d(std::move(data)) { }
Sheet::~Sheet() = default;

QString Sheet::name() const { return d->name; }

QString Sheet::damage() const { return d->damage; }
bool Sheet::isModified() const { return d->modified; }

int Sheet::lastRow() const
{
    d->computeExtent();
    return d->lastRow;
}

int Sheet::maxColumn() const
{
    d->computeExtent();
    return d->maxColumn;
}

// A missing row or cell gives an empty Cell rather than an error, since cellIn finds nothing in a
// null row node. The node from readRow is good until the next readRow, so the cell is decoded at
// once.
Cell Sheet::cell(int row, int column) const
{
    pugi::xml_node c = cellIn(d->readRow(row), column);
    return c ? d->readCell(c, row, column) : Cell();
}

Cell Sheet::cell(const QString& ref) const
{
    int row, column;
    return parseCellRef(ref, &row, &column) ? cell(row, column) : Cell();
}

// The result is as wide as the sheet's extent, not as this row, so entry k is column k + 1
// whichever row is asked for. An absent row comes back as that many empty cells.
std::vector<Cell> Sheet::row(int row) const
{
    d->computeExtent();
    std::vector<Cell> out(size_t(d->maxColumn));
    pugi::xml_node node = d->readRow(row);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        int column = columnOf(c);
        // columnOf gives 0 for a cell without a usable reference, which would index slot -1; a
        // cell past the extent, such as one that carries just formatting, has no slot either. Both
        // are skipped.
        if (column >= 1 && column <= d->maxColumn)
            out[size_t(column - 1)] = d->readCell(c, row, column);
    }
    return out;
}

std::vector<std::vector<Cell>> Sheet::rows() const
{
    d->computeExtent();
    std::vector<std::vector<Cell>> out;
    out.reserve(size_t(d->lastRow));
    for (int r = 1; r <= d->lastRow; ++r)
        out.push_back(row(r));
    return out;
}

std::vector<QStringList> Sheet::textRows(Cell::FormulaAs formulas) const
{
    d->computeExtent();
    std::vector<QStringList> out;
    out.reserve(size_t(d->lastRow));
    const int width = d->maxColumn;
    for (int r = 1; r <= d->lastRow; ++r) {
        QStringList texts;
        texts.reserve(width);
        // reserve makes room but no elements, and the cells below are assigned by index, so the
        // list is first filled to its full width. Gaps and absent rows stay as these null strings.
        for (int k = 0; k < width; ++k)
            texts.append(QString());
        if (pugi::xml_node node = d->readRow(r)) {
            for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
                if (!isNamed(c, "c"))
                    continue;
                int column = columnOf(c);
                if (column >= 1 && column <= width)
                    texts[column - 1] = d->readCell(c, r, column).toText(formulas);
            }
        }
        out.push_back(std::move(texts));
    }
    return out;
}

// Takes row 1 over the full width of the sheet, so a column without a title still has its entry
// and the later ones keep their index. A sheet without values gives an empty list.
QStringList Sheet::headers() const
{
    QStringList out;
    for (const Cell& c : row(1))
        out.append(c.toText());
    return out;
}

// The first col range that contains the column decides: with min 2, max 5 and a width of 12,
// column 3 gives 12. nullopt stands both for a column that no range covers and for a range without
// a width.
std::optional<double> Sheet::columnWidth(int column) const
{
    pugi::xml_node cols = childNamed(d->root, "cols");
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (!isNamed(col, "col"))
            continue;
        int min = col.attribute("min").as_int(0), max = col.attribute("max").as_int(0);
        if (column >= min && column <= max) {
            if (pugi::xml_attribute w = col.attribute("width"))
                return w.as_double();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Status Sheet::setCell(int row, int column, const Cell& value) { return d->writeCell(row, column, value); }

Status Sheet::setCell(const QString& ref, const Cell& value)
{
    int row, column;
    if (!parseCellRef(ref, &row, &column))
        return Status::failure(QStringLiteral("单元格引用“%1”无效").arg(ref));
    return d->writeCell(row, column, value);
}

Status Sheet::setText(int row, int column, const QString& text)
{
    return setCell(row, column, Cell::fromText(text));
}
Status Sheet::setText(const QString& ref, const QString& text) { return setCell(ref, Cell::fromText(text)); }
Status Sheet::setNumber(int row, int column, double value)
{
    return setCell(row, column, Cell::fromNumber(value));
}
Status Sheet::setNumber(const QString& ref, double value) { return setCell(ref, Cell::fromNumber(value)); }
Status Sheet::setFormula(int row, int column, const QString& f)
{
    return setCell(row, column, Cell::fromFormula(f));
}
Status Sheet::setFormula(const QString& ref, const QString& f) { return setCell(ref, Cell::fromFormula(f)); }
Status Sheet::clearCell(int row, int column) { return setCell(row, column, Cell()); }

Status Sheet::setRow(int row, const std::vector<Cell>& cells)
{
    // These checks run before the first write, so a bad row number or a non-finite value refuses
    // the whole row with its cells untouched.
    if (row < 1 || row > kMaxRows || cells.size() > size_t(kMaxColumns))
        return Status::failure(QStringLiteral("行号或列数超出范围（第 %1 行）").arg(row));
    for (const Cell& c : cells)
        if ((c.isNumber() || c.type() == CellType::Date) && !std::isfinite(c.number()))
            return Status::failure(QStringLiteral("不能写入非有限数值"));
    for (size_t i = 0; i < cells.size(); ++i)
        if (Status s = d->writeCell(row, int(i) + 1, cells[i]); !s)
            return s;
    // Values to the right of the new cells are cleared: three cells written over A to E clear D
    // and E. The columns are collected first because clearing can remove the cell being iterated
    // over, and even the whole row node.
    if (pugi::xml_node node = d->readRow(row)) {
        std::vector<int> beyond;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (isNamed(c, "c") && columnOf(c) > int(cells.size()) && hasValue(c))
                beyond.push_back(columnOf(c));
        for (int column : beyond)
            d->writeCell(row, column, Cell());
    }
    return Status::success();
}

Result<int> Sheet::appendRow(const std::vector<Cell>& cells)
{
    int row = lastRow() + 1;
    if (row > kMaxRows)
        return Result<int>::failure(QStringLiteral("工作表“%1”已满，无法追加行").arg(d->name));
    if (Status s = setRow(row, cells); !s)
        return Result<int>::failure(s.error());
    return Result<int>::success(row);
}

Status Sheet::insertRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1 || count > kMaxRows)
        return Status::failure(
            QStringLiteral("插入行的位置或行数无效（第 %1 行，%2 行）").arg(row).arg(count));
    // The last row that exists in whatever form, formatted rows without values included, since
    // those move too and must stay within the limit. lastRow() would miss them. An insertion below
    // that row moves nothing and needs no check.
    int lastNode = 0;
    for (size_t r = d->rows.size(); r-- > 1;)
        if (d->rows[r].exists()) {
            lastNode = int(r);
            break;
        }
    if (lastNode >= row && lastNode + count > kMaxRows)
        return Status::failure(
            QStringLiteral("插入 %1 行会使工作表“%2”超出最大行数").arg(count).arg(d->name));
    d->shiftRows({row, count});
    return Status::success();
}

Status Sheet::deleteRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return Status::failure(
            QStringLiteral("删除行的位置或行数无效（第 %1 行，%2 行）").arg(row).arg(count));
    // Cuts the range off at the sheet's end: 10 rows asked for at kMaxRows - 2 become 3. It also
    // keeps the end row that shiftRows works out from overflowing.
    count = std::min(count, kMaxRows - row + 1);
    d->shiftRows({row, -count});
    return Status::success();
}

Status Sheet::replaceContent(const std::vector<std::vector<Cell>>& rows)
{
    if (rows.size() > size_t(kMaxRows))
        return Status::failure(QStringLiteral("行数超出范围"));
    // Sizes, non-finite numbers and text lengths are checked for the whole input before anything
    // is removed, so such a refusal leaves the old content in place.
    for (const auto& r : rows) {
        if (r.size() > size_t(kMaxColumns))
            return Status::failure(QStringLiteral("列数超出范围"));
        for (size_t c = 0; c < r.size(); ++c) {
            const Cell& cell = r[c];
            if ((cell.isNumber() || cell.type() == CellType::Date) && !std::isfinite(cell.number()))
                return Status::failure(QStringLiteral("不能写入非有限数值"));
            if (cell.text().size() > kMaxCellTextLength) {
                // The column's heading comes from the new rows, since they replace row 1 as well.
                // The first row itself gets no heading, and a first row too short for this column
                // has none to give.
                const QString title =
                    &r != &rows.front() && c < rows.front().size() ? rows.front()[c].toText() : QString();
                return Status::failure(
                    QStringLiteral("单元格 %1%2的文字有 %3 个字符，超过 Excel 单元格的上限 %4 个字符")
                        .arg(cellRef(int(&r - rows.data()) + 1, int(c) + 1),
                             title.isEmpty() ? QString() : QStringLiteral("（%1）").arg(title))
                        .arg(cell.text().size())
                        .arg(kMaxCellTextLength));
            }
        }
    }
    d->clearRows();
    // These elements refer to cells of the old content by address and would lie over unrelated new
    // data. The inner loop repeats because an element such as conditionalFormatting can occur
    // several times.
    for (const char* local :
         {"mergeCells", "autoFilter", "sortState", "conditionalFormatting", "dataValidations", "hyperlinks"})
        while (pugi::xml_node n = childNamed(d->root, local))
            d->root.remove_child(n);
    d->modified = true;
    // With the rows gone the extent is known to be empty, so it is set rather than recomputed. The
    // writes below report their cells through noteValue.
    d->extentDirty = false;
    d->lastRow = d->maxColumn = d->firstRow = d->firstColumn = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                if (Status s = d->writeCell(int(r) + 1, int(c) + 1, rows[r][c]); !s)
                    return s;
    return Status::success();
}

Status Sheet::setColumnWidth(int column, double width)
{
    if (column < 1 || column > kMaxColumns)
        return Status::failure(QStringLiteral("列号 %1 超出范围").arg(column));
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(width > 0 && width <= 255))
        return Status::failure(QStringLiteral("列宽 %1 无效").arg(width));
    pugi::xml_node cols = d->ensureChildInOrder("cols");
    auto setWidth = [&](pugi::xml_node col) {
        pugi::xml_attribute w = col.attribute("width");
        if (!w)
            w = col.append_attribute("width");
        w.set_value(width);
        pugi::xml_attribute custom = col.attribute("customWidth");
        if (!custom)
            custom = col.append_attribute("customWidth");
        custom.set_value("1");
    };
    d->modified = true;
    // The first range that starts beyond the column. A new col goes in front of it, which keeps
    // the ranges in ascending order.
    pugi::xml_node before;
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (!isNamed(col, "col"))
            continue;
        int min = col.attribute("min").as_int(0), max = col.attribute("max").as_int(0);
        if (column < min) {
            before = col;
            break;
        }
        if (column > max)
            continue;
        // Split a range into [min, column-1], [column], [column+1, max].
        if (min < column) {
            // Copies carry the range's width and other attributes, so the neighbours keep their
            // look. For column 4 in 2..6, the left copy becomes 2..3, the right one 5..6, and col
            // itself shrinks to 4..4 before it gets the new width.
            pugi::xml_node left = cols.insert_copy_before(col, col);
            left.attribute("max").set_value(column - 1);
            col.attribute("min").set_value(column);
        }
        if (max > column) {
            pugi::xml_node right = cols.insert_copy_after(col, col);
            right.attribute("min").set_value(column + 1);
            col.attribute("max").set_value(column);
        }
        setWidth(col);
        return Status::success();
    }
    pugi::xml_node col = before ? cols.insert_child_before(d->tag("col").c_str(), before)
                                : cols.append_child(d->tag("col").c_str());
    col.append_attribute("min").set_value(column);
    col.append_attribute("max").set_value(column);
    setWidth(col);
    return Status::success();
}

// widths[0] goes to firstColumn. The first refused width ends the loop, and the columns before it
// keep their new widths.
Status Sheet::setColumnWidths(const std::vector<double>& widths, int firstColumn)
{
    for (size_t i = 0; i < widths.size(); ++i)
        if (Status s = setColumnWidth(firstColumn + int(i), widths[i]); !s)
            return s;
    return Status::success();
}

}  // namespace landuo::xlsx
