/*
 * Flattens the text objects of a page into single characters with position, size and box in
 * points, in page order.
 */
#include "ofd/ofd_text.h"

#include <cmath>

namespace landuo::ofd {

std::vector<PlacedChar> placedChars(const Page& page)
{
    std::vector<PlacedChar> out;
    for (const PageObject& o : page.objects) {
        const auto* t = std::get_if<TextObject>(&o);
        if (!t)
            continue;
        // Object space -> page: the matrix, then the boundary's origin.
        const QTransform toPage = t->ctm * QTransform::fromTranslate(t->boundary.x(), t->boundary.y());
        // The square root of the determinant is the mean scale: a matrix doubling both axes has
        // determinant 4 and gives 2. A determinant of 0 falls back to 1 below.
        const double scale = std::sqrt(std::abs(t->ctm.determinant()));
        const double size = t->size * (scale > 0 ? scale : 1) * kPointsPerMm;
        const bool upright =
            t->ctm.isIdentity() || (std::abs(t->ctm.m12()) < 1e-6 && std::abs(t->ctm.m21()) < 1e-6 &&
                                    t->ctm.m11() > 0 && t->ctm.m22() > 0);
        for (const Glyph& g : t->glyphs) {
            const QPointF p = toPage.map(QPointF(g.x, g.y)) * kPointsPerMm;
            // Widths are estimated: half an em below U+2E80, where the CJK blocks begin, else a
            // full em.
            const double width = g.code < 0x2E80 ? size / 2 : size;
            PlacedChar c;
            c.code = g.code;
            c.origin = p;
            c.size = size;
            c.box = QRectF(p.x(), p.y() - 0.86 * size, width, size);
            c.upright = upright;
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace landuo::ofd
