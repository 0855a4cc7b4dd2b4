#include "xlsx/sheet_data.h"

#include "xlsx/number_format.h"

#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace landuo::xlsx {

using detail::isNamed;
using detail::childNamed;
using ooxml::escapeOoxmlText;
using ooxml::firstXmlForbiddenCharacter;
using ooxml::unescapeOoxmlText;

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
// Sheet::Data: reading the worksheet

namespace {

// An element that stands for the rows inside <sheetData> of the skeleton; its name
// holds a random part, so that no file can carry it already.
std::string makeRowsPlaceholder()
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "landuo-rows-%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return buf;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index of the '>' that ends the tag starting at `from`, quotes respected; -1 if none.
int tagEnd(const char* data, int from, int limit)
{
    char quote = 0;
    for (int i = from; i < limit; ++i) {
        char c = data[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// Whether a start tag named `name` begins at data[p].
bool startTagAt(const char* data, int limit, int p, const std::string& name)
{
    int n = int(name.size());
    if (p + 1 + n >= limit || data[p] != '<' || std::memcmp(data + p + 1, name.data(), size_t(n)) != 0)
        return false;
    char next = data[p + 1 + n];
    return isSpace(next) || next == '>' || next == '/';
}

pugi::xml_node cellIn(const pugi::xml_node& row, int column)
{
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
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

struct CdataCollector : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_cdata)
            found.push_back(node);
        return true;
    }
};

}  // namespace

Status Sheet::Data::load(QByteArray xml)
{
    raw = std::move(xml);
    return splitRows(false);
}

// Files in another encoding than UTF-8, or with comments, CDATA or processing
// instructions among the rows, are read whole once and written back as plain UTF-8
// XML (CDATA as escaped text), which the row split then reads.
Status Sheet::Data::normalise()
{
    auto full = detail::parseXml(raw, what, partName);
    if (!full)
        return Status::failure(full.error());
    CdataCollector cdata;
    full.value()->doc.traverse(cdata);
    for (pugi::xml_node node : cdata.found) {
        pugi::xml_node text = node.parent().insert_child_before(pugi::node_pcdata, node);
        text.set_value(node.value());
        node.parent().remove_child(node);
    }
    raw = detail::serialize(full.value()->doc, raw.size());
    return splitRows(true);
}

Status Sheet::Data::splitRows(bool normalised)
{
    auto bad = [&](const QString& why) {
        return Status::failure(QStringLiteral("%1 中的工作表“%2”无法读取：%3").arg(what, name, why));
    };
    const char* data = raw.constData();
    const int size = raw.size();
    if (!normalised && size >= 2
        && (uchar(data[0]) == 0xFF || uchar(data[0]) == 0xFE || data[0] == 0 || data[1] == 0))
        return normalise();

    // The root element gives the namespace prefix.
    int p = 0;
    for (;;) {
        p = raw.indexOf('<', p);
        if (p < 0 || p + 1 >= size)
            return Status::failure(QStringLiteral("%1 已损坏：%2 没有内容").arg(what, partName));
        if (data[p + 1] == '?' || data[p + 1] == '!') {
            int end = data[p + 1] == '!' && raw.mid(p, 4) == "<!--" ? raw.indexOf("-->", p) : raw.indexOf('>', p);
            if (end < 0)
                return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML").arg(what, partName));
            p = end + 1;
            continue;
        }
        break;
    }
    int nameEnd = p + 1;
    while (nameEnd < size && !isSpace(data[nameEnd]) && data[nameEnd] != '>' && data[nameEnd] != '/')
        ++nameEnd;
    std::string rootName(data + p + 1, size_t(nameEnd - p - 1));
    size_t colon = rootName.find(':');
    prefix = colon == std::string::npos ? std::string() : rootName.substr(0, colon + 1);

    live.reset();
    liveRows = live.append_child(tag("sheetData").c_str());
    rows.clear();
    sharedMasters.clear();
    hasFormulas = hasSharedFormulas = false;
    scratchRow = 0;

    placeholder = makeRowsPlaceholder();
    const QByteArray placeholderTag = QByteArray("<") + placeholder.c_str() + "/>";

    // <sheetData> and the rows in it.
    const std::string sheetDataName = tag("sheetData");
    const QByteArray sheetDataOpen = QByteArray("<") + sheetDataName.c_str();
    int sd = raw.indexOf(sheetDataOpen, p);
    while (sd >= 0 && !startTagAt(data, size, sd, sheetDataName))
        sd = raw.indexOf(sheetDataOpen, sd + 1);
    QByteArray skeletonBytes;
    int contentStart = 0, contentEnd = 0;
    if (sd < 0) {
        skeletonBytes = raw;
    } else {
        int te = tagEnd(data, sd, size);
        if (te < 0)
            return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML").arg(what, partName));
        const QByteArray close = QByteArray("</") + sheetDataName.c_str() + ">";
        if (data[te - 1] == '/') {
            contentStart = contentEnd = te + 1;
            skeletonBytes = raw.left(te - 1) + ">" + placeholderTag + close + raw.mid(te + 1);
        } else {
            contentStart = te + 1;
            contentEnd = raw.indexOf(close, contentStart);
            if (contentEnd < 0)
                return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML（缺少 %3）")
                                           .arg(what, partName, QString::fromUtf8(close)));
            skeletonBytes = raw.left(contentStart) + placeholderTag + raw.mid(contentEnd);
        }
    }
    auto parsed = detail::parseXml(skeletonBytes, what, partName);
    if (!parsed)
        return Status::failure(parsed.error());
    skeleton = std::move(parsed.value());
    root = skeleton->doc.document_element();
    if (!isNamed(root, "worksheet"))
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是工作表").arg(what, partName));
    if (sd < 0)
        ensureChildInOrder("sheetData").append_child(placeholder.c_str());

    const std::string rowName = tag("row");
    const QByteArray rowClose = QByteArray("</") + rowName.c_str();
    int previousRow = 0;
    for (int pos = contentStart;;) {
        while (pos < contentEnd && isSpace(data[pos]))
            ++pos;
        if (pos >= contentEnd)
            break;
        if (!startTagAt(data, contentEnd, pos, rowName)) {
            // Comments, CDATA or processing instructions among the rows.
            if (!normalised && data[pos] == '<' && pos + 1 < contentEnd && (data[pos + 1] == '!' || data[pos + 1] == '?'))
                return normalise();
            return bad(QStringLiteral("第 %1 行之后的内容无法识别").arg(previousRow));
        }
        int te = tagEnd(data, pos, contentEnd);
        if (te < 0)
            return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML").arg(what, partName));
        int end = te + 1;
        if (data[te - 1] != '/') {
            int closeAt = raw.indexOf(rowClose, te + 1);
            int k = closeAt < 0 ? -1 : closeAt + rowClose.size();
            while (k >= 0 && k < contentEnd && isSpace(data[k]))
                ++k;
            if (closeAt < 0 || k >= contentEnd || data[k] != '>')
                return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML（第 %3 行之后的行没有结束）")
                                           .arg(what, partName)
                                           .arg(previousRow));
            end = k + 1;
        }
        if (Status s = checkRow(pos, end - pos, &previousRow); !s) {
            // A comment or CDATA in a row may hold what looks like the row's end.
            QByteArray row = QByteArray::fromRawData(data + pos, end - pos);
            if (!normalised && (row.contains("<!") || row.contains("<?")))
                return normalise();
            return s;
        }
        pos = end;
    }
    scratch.reset();
    scratchRow = 0;
    extentDirty = true;
    return Status::success();
}

// Checks one row with pugixml and notes what the sheet needs to know of it. Rows
// that lack references or hold their cells out of order are made live and put right.
Status Sheet::Data::checkRow(int offset, int length, int* previousRow)
{
    auto bad = [&](const QString& why) {
        return Status::failure(QStringLiteral("%1 中的工作表“%2”无法读取：%3").arg(what, name, why));
    };
    scratch.reset();
    pugi::xml_parse_result parsed =
        scratch.load_buffer(raw.constData() + offset, size_t(length), detail::kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML（%3，位置 %4）")
                                   .arg(what, partName, QString::fromUtf8(parsed.description()))
                                   .arg(qint64(offset) + qint64(parsed.offset)));
    pugi::xml_node row = scratch.first_child();
    pugi::xml_attribute ra = row.attribute("r");
    int r = ra ? parseUnsigned(ra.value()) : *previousRow + 1;
    if (r < 1 || r > kMaxRows)
        return bad(QStringLiteral("行号 %1 超出范围").arg(ra ? QString::fromUtf8(ra.value()) : QString::number(r)));
    *previousRow = r;
    if (size_t(r) >= rows.size())
        rows.resize(size_t(r) + 1);
    else if (rows[size_t(r)].exists())
        return bad(QStringLiteral("第 %1 行出现两次").arg(r));
    bool needsFix = !ra;
    Row slot;
    slot.offset = offset;
    slot.length = length;
    int previousColumn = 0;
    std::vector<int> columns;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        pugi::xml_attribute ca = c.attribute("r");
        int column = 0, cellRow = 0;
        if (ca) {
            if (!detail::parseRefAttribute(ca.value(), &cellRow, &column))
                return bad(QStringLiteral("单元格引用“%1”无效").arg(QString::fromUtf8(ca.value())));
            needsFix = needsFix || cellRow != r || column < previousColumn;
        } else {
            column = previousColumn + 1;
            if (column > kMaxColumns)
                return bad(QStringLiteral("第 %1 行的列数超出范围").arg(r));
            needsFix = true;
        }
        columns.push_back(column);
        previousColumn = column;
        if (hasValue(c)) {
            slot.firstColumn = slot.firstColumn ? std::min(slot.firstColumn, column) : column;
            slot.lastColumn = std::max(slot.lastColumn, column);
        }
        if (pugi::xml_node f = childNamed(c, "f")) {
            hasFormulas = slot.formulas = true;
            if (std::strcmp(f.attribute("t").value(), "shared") == 0) {
                hasSharedFormulas = true;
                if (f.attribute("ref") && f.child_value()[0])
                    sharedMasters[f.attribute("si").as_int(-1)] = {r, column, f.child_value()};
            }
        }
    }
    std::sort(columns.begin(), columns.end());
    for (size_t i = 1; i < columns.size(); ++i)
        if (columns[i] == columns[i - 1])
            return bad(QStringLiteral("单元格 %1 出现两次").arg(cellRef(r, columns[i])));
    if (needsFix) {
        slot.node = liveRows.append_copy(row);
        slot.offset = -1;
        fixRow(slot.node, r);
    }
    rows[size_t(r)] = slot;
    return Status::success();
}

void Sheet::Data::fixRow(pugi::xml_node row, int r)
{
    pugi::xml_attribute ra = row.attribute("r");
    if (!ra)
        ra = row.append_attribute("r");
    ra.set_value(r);
    std::vector<std::pair<int, pugi::xml_node>> cells;
    int previousColumn = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
        if (!isNamed(c, "c"))
            continue;
        pugi::xml_attribute ca = c.attribute("r");
        int column = ca ? columnOf(c) : previousColumn + 1;
        if (!ca)
            ca = c.append_attribute("r");
        setRowOfRef(ca, column, r);
        cells.emplace_back(column, c);
        previousColumn = column;
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& cell : cells)
        row.append_move(cell.second);
}

pugi::xml_node Sheet::Data::readRow(int row) const
{
    if (row < 1 || size_t(row) >= rows.size())
        return {};
    const Row& slot = rows[size_t(row)];
    if (slot.node)
        return slot.node;
    if (slot.offset < 0)
        return {};
    if (scratchRow != row) {
        scratch.reset();
        scratch.load_buffer(raw.constData() + slot.offset, size_t(slot.length), detail::kParseOptions,
                            pugi::encoding_utf8);
        scratchRow = row;
    }
    return scratch.first_child();
}

pugi::xml_node Sheet::Data::liveRow(int row)
{
    if (size_t(row) >= rows.size())
        rows.resize(size_t(row) + 1);
    Row& slot = rows[size_t(row)];
    if (slot.node)
        return slot.node;
    if (slot.offset >= 0) {
        liveRows.append_buffer(raw.constData() + slot.offset, size_t(slot.length), detail::kParseOptions,
                               pugi::encoding_utf8);
        slot.node = liveRows.last_child();
        slot.offset = -1;
        if (scratchRow == row)
            scratchRow = 0;
        return slot.node;
    }
    slot.node = liveRows.append_child(tag("row").c_str());
    slot.node.append_attribute("r").set_value(row);
    return slot.node;
}

void Sheet::Data::clearRows()
{
    rows.clear();
    live.reset();
    liveRows = live.append_child(tag("sheetData").c_str());
    scratch.reset();
    scratchRow = 0;
    sharedMasters.clear();
    hasSharedFormulas = false;
    hasFormulas = false;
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
    auto note = [&](int r, int first, int last) {
        if (!firstRow)
            firstRow = r;
        lastRow = r;
        maxColumn = std::max(maxColumn, last);
        firstColumn = firstColumn ? std::min(firstColumn, first) : first;
    };
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& slot = rows[r];
        if (slot.isText()) {
            if (slot.lastColumn)
                note(int(r), slot.firstColumn, slot.lastColumn);
            continue;
        }
        if (!slot.node)
            continue;
        int first = 0, last = 0;
        for (pugi::xml_node c = slot.node.first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c") || !hasValue(c))
                continue;
            int column = columnOf(c);
            first = first ? std::min(first, column) : column;
            last = std::max(last, column);
        }
        if (last)
            note(int(r), first, last);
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
            *text = unescapeOoxmlText(raw);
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
    for (pugi::xml_node k = rowNode.first_child(); k; k = k.next_sibling())
        if (k.type() == pugi::node_element)
            return;
    for (pugi::xml_attribute a = rowNode.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(a.name(), "r") != 0 && std::strcmp(a.name(), "spans") != 0)
            return;  // height, format...: keep the row
    liveRows.remove_child(rowNode);
    rows[size_t(row)] = Row();
}

Status Sheet::Data::writeCell(int row, int column, const Cell& value)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return Status::failure(QStringLiteral("单元格位置超出范围（第 %1 行，第 %2 列）").arg(row).arg(column));
    if ((value.type() == CellType::Number || value.type() == CellType::Date) && !std::isfinite(value.number()))
        return Status::failure(QStringLiteral("不能写入非有限数值"));
    if (value.type() == CellType::Date && !value.dateTime().isValid())
        return Status::failure(QStringLiteral("不能写入无效日期"));
    // Formulas and error codes are written as they are (Excel's "_xHHHH_"
    // form is not read back alike everywhere): characters XML cannot carry
    // are refused instead.
    if (value.type() == CellType::Formula || value.type() == CellType::Error)
        if (const int at = firstXmlForbiddenCharacter(value.text()); at >= 0)
            return Status::failure(QStringLiteral("公式或错误值中含有无法写入的字符（U+%1）")
                                       .arg(value.text().at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper());
    if (value.isEmpty() && !cellIn(readRow(row), column))
        return Status::success();  // nothing to clear

    pugi::xml_node rowNode = liveRow(row);
    pugi::xml_node existing = cellIn(rowNode, column);
    if (existing) {
        pugi::xml_node f = childNamed(existing, "f");
        if (f && f.attribute("ref") && std::strcmp(f.attribute("t").value(), "shared") == 0)
            unshareFormulas();  // the other cells of the group read their formula from here
    }
    rowNode.remove_attribute("spans");
    pugi::xml_node c = existing ? existing : ensureCell(rowNode, row, column);
    while (pugi::xml_node k = c.first_child())
        c.remove_child(k);
    if (c.value()[0])
        c.text().set("");  // stray text kept in the element itself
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
        if (rows[r].isText() && rows[r].formulas)
            liveRow(int(r));
        if (!rows[r].node)
            continue;
        for (pugi::xml_node c = rows[r].node.first_child(); c; c = c.next_sibling()) {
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
    auto renumber = [&](size_t r, int to) {
        pugi::xml_node node = liveRow(int(r));
        node.attribute("r").set_value(to);
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (isNamed(c, "c"))
                setRowOfRef(c.attribute("r"), columnOf(c), to);
    };
    const int at = shift.at;
    if (shift.delta > 0) {
        for (size_t r = rows.size(); r-- > size_t(at);)
            if (rows[r].exists())
                renumber(r, int(r) + shift.delta);
        if (size_t(at) < rows.size())
            rows.insert(rows.begin() + at, size_t(shift.delta), Row());
    } else {
        const int count = -shift.delta;
        const int end = at + count - 1;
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
    scratchRow = 0;

    // Formulas of this sheet.
    if (hasFormulas) {
        for (size_t r = 1; r < rows.size(); ++r) {
            if (rows[r].isText() && rows[r].formulas)
                liveRow(int(r));
            if (!rows[r].node)
                continue;
            for (pugi::xml_node c = rows[r].node.first_child(); c; c = c.next_sibling()) {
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

detail::ZipWriter::Pieces Sheet::Data::serialize()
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

    // The skeleton with the rows where the placeholder stands; text rows as they
    // were read.
    detail::ZipWriter::Pieces pieces;
    QByteArray shell = detail::serialize(skeleton->doc);
    const QByteArray placeholderTag = QByteArray("<") + placeholder.c_str() + "/>";
    int at = shell.indexOf(placeholderTag);
    detail::ByteArrayOutput liveText;
    std::vector<std::pair<int, int>> liveSpans(rows.size(), {0, 0});
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].node) {
            int start = liveText.out.size();
            rows[r].node.print(liveText, "", pugi::format_raw, pugi::encoding_utf8);
            liveSpans[r] = {start, liveText.out.size() - start};
        }
    }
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
    pugi::xml_node c = cellIn(d->readRow(row), column);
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
    pugi::xml_node node = d->readRow(row);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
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
        return Status::failure(QStringLiteral("插入行的位置或行数无效（第 %1 行，%2 行）").arg(row).arg(count));
    int lastNode = 0;
    for (size_t r = d->rows.size(); r-- > 1;)
        if (d->rows[r].exists()) {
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
    d->clearRows();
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
