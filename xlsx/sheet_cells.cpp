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

}  // namespace landuo::xlsx::detail
