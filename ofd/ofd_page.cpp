/*
 * Turns the XML of a page's content into a flat list of text, path and image objects. A recursive
 * walk goes through layers and blocks, passing the drawing parameters in force down to the
 * objects, and hands each object element to the reader for its kind. The readers lean on small
 * parsers for boxes, matrices, colours and step lists, which report malformed input by an empty
 * result, or by identity for a matrix. An object without a usable boundary is dropped and counted
 * while the walk goes on. Coordinates stay in the object's own space; the matrix is stored beside
 * them, not applied.
 */
#include "ofd/ofd_page.h"

#include "ooxml/xml_util.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace landuo::ofd {

using ooxml::childNamed;
using ooxml::isNamed;

namespace {

QString attr(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

std::optional<std::vector<double>> numbers(const QString& text)
{
    std::vector<double> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

// Colour of a <FillColor>/<StrokeColor> element.
std::optional<QColor> colorOf(const pugi::xml_node& node)
{
    if (!node)
        return std::nullopt;
    const pugi::xml_attribute value = node.attribute("Value");
    // A colour element without a Value is black, while an unreadable Value gives nothing, which
    // lets the caller fall back to the drawing parameters.
    auto c = value ? parseColor(QString::fromUtf8(value.value())) : std::optional<QColor>(Qt::black);
    if (c) {
        const pugi::xml_attribute alpha = node.attribute("Alpha");
        if (alpha)
            c->setAlpha(std::clamp(alpha.as_int(255), 0, 255));
    }
    return c;
}

// The parameters in force: the object's own, then its named DrawParam, then
// the layer's.
DrawParam merged(const DrawParam& own, const DrawParam& inherited)
{
    // Each field falls back separately. An object whose DrawParam sets just a fill, inside a layer
    // that sets a line width of 0.5, ends up with both.
    DrawParam p = own;
    if (!p.lineWidth)
        p.lineWidth = inherited.lineWidth;
    if (!p.fill)
        p.fill = inherited.fill;
    if (!p.stroke)
        p.stroke = inherited.stroke;
    return p;
}

DrawParam paramOf(const pugi::xml_node& node, const QHash<QString, DrawParam>& params)
{
    const QString ref = attr(node, "DrawParam");
    // An ID that is not in the table yields an empty DrawParam, so the inherited values apply in
    // full.
    return ref.isEmpty() ? DrawParam() : params.value(ref);
}

// x and y are the pen position, shared by the TextCode elements of one object: a code without X or
// Y carries on where the previous one stopped. A malformed step list clears ok, which makes the
// caller drop the whole object.
void appendGlyphs(const pugi::xml_node& code, TextObject& t, double& x, double& y, bool& ok)
{
    const QString text = QString::fromUtf8(code.text().get());
    if (code.attribute("X"))
        x = code.attribute("X").as_double();
    if (code.attribute("Y"))
        y = code.attribute("Y").as_double();
    const auto dx = expandDeltas(attr(code, "DeltaX"));
    const auto dy = expandDeltas(attr(code, "DeltaY"));
    if (!dx || !dy) {
        ok = false;
        return;
    }
    // Counting by code point keeps a character outside the basic plane as one glyph, so the steps
    // stay in line with the characters.
    const QVector<uint> chars = text.toUcs4();
    for (int i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            // A list shorter than the text repeats its last step (producers do
            // that for evenly spaced runs); no list means the font's advance,
            // taken as the size for CJK and half of it otherwise.
            const double fallback = chars[i - 1] < 0x2E80 ? t.size / 2 : t.size;
            // Step i - 1 is the distance from the previous character to this one. With size 4 and
            // no list, a digit advances by 2 and a CJK character by 4. Unlike x, y does not repeat
            // its last step: past the end of its list it stays level.
            x += size_t(i - 1) < dx->size() ? (*dx)[size_t(i - 1)] : (dx->empty() ? fallback : dx->back());
            y += size_t(i - 1) < dy->size() ? (*dy)[size_t(i - 1)] : 0;
        }
        t.glyphs.push_back({char32_t(chars[i]), x, y});
    }
    // Moves the pen past the last character for a following TextCode that has no X. With size 4,
    // "ab" and DeltaX "3", the glyphs stand at 0 and 3 and the pen ends at 5.
    if (!chars.isEmpty()) {
        const double last = chars.back() < 0x2E80 ? t.size / 2 : t.size;
        x += size_t(chars.size() - 1) < dx->size() ? (*dx)[size_t(chars.size() - 1)] : last;
    }
}

std::optional<TextObject> readText(const pugi::xml_node& node, const DrawParam& param)
{
    const auto box = parseBox(attr(node, "Boundary"));
    if (!box)
        return std::nullopt;
    TextObject t;
    t.id = attr(node, "ID");
    t.boundary = *box;
    t.ctm = parseMatrix(attr(node, "CTM"));
    t.font = attr(node, "Font");
    t.size = node.attribute("Size").as_double();
    t.bold = node.attribute("Weight").as_int(400) >= 600;
    t.italic = node.attribute("Italic").as_bool(false);
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes. A
    // missing Size reads as 0 and drops the object too.
    if (!(t.size > 0) || !std::isfinite(t.size))
        return std::nullopt;
    const auto own = colorOf(childNamed(node, "FillColor"));
    if (own)
        t.fill = *own;
    else if (param.fill)
        t.fill = *param.fill;
    bool ok = true;
    double x = 0;
    double y = 0;
    for (const pugi::xml_node& code : node.children())
        if (isNamed(code, "TextCode"))
            appendGlyphs(code, t, x, y, ok);
    if (!ok)
        return std::nullopt;
    return t;
}

std::optional<PathObject> readPath(const pugi::xml_node& node, const DrawParam& param)
{
    const auto box = parseBox(attr(node, "Boundary"));
    if (!box)
        return std::nullopt;
    PathObject p;
    p.boundary = *box;
    p.ctm = parseMatrix(attr(node, "CTM"));
    if (param.lineWidth)
        p.lineWidth = *param.lineWidth;
    // The object's own LineWidth overrides the one from the drawing parameters, which in turn
    // overrides the default in PathObject.
    if (node.attribute("LineWidth"))
        p.lineWidth = node.attribute("LineWidth").as_double(p.lineWidth);
    p.stroke = node.attribute("Stroke").as_bool(true);
    p.fill = node.attribute("Fill").as_bool(false);
    if (const auto s = colorOf(childNamed(node, "StrokeColor")))
        p.strokeColor = *s;
    else if (param.stroke)
        p.strokeColor = *param.stroke;
    if (const auto f = colorOf(childNamed(node, "FillColor")))
        p.fillColor = *f;
    else if (param.fill)
        p.fillColor = *param.fill;
    // The path data is kept as raw text and not checked here, so a path with bad or empty data is
    // still added and not counted as skipped.
    p.data = QString::fromUtf8(childNamed(node, "AbbreviatedData").text().get());
    return p;
}

std::optional<ImageObject> readImage(const pugi::xml_node& node)
{
    const auto box = parseBox(attr(node, "Boundary"));
    if (!box)
        return std::nullopt;
    ImageObject i;
    i.boundary = *box;
    i.ctm = parseMatrix(attr(node, "CTM"));
    i.resource = attr(node, "ResourceID");
    return i;
}

void readBlock(const pugi::xml_node& block, const QHash<QString, DrawParam>& params,
               const DrawParam& inherited, Page& page, int& skipped)
{
    for (const pugi::xml_node& node : block.children()) {
        if (node.type() != pugi::node_element)
            continue;
        // For a layer or block this result becomes what its children inherit; for an object it is
        // what its reader uses. The nearest setting therefore wins at any depth.
        const DrawParam param = merged(paramOf(node, params), inherited);
        if (isNamed(node, "TextObject")) {
            if (auto t = readText(node, param))
                page.objects.emplace_back(std::move(*t));
            else
                ++skipped;
        } else if (isNamed(node, "PathObject")) {
            if (auto p = readPath(node, param))
                page.objects.emplace_back(std::move(*p));
            else
                ++skipped;
        } else if (isNamed(node, "ImageObject")) {
            if (auto i = readImage(node))
                page.objects.emplace_back(std::move(*i));
            else
                ++skipped;
        } else if (isNamed(node, "Layer") || isNamed(node, "PageBlock")) {
            // Recursing in place keeps nested objects in drawing order among their siblings.
            // Elements of other names are ignored and do not add to skipped.
            readBlock(node, params, param, page, skipped);
        }
    }
}

}  // namespace

// Joins the glyphs without separators, whatever the gaps between them. A code point above 0xFFFF
// becomes a surrogate pair, so the string can be longer than the glyph list.
QString TextObject::text() const
{
    QString s;
    for (const Glyph& g : glyphs)
        s += QString::fromUcs4(&g.code, 1);
    return s;
}

// Searches in drawing order, so the first object wins if an ID occurs twice. The pointer refers
// into objects and is invalid once that list grows or the page is gone.
const TextObject* Page::text(const QString& id) const
{
    for (const PageObject& o : objects)
        if (const auto* t = std::get_if<TextObject>(&o); t && t->id == id)
            return t;
    return nullptr;
}

QTransform parseMatrix(const QString& text)
{
    const auto m = numbers(text);
    if (!m || m->size() != 6)
        return QTransform();
    const auto& v = *m;
    // The values go in as written, giving x' = ax + cy + e and y' = bx + dy + f. "2 0 0 3 5 7"
    // takes (1, 1) to (7, 10).
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::optional<QRectF> parseBox(const QString& text)
{
    const auto m = numbers(text);
    // A negative width or height is malformed, but zero is accepted, as for a boundary around a
    // straight line.
    if (!m || m->size() != 4 || (*m)[2] < 0 || (*m)[3] < 0)
        return std::nullopt;
    return QRectF((*m)[0], (*m)[1], (*m)[2], (*m)[3]);
}

std::optional<QColor> parseColor(const QString& text)
{
    std::vector<int> parts;
    for (const QString& p : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = p.startsWith(QLatin1Char('#')) ? p.mid(1).toInt(&ok, 16) : p.toInt(&ok);
        if (!ok)
            return std::nullopt;
        // Out-of-range components are clamped rather than refused: "300 0 0" is read as full red.
        parts.push_back(std::clamp(v, 0, 255));
    }
    if (parts.size() == 1)
        return QColor(parts[0], parts[0], parts[0]);
    if (parts.size() == 3)
        return QColor(parts[0], parts[1], parts[2]);
    return std::nullopt;
}

std::optional<std::vector<double>> expandDeltas(const QString& text)
{
    // More steps than this is no invoice's text run.
    constexpr int kMaxRepeat = 100000;
    std::vector<double> out;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("g")) {
            // The marker needs two items after it; checking first keeps the reads below inside the
            // list.
            if (i + 2 >= parts.size())
                return std::nullopt;
            bool okCount = false;
            bool okStep = false;
            const int count = parts[i + 1].toInt(&okCount);
            const double step = parts[i + 2].toDouble(&okStep);
            // The sign is tested before count is cast to an unsigned size, and the total is
            // limited before the insert, so a few characters of input cannot demand a huge list. A
            // count of 0 is valid and adds nothing.
            if (!okCount || !okStep || count < 0 || count > kMaxRepeat || !std::isfinite(step) ||
                out.size() + size_t(count) > size_t(kMaxRepeat))
                return std::nullopt;
            out.insert(out.end(), size_t(count), step);
            // Skips the count and the step; the loop itself moves past the marker. "1 g 2 3 4"
            // expands to 1, 3, 3, 4.
            i += 2;
            continue;
        }
        bool ok = false;
        const double v = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v) || out.size() >= size_t(kMaxRepeat))
            return std::nullopt;
        out.push_back(v);
    }
    return out;
}

void readObjects(const pugi::xml_node& content, const QHash<QString, DrawParam>& params, Page& page,
                 int& skipped)
{
    // Starts with no inherited parameters; a DrawParam on content itself is not read. Objects are
    // appended and skipped is raised without being reset, so several contents can be read into one
    // page, the one to be drawn underneath first.
    readBlock(content, params, DrawParam(), page, skipped);
}

}  // namespace landuo::ofd
