// Sheet::Data: writing cells and rows, moving rows, and the sheet's formulas.
#include "xlsx/sheet_data.h"

#include "xlsx/number_format.h"

#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace landuo::xlsx {

namespace {

// Gives the shortest decimal form that reads back as the same double, independent of the locale,
// so 0.1 is written with a point everywhere. 64 characters are ample for it.
std::string numberXml(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, size_t(r.ptr - buf));
}

}  // namespace

// ---------------------------------------------------------------------------------
// Sheet::Data: writing

pugi::xml_node Sheet::Data::ensureCell(pugi::xml_node rowNode, int row, int column)
{
    pugi::xml_node before;
    // New cells mostly go at the end of their row: look there first.
    pugi::xml_node last = rowNode.last_child();
    while (last && !isNamed(last, "c"))
        last = last.previous_sibling();
    if (last && columnOf(last) == column)
        return last;
    // The column lies before the last cell, so the row is walked for the cell itself or for the
    // first one beyond it. With A and C present, asking for B stops at C, which becomes the place
    // to insert before.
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
    // Keeps the cells in ascending column order, on which cellIn and the look at the last cell
    // above depend. In a row without cells the new one goes ahead of any other children.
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
    // First and last attribute being equal means there is at most one, the r reference. A cell
    // with a style therefore stays.
    if (c.first_child() || c.first_attribute() != c.last_attribute())
        return;  // still has content or attributes beyond r
    rowNode.remove_child(c);
    for (pugi::xml_node k = rowNode.first_child(); k; k = k.next_sibling())
        if (k.type() == pugi::node_element)
            return;
    for (pugi::xml_attribute a = rowNode.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
            return;  // height, format...: keep the row
    liveRows.remove_child(rowNode);
    // The slot has to be emptied along with the node, or it would keep a handle to a removed row
    // and exists() would still be true.
    rows[size_t(row)] = Row();
}

Status Sheet::Data::writeCell(int row, int column, const Cell& value)
{
    // Every refusal comes before liveRow below, so a failed write changes neither the row nor the
    // modified flag.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return Status::failure(
            QStringLiteral("单元格位置超出范围（第 %1 行，第 %2 列）").arg(row).arg(column));
    if ((value.type() == CellType::Number || value.type() == CellType::Date) &&
        !std::isfinite(value.number()))
        return Status::failure(QStringLiteral("不能写入非有限数值"));
    if (value.type() == CellType::Date && !value.dateTime().isValid())
        return Status::failure(QStringLiteral("不能写入无效日期"));
    if (value.text().size() > kMaxCellTextLength) {
        // Named by its column's title: the user knows the field, not the cell.
        QString title;
        if (row > 1)
            if (pugi::xml_node h = cellIn(readRow(1), column))
                title = readCell(h, 1, column).toText();
        return Status::failure(
            QStringLiteral("单元格 %1%2的文字有 %3 个字符，超过 Excel 单元格的上限 %4 个字符")
                .arg(cellRef(row, column), title.isEmpty() ? QString() : QStringLiteral("（%1）").arg(title))
                .arg(value.text().size())
                .arg(kMaxCellTextLength));
    }
    // Formulas and error codes are written as they are (Excel's "_xHHHH_"
    // form is not read back alike everywhere): characters XML cannot carry
    // are refused instead.
    if (value.type() == CellType::Formula || value.type() == CellType::Error)
        if (const int at = firstXmlForbiddenCharacter(value.text()); at >= 0)
            return Status::failure(QStringLiteral("公式或错误值中含有无法写入的字符（U+%1）")
                                       .arg(value.text().at(at).unicode(), 4, 16, QLatin1Char('0'))
                                       .toUpper());
    // Without this, clearing an absent cell would turn a text row into a live one, or create the
    // row, and mark the sheet modified for nothing.
    if (value.isEmpty() && !cellIn(readRow(row), column))
        return Status::success();  // nothing to clear

    pugi::xml_node rowNode = liveRow(row);
    pugi::xml_node existing = cellIn(rowNode, column);
    if (existing) {
        // This cell may hold the text of a shared formula, while the rest of its group has empty f
        // elements that rely on it. They must get their own text before the content is removed
        // below.
        pugi::xml_node f = childNamed(existing, "f");
        if (f && f.attribute("ref") && std::strcmp(f.attribute("t").value(), "shared") == 0)
            unshareFormulas();  // the other cells of the group read their formula from here
    }
    // spans names the range of columns used in the row, which this write may make wrong. It is
    // optional, so it is dropped rather than updated.
    rowNode.remove_attribute("spans");
    pugi::xml_node c = existing ? existing : ensureCell(rowNode, row, column);
    while (pugi::xml_node k = c.first_child())
        c.remove_child(k);
    if (c.value()[0])
        c.text().set("");  // stray text kept in the element itself
    // These describe the old value: its type and its metadata indexes. t must also be gone because
    // setType appends it without looking for an existing one.
    c.remove_attribute("t");
    c.remove_attribute("cm");
    c.remove_attribute("vm");
    modified = true;

    // A negative style means none was given, and the s attribute already on the cell is then left,
    // so overwriting a formatted cell keeps its format.
    if (value.style() >= 0) {
        pugi::xml_attribute s = c.attribute("s");
        if (!s)
            s = c.append_attribute("s");
        s.set_value(value.style());
    }

    auto setType = [&](const char* t) { c.append_attribute("t").set_value(t); };
    auto appendV = [&](const std::string& text) {
        c.append_child(tag("v").c_str()).text().set(text.c_str());
    };

    switch (value.type()) {
    case CellType::Empty:
        // The cleared cell may have been at the edge of the extent, which takes a new scan to
        // tell.
        extentDirty = true;
        removeCellIfBare(rowNode, c, row);
        return Status::success();
    case CellType::Text: {
        setType("inlineStr");
        pugi::xml_node t = c.append_child(tag("is").c_str()).append_child(tag("t").c_str());
        std::string text = escapeOoxmlText(value.text());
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
        // The cell holds a bare serial number, which shows as a date only through its style. One
        // is chosen when the value has no style and the cell's own is not a date format; dateStyle
        // is passed true for a time such as 14:30 and false for midnight.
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
        // The file stores formulas without the equals sign: =SUM(A1:A3) becomes SUM(A1:A3). No v
        // is written, so the cell has no cached result.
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

// Text rows are made live just when flagged as holding formulas; live rows are walked whatever
// their flag. The walk continues from c after visit, so visit may change f but must not remove the
// cell.
void Sheet::Data::forEachFormula(const std::function<void(int, pugi::xml_node, pugi::xml_node)>& visit)
{
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].isText() && rows[r].formulas)
            liveRow(int(r));
        if (!rows[r].node)
            continue;
        for (pugi::xml_node c = rows[r].node.first_child(); c; c = c.next_sibling()) {
            if (pugi::xml_node f = isNamed(c, "c") ? childNamed(c, "f") : pugi::xml_node())
                visit(int(r), c, f);
        }
    }
}

void Sheet::Data::unshareFormulas()
{
    if (!hasSharedFormulas)
        return;
    forEachFormula([&](int r, pugi::xml_node c, pugi::xml_node f) {
        if (std::strcmp(f.attribute("t").value(), "shared") != 0)
            return;
        // An empty f is a follower, and its text is the group's formula moved by the distance to
        // its master. With A2+B2 in C2, the follower in C5 is 3 rows and 0 columns away and gets
        // A5+B5.
        if (!f.child_value()[0]) {
            auto it = sharedMasters.find(f.attribute("si").as_int(-1));
            if (it != sharedMasters.end()) {
                std::string text = detail::translateFormula(it->second.formula, r - it->second.row,
                                                            columnOf(c) - it->second.column);
                f.text().set(text.c_str());
            }
        }
        f.remove_attribute("t");
        f.remove_attribute("si");
        f.remove_attribute("ref");
    });
    sharedMasters.clear();
    hasSharedFormulas = false;
    modified = true;
}

void Sheet::Data::shiftRows(const detail::RowShift& shift)
{
    // Comes first, while rows and masters still have their old numbers: the distance between them
    // gives a follower its text, and the shift would change it for groups that straddle the edit.
    unshareFormulas();
    auto renumber = [&](size_t r, int to) {
        pugi::xml_node node = liveRow(int(r));
        node.attribute("r").set_value(to);
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (isNamed(c, "c"))
                setRowOfRef(c.attribute("r"), columnOf(c), to);
    };
    const int at = shift.at;
    if (shift.delta > 0) {
        // renumber changes the numbers in the XML; the slots move afterwards. Inserting 2 rows at
        // 3 writes 7 into the node in slot 5, and the two blank slots then push it to slot 7.
        for (size_t r = rows.size(); r-- > size_t(at);)
            if (rows[r].exists())
                renumber(r, int(r) + shift.delta);
        if (size_t(at) < rows.size())
            rows.insert(rows.begin() + at, size_t(shift.delta), Row());
    } else {
        const int count = -shift.delta;
        const int end = at + count - 1;
        // Deleting 2 rows at 3 gives end = 4: rows 3 and 4 are dropped and row 5 is renumbered to
        // 3. Erasing slots 3 and 4 then brings it to that index.
        for (size_t r = size_t(at); r < rows.size(); ++r) {
            if (!rows[r].exists())
                continue;
            if (int(r) <= end) {
                if (rows[r].node)
                    liveRows.remove_child(rows[r].node);
                rows[r] = Row();
                continue;
            }
            renumber(r, int(r) - count);
        }
        if (size_t(at) < rows.size())
            rows.erase(rows.begin() + at, rows.begin() + long(std::min(rows.size(), size_t(end) + 1)));
    }
    while (rows.size() > 1 && !rows.back().exists())
        rows.pop_back();
    // The scratch document is remembered by row number, and that number may now mean another row.
    scratchRow = 0;

    // Formulas of this sheet.
    if (hasFormulas) {
        forEachFormula([&](int, pugi::xml_node, pugi::xml_node f) {
            if (auto moved = detail::shiftFormulaRows(f.child_value(), name, shift))
                f.text().set(moved->c_str());
            if (pugi::xml_attribute ref = f.attribute("ref")) {
                std::string list = detail::shiftRefList(ref.value(), shift);
                if (list.empty())
                    f.remove_attribute(ref);
                else
                    ref.set_value(list.c_str());
            }
        });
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
                // A merge of one cell is no merge: A2:A3 with row 3 deleted shrinks to a single
                // cell and is removed.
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
        // count has to match the items left. A container that has lost its last item is removed
        // below, since the format does not allow an empty one.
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
    // These stand directly under the root and carry the range themselves, so they do not fit the
    // container and item scheme of shiftList.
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

detail::ZipWriter::Pieces Sheet::Data::serialize()
{
    // The dimension must be set before the skeleton is turned into text below. Cells from B2 to
    // D10 give B2:D10, a lone value in B2 gives B2, and a sheet without values A1.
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

    // The skeleton with the rows where the placeholder stands; text rows as they
    // were read.
    detail::ZipWriter::Pieces pieces;
    QByteArray shell = detail::serialize(skeleton->doc);
    const QByteArray placeholderTag = QByteArray("<") + placeholder.c_str() + "/>";
    int at = shell.indexOf(placeholderTag);
    detail::ByteArrayOutput liveText;
    // Positions rather than pointers, because the buffer can be reallocated while more rows are
    // printed into it.
    std::vector<std::pair<int, int>> liveSpans(rows.size(), {0, 0});
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].node) {
            int start = liveText.out.size();
            rows[r].node.print(liveText, "", pugi::format_raw, pugi::encoding_utf8);
            liveSpans[r] = {start, liveText.out.size() - start};
        }
    }
    // pieces holds the two buffers itself and the pointers are taken from its copies, so they
    // outlive the locals. Text rows point straight into raw.
    pieces.keep = {shell, liveText.out};
    const char* liveData = pieces.keep[1].constData();
    pieces.add(pieces.keep[0].constData(), at);
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& slot = rows[r];
        if (slot.node)
            pieces.add(liveData + liveSpans[r].first, liveSpans[r].second);
        else if (slot.offset >= 0)
            pieces.add(raw.constData() + slot.offset, slot.length);
    }
    int after = at + placeholderTag.size();
    pieces.add(pieces.keep[0].constData() + after, pieces.keep[0].size() - after);
    return pieces;
}

}  // namespace landuo::xlsx
