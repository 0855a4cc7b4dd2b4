/*
 * Parses the XML parts of an Office Open XML package into pugixml trees, writes them back, and
 * converts text between Qt strings and the form XML can hold. Element and attribute lookups
 * compare names without their prefix, so a part reads the same whatever prefix it uses. The text
 * rules rest on mustEscape: escaping, stripping and the search for a forbidden character all ask
 * it about one UTF-16 unit at a time, while unescapeOoxmlText undoes escapes in a single pass.
 */
#include "ooxml/xml_util.h"

namespace landuo::ooxml {

namespace {

// Compared as ASCII: QChar::isDigit would also take digits of other scripts, which no escape uses.
bool isHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// "_xHHHH_" at text[i]?
bool escapeAt(const QString& text, int i)
{
    return i + 6 < text.size() && text[i] == QLatin1Char('_') && text[i + 1] == QLatin1Char('x') &&
           isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) &&
           text[i + 6] == QLatin1Char('_');
}

// "_x", one to eight hex digits and "_" at text[i]: Excel reads only four
// digits as an escape, other readers fewer or more as well, so a literal one
// of any of these lengths is protected.
bool escapeLikeAt(const QString& text, int i)
{
    if (!(i + 3 < text.size() && text[i] == QLatin1Char('_') && text[i + 1] == QLatin1Char('x')))
        return false;
    int digits = 0;
    while (digits < 8 && i + 2 + digits < text.size() && isHex(text[i + 2 + digits]))
        ++digits;
    // The scan stops after eight digits, so "_x41_" matches with two, while a ninth hex digit
    // stands where the "_" is expected and fails.
    return digits > 0 && i + 2 + digits < text.size() && text[i + 2 + digits] == QLatin1Char('_');
}

// Whether the UTF-16 unit at text[i] must be written as "_xHHHH_".
bool mustEscape(const QString& text, int i)
{
    const ushort c = text[i].unicode();
    if (c < 0x20)
        return c != '\t' && c != '\n';
    if (c < 0xD800)
        return false;
    // A surrogate is judged by its neighbour in the same string, so callers pass the source text,
    // not the output they are building.
    if (QChar::isHighSurrogate(c))
        return !(i + 1 < text.size() && text[i + 1].isLowSurrogate());
    if (QChar::isLowSurrogate(c))
        return !(i > 0 && text[i - 1].isHighSurrogate());
    return c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

// Text is kept in its element (parse_embed_pcdata): a sheet has one text node per
// cell, and not making them separate nodes halves the memory and the time of a parse.
const unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

void ByteArrayOutput::write(const void* data, size_t size)
{
    out.append(static_cast<const char*>(data), int(size));
}

Result<std::unique_ptr<XmlPart>> parseXml(QByteArray bytes, const QString& what, const QString& part)
{
    auto xml = std::make_unique<XmlPart>();
    xml->buffer = std::move(bytes);
    // pugixml writes into the bytes it parses and its nodes keep pointing there, so this block
    // must not be shared with another QByteArray.
    xml->buffer.detach();
    pugi::xml_parse_result parsed =
        xml->doc.load_buffer_inplace(xml->buffer.data(), size_t(xml->buffer.size()), kParseOptions);
    if (!parsed) {
        return Result<std::unique_ptr<XmlPart>>::failure(
            QStringLiteral("%1 已损坏：%2 不是有效的 XML（%3，位置 %4）")
                .arg(what, part, QString::fromUtf8(parsed.description()))
                .arg(qint64(parsed.offset)));
    }
    if (!xml->doc.document_element())
        return Result<std::unique_ptr<XmlPart>>::failure(
            QStringLiteral("%1 已损坏：%2 没有内容").arg(what, part));
    return Result<std::unique_ptr<XmlPart>>::success(std::move(xml));
}

// The parse result is not looked at, so `xml` must be well formed. load_string copies the text,
// which leaves `buffer` empty.
std::unique_ptr<XmlPart> parseTemplate(const char* xml)
{
    auto part = std::make_unique<XmlPart>();
    part->doc.load_string(xml, kParseOptions);
    part->modified = true;
    return part;
}

QByteArray serialize(const pugi::xml_document& doc, int sizeHint)
{
    ByteArrayOutput writer;
    writer.out.reserve(sizeHint + sizeHint / 8 + 1024);
    unsigned flags = pugi::format_raw;
    bool hasDeclaration = doc.first_child().type() == pugi::node_declaration;
    // pugixml would add a declaration of its own without encoding or standalone, so that one is
    // switched off. A declaration already in the tree is written from there instead.
    if (!hasDeclaration) {
        writer.out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        flags |= pugi::format_no_declaration;
    }
    doc.save(writer, "", flags, pugi::encoding_utf8);
    return std::move(writer.out);
}

// Searches direct children only; without a match the result is a null node, which pugixml lets
// callers query without a check.
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (isNamed(n, local))
            return n;
    return {};
}

std::string prefixOf(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, size_t(colon - name + 1)) : std::string();
}

// Given id="3" r:id="rId1" and `local` "id", the first is returned, but r:id when `prefixedOnly`
// is set.
pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* local, bool prefixedOnly)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (prefixedOnly && !colon)
            continue;
        if (std::strcmp(colon ? colon + 1 : name, local) == 0)
            return a;
    }
    return {};
}

QString stringItemText(const pugi::xml_node& item)
{
    pugi::xml_node t = childNamed(item, "t");
    if (t)
        return unescapeOoxmlText(t.child_value());
    // Runs are joined before decoding, so an escape split between two runs is still recognised.
    std::string joined;
    for (pugi::xml_node r = item.first_child(); r; r = r.next_sibling())
        if (isNamed(r, "r"))
            if (pugi::xml_node rt = childNamed(r, "t"))
                joined += rt.child_value();
    return unescapeOoxmlText(joined.data(), joined.size());
}

bool needsPreserve(const std::string& utf8)
{
    if (utf8.empty())
        return false;
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // front() and back() are undefined on an empty string, hence the early return above.
    return ws(utf8.front()) || ws(utf8.back()) || utf8.find('\n') != std::string::npos ||
           utf8.find("  ") != std::string::npos;
}

QString withoutNonXmlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        if (!mustEscape(text, i))
            out += text[i];
    return out;
}

std::string escapeOoxmlText(const QString& text)
{
    const int n = text.size();
    int i = 0;
    // Text with nothing to escape runs this scan to the end and is converted without building a
    // second string.
    while (i < n && !mustEscape(text, i) && !escapeLikeAt(text, i))
        ++i;
    if (i < n) {
        QString escaped = text.left(i);
        escaped.reserve(n + 16);
        for (; i < n; ++i) {
            // "_x41_" becomes "_x005F_x41_": only the underscore is replaced, and the "x41_" after
            // it is copied unit by unit.
            if (mustEscape(text, i))
                escaped += QString::asprintf("_x%04X_", unsigned(text[i].unicode()));
            else if (escapeLikeAt(text, i))
                escaped += QLatin1String("_x005F_");
            else
                escaped += text[i];
        }
        const QByteArray utf8 = escaped.toUtf8();
        return std::string(utf8.constData(), size_t(utf8.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

int firstXmlForbiddenCharacter(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text[i] != QLatin1Char('\r') && mustEscape(text, i))
            return i;
    return -1;
}

QString unescapeOoxmlText(const char* utf8) { return unescapeOoxmlText(utf8, std::strlen(utf8)); }

QString unescapeOoxmlText(const char* utf8, size_t size)
{
    const QString text = QString::fromUtf8(utf8, int(size));
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size();) {
        // Decoded characters are not scanned again: "_x005F_x0041_" gives "_" and jumps seven
        // units, then "x0041_" is copied, leaving "_x0041_".
        if (escapeAt(text, i)) {
            out += QChar(ushort(text.midRef(i + 2, 4).toUInt(nullptr, 16)));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace landuo::ooxml
