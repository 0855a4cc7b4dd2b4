#pragma once
// Text of PDF pages as lines, read with MuPDF.
//
// Lines are built by this layer, not taken from MuPDF: MuPDF groups characters
// into lines only inside one text block, while an invoice puts the buyer's and
// the seller's halves in separate blocks that must read as one line. So every
// character of the page is collected and regrouped here:
//
//  * Same line: characters are sorted by the top of their box; a character
//    joins the current line when its top lies within kSameLineTolerance points
//    of the line's first (topmost) character. On fully digital invoices the
//    "名称：" label and the company names sit about 3 pt below the vertical
//    购/销 labels and still share their line; the next real line of text is at
//    least ~8 pt further down.
//  * Blanks: within a line, characters are ordered left to right; one blank
//    (U+0020) stands where the gap between two neighbouring boxes exceeds
//    kBlankGapRatio times the font size of the right-hand character (at least
//    kMinBlankGap points), or where the PDF places a blank character. Runs of
//    blanks give one blank; a line has no leading or trailing blank.
//  * Characters are kept exactly as the PDF's text mapping gives them: no
//    Unicode normalisation (the Kangxi radicals U+2F26 and U+2F45 and the
//    full-width "：" "（" "）" "￥" stay as they are), no ligature expansion.
//
// Thread safety: every call makes its own MuPDF context, so the functions may
// run on several threads at once.

#include "core/result.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

namespace landuo::pdf {

// Characters whose tops differ by at most this many points form one line.
inline constexpr double kSameLineTolerance = 4.0;
// A horizontal gap wider than this share of the right-hand character's font
// size gives a blank...
inline constexpr double kBlankGapRatio = 0.3;
// ...but never a gap of this many points or less.
inline constexpr double kMinBlankGap = 1.5;

struct FirstPageText {
    int pageCount = 0;
    QStringList lines;   // text lines of page 1, top to bottom; empty when pageCount > maxPages
};

// Opens the file once: page count, and the lines of page 1 when pageCount <= maxPages.
// A damaged/encrypted/empty/non-PDF file is a failure with a clear description.
Result<FirstPageText> readFirstPageText(const QString& path,
                                        int maxPages = std::numeric_limits<int>::max());

// Number of pages, without extracting any text.
Result<int> pageCount(const QString& path);

// One character with its box, in points from the top-left corner of the page.
struct TextChar {
    char32_t code = 0;
    QRectF box;
    double size = 0;     // font size in points
};

// One line as this layer groups it: its text (blanks included), the union of
// its characters' boxes, and its characters left to right (blanks the PDF
// places are left out of `chars`; they only show in `text`).
struct TextLine {
    QString text;
    QRectF box;
    std::vector<TextChar> chars;
};

// Lines of page `pageIndex` (0-based), with characters and boxes.
Result<std::vector<TextLine>> pageTextLines(const QString& path, int pageIndex = 0);

}  // namespace landuo::pdf
