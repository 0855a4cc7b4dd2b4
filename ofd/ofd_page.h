#pragma once
// The objects of one OFD page: text, paths and images, in drawing order, as
// the page's content part (and its template's) gives them. Lengths are
// millimetres from the page's top-left corner.

#include "core/result.h"

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>
#include <variant>
#include <vector>

namespace pugi {
class xml_node;
}

namespace landuo::ofd {

// Drawing parameters a layer or object may name (DrawParam).
struct DrawParam {
    std::optional<double> lineWidth;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
};

// One character of a text object, placed on its baseline in the object's own
// space (before the object's matrix).
struct Glyph {
    char32_t code = 0;
    double x = 0;
    double y = 0;
};

struct TextObject {
    QString id;
    QRectF boundary;
    QTransform ctm;  // object space -> boundary space
    QString font;    // font resource ID
    double size = 0;
    QColor fill = Qt::black;
    bool bold = false;
    bool italic = false;
    std::vector<Glyph> glyphs;
    // The characters in order (what the object reads as).
    QString text() const;
};

struct PathObject {
    QRectF boundary;
    QTransform ctm;
    double lineWidth = 0.353;  // OFD's default, 1/72 inch
    bool stroke = true;
    bool fill = false;
    QColor strokeColor = Qt::black;
    QColor fillColor = Qt::transparent;
    QString data;  // AbbreviatedData
};

struct ImageObject {
    QRectF boundary;
    QTransform ctm;  // unit square -> boundary space
    QString resource;
};

using PageObject = std::variant<TextObject, PathObject, ImageObject>;

struct Page {
    QString id;
    QRectF box;  // the physical box, mm
    std::vector<PageObject> objects;
    // The page's text object by its ID.
    const TextObject* text(const QString& id) const;
};

// "a b c d e f" (OFD's CTM) as a transform; identity when absent or malformed.
QTransform parseMatrix(const QString& text);
// "x y w h"; nothing when malformed.
std::optional<QRectF> parseBox(const QString& text);
// "r g b" (0-255, or "#RRGGBB" items), or one grey value; nothing when malformed.
std::optional<QColor> parseColor(const QString& text);

// The numbers of a DeltaX/DeltaY list with its "g n d" shorthand expanded (n
// times d). Nothing when the list is malformed (a "g" without its two numbers,
// a count that is no whole number or absurdly large).
std::optional<std::vector<double>> expandDeltas(const QString& text);

// Appends the objects under `content` (a page's or template's <Content>, or
// any block of objects) to `page`, in drawing order; `params` are the
// document's drawing parameters. Objects that are malformed are left out;
// `skipped` counts them.
void readObjects(const pugi::xml_node& content, const QHash<QString, DrawParam>& params, Page& page,
                 int& skipped);

}  // namespace landuo::ofd
