#pragma once
// The state behind a Sheet: the worksheet's XML tree, kept and edited in place, and
// an index of its rows. Internal to the xlsx layer.

#include "xlsx/book_parts.h"
#include "xlsx/formula_refs.h"

#include <unordered_map>

namespace landuo::xlsx {

struct Sheet::Data {
    detail::BookContext* book = nullptr;
    QString name;
    QString partName;  // zip entry, "xl/worksheets/sheet1.xml"
    QString what;      // the file, for error texts
    std::unique_ptr<detail::XmlPart> xml;
    pugi::xml_node root;
    pugi::xml_node sheetData;
    std::string prefix;                // namespace prefix of the elements ("x:" or "")
    std::vector<pugi::xml_node> rows;  // rows[r]: the <row> with r, or null
    bool modified = false;
    bool isNew = false;
    bool hasFormulas = false;
    bool hasSharedFormulas = false;

    struct SharedMaster {
        int row = 0;
        int column = 0;
        std::string formula;
    };
    std::unordered_map<int, SharedMaster> sharedMasters;

    // Extent of the non-empty cells, recomputed when a write may have shrunk it.
    mutable bool extentDirty = true;
    mutable int lastRow = 0, maxColumn = 0, firstRow = 0, firstColumn = 0;

    // Builds the index from the parsed XML; fails for sheets beyond the limits.
    Status index();
    // The worksheet XML with its dimension brought up to date.
    QByteArray serialize();

    std::string tag(const char* local) const { return prefix + local; }
    void computeExtent() const;
    void noteValue(int row, int column) const;
    pugi::xml_node cellNode(int row, int column) const;
    Cell readCell(const pugi::xml_node& c, int row, int column) const;
    Status writeCell(int row, int column, const Cell& value);
    pugi::xml_node ensureRow(int row);
    pugi::xml_node ensureCell(pugi::xml_node rowNode, int row, int column);
    void removeCellIfBare(pugi::xml_node rowNode, pugi::xml_node c, int row);
    void unshareFormulas();
    void shiftRows(const detail::RowShift& shift);
    pugi::xml_node ensureChildInOrder(const char* local);
};

namespace detail {
// Parses the column letters and row digits of a cell reference attribute ("AB12").
// False when it is not one.
bool parseRefAttribute(const char* ref, int* row, int* column);
}  // namespace detail

}  // namespace landuo::xlsx
