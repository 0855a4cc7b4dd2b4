#pragma once
// Text of PDF pages as lines, read with MuPDF.
//
// Lines are built by this layer, not taken from MuPDF: MuPDF groups characters
// into lines only inside one text block, while an invoice puts the buyer's and
// the seller's halves in separate blocks that must read as one line. So every
// character of the page is collected and regrouped here.
//
// Same line. A character's top is the top of its em box, baseline minus
// kEmTop x font size (not the font's own ascender, which differs from font to
// font: the digits of some invoices are set in a font whose boxes reach 3 pt
// higher than the labels beside them). Two upright characters are linked when
// their tops differ by at most kSameLineTolerance and so do their baselines
// (the baseline guards against fonts of different sizes); a line is a chain of
// linked characters, all characters linked to any of its characters. So the
// lines depend neither on the order in which the PDF draws its text nor on
// which character comes first:
//   * fully digital invoices put the "名称：" label and the company names about
//     3 pt below the vertical 购/销 (or 买/售) labels, on one line;
//   * a 12 pt tax ID on the baseline of its 9 pt label (tops 2.6 pt apart)
//     shares its line even where the cipher characters beside it sit higher;
//   * the big title of a toll invoice has its top only 2.3 pt below the
//     "发票号码：" label beside it, but its baseline 11 pt lower: two lines.
// Rotated and vertical characters (seal text along a ring) have no baseline on
// the line: each counts as an upright character of its size centred where it
// stands, and joins the line of the upright character whose top is nearest to
// its own, within the tolerance, so seal characters at the height of values
// come out between them ("国 制"), while the seal's characters 7-10 pt below
// the top of a big title stay off the title's line. The others form lines of
// their own. Lines run top to bottom, the characters of a line left to right.
// The grouping costs O(n log n) in the characters of the page.
//
// Blanks. Within a line one blank (U+0020) stands where the gap between a
// character's box and the boxes before it is wider than kBlankGapRatio x its
// font size (and kMinBlankGap points), or where the PDF places a blank
// character (U+0020, U+3000 and the other Unicode spaces). Runs give one
// blank; a line has no leading or trailing blank, and lines of blanks only are
// dropped. On the sample invoices letter-spaced labels ("名 称", "校 验 码")
// leave gaps of 3.7 pt and more at 8-9 pt, glyphs of one word at most 2.2 pt;
// neighbouring table columns can be as close as 3.4 pt.
//
// Characters are kept exactly as the PDF's text mapping gives them: no
// Unicode normalisation (the Kangxi radicals U+2F26 and U+2F45 and the
// full-width "：" "（" "）" "￥" stay as they are), no ligature expansion.
//
// Thread safety: every thread works in a MuPDF context of its own, so the
// functions may run on several threads at once.

#include "core/result.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

namespace landuo::pdf {

// Points by which the tops, and the baselines, of one line's characters may
// differ from those of its first character.
inline constexpr double kSameLineTolerance = 4.0;
// The top of a character's em box lies this many font sizes above its baseline
// (the ascent of the common Chinese fonts).
inline constexpr double kEmTop = 0.86;
// A horizontal gap wider than this share of the right-hand character's font
// size gives a blank...
inline constexpr double kBlankGapRatio = 0.3;
// ...and never a gap of this many points or less.
inline constexpr double kMinBlankGap = 1.5;

struct FirstPageText {
    int pageCount = 0;
    QStringList lines;  // text lines of page 1, top to bottom; empty when pageCount > maxPages
    // With `withQrCode`: the QR code in page 1's upper-left corner (page_qr.h),
    // empty when there is none there.
    QString qrCode;
};

// Opens the file once: page count, and the lines of page 1 when pageCount <= maxPages,
// and with `withQrCode` the code in its corner from the same loaded page: its
// content is interpreted once into a display list, which gives the text and
// then the code (the page's content only, as the text alone is read).
// A damaged/encrypted/empty/non-PDF file is a failure with a clear description.
Result<FirstPageText> readFirstPageText(const QString& path, int maxPages = std::numeric_limits<int>::max(),
                                        bool withQrCode = false);

// Number of pages, without extracting any text.
Result<int> pageCount(const QString& path);

// One character with its box, in points from the top-left corner of the page.
struct TextChar {
    char32_t code = 0;
    QRectF box;
    QPointF origin;   // where the glyph stands on its baseline
    double size = 0;  // font size in points
};

// One line as this layer groups it: its text (blanks included), the union of
// its characters' boxes, and its characters left to right (blanks the PDF
// places are left out of `chars`; they only show in `text`).
struct TextLine {
    QString text;
    QRectF box;
    std::vector<TextChar> chars;
};

// A character that another page source (an OFD page) placed, in points from
// the page's top-left corner.
struct PlacedChar {
    char32_t code = 0;
    QRectF box;
    QPointF origin;  // on the baseline
    double size = 0;
    bool upright = true;  // written left to right, not rotated
};

// The text lines of such characters by the rules above (blanks where the
// characters are blanks or the gaps wide), top to bottom.
QStringList linesOfPlacedChars(const std::vector<PlacedChar>& chars);

// Lines of page `pageIndex` (0-based), with characters and boxes.
Result<std::vector<TextLine>> pageTextLines(const QString& path, int pageIndex = 0);

}  // namespace landuo::pdf
