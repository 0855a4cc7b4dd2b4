#include "ooxml/xml_util.h"

namespace landuo::ooxml {

namespace {


bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "_xHHHH_" at p (p[0] == '_')?
bool escapeAt(const char* p)
{
    return p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4]) && isHex(p[5]) && p[6] == '_';
}

}  // namespace

// Text is kept in its element (parse_embed_pcdata): a sheet has one text node per
// cell, and not making them separate nodes halves the memory and the time of a parse.
const unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

void ByteArrayOutput::write(const void* data, size_t size) { out.append(static_cast<const char*>(data), int(size)); }

Result<std::unique_ptr<XmlPart>> parseXml(QByteArray bytes, const QString& what, const QString& part)
{
    auto xml = std::make_unique<XmlPart>();
    xml->buffer = std::move(bytes);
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
    if (!hasDeclaration) {
        writer.out.append("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        flags |= pugi::format_no_declaration;
    }
    doc.save(writer, "", flags, pugi::encoding_utf8);
    return std::move(writer.out);
}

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
        return decodeCellText(t.child_value());
    std::string joined;
    for (pugi::xml_node r = item.first_child(); r; r = r.next_sibling())
        if (isNamed(r, "r"))
            if (pugi::xml_node rt = childNamed(r, "t"))
                joined += rt.child_value();
    return decodeCellText(joined.c_str());
}

QString decodeCellText(const char* utf8)
{
    if (!std::strstr(utf8, "_x"))
        return QString::fromUtf8(utf8);
    std::string out;
    for (const char* p = utf8; *p;) {
        if (*p == '_' && escapeAt(p)) {
            unsigned code = unsigned(std::strtoul(std::string(p + 2, 4).c_str(), nullptr, 16));
            QByteArray ch = QString(QChar(ushort(code))).toUtf8();
            out.append(ch.constData(), size_t(ch.size()));
            p += 7;
        } else {
            out += *p++;
        }
    }
    return QString::fromUtf8(out.c_str(), int(out.size()));
}

std::string encodeCellText(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    const char* p = utf8.constData();
    bool plain = true;
    for (int i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if ((c < 0x20 && c != '\t' && c != '\n') || (c == '_' && escapeAt(p + i))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return std::string(p, size_t(utf8.size()));
    std::string out;
    char buf[8];
    for (int i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 && c != '\t' && c != '\n') {
            std::snprintf(buf, sizeof buf, "_x%04X_", c);
            out += buf;
        } else if (c == '_' && escapeAt(p + i)) {
            out += "_x005F_";
        } else {
            out += char(c);
        }
    }
    return out;
}

bool needsPreserve(const std::string& utf8)
{
    if (utf8.empty())
        return false;
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return ws(utf8.front()) || ws(utf8.back()) || utf8.find('\n') != std::string::npos
           || utf8.find("  ") != std::string::npos;
}

}  // namespace landuo::ooxml
