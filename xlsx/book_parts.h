#pragma once
// Workbook-wide parts a sheet needs: shared strings, cell formats, the date system.
// Internal to the xlsx layer.

#include "xlsx/xlsx.h"
#include "ooxml/xml_util.h"

#include <unordered_set>
#include <vector>

namespace landuo::xlsx {

// Access to Cell's fields for the layer's own code.
struct SheetAccess {
    static void setFormulaCache(Cell& c, CellType type, double number, QString text)
    {
        c.cachedType_ = type;
        c.number_ = number;
        c.cachedText_ = std::move(text);
    }
    static void setStyle(Cell& c, int style) { c.style_ = style; }
    static void setDate1904(Cell& c, bool date1904) { c.date1904_ = date1904; }
    static void setType(Cell& c, CellType type) { c.type_ = type; }
    static void setNumber(Cell& c, double v) { c.number_ = v; }
    static void setText(Cell& c, QString text) { c.text_ = std::move(text); }
};

namespace detail {

// Byte offsets in `xml` of the numeric character references to characters
// XML does not allow (NUL and the other control characters but tab, line
// feed and carriage return; surrogates; U+FFFE, U+FFFF; beyond U+10FFFF).
std::vector<int> forbiddenCharRefs(const QByteArray& xml);
// The offset of the last start tag `<prefix:local ` or `<local ` (any prefix)
// before `offset`; -1 when there is none.
int lastStartTagBefore(const QByteArray& xml, const char* local, int offset);

// The package layer's helpers (XmlPart, parseXml, ZipWriter, ...) read as the
// layer's own.
using namespace landuo::ooxml;

// The shared string table, read once; texts are made into QStrings on first use.
class SharedStrings {
public:
    Status load(QByteArray bytes, const QString& what, const QString& part);
    int count() const { return int(items_.size()); }
    // Empty text for an index outside the table.
    QString at(int index) const;
    // Whether the item holds a character reference XML does not allow
    // ("&#0;", "&#1;" …): its text as read would be cut or wrong.
    bool damaged(int index) const { return damaged_.count(index) > 0; }

private:
    std::unique_ptr<XmlPart> xml_;
    std::vector<pugi::xml_node> items_;
    mutable std::vector<QString> cache_;
    mutable std::vector<bool> cached_;
    std::unordered_set<int> damaged_;
};

// Cell formats (cellXfs): which are dates; adding a date format when needed.
class Styles {
public:
    Status load(QByteArray bytes, const QString& what, const QString& part);
    void createDefault();
    bool present() const { return xml_ != nullptr; }
    bool isDate(int xf) const { return xf >= 0 && xf < int(isDate_.size()) && isDate_[size_t(xf)]; }
    // Index of a cell format showing dates as yyyy-mm-dd (or with the time as
    // yyyy-mm-dd hh:mm:ss); added to the styles when the workbook has none. -1 when
    // the workbook has no styles part.
    int dateStyle(bool withTime);
    XmlPart* part() const { return xml_.get(); }

private:
    void scan();
    std::unique_ptr<XmlPart> xml_;
    std::vector<bool> isDate_;
    int dateXf_ = -1;
    int dateTimeXf_ = -1;
};

struct BookContext {
    SharedStrings strings;
    Styles styles;
    bool date1904 = false;
};

}  // namespace detail
}  // namespace landuo::xlsx
