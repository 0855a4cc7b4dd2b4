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
// Whether a <t> with this text needs xml:space="preserve".
bool needsPreserve(const std::string& utf8);

// Text as it may stand in an element or attribute of an Office Open XML part
// (UTF-8), valid XML 1.0 whatever the text holds. The characters XML 1.0 cannot
// carry -- the C0 controls other than tab and line feed, U+FFFE, U+FFFF and
// unpaired surrogates -- and the carriage return, which a parser would turn
// into a line feed, are written as "_xHHHH_", the form Excel reads and writes;
// a literal "_xHHHH_" in the text is protected as "_x005F_xHHHH_", and so is
// "_x" with one to eight hex digits and "_", which some readers decode too.
std::string escapeOoxmlText(const QString& text);
// The text without the characters XML cannot hold (the control characters
// other than tab and line feed, unpaired surrogates, U+FFFE and U+FFFF);
// everything else stays as it is. WordprocessingML has no "_xHHHH_" escape:
// Word and LibreOffice print such text literally.
QString withoutNonXmlCharacters(const QString& text);
// The text of such an escaped string: every "_xHHHH_" (hex digits of either
// case) back to its character. unescapeOoxmlText(escapeOoxmlText(t)) == t.
QString unescapeOoxmlText(const char* utf8);
QString unescapeOoxmlText(const char* utf8, size_t size);
// Index of the first UTF-16 unit of `text` that XML 1.0 cannot carry (see
// above; CR counts as allowed here), or -1.
int firstXmlForbiddenCharacter(const QString& text);

}  // namespace landuo::ooxml
