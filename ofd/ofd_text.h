#pragma once
// The characters of an OFD page placed on it, in points from the page's
// top-left corner (the unit the PDF layer's line grouping works in), so that a
// page of an OFD invoice reads as lines by the same rule as a PDF's page 1.

#include "ofd/ofd_page.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace landuo::ofd {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

struct PlacedChar {
    char32_t code = 0;
    QPointF origin;   // on the baseline, pt
    QRectF box;       // em box, pt
    double size = 0;  // pt
    bool upright = true;
};

// Every character of the page's text objects (template first), with the
// objects' matrices applied.
std::vector<PlacedChar> placedChars(const Page& page);

}  // namespace landuo::ofd
