#pragma once
// Invoice-like PDF pages for tests, drawn with QPdfWriter + QPainter from a
// description: text runs at positions in a CJK font (letter spacing, bold),
// and table lines. The text layer comes out of the PDF layer the way the real
// invoices' does: runs at the same top share a line, letter-spaced labels read
// "名 称", characters such as the Kangxi radicals and full-width punctuation
// are kept as drawn.

#include "core/result.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace landuo::test {

struct TextRun {
    double x = 0, y = 0;  // points from the top-left of the page; y = top of the text
    QString text;
    double size = 9;           // font size in points
    double letterSpacing = 0;  // extra points after every character
    bool bold = false;
    QString family {};    // empty = a CJK sans font
    double rotation = 0;  // degrees clockwise, each character about its own centre (seal rings)
};

// An image drawn into a box of the page (a QR code).
struct FixtureImage {
    QRectF box;  // points from the top-left
    QImage image;
};

struct FixturePage {
    double widthPt = 595.3, heightPt = 841.9;  // A4
    std::vector<TextRun> runs;
    std::vector<QRectF> boxes;  // table lines, in points from the top-left
    std::vector<FixtureImage> images;
    std::vector<QRectF> fills;     // black filled rectangles (a code drawn as shapes), points
    bool fillsAsOneShape = false;  // the rectangles as one shape filled at once
};

// x, y in points from the top-left of the page (y = top of the text). Writes a
// PDF whose text layer MuPDF reads back as the characters drawn. Needs a
// QGuiApplication. The file is written atomically.
Status writeFixturePdf(const QString& path, const std::vector<FixturePage>& pages);

}  // namespace landuo::test
