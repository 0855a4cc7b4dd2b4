/*
 * Corrects the code-to-text maps (ToUnicode) of the fonts in a PDF held in memory, and reads the
 * PostScript name out of a font. preferIdeographsInToUnicode parses the CMap of each font that has
 * one, replaces radicals by the ideograph drawn with the same glyph, and then fills unknown
 * entries by matching the pages' text objects against the document's text. Both steps work on one
 * set of maps keyed by font object, and note the fonts they alter in one set. Only those fonts get
 * a newly written CMap before the PDF is written out again. postScriptName is independent of this
 * and parses the font's name table directly.
 */
#include "pdf/text_layer.h"

#include <QtEndian>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QHash>
#include <QRegularExpression>

#include <map>
#include <set>
#include <stdexcept>

namespace landuo::pdf {

namespace {

// The CJK Radicals Supplement and Kangxi Radicals blocks: U+2F26 is inside, the ideograph U+5B50
// that looks the same is not.
bool isRadical(uint code) { return code >= 0x2E80 && code <= 0x2FDF; }

// Code (as hex text) → UTF-16 text, from the bfchar and bfrange sections of a
// ToUnicode CMap.
std::map<QString, QString> parseCMap(const QString& cmap)
{
    // Four hex digits make one UTF-16 unit, so a surrogate pair is kept as two units; a remainder
    // of fewer than four digits is dropped.
    auto utf16 = [](const QString& hex) {
        QString text;
        for (int i = 0; i + 4 <= hex.size(); i += 4)
            text += QChar(ushort(hex.mid(i, 4).toUInt(nullptr, 16)));
        return text;
    };
    std::map<QString, QString> map;
    // The lazy match ends each section at the nearest end mark, so several sections in one CMap
    // are not run together.
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)endbf(?:char|range)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    for (auto s = section.globalMatch(cmap); s.hasNext();) {
        const auto m = s.next();
        const bool range = m.captured(1) == QLatin1String("bfrange");
        // Tokens: hex strings and the brackets of arrays.
        QStringList tokens;
        for (auto t = hex.globalMatch(m.captured(2)); t.hasNext();) {
            const auto tm = t.next();
            // Upper case gives each code a single spelling, the one in which TextObjects writes
            // its codes for the lookup.
            tokens << (tm.captured(0).startsWith(QLatin1Char('<')) ? tm.captured(1).toUpper()
                                                                   : tm.captured(0));
        }
        int i = 0;
        while (i < tokens.size()) {
            if (!range) {
                if (i + 1 >= tokens.size())
                    break;
                map[tokens[i]] = utf16(tokens[i + 1]);
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                break;
            const QString& low = tokens[i];
            const uint first = low.toUInt(nullptr, 16);
            const uint last = tokens[i + 1].toUInt(nullptr, 16);
            // The digit count of the low code is reused for the whole range, so leading zeros
            // survive: after 0010 comes 0011, not 11.
            const int width = low.size();
            i += 2;
            auto codeText = [&](uint c) {
                return QStringLiteral("%1").arg(c, width, 16, QLatin1Char('0')).toUpper();
            };
            if (tokens[i] == QLatin1String("[")) {
                ++i;
                // The array form names each code separately, and its length, not the high code,
                // ends the loop.
                for (uint c = first; i < tokens.size() && tokens[i] != QLatin1String("]"); ++c, ++i)
                    map[codeText(c)] = utf16(tokens[i]);
                ++i;  // "]"
            } else {
                const QString start = utf16(tokens[i++]);
                for (uint c = first; c <= last && !start.isEmpty(); ++c) {
                    QString text = start;
                    // Only the last UTF-16 unit counts up: <0010> <0012> <4E00> maps 0010 to
                    // U+4E00, 0011 to U+4E01 and 0012 to U+4E02.
                    text[text.size() - 1] = QChar(ushort(start.back().unicode() + (c - first)));
                    map[codeText(c)] = text;
                }
            }
        }
    }
    return map;
}

// Writes the map back as bfchar entries only; ranges are not rebuilt. Keys must be four hex
// digits, to fit the two-byte codespace declared here.
std::string toUnicodeCMap(const std::map<QString, QString>& map)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = map.begin();
    while (it != map.end()) {
        std::size_t chunk = 0;
        std::string entries;
        // A bfchar section may hold at most 100 entries, so 250 are written as 100, 100 and 50.
        // The entries are collected first because their count has to precede them.
        for (; it != map.end() && chunk < 100; ++it, ++chunk) {
            QString hex;
            for (QChar c : it->second)
                hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
            entries += "<" + it->first.toStdString() + "> <" + hex.toStdString() + ">\n";
        }
        cmap += std::to_string(chunk) + " beginbfchar\n" + entries + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The ideographs of the font by glyph: the first unified ideograph drawn with each glyph.
QHash<quint32, QChar> ideographsByGlyph(const QRawFont& font)
{
    QHash<quint32, QChar> byGlyph;
    for (uint c = 0x4E00; c <= 0x9FFF; ++c) {
        const QChar ch = QChar(ushort(c));
        const QVector<quint32> glyphs = font.glyphIndexesForString(QString(ch));
        // Glyph 0 stands for a missing character and would join unrelated ones. When several
        // ideographs share a glyph, the lowest code wins, as the loop runs upwards.
        if (glyphs.size() == 1 && glyphs.front() != 0 && !byGlyph.contains(glyphs.front()))
            byGlyph.insert(glyphs.front(), ch);
    }
    return byGlyph;
}

using Maps = std::map<QPDFObjGen, std::map<QString, QString>>;

// One text object of a page: the glyph codes drawn, each with its font.
struct Glyph {
    QPDFObjGen font;
    // Four upper-case hex digits, the form of parseCMap's keys for two-byte codes.
    QString code;
};
using TextObject = std::vector<Glyph>;

// Collects the glyph codes from a page's content stream. Operands come before their operator
// there, so they are stored until the operator arrives and cleared after it, whether or not it was
// one of those handled.
class TextObjects : public QPDFObjectHandle::ParserCallbacks {
public:
    TextObjects(QPDFObjectHandle fonts, std::vector<TextObject>& out) : fonts_(fonts), out_(out) { }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "BT") {
            out_.emplace_back();
        } else if (op == "Tf" && !operands_.empty() && operands_.front().isName()) {
            const QPDFObjectHandle f =
                fonts_.isDictionary() ? fonts_.getKey(operands_.front().getName()) : QPDFObjectHandle();
            // The font stays set across BT, as PDF keeps it between text objects. A font that is
            // not an indirect object gets an empty id, under which no map is found.
            font_ = f.isIndirect() ? f.getObjGen() : QPDFObjGen();
        } else if ((op == "Tj" || op == "'" || op == "\"") && !operands_.empty() &&
                   operands_.back().isString()) {
            // The string is the last operand for all three operators; the double quote has two
            // spacing numbers before it.
            take(operands_.back().getStringValue());
        } else if (op == "TJ" && !operands_.empty() && operands_.front().isArray()) {
            // A TJ array mixes strings with position adjustments, and only the strings draw
            // glyphs.
            for (QPDFObjectHandle item : operands_.front().getArrayAsVector()) {
                if (item.isString())
                    take(item.getStringValue());
            }
        }
        operands_.clear();
    }
    void handleEOF() override { }

private:
    // Reads two bytes per glyph, high byte first: 00 1F becomes "001F". An odd last byte is
    // ignored.
    void take(const std::string& bytes)
    {
        if (out_.empty())
            out_.emplace_back();
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const uint code = (uint(uchar(bytes[i])) << 8) | uchar(bytes[i + 1]);
            out_.back().push_back({font_, QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper()});
        }
    }

    QPDFObjectHandle fonts_;
    std::vector<TextObject>& out_;
    std::vector<QPDFObjectHandle> operands_;
    QPDFObjGen font_;
};

// Empty text also covers a code its font's map does not list, because the lookup in
// nameUnknownGlyphs creates an empty entry for it.
bool unknown(const QString& text) { return text.isEmpty() || text == QString(QChar(0xFFFD)); }

// Glyphs the writer could not name (U+FFFD: glyphs that only shaping reaches,
// such as digits set after Greek text) are named from the document's own
// text: a text object's known characters, in order, find the place in the
// text it draws, and the unknown ones are read off there.
void nameUnknownGlyphs(QPDF& pdf, Maps& maps, const QString& documentText, std::set<QPDFObjGen>& changed)
{
    std::vector<TextObject> objects;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        TextObjects collector(resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle(),
                              objects);
        page.parseContents(&collector);
    }
    // Objects are handled one after another on the same maps, so a glyph named from one of them
    // counts as known text in the next.
    for (const TextObject& object : objects) {
        QString pattern;
        std::vector<const Glyph*> holes;
        for (const Glyph& g : object) {
            const auto map = maps.find(g.font);
            const QString text = map == maps.end() ? QString() : map->second[g.code];
            // A font without a parsed map ends the pattern here; unknown glyphs found before it
            // are still looked up with the shorter pattern.
            if (map == maps.end())
                break;
            if (!pattern.isEmpty())
                pattern += QStringLiteral("\\s*");
            if (unknown(text)) {
                // One capture group per unknown glyph, so hole i is group i + 1. Known A, an
                // unknown glyph and known C give A\s*(\S)\s*C, which reads B from "AB C".
                pattern += QStringLiteral("(\\S)");
                holes.push_back(&g);
            } else if (!text.trimmed().isEmpty()) {
                pattern += QRegularExpression::escape(text);
            }
        }
        if (holes.empty())
            continue;
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(documentText);
        if (!m.hasMatch())
            continue;
        for (int i = 0; i < int(holes.size()); ++i) {
            QString& text = maps[holes[i]->font][holes[i]->code];
            // Tested again because the same glyph may occur twice in one object; the first name
            // found is kept.
            if (unknown(text)) {
                text = m.captured(i + 1);
                changed.insert(holes[i]->font);
            }
        }
    }
}

}  // namespace

// Returns the whole PDF rewritten, even when no font changed. qpdf's exceptions are not caught
// here, so bytes it cannot read end in an exception for the caller. pdfBytes must stay unchanged
// during the call, as qpdf reads from that buffer.
QByteArray preferIdeographsInToUnicode(const QByteArray& pdfBytes, const FontResolver& fonts,
                                       const QString& documentText)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("manual", pdfBytes.constData(), static_cast<size_t>(pdfBytes.size()));
    Maps maps;
    std::set<QPDFObjGen> changed;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font"))
            continue;
        QPDFObjectHandle toUnicode = object.getKey("/ToUnicode");
        if (!toUnicode.isStream() || !object.getKey("/BaseFont").isName())
            continue;
        QString baseFont = QString::fromStdString(object.getKey("/BaseFont").getName()).mid(1);
        // A subset font carries a tag of six letters and a plus sign: ABCDEF+Song is looked up as
        // Song.
        if (baseFont.size() > 7 && baseFont.at(6) == QLatin1Char('+'))
            baseFont = baseFont.mid(7);

        const auto data = toUnicode.getStreamData(qpdf_dl_generalized);
        // Stored even for a font without radicals, since nameUnknownGlyphs needs the known text of
        // such fonts too.
        std::map<QString, QString>& map = maps[object.getObjGen()];
        map = parseCMap(
            QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()), int(data->getSize())));
        bool radicals = false;
        for (const auto& entry : map)
            radicals = radicals || (entry.second.size() == 1 && isRadical(entry.second.at(0).unicode()));
        // Spares the font lookup and the scan over 20,992 ideographs when there is nothing to
        // replace.
        if (!radicals)
            continue;
        const QRawFont font = fonts(baseFont);
        if (!font.isValid())
            continue;
        const QHash<quint32, QChar> byGlyph = ideographsByGlyph(font);
        for (auto& entry : map) {
            if (entry.second.size() != 1 || !isRadical(entry.second.at(0).unicode()))
                continue;
            const QVector<quint32> glyph = font.glyphIndexesForString(entry.second);
            // The same glyph means the same drawing, so the page looks no different: U+2F26
            // becomes U+5B50 if the font draws both with one glyph. A radical the font lacks has
            // glyph 0, which byGlyph never holds, and keeps its entry.
            if (glyph.size() == 1 && byGlyph.contains(glyph.front())) {
                entry.second = QString(byGlyph.value(glyph.front()));
                changed.insert(object.getObjGen());
            }
        }
    }
    // Runs after the radicals are replaced, so that the search patterns already contain the
    // ideographs.
    if (!documentText.isEmpty())
        nameUnknownGlyphs(pdf, maps, documentText, changed);
    for (const QPDFObjGen& font : changed)
        pdf.getObjectByObjGen(font).replaceKey("/ToUnicode",
                                               QPDFObjectHandle::newStream(&pdf, toUnicodeCMap(maps[font])));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copies the bytes, so the result does not depend on the writer's buffer.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      static_cast<int>(buffer->getSize()));
}

// The name table starts with a 6-byte header (record count at 2, start of the strings at 4),
// followed by 12-byte records, all big-endian. Name ID 6 is the PostScript name; the first record
// in a supported encoding wins, and without one the result is empty.
QString postScriptName(const QRawFont& font)
{
    const QByteArray table = font.fontTable("name");
    const auto* d = reinterpret_cast<const uchar*>(table.constData());
    if (table.size() < 6)
        return {};
    const int count = qFromBigEndian<quint16>(d + 2);
    const int strings = qFromBigEndian<quint16>(d + 4);
    // The table size limits the loop as well as the stated count: 30 bytes have room for two
    // records, whatever the header says.
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const uchar* r = d + 6 + 12 * i;
        const int platform = qFromBigEndian<quint16>(r);
        const int nameId = qFromBigEndian<quint16>(r + 6);
        const int length = qFromBigEndian<quint16>(r + 8);
        const int offset = strings + qFromBigEndian<quint16>(r + 10);
        if (nameId != 6 || offset + length > table.size())
            continue;
        // Platform 1 stores one byte per character, platforms 0 and 3 store UTF-16 in big-endian
        // order.
        if (platform == 1)
            return QString::fromLatin1(table.constData() + offset, length);
        if (platform == 3 || platform == 0) {
            QString name;
            for (int k = 0; k + 1 < length; k += 2)
                name += QChar(qFromBigEndian<quint16>(d + offset + k));
            return name;
        }
    }
    return {};
}

}  // namespace landuo::pdf
