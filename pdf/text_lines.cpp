/*
 * Turns characters with known boxes into lines of text. The characters are first sorted and split
 * into ranges by groupIntoLines; each range is then walked once, and the walker alone decides
 * where a blank stands. lineText and makeLine share that walker, so both give the same text for
 * the same range, and makeLine adds the boxes.
 */
#include "pdf/text_lines.h"

#include <algorithm>

namespace landuo::pdf::detail {

bool isBlankCode(char32_t c)
{
    // The range in the default branch ends with U+200B, so a zero-width space counts as a blank
    // too.
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

namespace {

bool gapGivesBlank(float gap, float size)
{
    // The larger limit wins, so the fixed minimum holds for small type and the share of the font
    // size for large type. A gap equal to the limit gives no blank.
    return gap > std::max<double>(kMinBlankGap, kBlankGapRatio * size);
}

void appendCode(QString& text, char32_t code)
{
    // A code above U+FFFF takes two QChars: U+20000 becomes D840 DC00.
    if (QChar::requiresSurrogates(code)) {
        text.append(QChar(QChar::highSurrogate(code)));
        text.append(QChar(QChar::lowSurrogate(code)));
    } else {
        text.append(QChar(static_cast<char16_t>(code)));
    }
}

// Walks a line's characters left to right, telling `emit` for every non-blank
// character whether a blank stands before it.
template <class Emit>
void walkLine(const std::vector<RawChar>& chars, std::pair<std::size_t, std::size_t> range, Emit emit)
{
    bool any = false;
    bool pendingBlank = false;
    float right = 0;
    for (std::size_t i = range.first; i < range.second; ++i) {
        const RawChar& c = chars[i];
        if (c.blank) {
            // A blank before the first visible character leaves the flag false, and one after the
            // last sets a flag nobody reads, so neither end gets a blank. A run of blanks sets one
            // flag and gives one blank.
            pendingBlank = any;
            continue;
        }
        const bool blank = any && (pendingBlank || gapGivesBlank(c.x0 - right, c.size));
        emit(c, blank);
        // The furthest right edge so far counts. If one character ends at 10 and the next,
        // overlapping it, at 8, a third at 11 has a gap of 1, not 3.
        right = any ? std::max(right, c.x1) : c.x1;
        any = true;
        pendingBlank = false;
    }
}

}  // namespace

QString lineText(const std::vector<RawChar>& chars, std::pair<std::size_t, std::size_t> range)
{
    QString text;
    text.reserve(static_cast<int>(2 * (range.second - range.first)));
    walkLine(chars, range, [&](const RawChar& c, bool blank) {
        if (blank)
            text.append(QLatin1Char(' '));
        appendCode(text, c.code);
    });
    return text;
}

TextLine makeLine(const std::vector<RawChar>& chars, std::pair<std::size_t, std::size_t> range)
{
    TextLine line;
    walkLine(chars, range, [&](const RawChar& c, bool blank) {
        if (blank)
            line.text.append(QLatin1Char(' '));
        appendCode(line.text, c.code);
        const QRectF box(QPointF(c.x0, c.y0), QPointF(c.x1, c.y1));
        // The first visible character sets the box and later ones widen it; blanks never get here,
        // so they add nothing.
        line.box = line.chars.empty() ? box : line.box.united(box);
        line.chars.push_back(TextChar {c.code, box, QPointF(c.ox, c.oy), c.size});
    });
    return line;
}

}  // namespace landuo::pdf::detail

namespace landuo::pdf {

QStringList linesOfPlacedChars(const std::vector<PlacedChar>& placed)
{
    std::vector<detail::RawChar> chars;
    chars.reserve(placed.size());
    for (const PlacedChar& p : placed) {
        detail::RawChar c;
        c.code = p.code;
        c.x0 = float(p.box.left());
        c.y0 = float(p.box.top());
        c.x1 = float(p.box.right());
        c.y1 = float(p.box.bottom());
        c.ox = float(p.origin.x());
        c.oy = float(p.origin.y());
        c.size = float(p.size);
        // walkLine looks at this flag and not at the code, so it must be set before the lines are
        // made.
        c.blank = detail::isBlankCode(c.code);
        c.upright = p.upright;
        chars.push_back(c);
    }
    QStringList lines;
    // The ranges index the vector as groupIntoLines has reordered it, not the order of `placed`.
    for (const auto& range : detail::groupIntoLines(chars))
        lines.append(detail::lineText(chars, range));
    return lines;
}

}  // namespace landuo::pdf
