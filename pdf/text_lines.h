#pragma once
// Grouping of a page's characters into text lines: the part of the text layer
// that does not depend on MuPDF. Internal to the PDF layer; the tolerances are
// documented in pdf_text.h.

#include "pdf/pdf_text.h"

#include <QString>

#include <utility>
#include <vector>

namespace landuo::pdf::detail {

struct RawChar {
    char32_t code = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box, points from the page's top-left
    float ox = 0, oy = 0;                  // origin on the baseline
    float size = 0;                        // font size
    bool blank = false;                    // a blank the PDF places
    bool upright = true;                   // written left to right, not rotated
};

// Half-open ranges [first, last) of `chars` that form lines, top to bottom.
using LineRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// Sorts `chars` so that every line's characters stand together, left to right,
// and the lines top to bottom; returns the lines' ranges. Lines made only of
// blanks are left out. The result does not depend on the order of `chars`
// (defined in line_grouping.cpp).
LineRanges groupIntoLines(std::vector<RawChar>& chars);

// The text of one line: its characters with one blank for every run of PDF
// blanks or wide gaps, and no blank at either end.
QString lineText(const std::vector<RawChar>& chars, std::pair<std::size_t, std::size_t> range);

// The whole line: text, box and characters (PDF blanks left out of the characters).
TextLine makeLine(const std::vector<RawChar>& chars, std::pair<std::size_t, std::size_t> range);

bool isBlankCode(char32_t c);

// Every character of page `pageIndex` as MuPDF gives it, in MuPDF's order
// (defined in pdf_text.cpp).
Result<std::vector<RawChar>> pageChars(const QString& path, int pageIndex);

}  // namespace landuo::pdf::detail
