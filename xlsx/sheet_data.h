#pragma once
// The state behind a Sheet. Internal to the xlsx layer.
//
// A worksheet is kept as the XML it was read from. Its rows are indexed by their
// byte ranges and checked one by one with pugixml when the sheet is opened, but not
// kept as a tree: a row becomes a pugixml node (is "materialised") only when it is
// written to or moved. Everything around the rows (columns, merged cells, views,
// page set-up...) is one small pugixml tree, the skeleton. Saving writes the
// skeleton with the rows in place, untouched rows as the bytes they were read as.
// So opening, changing one cell and saving a large sheet costs about one pass over
// its text, and memory of about its size.

#include "xlsx/book_parts.h"
#include "xlsx/formula_refs.h"
#include "ooxml/zip_io.h"

#include <functional>
#include <unordered_map>

namespace landuo::xlsx {

struct Sheet::Data {
    // One row: either still text (a byte range of `raw`) or a live node.
    struct Row {
        int offset = -1;  // into raw; -1 when the row is not text (live or absent)
        int length = 0;
        pugi::xml_node node;  // the live row
        // For a text row, from the check when the sheet was opened:
        int firstColumn = 0;  // first and last column holding a value (0: none)
        int lastColumn = 0;
        bool formulas = false;
        bool exists() const { return node || offset >= 0; }
        bool isText() const { return !node && offset >= 0; }
    };

    detail::BookContext* book = nullptr;
    QString name;
    QString partName;                           // zip entry, "xl/worksheets/sheet1.xml"
    QString what;                               // the file, for error texts
    QByteArray raw;                             // the worksheet XML as read (UTF-8)
    std::unique_ptr<detail::XmlPart> skeleton;  // the worksheet without its rows
    pugi::xml_node root;                        // <worksheet> of the skeleton
    pugi::xml_document live;                    // live rows, under liveRows
    pugi::xml_node liveRows;
    std::string prefix;       // namespace prefix of the elements ("x:" or "")
    std::string placeholder;  // element name standing for the rows in the skeleton
    std::vector<Row> rows;    // rows[r] is row r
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

    // A text row parsed for reading (the last one asked for).
    mutable pugi::xml_document scratch;
    mutable int scratchRow = 0;

    // The first damaged cell met while reading, as "B7：…" (empty: none).
    mutable QString damage;
    void noteDamage(int row, int column, const QString& why) const;

    // Reads the worksheet XML; fails for malformed XML and sheets beyond the limits.
    Status load(QByteArray xml);
    // The worksheet XML with its dimension brought up to date.
    // Pieces of memory (the sheet's own text and buffers it keeps) that stay valid
    // until the sheet changes again.
    detail::ZipWriter::Pieces serialize();

    std::string tag(const char* local) const { return prefix + local; }
    // The row for reading (live, or parsed into the scratch document); null when
    // absent. Valid until the next call.
    pugi::xml_node readRow(int row) const;
    // The row as a live node, made from its text or created empty.
    pugi::xml_node liveRow(int row);
    void computeExtent() const;
    void noteValue(int row, int column) const;
    Cell readCell(const pugi::xml_node& c, int row, int column) const;
    Status writeCell(int row, int column, const Cell& value);
    pugi::xml_node ensureCell(pugi::xml_node rowNode, int row, int column);
    void removeCellIfBare(pugi::xml_node rowNode, pugi::xml_node c, int row);
    // Calls visit(row, cell, formula) for every formula cell, making rows
    // with formulas live.
    void forEachFormula(const std::function<void(int, pugi::xml_node, pugi::xml_node)>& visit);
    void unshareFormulas();
    void shiftRows(const detail::RowShift& shift);
    pugi::xml_node ensureChildInOrder(const char* local);
    void clearRows();

private:
    Status splitRows(bool normalised);
    Status checkRow(int offset, int length, int* previousRow);
    Status normalise();
    void fixRow(pugi::xml_node row, int r);
};

namespace detail {
// Parses the column letters and row digits of a cell reference attribute ("AB12").
// False when it is not one.
bool parseRefAttribute(const char* ref, int* row, int* column);
// Sets the row of a cell's "r" reference, keeping its column.
void setRowOfRef(pugi::xml_attribute r, int column, int row);
// Whether a <c> holds a value (or a formula).
bool hasValue(const pugi::xml_node& c);
// Column of a <c> from its reference (0 when it has none).
int columnOf(const pugi::xml_node& c);
// The <c> of a column in a live row, or a null node.
pugi::xml_node cellIn(const pugi::xml_node& row, int column);
}  // namespace detail

// The helpers the sheet's units share, by their short names.
using detail::cellIn;
using detail::childNamed;
using detail::columnOf;
using detail::hasValue;
using detail::isNamed;
using detail::setRowOfRef;
using ooxml::escapeOoxmlText;
using ooxml::firstXmlForbiddenCharacter;
using ooxml::unescapeOoxmlText;

}  // namespace landuo::xlsx
