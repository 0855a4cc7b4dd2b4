// Sheet::Data: reading a worksheet into rows kept as text.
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

// Order of the children of <worksheet>.
const char* const kWorksheetOrder[] = {"sheetPr",
                                       "dimension",
                                       "sheetViews",
                                       "sheetFormatPr",
                                       "cols",
                                       "sheetData",
                                       "sheetCalcPr",
                                       "sheetProtection",
                                       "protectedRanges",
                                       "scenarios",
                                       "autoFilter",
                                       "sortState",
                                       "dataConsolidate",
                                       "customSheetViews",
                                       "mergeCells",
                                       "phoneticPr",
                                       "conditionalFormatting",
                                       "dataValidations",
                                       "hyperlinks",
                                       "printOptions",
                                       "pageMargins",
                                       "pageSetup",
                                       "headerFooter",
                                       "rowBreaks",
                                       "colBreaks",
                                       "customProperties",
                                       "cellWatches",
                                       "ignoredErrors",
                                       "smartTags",
                                       "drawing",
                                       "legacyDrawing",
                                       "legacyDrawingHF",
                                       "drawingHF",
                                       "picture",
                                       "oleObjects",
                                       "controls",
                                       "webPublishItems",
                                       "tableParts",
                                       "extLst"};

// Position of an unprefixed name in kWorksheetOrder, for instance 4 for "cols" and 5 for
// "sheetData"; ensureChildInOrder compares these positions.
int orderOf(const char* local)
{
    for (size_t i = 0; i < sizeof kWorksheetOrder / sizeof *kWorksheetOrder; ++i)
        if (std::strcmp(kWorksheetOrder[i], local) == 0)
            return int(i);
    // An unlisted name ranks after the listed ones, so a listed child that has to be created goes
    // in front of it.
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
        // The tenth digit gives 0, so the largest result is 999999999 and the cast to int cannot
        // overflow. Leading zeros count as digits too.
        if (++digits > 9)
            return 0;
    }
    return digits ? int(v) : 0;
}

// The whole text between surrounding white space has to be one number: " 1.5 " gives 1.5, while
// "1.5x" and empty text return false.
bool parseDouble(const char* s, double* out)
{
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    const char* end = s + std::strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (s < end && *s == '+')
        ++s;
    auto r = std::from_chars(s, end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

// An element that stands for the rows inside <sheetData> of the skeleton; its name
// holds a random part, so that no file can carry it already.
std::string makeRowsPlaceholder()
{
    char buf[40];
    // The text is 12 characters and 16 hex digits long, which with the closing zero takes 29 of
    // the 40 bytes.
    std::snprintf(buf, sizeof buf, "landuo-rows-%016llx",
                  static_cast<unsigned long long>(QRandomGenerator::global()->generate64()));
    return buf;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index of the '>' that ends the tag starting at `from`, quotes respected; -1 if none.
int tagEnd(const char* data, int from, int limit)
{
    // Holds the quote character that is open, or 0 outside an attribute value. XML allows a bare
    // '>' inside a value, so stopping at the first '>' could cut the tag short.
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
    // The length test comes first because both memcmp and the look at the following character read
    // up to data[p + 1 + n].
    if (p + 1 + n >= limit || data[p] != '<' || std::memcmp(data + p + 1, name.data(), size_t(n)) != 0)
        return false;
    // The character after the name tells "<row " or "<row>" from a longer name such as
    // "<rowBreaks>".
    char next = data[p + 1 + n];
    return isSpace(next) || next == '>' || next == '/';
}

// Gathers the CDATA nodes during the walk and leaves the tree alone; normalise() replaces them
// afterwards, since removing a node in the middle of a traversal would pull it from under the
// walker.
struct CdataCollector : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_cdata)
            found.push_back(node);
        // Returning false would end the traversal at this node.
        return true;
    }
};

}  // namespace
// ---------------------------------------------------------------------------------
// Sheet::Data: reading the worksheet

void Sheet::Data::noteDamage(int row, int column, const QString& why) const
{
    // The first problem noted is kept and later ones are dropped. Because readCell reports here
    // too, the text can depend on which cell is read first.
    if (damage.isEmpty())
        damage = cellRef(row, column) + QStringLiteral("：") + why;
}

// Looks for forbidden character references in the bytes before they are split, because after
// parsing they can no longer be told from ordinary text. Finding one fills in damage but does not
// make the load fail.
Status Sheet::Data::load(QByteArray xml)
{
    raw = std::move(xml);
    // A cell text holding "&#0;" or the like is cut or wrong when read.
    if (raw.contains("&#")) {
        // The loop handles the first offset and then breaks, as damage names a single cell.
        for (int offset : detail::forbiddenCharRefs(raw)) {
            const int c = detail::lastStartTagBefore(raw, "c", offset);
            // Searches from the cell's start tag for its reference; the value begins 4 bytes
            // later, after the space, r, = and quote. For <c r="B2"><v>&#0;</v> this yields B2. If
            // the cell has no r, the search can run on into a later cell, which the test end <
            // offset turns into "?".
            const int r = c < 0 ? -1 : raw.indexOf(" r=\"", c);
            const int end = r < 0 ? -1 : raw.indexOf('"', r + 4);
            damage = (end > r && r >= 0 && end < offset ? QString::fromUtf8(raw.mid(r + 4, end - r - 4))
                                                        : QStringLiteral("?")) +
                     QStringLiteral("：含有 XML 不允许的字符");
            break;
        }
    }
    return splitRows(false);
}

// Files in another encoding than UTF-8, or with comments, CDATA or processing
// instructions among the rows, are read whole once and written back as plain UTF-8
// XML (CDATA as escaped text), which the row split then reads.
Status Sheet::Data::normalise()
{
    // Replaces raw, so row offsets taken from the old bytes are void. It therefore ends by
    // starting splitRows over, with true so that the second pass cannot come back here.
    auto full = detail::parseXml(raw, what, partName);
    if (!full)
        return Status::failure(full.error());
    CdataCollector cdata;
    full.value()->doc.traverse(cdata);
    // The text node goes in directly before its CDATA node, so the order among the siblings is
    // kept when the latter is removed.
    for (pugi::xml_node node : cdata.found) {
        pugi::xml_node text = node.parent().insert_child_before(pugi::node_pcdata, node);
        text.set_value(node.value());
        node.parent().remove_child(node);
    }
    raw = detail::serialize(full.value()->doc, raw.size());
    return splitRows(true);
}

// Cuts the worksheet into two parts: a skeleton, parsed as a tree with a placeholder where the
// rows were, and the rows, found by scanning bytes and recorded as offset and length into raw.
// Those offsets hold only while raw stays unchanged. Each row is parsed on its own by checkRow, so
// the tree of the whole sheet need not be in memory at once.
Status Sheet::Data::splitRows(bool normalised)
{
    auto bad = [&](const QString& why) {
        return Status::failure(QStringLiteral("%1 中的工作表“%2”无法读取：%3").arg(what, name, why));
    };
    const char* data = raw.constData();
    const int size = raw.size();
    // A first byte of FF or FE starts a UTF-16 byte order mark, and a zero among the first two
    // bytes shows 16 or 32 bit units without a mark: '<' is then 3C 00 or 00 3C. The byte searches
    // below would find nothing in such text.
    if (!normalised && size >= 2 &&
        (uchar(data[0]) == 0xFF || uchar(data[0]) == 0xFE || data[0] == 0 || data[1] == 0))
        return normalise();

    // The root element gives the namespace prefix.
    int p = 0;
    // Steps over the XML declaration, processing instructions, comments and a doctype. A comment
    // is ended by "-->", since it may itself contain '>'.
    for (;;) {
        p = raw.indexOf('<', p);
        if (p < 0 || p + 1 >= size)
            return Status::failure(QStringLiteral("%1 已损坏：%2 没有内容").arg(what, partName));
        if (data[p + 1] == '?' || data[p + 1] == '!') {
            int end =
                data[p + 1] == '!' && raw.mid(p, 4) == "<!--" ? raw.indexOf("-->", p) : raw.indexOf('>', p);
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
    // The prefix keeps its colon: "x:worksheet" gives "x:", and plain "worksheet" gives an empty
    // prefix. It has to be set before the calls of tag() below.
    prefix = colon == std::string::npos ? std::string() : rootName.substr(0, colon + 1);

    // Clears what an earlier pass may have left, because normalise() can call this method again
    // after some rows were already recorded. Otherwise those rows would be refused as duplicates.
    live.reset();
    liveRows = live.append_child(tag("sheetData").c_str());
    rows.clear();
    sharedMasters.clear();
    hasFormulas = hasSharedFormulas = false;
    // Row numbers start at 1, so 0 means that scratch holds no row readRow could reuse.
    scratchRow = 0;

    placeholder = makeRowsPlaceholder();
    const QByteArray placeholderTag = QByteArray("<") + placeholder.c_str() + "/>";

    // <sheetData> and the rows in it.
    const std::string sheetDataName = tag("sheetData");
    const QByteArray sheetDataOpen = QByteArray("<") + sheetDataName.c_str();
    int sd = raw.indexOf(sheetDataOpen, p);
    // The byte search also hits longer names that begin the same way, so it goes on until a real
    // start tag is found or none is left.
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
        // A self-closing element has no rows: both content bounds are equal and the row loop ends
        // at once. The skeleton drops the slash and becomes an open tag, the placeholder and a
        // close tag, the same shape as in the other branch.
        if (data[te - 1] == '/') {
            contentStart = contentEnd = te + 1;
            skeletonBytes = raw.left(te - 1) + ">" + placeholderTag + close + raw.mid(te + 1);
        } else {
            contentStart = te + 1;
            contentEnd = raw.indexOf(close, contentStart);
            if (contentEnd < 0)
                return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML（缺少 %3）")
                                           .arg(what, partName, QString::fromUtf8(close)));
            // Keeps the start tag and the close tag and swaps just the bytes between them for the
            // placeholder.
            skeletonBytes = raw.left(contentStart) + placeholderTag + raw.mid(contentEnd);
        }
    }
    auto parsed = detail::parseXml(skeletonBytes, what, partName);
    if (!parsed)
        return Status::failure(parsed.error());
    skeleton = std::move(parsed.value());
    // root is a handle into the skeleton's document, so it has to be taken again whenever skeleton
    // is replaced.
    root = skeleton->doc.document_element();
    if (!isNamed(root, "worksheet"))
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是工作表").arg(what, partName));
    // A sheet without the element gets one in the parsed tree, so the skeleton has a placeholder
    // in this case too.
    if (sd < 0)
        ensureChildInOrder("sheetData").append_child(placeholder.c_str());

    const std::string rowName = tag("row");
    // The '>' is left out because XML allows white space before it, as in "</row >"; the loop over
    // k below skips that space.
    const QByteArray rowClose = QByteArray("</") + rowName.c_str();
    int previousRow = 0;
    for (int pos = contentStart;;) {
        // White space is accepted between rows; other content either leads to normalise() or is an
        // error.
        while (pos < contentEnd && isSpace(data[pos]))
            ++pos;
        if (pos >= contentEnd)
            break;
        if (!startTagAt(data, contentEnd, pos, rowName)) {
            // Comments, CDATA or processing instructions among the rows.
            if (!normalised && data[pos] == '<' && pos + 1 < contentEnd &&
                (data[pos + 1] == '!' || data[pos + 1] == '?'))
                return normalise();
            return bad(QStringLiteral("第 %1 行之后的内容无法识别").arg(previousRow));
        }
        int te = tagEnd(data, pos, contentEnd);
        if (te < 0)
            return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML").arg(what, partName));
        int end = te + 1;
        if (data[te - 1] != '/') {
            // Takes the first matching close tag after the start tag. Text inside a comment or
            // CDATA can match too early, and then the shortened row fails in checkRow.
            int closeAt = raw.indexOf(rowClose, te + 1);
            int k = closeAt < 0 ? -1 : closeAt + rowClose.size();
            while (k >= 0 && k < contentEnd && isSpace(data[k]))
                ++k;
            if (closeAt < 0 || k >= contentEnd || data[k] != '>')
                return Status::failure(
                    QStringLiteral("%1 已损坏：%2 不是有效的 XML（第 %3 行之后的行没有结束）")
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
    // checkRow leaves the last row it parsed in scratch without setting scratchRow, so the memory
    // is released here.
    scratch.reset();
    scratchRow = 0;
    // The slots are new, so the next computeExtent has to count again.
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
    pugi::xml_parse_result parsed = scratch.load_buffer(raw.constData() + offset, size_t(length),
                                                        detail::kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return Status::failure(QStringLiteral("%1 已损坏：%2 不是有效的 XML（%3，位置 %4）")
                                   .arg(what, partName, QString::fromUtf8(parsed.description()))
                                   .arg(qint64(offset) + qint64(parsed.offset)));
    pugi::xml_node row = scratch.first_child();
    pugi::xml_attribute ra = row.attribute("r");
    // A row without a number follows the one before it, so after row 7 it becomes 8. A number that
    // cannot be read gives 0 and fails the range test.
    int r = ra ? parseUnsigned(ra.value()) : *previousRow + 1;
    if (r < 1 || r > kMaxRows)
        return bad(
            QStringLiteral("行号 %1 超出范围").arg(ra ? QString::fromUtf8(ra.value()) : QString::number(r)));
    *previousRow = r;
    // The vector is indexed by row number, with slot 0 unused. Rows may therefore come in any
    // order in the file; a repeated number is what gets refused.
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
            // Equal columns do not count as out of order here; the duplicate check after the loop
            // refuses them.
            needsFix = needsFix || cellRow != r || column < previousColumn;
        } else {
            // A cell without a reference stands one column to the right of the cell before it, so
            // after C it is D. fixRow repeats this rule and has to agree with it.
            column = previousColumn + 1;
            if (column > kMaxColumns)
                return bad(QStringLiteral("第 %1 行的列数超出范围").arg(r));
            needsFix = true;
        }
        columns.push_back(column);
        previousColumn = column;
        // Cells without a value, such as merely formatted ones, do not widen the row.
        // computeExtent uses these two columns so that it need not parse the row again; 0 means no
        // value was seen.
        if (hasValue(c)) {
            slot.firstColumn = slot.firstColumn ? std::min(slot.firstColumn, column) : column;
            slot.lastColumn = std::max(slot.lastColumn, column);
        }
        if (pugi::xml_node f = childNamed(c, "f")) {
            hasFormulas = slot.formulas = true;
            if (std::strcmp(f.attribute("t").value(), "shared") == 0) {
                hasSharedFormulas = true;
                // In a shared formula the cell with both ref and text is the master; the others
                // carry just the si number, and readCell derives their formula from this entry. A
                // missing si becomes -1 here as well as there.
                if (f.attribute("ref") && f.child_value()[0])
                    sharedMasters[f.attribute("si").as_int(-1)] = {r, column, f.child_value()};
            }
        }
    }
    // Sorting puts equal columns side by side, so comparing neighbours finds duplicates that were
    // far apart, as in A1, B1, A1.
    std::sort(columns.begin(), columns.end());
    for (size_t i = 1; i < columns.size(); ++i)
        if (columns[i] == columns[i - 1])
            return bad(QStringLiteral("单元格 %1 出现两次").arg(cellRef(r, columns[i])));
    // The repaired row lives in the live tree, and offset -1 marks that the bytes in raw no longer
    // stand for it.
    if (needsFix) {
        slot.node = liveRows.append_copy(row);
        slot.offset = -1;
        fixRow(slot.node, r);
    }
    rows[size_t(r)] = slot;
    return Status::success();
}

// Expects a row that checkRow has accepted, so the columns are valid and unique. It fills in
// missing references, brings the cell references into line with row r and then sorts the cells.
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
    // The cells were gathered first because moving them while following next_sibling would upset
    // the loop. Appending them one by one in sorted order leaves them ascending: C, A, B becomes
    // A, B, C.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& cell : cells)
        row.append_move(cell.second);
}

// Returns the live node if the row has one, otherwise parses its text into scratch. A node from
// scratch stays valid only until another row is read that way, so it should not be kept. A row
// that is absent gives an empty node.
pugi::xml_node Sheet::Data::readRow(int row) const
{
    if (row < 1 || size_t(row) >= rows.size())
        return {};
    const Row& slot = rows[size_t(row)];
    if (slot.node)
        return slot.node;
    if (slot.offset < 0)
        return {};
    // Reading several cells of one row in turn parses its text once.
    if (scratchRow != row) {
        scratch.reset();
        scratch.load_buffer(raw.constData() + slot.offset, size_t(slot.length), detail::kParseOptions,
                            pugi::encoding_utf8);
        scratchRow = row;
    }
    return scratch.first_child();
}

// Gives a node that may be changed, turning a text row into a live one or creating the row. The
// row number has to be at least 1, as it is not checked here. Rows are appended in the order they
// are first asked for, so liveRows is not sorted by number; the order comes from the rows vector.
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
        // The text holds a single row element, so the last child is the one just parsed.
        slot.node = liveRows.last_child();
        slot.offset = -1;
        // The copy in scratch would not follow later changes, so it is marked as not reusable.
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
    // The reset destroys the node liveRows refers to, so a new parent has to be made before
    // another row can go live.
    live.reset();
    liveRows = live.append_child(tag("sheetData").c_str());
    scratch.reset();
    scratchRow = 0;
    sharedMasters.clear();
    hasSharedFormulas = false;
    hasFormulas = false;
}

// The schema fixes the sequence of these children, so a new one goes before the first element that
// ranks later. "mergeCells" (14) in a sheet with "sheetData" (5) and "pageMargins" (20) lands
// between the two. With no later element it goes last.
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

// Finds the used range when it is asked for. Text rows answer from the columns noted by checkRow;
// live rows may have changed since, so their cells are looked at. The four bounds stay 0 if no
// cell has a value.
void Sheet::Data::computeExtent() const
{
    if (!extentDirty)
        return;
    lastRow = maxColumn = firstRow = firstColumn = 0;
    // Relies on being called with rising row numbers: the first call fixes firstRow and the latest
    // one sets lastRow.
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

// Widens a known range without a recount: with rows 2 to 5 in use, a value in row 7 sets lastRow
// to 7. It cannot shrink the range, so removing values calls for extentDirty. While that flag is
// set nothing is done, as the recount will see the cell.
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

// Builds a Cell from its XML: first the style, then the children, then either a formula with its
// cached result or a plain value. Problems with shared strings go to noteDamage and do not stop
// the reading.
Cell Sheet::Data::readCell(const pugi::xml_node& c, int row, int column) const
{
    Cell out;
    SheetAccess::setDate1904(out, book->date1904);
    pugi::xml_attribute sa = c.attribute("s");
    // -1 keeps a cell without a style attribute apart from one that names style 0.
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
        // Inline text sits in the is element, so this type is handled before the test for v.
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
            // parseUnsigned returns 0 both for "0" and for unreadable text, so the first character
            // decides: "12" gives 12, "0" gives 0 and "x" gives -1, which is reported as missing.
            const int index = parseUnsigned(raw) > 0 || raw[0] == '0' ? parseUnsigned(raw) : -1;
            if (index < 0 || index >= book->strings.count())
                noteDamage(row, column,
                           QStringLiteral("共享字符串 %1 不存在").arg(QString::fromUtf8(raw).trimmed()));
            else if (book->strings.damaged(index))
                noteDamage(row, column, QStringLiteral("含有 XML 不允许的字符"));
            *text = book->strings.at(index);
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
                // setTimeSpec keeps the clock reading and just relabels it as UTC, so 10:00 stays
                // 10:00 and no local daylight saving change can shift the serial number.
                dt.setTimeSpec(Qt::UTC);
                *type = CellType::Date;
                *number = detail::dateTimeToSerial(dt, book->date1904);
            } else {
                *type = CellType::Text;
                *text = QString::fromUtf8(raw);
            }
        } else {
            double d = 0;
            // Cells with no type or an unhandled one end up here. The style alone tells a date
            // from a number, text that is no number is kept as text, and an empty v leaves the
            // type Empty.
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
        // A follower of a shared formula has no text of its own, so the master's is shifted by the
        // distance between the cells: from row 2 to row 5 in the same column is 3 rows and 0
        // columns. Without a known master the formula stays empty and the cell is read as a plain
        // value.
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
        // The same lambda reads the stored result, which goes into the formula cache, while the
        // cell itself keeps type Formula and the text with '=' in front.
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

}  // namespace landuo::xlsx
