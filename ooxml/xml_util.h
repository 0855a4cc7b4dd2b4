#pragma once
// Small helpers over pugixml for the XML parts of an Office Open XML package.

#include "core/result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace landuo::ooxml {

// A parsed XML part. The document points into `buffer` (parsed in place).
struct XmlPart {
    QByteArray buffer;
    pugi::xml_document doc;
    bool modified = false;
};

// Options every part is parsed with: declarations kept, whitespace-only text kept
// when it is an element's only content (" " in a cell), text stored in its element.
extern const unsigned kParseOptions;

// Parses `bytes` in place. `what` names the file, `part` the part, in error texts.
Result<std::unique_ptr<XmlPart>> parseXml(QByteArray bytes, const QString& what, const QString& part);
// Parses a document the code itself wrote (templates); never fails on them.
std::unique_ptr<XmlPart> parseTemplate(const char* xml);

// Collects what pugixml writes.
struct ByteArrayOutput : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override;
};

// The document as UTF-8 XML; `sizeHint` (the size it was read from) saves regrowing
// the buffer.
QByteArray serialize(const pugi::xml_document& doc, int sizeHint = 0);

// Name without its namespace prefix: "x:row" -> "row".
inline const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}
inline bool isNamed(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}
// First child element with this local name.
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* local);
// Namespace prefix of an element name, with its colon ("x:" or "").
std::string prefixOf(const pugi::xml_node& node);
// Attribute by local name ("r:id" matches "id" when `local` is "id" and the
// attribute has a prefix); only prefixed attributes are looked at when
// `prefixedOnly` is set.
pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* local, bool prefixedOnly);

// SpreadsheetML text (used by the xlsx layer; "_xHHHH_" escapes are its own).
// Text of a shared or inline string (<si>/<is>): its <t>, or the <t> of its runs,
// phonetic runs left out; "_xHHHH_" escapes decoded.
QString stringItemText(const pugi::xml_node& item);
// Text for a <t> element: characters XML cannot carry (control characters, CR)
// written as "_xHHHH_", and a literal "_xHHHH_" protected as "_x005F_xHHHH_".
std::string encodeCellText(const QString& text);
QString decodeCellText(const char* utf8);
// Whether a <t> with this text needs xml:space="preserve".
bool needsPreserve(const std::string& utf8);

}  // namespace landuo::ooxml
