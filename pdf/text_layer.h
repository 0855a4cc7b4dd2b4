#pragma once
// Mends the text layer of a PDF that Qt's PDF writer made (the user manual,
// OFD pages drawn into PDFs).
//
// Qt writes each font's ToUnicode map by looking every glyph up in the font's
// character map from U+0000 upwards, so a glyph that also serves a CJK radical
// reads back as the radical: 用 as ⽤ (U+2F64), 子 as ⼦, 见 as ⻅ (U+2EC5). A
// search for "使用" then finds nothing. Such entries are replaced here by the
// ideograph of the same glyph in the same font. Glyphs the writer could not
// name at all (U+FFFD; glyphs reached only by shaping, such as the digits of
// "γ 2026/06/18") are named from the text of the document drawn.

#include <QByteArray>
#include <QRawFont>
#include <QString>

#include <functional>

namespace landuo::pdf {

// The font a PDF font was made from, by its /BaseFont name (a subset prefix
// such as "ABCDEF+" removed); an invalid QRawFont when unknown.
using FontResolver = std::function<QRawFont(const QString& baseFont)>;

// The PDF with every ToUnicode entry that names a CJK radical (U+2E80 to
// U+2FDF) replaced by the unified ideograph (U+4E00 to U+9FFF) that the font
// draws with the same glyph, and every entry U+FFFD by the character the
// document's text has at that glyph's place (found from the known characters
// of the glyph's text object). Other entries stay. Throws std::runtime_error
// when the PDF cannot be read.
QByteArray preferIdeographsInToUnicode(const QByteArray& pdf, const FontResolver& fonts,
                                       const QString& documentText);

// The PostScript name of a font (name ID 6 of its "name" table), the name Qt's
// PDF writer gives the font as /BaseFont.
QString postScriptName(const QRawFont& font);

}  // namespace landuo::pdf
