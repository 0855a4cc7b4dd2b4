/*
 * Reads a workbook's shared strings and cell formats, so that an index can be turned into a text
 * or into the answer whether a format shows dates. SharedStrings::load looks through the raw bytes
 * for forbidden character references before it parses them, and at() builds a text on first
 * request. Styles derives its date flags and date format indexes from the XML: loading, creating
 * the default and adding a format are each followed by scan(), which rebuilds them.
 */
#include "xlsx/book_parts.h"

#include "xlsx/number_format.h"

#include <QHash>

#include <cstdlib>

namespace landuo::xlsx::detail {

// Returns the offsets of the `&`, in rising order. For "&#x1F;" the digits give 1*16+15 = 31,
// below 0x20, so it is reported; "&#x20;" gives 32 and passes.
std::vector<int> forbiddenCharRefs(const QByteArray& xml)
{
    std::vector<int> out;
    for (int p = xml.indexOf("&#"); p >= 0; p = xml.indexOf("&#", p + 2)) {
        int i = p + 2;
        const bool hex = i < xml.size() && (xml[i] == 'x' || xml[i] == 'X');
        if (hex)
            ++i;
        unsigned long long code = 0;
        int digits = 0;
        // Twelve hex digits fill 48 bits, so the cap keeps `code` from overflowing.
        for (; i < xml.size() && digits < 12; ++i, ++digits) {
            const char c = xml[i];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                break;
            code = code * (hex ? 16 : 10) + unsigned(d);
        }
        if (digits == 0 || i >= xml.size() || xml[i] != ';')
            continue;
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code < 0xD800) ||
                             (code > 0xDFFF && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed)
            out.push_back(p);
    }
    return out;
}

int lastStartTagBefore(const QByteArray& xml, const char* local, int offset)
{
    const QByteArray name(local);
    // p - 1 is searched from only when p > 0: lastIndexOf takes -1 as the last byte, and the
    // search would start over without end.
    for (int p = xml.lastIndexOf('<', offset); p >= 0; p = p > 0 ? xml.lastIndexOf('<', p - 1) : -1) {
        int e = p + 1;
        // The name also ends at `/`, so an end tag yields an empty name and is passed over, while
        // "<x:si>" gives "x:si" and matches "si".
        while (e < xml.size() && xml[e] != ' ' && xml[e] != '>' && xml[e] != '/' && xml[e] != '\t' &&
               xml[e] != '\n' && xml[e] != '\r')
            ++e;
        const QByteArray tag = xml.mid(p + 1, e - p - 1);
        const int colon = tag.indexOf(':');
        if ((colon < 0 ? tag : tag.mid(colon + 1)) == name)
            return p;
    }
    return -1;
}

Status SharedStrings::load(QByteArray bytes, const QString& what, const QString& part)
{
    // Items holding "&#0;" and the like: found in the bytes, since the parser
    // cuts a text at a NUL.
    if (bytes.contains("&#")) {
        for (int offset : forbiddenCharRefs(bytes)) {
            int index = -1;
            // Each `si` start tag before the reference adds one to -1: with three of them the
            // reference lies in item 2. This has to precede parseXml, which takes the bytes away.
            for (int p = lastStartTagBefore(bytes, "si", offset); p >= 0;
                 p = p > 0 ? lastStartTagBefore(bytes, "si", p - 1) : -1)
                ++index;
            if (index >= 0)
                damaged_.insert(index);
        }
    }
    auto parsed = parseXml(std::move(bytes), what, part);
    if (!parsed)
        return Status::failure(parsed.error());
    // items_ holds handles into this tree, so xml_ must live as long as they are used.
    xml_ = std::move(parsed.value());
    pugi::xml_node sst = xml_->doc.document_element();
    for (pugi::xml_node si = sst.first_child(); si; si = si.next_sibling())
        if (isNamed(si, "si"))
            items_.push_back(si);
    cache_.resize(items_.size());
    cached_.resize(items_.size(), false);
    return Status::success();
}

// Although const, a call may fill the cache, so threads sharing one table need their own locking.
QString SharedStrings::at(int index) const
{
    if (index < 0 || index >= int(items_.size()))
        return QString();
    size_t i = size_t(index);
    // A separate flag is kept because an empty text is a valid result.
    if (!cached_[i]) {
        cache_[i] = stringItemText(items_[i]);
        cached_[i] = true;
    }
    return cache_[i];
}

namespace {

// Font, fill and border 0 must exist here because dateStyle points its new formats at them, and
// without cellXfs it could add none.
constexpr const char* kDefaultStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/>"
    "</font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

const char* kDateCode = "yyyy-mm-dd";
const char* kDateTimeCode = "yyyy-mm-dd hh:mm:ss";

// Updates an existing count attribute but adds none; a caller that needs one creates it first.
void setCount(pugi::xml_node list, const char* child)
{
    int n = 0;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        if (isNamed(c, child))
            ++n;
    if (pugi::xml_attribute count = list.attribute("count"))
        count.set_value(n);
}

}  // namespace

Status Styles::load(QByteArray bytes, const QString& what, const QString& part)
{
    auto parsed = parseXml(std::move(bytes), what, part);
    if (!parsed)
        return Status::failure(parsed.error());
    xml_ = std::move(parsed.value());
    scan();
    return Status::success();
}

void Styles::createDefault()
{
    xml_ = parseTemplate(kDefaultStyles);
    scan();
}

void Styles::scan()
{
    pugi::xml_node root = xml_->doc.document_element();
    QHash<int, QString> custom;
    if (pugi::xml_node numFmts = childNamed(root, "numFmts"))
        for (pugi::xml_node f = numFmts.first_child(); f; f = f.next_sibling())
            if (isNamed(f, "numFmt"))
                custom.insert(f.attribute("numFmtId").as_int(-1),
                              QString::fromUtf8(f.attribute("formatCode").value()));
    // Cleared first because scan runs again after dateStyle adds a format.
    isDate_.clear();
    dateXf_ = dateTimeXf_ = -1;
    if (pugi::xml_node cellXfs = childNamed(root, "cellXfs")) {
        for (pugi::xml_node xf = cellXfs.first_child(); xf; xf = xf.next_sibling()) {
            if (!isNamed(xf, "xf"))
                continue;
            int id = xf.attribute("numFmtId").as_int(0);
            bool date = false;
            // A format the workbook defines itself wins over the built-in meaning of the same id.
            auto it = custom.constFind(id);
            if (it != custom.constEnd())
                date = isDateFormatCode(*it);
            else
                date = isBuiltinDateFormat(id);
            int index = int(isDate_.size());
            isDate_.push_back(date);
            // Only formats with font, fill and border 0 are reused, so a written date does not
            // pick up the look of some other cell.
            if (it != custom.constEnd() && xf.attribute("fontId").as_int(0) == 0 &&
                xf.attribute("fillId").as_int(0) == 0 && xf.attribute("borderId").as_int(0) == 0) {
                if (dateXf_ < 0 && *it == QLatin1String(kDateCode))
                    dateXf_ = index;
                if (dateTimeXf_ < 0 && *it == QLatin1String(kDateTimeCode))
                    dateTimeXf_ = index;
            }
        }
    }
}

int Styles::dateStyle(bool withTime)
{
    if (!xml_)
        return -1;
    int& known = withTime ? dateTimeXf_ : dateXf_;
    if (known >= 0)
        return known;
    const char* code = withTime ? kDateTimeCode : kDateCode;
    pugi::xml_node root = xml_->doc.document_element();
    std::string p = prefixOf(root);
    // A custom number format with the code (reused when present).
    pugi::xml_node numFmts = childNamed(root, "numFmts");
    // numFmts comes first among the children of styleSheet in the schema, hence the prepend.
    if (!numFmts)
        numFmts = root.prepend_child((p + "numFmts").c_str());
    // Ids up to 163 are left to built-in formats. With no custom format the new id is 164; with
    // 164 and 170 taken it is 171.
    int id = -1, maxId = 163;
    for (pugi::xml_node f = numFmts.first_child(); f; f = f.next_sibling()) {
        if (!isNamed(f, "numFmt"))
            continue;
        maxId = std::max(maxId, f.attribute("numFmtId").as_int(0));
        if (std::strcmp(f.attribute("formatCode").value(), code) == 0)
            id = f.attribute("numFmtId").as_int(0);
    }
    if (id < 0) {
        id = maxId + 1;
        pugi::xml_node f = numFmts.append_child((p + "numFmt").c_str());
        f.append_attribute("numFmtId").set_value(id);
        f.append_attribute("formatCode").set_value(code);
        if (!numFmts.attribute("count"))
            numFmts.append_attribute("count");
        setCount(numFmts, "numFmt");
    }
    pugi::xml_node cellXfs = childNamed(root, "cellXfs");
    if (!cellXfs)
        return -1;
    // Appended at the end, since cells refer to formats by position and the existing indexes must
    // hold. In the default styles the first added format gets index 1.
    pugi::xml_node xf = cellXfs.append_child((p + "xf").c_str());
    xf.append_attribute("numFmtId").set_value(id);
    xf.append_attribute("fontId").set_value(0);
    xf.append_attribute("fillId").set_value(0);
    xf.append_attribute("borderId").set_value(0);
    xf.append_attribute("xfId").set_value(0);
    xf.append_attribute("applyNumberFormat").set_value(1);
    setCount(cellXfs, "xf");
    xml_->modified = true;
    // scan() finds the new format by its code and zero ids and sets the index returned below.
    scan();
    return withTime ? dateTimeXf_ : dateXf_;
}

}  // namespace landuo::xlsx::detail
