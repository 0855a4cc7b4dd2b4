/*
 * Works on cells as pugixml nodes and on cell references as text, turning references into row and
 * column numbers and back. Finding a cell rests on its r attribute: cellIn walks a row and asks
 * columnOf, which parses the reference and gives 0 when there is none. Renumbering has two routes,
 * through the attribute of a node or through the raw bytes of a row without parsing it into a
 * tree. No state is kept between calls.
 */
#include "xlsx/sheet_data.h"

#include <charconv>
#include <cstdio>
#include <cstring>

// Cell and reference helpers shared by reading, editing and the Sheet facade.

namespace landuo::xlsx::detail {

bool parseRefAttribute(const char* ref, int* row, int* column)
{
    const char* p = ref;
    int col = 0, letters = 0;
    if (*p == '$')
        ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Base 26 with A as 1, the mask turning lower case into upper: for AB12, A gives 1 and B
        // then 1 * 26 + 2 = 28. The limits of three letters and seven digits keep both numbers far
        // from int overflow.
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

// Writes "AB" + row into a cell's r attribute, keeping its column letters.
void setRowOfRef(pugi::xml_attribute r, int column, int row)
{
    char buf[16];
    int n = 0;
    char letters[4];
    // The letters come out last first and are then reversed: 28 gives B, then (28 - 1) / 26 = 1
    // gives A, so AB.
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

// Depends on the cells standing in ascending column order, since the walk gives up at the first
// larger column. A cell without a reference counts as 0 and is passed over.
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

// Scans the row's text for row and c start tags and replaces just the digits in their r
// attributes; the other bytes are copied as they are.
void appendRenumberedRow(const char* data, int size, int to, QByteArray* out)
{
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, to);
    const int digitCount = int(written.ptr - digits);
    auto isSpaceChar = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int copied = 0;  // data[copied..] is not yet in `out`
    for (int p = 0; p < size; ++p) {
        if (data[p] != '<' || p + 1 >= size || data[p + 1] == '/' || data[p + 1] == '?' || data[p + 1] == '!')
            continue;
        int q = p + 1;
        while (q < size && !isSpaceChar(data[q]) && data[q] != '>' && data[q] != '/')
            ++q;
        const char* local = data + p + 1;
        for (const char* k = local; k < data + q; ++k)
            if (*k == ':')
                local = k + 1;
        const int localSize = int(data + q - local);
        const bool isRow = localSize == 3 && std::memcmp(local, "row", 3) == 0;
        const bool isCell = localSize == 1 && local[0] == 'c';
        // The attributes of the tag, up to its end.
        while (q < size && data[q] != '>') {
            while (q < size && (isSpaceChar(data[q]) || data[q] == '/'))
                ++q;
            const int nameStart = q;
            while (q < size && data[q] != '=' && !isSpaceChar(data[q]) && data[q] != '>')
                ++q;
            const int nameEnd = q;
            while (q < size && isSpaceChar(data[q]))
                ++q;
            if (q >= size || data[q] != '=')
                continue;
            ++q;
            while (q < size && isSpaceChar(data[q]))
                ++q;
            if (q >= size)
                break;
            // Values are skipped by their quotes, so a '>' inside one does not end the tag.
            const char quote = data[q];
            const int valueStart = q + 1;
            int valueEnd = valueStart;
            while (valueEnd < size && data[valueEnd] != quote)
                ++valueEnd;
            q = valueEnd + 1;
            if (!(isRow || isCell) || nameEnd - nameStart != 1 || data[nameStart] != 'r')
                continue;
            // The row digits of the value: all of it for a row, after the letters
            // for a cell.
            int digitsStart = valueStart;
            if (isCell)
                while (digitsStart < valueEnd && (data[digitsStart] < '0' || data[digitsStart] > '9'))
                    ++digitsStart;
            // For AB12 moved to row 15 this copies up to and including AB, writes 15, and leaves
            // copying to resume at the closing quote.
            out->append(data + copied, digitsStart - copied);
            out->append(digits, digitCount);
            copied = valueEnd;
        }
        p = q;
    }
    out->append(data + copied, size - copied);
}

}  // namespace landuo::xlsx::detail
