#include "xlsx/sheet_data.h"

#include "xlsx/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace landuo::xlsx {

using detail::isNamed;
using detail::childNamed;

namespace detail {

bool parseRefAttribute(const char* ref, int* row, int* column)
{
    const char* p = ref;
    int col = 0, letters = 0;
    if (*p == '$')
        ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        col = col * 26 + ((*p & ~0x20) - 'A' + 1);
        ++p;
        if (++letters > 3)
            return false;
    }
    if (*p == '$')
        ++p;
    int r = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        ++p;
        if (++digits > 7)
            return false;
    }
    if (*p || letters == 0 || digits == 0 || col > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = col;
    return true;
}

}  // namespace detail

namespace {

// Order of the children of <worksheet>.
const char* const kWorksheetOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts",
    "extLst"};

int orderOf(const char* local)
{
    for (size_t i = 0; i < sizeof kWorksheetOrder / sizeof *kWorksheetOrder; ++i)
        if (std::strcmp(kWorksheetOrder[i], local) == 0)
            return int(i);
    return 1000;
}

// Positive decimal in an attribute; 0 for anything else.
int parseUnsigned(const char* s)
{
    long long v = 0;
    int digits = 0;
    while (*s == ' ')
        ++s;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        if (++digits > 9)
            return 0;
    }
    return digits ? int(v) : 0;
}

bool parseDouble(const char* s, double* out)
{
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (s < end && *s == '+')
        ++s;
    auto r = std::from_chars(s, end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

std::string numberXml(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, size_t(r.ptr - buf));
}

// Writes "AB" + row into a cell's r attribute, keeping its column letters.
void setRowOfRef(pugi::xml_attribute r, int column, int row)
{
    char buf[16];
    int n = 0;
    char letters[4];
    int k = 0;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters[k++] = char('A' + (c - 1) % 26);
    while (k > 0)
        buf[n++] = letters[--k];
    auto res = std::to_chars(buf + n, buf + sizeof buf - 1, row);
    *res.ptr = '\0';
    r.set_value(buf);
}

bool hasValue(const pugi::xml_node& c)
{
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        const char* n = detail::localName(k.name());
        if (std::strcmp(n, "v") == 0 || std::strcmp(n, "f") == 0 || std::strcmp(n, "is") == 0)
            return true;
    }
    return false;
}

int columnOf(const pugi::xml_node& c)
{
    int row, column;
    if (detail::parseRefAttribute(c.attribute("r").value(), &row, &column))
        return column;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Sheet::Data

Status Sheet::Data::index()
{
    root = xml->doc.document_element();
    if (!isNamed(root, "worksheet"))
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是工作表").arg(what, partName));
    prefix = detail::prefixOf(root);
    sheetData = childNamed(root, "sheetData");
    if (!sheetData)
        sheetData = ensureChildInOrder("sheetData");
    auto bad = [&](const QString& why) {
        return Status::failure(QStringLiteral("%1 中的工作表“%2”无法读取：%3").arg(what, name, why));
    };
    rows.clear();
    int previousRow = 0;
    bool sorted = true;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!isNamed(row, "row"))
            continue;
        pugi::xml_attribute ra = row.attribute("r");
        int r = ra ? parseUnsigned(ra.value()) : previousRow + 1;
        if (r < 1 || r > kMaxRows)
            return bad(QStringLiteral("行号 %1 超出范围").arg(QString::fromUtf8(ra.value())));
        if (!ra)
            row.append_attribute("r").set_value(r);
        if (r <= previousRow)
            sorted = false;
        previousRow = r;
        if (size_t(r) >= rows.size())
            rows.resize(size_t(r) + 1);
        else if (rows[size_t(r)])
            return bad(QStringLiteral("第 %1 行出现两次").arg(r));
        rows[size_t(r)] = row;
        int previousColumn = 0;
        bool cellsSorted = true;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c"))
                continue;
            pugi::xml_attribute ca = c.attribute("r");
            int column = 0, cellRow = 0;
            if (ca) {
                if (!detail::parseRefAttribute(ca.value(), &cellRow, &column))
                    return bad(QStringLiteral("单元格引用“%1”无效").arg(QString::fromUtf8(ca.value())));
                if (cellRow != r)
                    setRowOfRef(ca, column, r);
            } else {
                column = previousColumn + 1;
                if (column > kMaxColumns)
                    return bad(QStringLiteral("第 %1 行的列数超出范围").arg(r));
                setRowOfRef(c.append_attribute("r"), column, r);
            }
            if (column == previousColumn)
                return bad(QStringLiteral("单元格 %1 出现两次").arg(cellRef(r, column)));
            if (column < previousColumn)
                cellsSorted = false;
            previousColumn = column;
            if (pugi::xml_node f = childNamed(c, "f")) {
                hasFormulas = true;
                if (std::strcmp(f.attribute("t").value(), "shared") == 0) {
                    hasSharedFormulas = true;
                    if (f.attribute("ref") && f.child_value()[0])
                        sharedMasters[f.attribute("si").as_int(-1)] = {r, column, f.child_value()};
                }
            }
        }
        if (!cellsSorted) {
            std::vector<std::pair<int, pugi::xml_node>> cells;
            for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling())
                if (isNamed(c, "c"))
                    cells.emplace_back(columnOf(c), c);
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (size_t i = 1; i < cells.size(); ++i)
                if (cells[i].first == cells[i - 1].first)
                    return bad(QStringLiteral("单元格 %1 出现两次").arg(cellRef(r, cells[i].first)));
            for (auto& cell : cells)
                row.append_move(cell.second);
        }
    }
    if (!sorted)
        for (size_t r = 1; r < rows.size(); ++r)
            if (rows[r])
                sheetData.append_move(rows[r]);
    extentDirty = true;
    return Status::success();
}

pugi::xml_node Sheet::Data::ensureChildInOrder(const char* local)
{
    if (pugi::xml_node existing = childNamed(root, local))
        return existing;
    int order = orderOf(local);
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && orderOf(detail::localName(n.name())) > order)
            return root.insert_child_before(tag(local).c_str(), n);
    }
    return root.append_child(tag(local).c_str());
}

void Sheet::Data::computeExtent() const
{
    if (!extentDirty)
        return;
    lastRow = maxColumn = firstRow = firstColumn = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        if (!rows[r])
            continue;
        for (pugi::xml_node c = rows[r].first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c") || !hasValue(c))
                continue;
            int column = columnOf(c);
            if (!firstRow)
                firstRow = int(r);
            lastRow = int(r);
            maxColumn = std::max(maxColumn, column);
            firstColumn = firstColumn ? std::min(firstColumn, column) : column;
        }
    }
    extentDirty = false;
}

void Sheet::Data::noteValue(int row, int column) const
{
    if (extentDirty)
        return;
    if (!firstRow || row < firstRow)
        firstRow = row;
    lastRow = std::max(lastRow, row);
    maxColumn = std::max(maxColumn, column);
    firstColumn = firstColumn ? std::min(firstColumn, column) : column;
}

pugi::xml_node Sheet::Data::cellNode(int row, int column) const
{
    if (row < 1 || size_t(row) >= rows.size() || !rows[size_t(row)])
        return {};
    for (pugi::xml_node c = rows[size_t(row)].first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        int col = columnOf(c);
        if (col == column)
            return c;
        if (col > column)
            break;
    }
    return {};
}

Cell Sheet::Data::readCell(const pugi::xml_node& c, int row, int column) const
{
    Cell out;
    SheetAccess::setDate1904(out, book->date1904);
    pugi::xml_attribute sa = c.attribute("s");
    int style = sa ? sa.as_int(0) : -1;
    SheetAccess::setStyle(out, style);
    const char* t = c.attribute("t").value();
    pugi::xml_node v, f, is;
    for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        const char* n = detail::localName(k.name());
        if (n[0] == 'v' && n[1] == 0)
            v = k;
        else if (n[0] == 'f' && n[1] == 0)
            f = k;
        else if (std::strcmp(n, "is") == 0)
            is = k;
    }
    const bool dateStyle = book->styles.isDate(style);

    // A value (from v or is) by the cell's type.
    auto value = [&](CellType* type, double* number, QString* text) {
        *type = CellType::Empty;
        if (std::strcmp(t, "inlineStr") == 0) {
            if (is) {
                *type = CellType::Text;
                *text = detail::stringItemText(is);
            }
            return;
        }
        if (!v)
            return;
        const char* raw = v.child_value();
        if (std::strcmp(t, "s") == 0) {
            *type = CellType::Text;
            *text = book->strings.at(parseUnsigned(raw) > 0 || raw[0] == '0' ? parseUnsigned(raw) : -1);
        } else if (std::strcmp(t, "str") == 0) {
            *type = CellType::Text;
            *text = detail::decodeCellText(raw);
        } else if (std::strcmp(t, "b") == 0) {
            *type = CellType::Bool;
            double d = 0;
            *number = parseDouble(raw, &d) && d != 0 ? 1 : 0;
        } else if (std::strcmp(t, "e") == 0) {
            *type = CellType::Error;
            *text = QString::fromUtf8(raw);
        } else if (std::strcmp(t, "d") == 0) {
            QDateTime dt = QDateTime::fromString(QString::fromUtf8(raw).trimmed(), Qt::ISODate);
            if (dt.isValid()) {
                dt.setTimeSpec(Qt::UTC);
                *type = CellType::Date;
                *number = detail::dateTimeToSerial(dt, book->date1904);
            } else {
                *type = CellType::Text;
                *text = QString::fromUtf8(raw);
            }
        } else {
            double d = 0;
            if (parseDouble(raw, &d)) {
                *type = dateStyle ? CellType::Date : CellType::Number;
                *number = d;
            } else if (raw[0]) {
                *type = CellType::Text;
                *text = QString::fromUtf8(raw);
            }
        }
    };

    std::string formula;
    if (f) {
        formula = f.child_value();
        if (formula.empty() && std::strcmp(f.attribute("t").value(), "shared") == 0) {
            auto it = sharedMasters.find(f.attribute("si").as_int(-1));
            if (it != sharedMasters.end())
                formula = detail::translateFormula(it->second.formula, row - it->second.row,
                                                   column - it->second.column);
        }
    }
    if (!formula.empty()) {
        SheetAccess::setType(out, CellType::Formula);
        SheetAccess::setText(out, QLatin1Char('=') + QString::fromUtf8(formula.c_str(), int(formula.size())));
        CellType type;
        double number = 0;
        QString text;
        value(&type, &number, &text);
        SheetAccess::setFormulaCache(out, type, number, text);
        return out;
    }
    CellType type;
    double number = 0;
    QString text;
    value(&type, &number, &text);
    SheetAccess::setType(out, type);
    SheetAccess::setNumber(out, number);
    SheetAccess::setText(out, std::move(text));
    return out;
}

pugi::xml_node Sheet::Data::ensureRow(int row)
{
    if (size_t(row) < rows.size() && rows[size_t(row)])
        return rows[size_t(row)];
    pugi::xml_node next;
    for (size_t r = size_t(row) + 1; r < rows.size(); ++r)
        if (rows[r]) {
            next = rows[r];
            break;
        }
    pugi::xml_node node = next ? sheetData.insert_child_before(tag("row").c_str(), next)
                               : sheetData.append_child(tag("row").c_str());
    node.append_attribute("r").set_value(row);
    if (size_t(row) >= rows.size())
        rows.resize(size_t(row) + 1);
    rows[size_t(row)] = node;
    return node;
}

pugi::xml_node Sheet::Data::ensureCell(pugi::xml_node rowNode, int row, int column)
{
    pugi::xml_node before;
    // New cells mostly go at the end of their row: look there first.
    pugi::xml_node last = rowNode.last_child();
    while (last && !isNamed(last, "c"))
        last = last.previous_sibling();
    if (last && columnOf(last) == column)
        return last;
    if (last && columnOf(last) > column) {
        for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c"))
                continue;
            int col = columnOf(c);
            if (col == column)
                return c;
            if (col > column) {
                before = c;
                break;
            }
        }
    }
    pugi::xml_node c;
    if (before)
        c = rowNode.insert_child_before(tag("c").c_str(), before);
    else if (last)
        c = rowNode.insert_child_after(tag("c").c_str(), last);
    else
        c = rowNode.prepend_child(tag("c").c_str());
    setRowOfRef(c.append_attribute("r"), column, row);
    return c;
}

void Sheet::Data::removeCellIfBare(pugi::xml_node rowNode, pugi::xml_node c, int row)
{
    if (c.first_child() || c.first_attribute() != c.last_attribute())
        return;  // still has content or attributes beyond r
    rowNode.remove_child(c);
    bool rowHasCells = false;
    for (pugi::xml_node k = rowNode.first_child(); k; k = k.next_sibling())
        if (k.type() == pugi::node_element)
            rowHasCells = true;
    if (rowHasCells)
        return;
    for (pugi::xml_attribute a = rowNode.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
            return;  // height, format...: keep the row
    sheetData.remove_child(rowNode);
    rows[size_t(row)] = pugi::xml_node();
}

Status Sheet::Data::writeCell(int row, int column, const Cell& value)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return Status::failure(QStringLiteral("单元格位置超出范围（第 %1 行，第 %2 列）").arg(row).arg(column));
    if ((value.type() == CellType::Number || value.type() == CellType::Date) && !std::isfinite(value.number()))
        return Status::failure(QStringLiteral("不能写入非有限数值"));
    if (value.type() == CellType::Date && !value.dateTime().isValid())
        return Status::failure(QStringLiteral("不能写入无效日期"));

    pugi::xml_node existing = cellNode(row, column);
    if (existing) {
        pugi::xml_node f = childNamed(existing, "f");
        if (f && f.attribute("ref") && std::strcmp(f.attribute("t").value(), "shared") == 0)
            unshareFormulas();  // the other cells of the group read their formula from here
    }
    if (value.type() == CellType::Empty && !existing)
        return Status::success();

    pugi::xml_node rowNode = ensureRow(row);
    rowNode.remove_attribute("spans");
    pugi::xml_node c = existing ? existing : ensureCell(rowNode, row, column);
    while (pugi::xml_node k = c.first_child())
        c.remove_child(k);
    c.remove_attribute("t");
    c.remove_attribute("cm");
    c.remove_attribute("vm");
    modified = true;

    if (value.style() >= 0) {
        pugi::xml_attribute s = c.attribute("s");
        if (!s)
            s = c.append_attribute("s");
        s.set_value(value.style());
    }

    auto setType = [&](const char* t) { c.append_attribute("t").set_value(t); };
    auto appendV = [&](const std::string& text) { c.append_child(tag("v").c_str()).text().set(text.c_str()); };

    switch (value.type()) {
    case CellType::Empty:
        extentDirty = true;
        removeCellIfBare(rowNode, c, row);
        return Status::success();
    case CellType::Text: {
        setType("inlineStr");
        pugi::xml_node t = c.append_child(tag("is").c_str()).append_child(tag("t").c_str());
        std::string text = detail::encodeCellText(value.text());
        if (detail::needsPreserve(text))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(text.c_str());
        break;
    }
    case CellType::Number:
        appendV(numberXml(value.number()));
        break;
    case CellType::Bool:
        setType("b");
        appendV(value.boolean() ? "1" : "0");
        break;
    case CellType::Error:
        setType("e");
        appendV(value.text().toStdString());
        break;
    case CellType::Date: {
        QDateTime dt = value.dateTime();
        appendV(numberXml(detail::dateTimeToSerial(dt, book->date1904)));
        if (value.style() < 0 && !book->styles.isDate(c.attribute("s").as_int(0))) {
            int style = book->styles.dateStyle(dt.time() != QTime(0, 0));
            if (style >= 0) {
                pugi::xml_attribute s = c.attribute("s");
                if (!s)
                    s = c.append_attribute("s");
                s.set_value(style);
            }
        }
        break;
    }
    case CellType::Formula: {
        QString formula = value.text();
        if (formula.startsWith(QLatin1Char('=')))
            formula.remove(0, 1);
        c.append_child(tag("f").c_str()).text().set(formula.toUtf8().constData());
        hasFormulas = true;
        break;
    }
    }
    noteValue(row, column);
    return Status::success();
}

void Sheet::Data::unshareFormulas()
{
    if (!hasSharedFormulas)
        return;
    for (size_t r = 1; r < rows.size(); ++r) {
        if (!rows[r])
            continue;
        for (pugi::xml_node c = rows[r].first_child(); c; c = c.next_sibling()) {
            pugi::xml_node f = isNamed(c, "c") ? childNamed(c, "f") : pugi::xml_node();
            if (!f || std::strcmp(f.attribute("t").value(), "shared") != 0)
                continue;
            if (!f.child_value()[0]) {
                auto it = sharedMasters.find(f.attribute("si").as_int(-1));
                if (it != sharedMasters.end()) {
                    std::string text = detail::translateFormula(it->second.formula, int(r) - it->second.row,
                                                                columnOf(c) - it->second.column);
                    f.text().set(text.c_str());
                }
            }
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.remove_attribute("ref");
        }
    }
    sharedMasters.clear();
    hasSharedFormulas = false;
    modified = true;
}

void Sheet::Data::shiftRows(const detail::RowShift& shift)
{
    unshareFormulas();
    const int at = shift.at;
    if (shift.delta > 0) {
        for (size_t r = rows.size(); r-- > size_t(at);) {
            if (!rows[r])
                continue;
            int to = int(r) + shift.delta;
            rows[r].attribute("r").set_value(to);
            for (pugi::xml_node c = rows[r].first_child(); c; c = c.next_sibling())
                if (isNamed(c, "c"))
                    setRowOfRef(c.attribute("r"), columnOf(c), to);
        }
        if (size_t(at) < rows.size())
            rows.insert(rows.begin() + at, size_t(shift.delta), pugi::xml_node());
    } else {
        const int count = -shift.delta;
        const int end = at + count - 1;
        for (size_t r = size_t(at); r < rows.size(); ++r) {
            if (!rows[r])
                continue;
            if (int(r) <= end) {
                sheetData.remove_child(rows[r]);
                rows[r] = pugi::xml_node();
                continue;
            }
            int to = int(r) - count;
            rows[r].attribute("r").set_value(to);
            for (pugi::xml_node c = rows[r].first_child(); c; c = c.next_sibling())
                if (isNamed(c, "c"))
                    setRowOfRef(c.attribute("r"), columnOf(c), to);
        }
        if (size_t(at) < rows.size())
            rows.erase(rows.begin() + at, rows.begin() + std::min(rows.size(), size_t(end) + 1));
    }
    while (rows.size() > 1 && !rows.back())
        rows.pop_back();

    // Formulas of this sheet.
    if (hasFormulas) {
        for (size_t r = 1; r < rows.size(); ++r) {
            if (!rows[r])
                continue;
            for (pugi::xml_node c = rows[r].first_child(); c; c = c.next_sibling()) {
                pugi::xml_node f = isNamed(c, "c") ? childNamed(c, "f") : pugi::xml_node();
                if (!f)
                    continue;
                if (auto moved = detail::shiftFormulaRows(f.child_value(), name, shift))
                    f.text().set(moved->c_str());
                if (pugi::xml_attribute ref = f.attribute("ref")) {
                    std::string list = detail::shiftRefList(ref.value(), shift);
                    if (list.empty())
                        f.remove_attribute(ref);
                    else
                        ref.set_value(list.c_str());
                }
            }
        }
    }

    // Ranges kept outside the cells.
    auto shiftList = [&](pugi::xml_node container, const char* item, const char* attr, bool dropSingleCell) {
        if (!container)
            return;
        for (pugi::xml_node n = container.first_child(); n;) {
            pugi::xml_node next = n.next_sibling();
            if (isNamed(n, item)) {
                std::string list = detail::shiftRefList(n.attribute(attr).value(), shift);
                bool single = false;
                if (dropSingleCell) {
                    size_t colon = list.find(':');
                    single = colon == std::string::npos || list.substr(0, colon) == list.substr(colon + 1);
                }
                if (list.empty() || single)
                    container.remove_child(n);
                else
                    n.attribute(attr).set_value(list.c_str());
            }
            n = next;
        }
        if (pugi::xml_attribute count = container.attribute("count")) {
            int k = 0;
            for (pugi::xml_node n = container.first_child(); n; n = n.next_sibling())
                if (isNamed(n, item))
                    ++k;
            count.set_value(k);
        }
        if (!childNamed(container, item))
            root.remove_child(container);
    };
    shiftList(childNamed(root, "mergeCells"), "mergeCell", "ref", true);
    shiftList(childNamed(root, "dataValidations"), "dataValidation", "sqref", false);
    shiftList(childNamed(root, "hyperlinks"), "hyperlink", "ref", false);
    for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isNamed(n, "conditionalFormatting") || isNamed(n, "autoFilter")) {
            const char* attr = isNamed(n, "autoFilter") ? "ref" : "sqref";
            std::string list = detail::shiftRefList(n.attribute(attr).value(), shift);
            if (list.empty())
                root.remove_child(n);
            else
                n.attribute(attr).set_value(list.c_str());
        }
        n = next;
    }
    extentDirty = true;
    modified = true;
}

QByteArray Sheet::Data::serialize()
{
    computeExtent();
    pugi::xml_node dimension = ensureChildInOrder("dimension");
    std::string ref = "A1";
    if (lastRow > 0) {
        ref = cellRef(firstRow, firstColumn).toStdString();
        if (lastRow != firstRow || maxColumn != firstColumn)
            ref += ":" + cellRef(lastRow, maxColumn).toStdString();
    }
    pugi::xml_attribute a = dimension.attribute("ref");
    if (!a)
        a = dimension.append_attribute("ref");
    a.set_value(ref.c_str());
    return detail::serialize(xml->doc);
}

// ---------------------------------------------------------------------------------
// Sheet

Sheet::Sheet(std::unique_ptr<Data> data) : d(std::move(data)) {}
Sheet::~Sheet() = default;

QString Sheet::name() const { return d->name; }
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

Cell Sheet::cell(int row, int column) const
{
    pugi::xml_node c = d->cellNode(row, column);
    return c ? d->readCell(c, row, column) : Cell();
}

Cell Sheet::cell(const QString& ref) const
{
    int row, column;
    return parseCellRef(ref, &row, &column) ? cell(row, column) : Cell();
}

std::vector<Cell> Sheet::row(int row) const
{
    d->computeExtent();
    std::vector<Cell> out(size_t(d->maxColumn));
    if (row < 1 || size_t(row) >= d->rows.size() || !d->rows[size_t(row)])
        return out;
    for (pugi::xml_node c = d->rows[size_t(row)].first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        int column = columnOf(c);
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
        for (int k = 0; k < width; ++k)
            texts.append(QString());
        if (size_t(r) < d->rows.size() && d->rows[size_t(r)]) {
            for (pugi::xml_node c = d->rows[size_t(r)].first_child(); c; c = c.next_sibling()) {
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

QStringList Sheet::headers() const
{
    QStringList out;
    for (const Cell& c : row(1))
        out.append(c.toText());
    return out;
}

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

Status Sheet::setText(int row, int column, const QString& text) { return setCell(row, column, Cell::fromText(text)); }
Status Sheet::setText(const QString& ref, const QString& text) { return setCell(ref, Cell::fromText(text)); }
Status Sheet::setNumber(int row, int column, double value) { return setCell(row, column, Cell::fromNumber(value)); }
Status Sheet::setNumber(const QString& ref, double value) { return setCell(ref, Cell::fromNumber(value)); }
Status Sheet::setFormula(int row, int column, const QString& f) { return setCell(row, column, Cell::fromFormula(f)); }
Status Sheet::setFormula(const QString& ref, const QString& f) { return setCell(ref, Cell::fromFormula(f)); }
Status Sheet::clearCell(int row, int column) { return setCell(row, column, Cell()); }

Status Sheet::setRow(int row, const std::vector<Cell>& cells)
{
    if (row < 1 || row > kMaxRows || cells.size() > size_t(kMaxColumns))
        return Status::failure(QStringLiteral("行号或列数超出范围（第 %1 行）").arg(row));
    for (const Cell& c : cells)
        if ((c.isNumber() || c.type() == CellType::Date) && !std::isfinite(c.number()))
            return Status::failure(QStringLiteral("不能写入非有限数值"));
    for (size_t i = 0; i < cells.size(); ++i)
        if (Status s = d->writeCell(row, int(i) + 1, cells[i]); !s)
            return s;
    if (size_t(row) < d->rows.size() && d->rows[size_t(row)]) {
        std::vector<int> beyond;
        for (pugi::xml_node c = d->rows[size_t(row)].first_child(); c; c = c.next_sibling())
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
        return Status::failure(QStringLiteral("插入行的位置或行数无效（第 %1 行，%2 行）").arg(row).arg(count));
    int lastNode = 0;
    for (size_t r = d->rows.size(); r-- > 1;)
        if (d->rows[r]) {
            lastNode = int(r);
            break;
        }
    if (lastNode >= row && lastNode + count > kMaxRows)
        return Status::failure(QStringLiteral("插入 %1 行会使工作表“%2”超出最大行数").arg(count).arg(d->name));
    d->shiftRows({row, count});
    return Status::success();
}

Status Sheet::deleteRows(int row, int count)
{
    if (row < 1 || row > kMaxRows || count < 1)
        return Status::failure(QStringLiteral("删除行的位置或行数无效（第 %1 行，%2 行）").arg(row).arg(count));
    count = std::min(count, kMaxRows - row + 1);
    d->shiftRows({row, -count});
    return Status::success();
}

Status Sheet::replaceContent(const std::vector<std::vector<Cell>>& rows)
{
    if (rows.size() > size_t(kMaxRows))
        return Status::failure(QStringLiteral("行数超出范围"));
    for (const auto& r : rows) {
        if (r.size() > size_t(kMaxColumns))
            return Status::failure(QStringLiteral("列数超出范围"));
        for (const Cell& c : r)
            if ((c.isNumber() || c.type() == CellType::Date) && !std::isfinite(c.number()))
                return Status::failure(QStringLiteral("不能写入非有限数值"));
    }
    while (pugi::xml_node n = d->sheetData.first_child())
        d->sheetData.remove_child(n);
    d->rows.clear();
    d->sharedMasters.clear();
    d->hasSharedFormulas = false;
    d->hasFormulas = false;
    for (const char* local : {"mergeCells", "autoFilter", "sortState", "conditionalFormatting",
                              "dataValidations", "hyperlinks"})
        while (pugi::xml_node n = childNamed(d->root, local))
            d->root.remove_child(n);
    d->modified = true;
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

Status Sheet::setColumnWidths(const std::vector<double>& widths, int firstColumn)
{
    for (size_t i = 0; i < widths.size(); ++i)
        if (Status s = setColumnWidth(firstColumn + int(i), widths[i]); !s)
            return s;
    return Status::success();
}

}  // namespace landuo::xlsx
