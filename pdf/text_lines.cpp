#include "pdf/text_lines.h"

#include <algorithm>
#include <cmath>

namespace landuo::pdf::detail {

bool isBlankCode(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0D: case 0x20: case 0xA0: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

namespace {

float emTop(const RawChar& c) { return c.oy - static_cast<float>(kEmTop) * c.size; }
float boxMiddle(const RawChar& c) { return (c.y0 + c.y1) / 2; }

struct Line {
    float top = 0;      // em top of the first character (upright lines) or its box top
    float base = 0;     // baseline of the first character
    float middle = 0;   // middle of the first character's em box
    std::vector<std::size_t> members;
};

bool gapGivesBlank(float gap, float size)
{
    return gap > std::max<double>(kMinBlankGap, kBlankGapRatio * size);
}

void appendCode(QString& text, char32_t code)
{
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
            pendingBlank = any;
            continue;
        }
        const bool blank = any && (pendingBlank || gapGivesBlank(c.x0 - right, c.size));
        emit(c, blank);
        right = any ? std::max(right, c.x1) : c.x1;
        any = true;
        pendingBlank = false;
    }
}

// Upright characters, taken by their em tops from the top of the page: each
// joins the open line whose baseline is nearest to its own, within the
// tolerance; a line stays open while the characters' tops are within the
// tolerance of its first character's top.
std::vector<Line> uprightLines(const std::vector<RawChar>& chars)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (chars[i].upright)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return emTop(chars[a]) < emTop(chars[b]); });
    const auto tol = static_cast<float>(kSameLineTolerance);
    std::vector<Line> lines;
    std::vector<std::size_t> open;   // indices into lines
    for (std::size_t i : order) {
        const RawChar& c = chars[i];
        const float top = emTop(c);
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](std::size_t l) { return top - lines[l].top > tol; }),
                   open.end());
        std::size_t best = lines.size();
        float bestDistance = tol;
        for (std::size_t l : open) {
            const float d = std::abs(c.oy - lines[l].base);
            if (d <= bestDistance) {
                best = l;
                bestDistance = d;
            }
        }
        if (best == lines.size()) {
            Line line;
            line.top = top;
            line.base = c.oy;
            line.middle = top + c.size / 2;
            lines.push_back(std::move(line));
            open.push_back(best);
        }
        lines[best].members.push_back(i);
    }
    return lines;
}

// Rotated characters (seal text along a ring, stamps) have no baseline to
// compare: each joins the upright line whose em box middle is nearest to its
// box middle, within the tolerance; the rest make lines of their own.
void placeRotated(const std::vector<RawChar>& chars, std::vector<Line>& lines)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (!chars[i].upright)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxMiddle(chars[a]) < boxMiddle(chars[b]); });
    const auto tol = static_cast<float>(kSameLineTolerance);
    const std::size_t uprightCount = lines.size();
    std::size_t ownStart = lines.size();
    for (std::size_t i : order) {
        const float middle = boxMiddle(chars[i]);
        std::size_t best = lines.size();
        float bestDistance = tol;
        for (std::size_t l = 0; l < uprightCount; ++l) {
            const float d = std::abs(middle - lines[l].middle);
            if (d <= bestDistance) {
                best = l;
                bestDistance = d;
            }
        }
        if (best == lines.size() && lines.size() > ownStart && middle - lines.back().middle <= tol)
            best = lines.size() - 1;
        if (best == lines.size()) {
            Line line;
            line.top = chars[i].y0;
            line.base = chars[i].oy;
            line.middle = middle;
            lines.push_back(std::move(line));
        }
        Line& line = lines[best];
        if (best >= ownStart)
            line.top = std::min(line.top, chars[i].y0);
        line.members.push_back(i);
    }
}

}  // namespace

LineRanges groupIntoLines(std::vector<RawChar>& chars)
{
    // Coordinates from a damaged file may be anything; they must not upset the sorting.
    chars.erase(std::remove_if(chars.begin(), chars.end(),
                               [](const RawChar& c) {
                                   return !(std::isfinite(c.x0) && std::isfinite(c.x1) && std::isfinite(c.y0)
                                            && std::isfinite(c.y1) && std::isfinite(c.oy)
                                            && std::isfinite(c.size));
                               }),
                chars.end());

    std::vector<Line> lines = uprightLines(chars);
    placeRotated(chars, lines);
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.top < b.top; });

    std::vector<RawChar> sorted;
    sorted.reserve(chars.size());
    LineRanges ranges;
    for (Line& line : lines) {
        std::stable_sort(line.members.begin(), line.members.end(),
                         [&](std::size_t a, std::size_t b) { return chars[a].x0 < chars[b].x0; });
        const bool hasText = std::any_of(line.members.begin(), line.members.end(),
                                         [&](std::size_t i) { return !chars[i].blank; });
        if (!hasText)
            continue;
        const std::size_t first = sorted.size();
        for (std::size_t i : line.members)
            sorted.push_back(chars[i]);
        ranges.emplace_back(first, sorted.size());
    }
    chars.swap(sorted);
    return ranges;
}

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
        line.box = line.chars.empty() ? box : line.box.united(box);
        line.chars.push_back(TextChar{c.code, box, QPointF(c.ox, c.oy), c.size});
    });
    return line;
}

}  // namespace landuo::pdf::detail
