/*
 * Finds the cell references in a formula by scanning its text once, without building a syntax
 * tree, and rewrites those a caller wants changed. The scanner, rewrite(), copies everything else
 * through as it stands and hands each reference to a visitor, which returns new text or nullopt to
 * keep the old. Row shifting and shared-formula translation are two such visitors. Reference lists
 * have no formula syntax, so they are split at spaces instead, but share the same parsing and
 * shifting helpers.
 */
#include "xlsx/formula_refs.h"

#include "xlsx/xlsx.h"

#include <cctype>
#include <functional>

namespace landuo::xlsx::detail {

namespace {

// One side of a reference: "$B$7", "B7", "B" (whole column), "7" (whole row).
struct Part {
    int column = 0;  // 0: none
    int row = 0;     // 0: none
    bool columnAbsolute = false;
    bool rowAbsolute = false;
    bool valid = false;
};

bool isTokenChar(char c)
{
    // isalnum() needs a non-negative value, and plain char may be signed. Bytes from 0x80 up count
    // as token characters so that UTF-8 names stay in one piece. '!', ':' and '(' are left out
    // because the scanner decides by them what a token is.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '$' || c == '_' || c == '.' || c == '\\' || c == '?' || u >= 0x80;
}

// Reads one side of a reference; valid stays false on each early return, and callers must check it
// before using the rest. A lone column or a lone row is valid here, and the caller decides whether
// it makes sense.
Part parsePart(const std::string& s)
{
    Part p;
    size_t i = 0, n = s.size();
    if (i < n && s[i] == '$') {
        p.columnAbsolute = true;
        ++i;
    }
    size_t letters = i;
    while (i < n && std::isalpha(static_cast<unsigned char>(s[i])))
        ++i;
    size_t letterCount = i - letters;
    if (letterCount > 3)
        return p;
    // Base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28.
    for (size_t k = letters; k < i; ++k)
        p.column = p.column * 26 + (std::toupper(static_cast<unsigned char>(s[k])) - 'A' + 1);
    if (letterCount == 0 && p.columnAbsolute) {
        // "$7": the "$" belonged to the row
        p.columnAbsolute = false;
        p.rowAbsolute = true;
    }
    if (i < n && s[i] == '$') {
        // Refuses a second "$" before a row, as in "$$7".
        if (p.rowAbsolute || letterCount == 0)
            return p;
        p.rowAbsolute = true;
        ++i;
    }
    size_t digits = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    // Leftover characters mean a name or a decimal number such as "1.5". The limit of seven digits
    // keeps std::stoi() in range.
    if (i != n || i - digits > 7)
        return p;
    if (i > digits)
        p.row = std::stoi(s.substr(digits, i - digits));
    if (letterCount == 0 && i == digits)
        return p;
    // "B$" has a row marker but no row.
    if (p.rowAbsolute && i == digits)
        return p;
    // Row 0 stands for "no row" in Part, so a written "A0" must be refused rather than read as
    // whole column A.
    if (p.column > kMaxColumns || p.row > kMaxRows || (i > digits && p.row == 0))
        return p;
    p.valid = true;
    return p;
}

// The reverse of parsePart() for a valid part, except that column letters come out in upper case.
std::string partText(const Part& p)
{
    std::string out;
    if (p.column) {
        if (p.columnAbsolute)
            out += '$';
        out += columnName(p.column).toStdString();
    }
    if (p.row) {
        if (p.rowAbsolute)
            out += '$';
        out += std::to_string(p.row);
    }
    return out;
}

// A reference found in a formula: one part, or a range of two.
struct Ref {
    bool qualified = false;   // a sheet name stood before it
    bool external = false;    // [n]Sheet!A1: another workbook
    bool multiSheet = false;  // Sheet1:Sheet3!A1
    std::string sheet;        // the qualifying sheet name, unquoted
    // b holds something only when range is true.
    Part a, b;
    bool range = false;
};

using Visitor = std::function<std::optional<std::string>(const Ref&)>;

// Walks the formula token by token and returns nullopt when the visitor replaced nothing. A sheet
// qualifier is written to the output as soon as it is seen and remembered in pending for the token
// right after it, so the visitor's text replaces the reference alone: "Sheet1!A5" can become
// "Sheet1!#REF!". In "SUM(A1:B2)", SUM is copied because "(" follows, and A1:B2 reaches the
// visitor as one range.
std::optional<std::string> rewrite(const std::string& f, const Visitor& visit)
{
    std::string out;
    out.reserve(f.size() + 8);
    bool changed = false;
    size_t i = 0, n = f.size();
    Ref pending;  // qualifier seen, waiting for its reference
    bool havePending = false;
    bool externalNext = false;
    while (i < n) {
        char c = f[i];
        if (c == '"') {
            size_t j = i + 1;
            while (j < n) {
                if (f[j] == '"') {
                    // A doubled quote is a quote inside the string and does not end it.
                    if (j + 1 < n && f[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Steps past the closing quote; std::min covers a string that is never closed.
            j = std::min(n, j + 1);
            out.append(f, i, j - i);
            i = j;
            havePending = false;
            continue;
        }
        // Bracketed text is copied whole, so a table column named "A1" is not taken for a
        // reference. Depth is counted because structured references nest, as in
        // Table1[[#All],[Name]].
        if (c == '[') {
            size_t j = i, depth = 0;
            for (; j < n; ++j) {
                if (f[j] == '[')
                    ++depth;
                else if (f[j] == ']' && --depth == 0)
                    break;
            }
            j = std::min(n, j + 1);
            out.append(f, i, j - i);
            // "[1]Sheet!A1": a workbook index before a sheet name
            externalNext = j < n && (isTokenChar(f[j]) || f[j] == '\'');
            i = j;
            continue;
        }
        if (c == '\'') {
            size_t j = i + 1;
            std::string name;
            while (j < n) {
                if (f[j] == '\'') {
                    if (j + 1 < n && f[j + 1] == '\'') {
                        name += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += f[j++];
            }
            j = std::min(n, j + 1);
            out.append(f, i, j - i);
            i = j;
            if (i < n && f[i] == '!') {
                out += '!';
                ++i;
                pending = Ref();
                pending.qualified = true;
                pending.external = externalNext;
                // A colon cannot occur in a sheet name, so inside the quotes it marks a span of
                // sheets.
                pending.multiSheet = name.find(':') != std::string::npos;
                pending.sheet = name;
                havePending = true;
            }
            externalNext = false;
            continue;
        }
        if (isTokenChar(c)) {
            size_t j = i;
            while (j < n && isTokenChar(f[j]))
                ++j;
            std::string token = f.substr(i, j - i);
            // Sheet qualifiers: "Sheet1!" and "Sheet1:Sheet3!"
            if (j < n && f[j] == '!') {
                out.append(token).append("!");
                i = j + 1;
                pending = Ref();
                pending.qualified = true;
                pending.external = externalNext;
                pending.sheet = token;
                havePending = true;
                externalNext = false;
                continue;
            }
            // Looks ahead for "Sheet1:Sheet3!". Without the "!" this may still be a range such as
            // A1:B2, and the same token is examined again below.
            if (j < n && f[j] == ':') {
                size_t k = j + 1;
                while (k < n && isTokenChar(f[k]))
                    ++k;
                if (k < n && f[k] == '!' && k > j + 1) {
                    out.append(f, i, k + 1 - i);
                    i = k + 1;
                    pending = Ref();
                    pending.qualified = true;
                    pending.multiSheet = true;
                    havePending = true;
                    externalNext = false;
                    continue;
                }
            }
            externalNext = false;
            // This has to come before parsePart(), since a function name such as LOG10 also reads
            // as column letters and a row number.
            if (j < n && f[j] == '(') {  // a function name
                out += token;
                i = j;
                havePending = false;
                continue;
            }
            // A qualifier covers just this one token or range, so it is used up here even if the
            // token turns out to be a name.
            Ref ref = havePending ? pending : Ref();
            havePending = false;
            ref.a = parsePart(token);
            size_t end = j;
            if (ref.a.valid && j < n && f[j] == ':') {
                size_t k = j + 1;
                while (k < n && isTokenChar(f[k]))
                    ++k;
                Part b = parsePart(f.substr(j + 1, k - j - 1));
                // Both sides must be cells, both columns or both rows. Otherwise, as in
                // "A1:OFFSET(...)", A1 is handled as a single cell and the scan goes on from the
                // colon.
                bool sameKind =
                    b.valid && (ref.a.column != 0) == (b.column != 0) && (ref.a.row != 0) == (b.row != 0);
                if (sameKind) {
                    ref.b = b;
                    ref.range = true;
                    end = k;
                }
            }
            // A lone column ("A") or number ("7") is a name or a value, not a reference.
            bool isRef = ref.a.valid && (ref.range || (ref.a.column && ref.a.row));
            if (isRef) {
                if (std::optional<std::string> replaced = visit(ref)) {
                    out += *replaced;
                    changed = true;
                } else {
                    out.append(f, i, end - i);
                }
            } else {
                out.append(f, i, end - i);
            }
            i = end;
            continue;
        }
        // An operator, space, comma or bracket ends the reach of a qualifier.
        out += c;
        havePending = false;
        externalNext = false;
        ++i;
    }
    if (!changed)
        return std::nullopt;
    return out;
}

// New row of `row` after the shift; 0 when deleted or pushed out of the sheet.
int shiftedRow(int row, const RowShift& s)
{
    if (row < s.at)
        return row;
    // A row pushed past the last sheet row has nowhere to go and counts as gone.
    if (s.delta > 0)
        return row + s.delta <= kMaxRows ? row + s.delta : 0;
    // Last deleted row. With at 5 and delta -3 it is 5 + 3 - 1 = 7, so row 6 gives 0 and row 8
    // moves to 5.
    int end = s.at - s.delta - 1;
    return row > end ? row + s.delta : 0;
}

// New rows of a range top..bottom; false when nothing of it remains.
bool shiftedRange(int top, int bottom, const RowShift& s, int* newTop, int* newBottom)
{
    // A range may be written bottom first, as in "A9:B2"; shiftRef() puts the order back.
    if (top > bottom)
        std::swap(top, bottom);
    if (s.delta > 0) {
        *newTop = shiftedRow(top, s);
        *newBottom = shiftedRow(bottom, s);
        // A range that grows past the sheet is cut at the last row. It is lost only when its top
        // row is pushed out as well.
        if (*newBottom == 0)
            *newBottom = kMaxRows;
        return *newTop != 0;
    }
    // Ends inside the deleted rows move to the nearest surviving edge. Deleting 5 to 7 turns 3..6
    // into 3..4 and 6..10 into 5..7, while 5..7 becomes 5..4, which is empty and makes the result
    // false.
    int end = s.at - s.delta - 1;
    *newTop = top < s.at ? top : (top > end ? top + s.delta : s.at);
    *newBottom = bottom < s.at ? bottom : (bottom > end ? bottom + s.delta : s.at - 1);
    return *newBottom >= *newTop;
}

// The shifted text of a reference; "" when it is gone. nullopt when unchanged.
std::optional<std::string> shiftRef(Ref ref, const RowShift& s)
{
    if (!ref.range) {
        int r = shiftedRow(ref.a.row, s);
        if (r == ref.a.row)
            return std::nullopt;
        if (r == 0)
            return std::string();
        ref.a.row = r;
        return partText(ref.a);
    }
    // Row insertions and deletions leave a reference like "A:C" as it is.
    if (ref.a.row == 0)  // whole columns
        return std::nullopt;
    int top, bottom;
    if (!shiftedRange(ref.a.row, ref.b.row, s, &top, &bottom))
        return std::string();
    if (ref.a.row <= ref.b.row) {
        if (top == ref.a.row && bottom == ref.b.row)
            return std::nullopt;
        ref.a.row = top;
        ref.b.row = bottom;
    } else {
        if (top == ref.b.row && bottom == ref.a.row)
            return std::nullopt;
        // Each row goes back to the side it came from, so its "$" stays with it: one row inserted
        // at 5 turns "A$9:B2" into "A$10:B2".
        ref.a.row = bottom;
        ref.b.row = top;
    }
    return partText(ref.a) + ":" + partText(ref.b);
}

}  // namespace

std::optional<std::string> shiftFormulaRows(const std::string& formula, const QString& sheetName,
                                            const RowShift& shift)
{
    if (shift.delta == 0)
        return std::nullopt;
    return rewrite(formula, [&](const Ref& ref) -> std::optional<std::string> {
        if (ref.external || ref.multiSheet)
            return std::nullopt;
        // An unqualified reference is taken to point into sheetName. Names compare without regard
        // to case.
        if (ref.qualified && QString::fromStdString(ref.sheet).compare(sheetName, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        std::optional<std::string> moved = shiftRef(ref, shift);
        // shiftRef() signals a lost reference with an empty string; a formula needs a visible
        // error in its place.
        if (moved && moved->empty())
            return std::string("#REF!");
        return moved;
    });
}

std::string translateFormula(const std::string& formula, int dRows, int dColumns)
{
    if (dRows == 0 && dColumns == 0)
        return formula;
    auto moved = rewrite(formula, [&](const Ref& ref) -> std::optional<std::string> {
        if (ref.external)
            return std::nullopt;
        // Moves the relative half or halves of one side and sets bad when one leaves the sheet.
        // With dRows 2 and dColumns 1, "A1" becomes "B3", "$A1" becomes "$A3" and "$A$1" stays. A
        // missing column or row is 0 and is skipped, so "A:C" moves by columns alone.
        auto move = [&](Part p, bool* bad) {
            if (p.column && !p.columnAbsolute) {
                p.column += dColumns;
                *bad = *bad || p.column < 1 || p.column > kMaxColumns;
            }
            if (p.row && !p.rowAbsolute) {
                p.row += dRows;
                *bad = *bad || p.row < 1 || p.row > kMaxRows;
            }
            return p;
        };
        bool bad = false;
        Part a = move(ref.a, &bad);
        Part b = ref.range ? move(ref.b, &bad) : Part();
        // One side off the sheet spoils the whole range; nothing is clipped here.
        if (bad)
            return std::string("#REF!");
        return ref.range ? partText(a) + ":" + partText(b) : partText(a);
    });
    return moved ? *moved : formula;
}

// Deleting row 2 turns "A2 A5:B8" into "A4:B7": the first entry is dropped, the second moves up.
std::string shiftRefList(const std::string& refs, const RowShift& shift)
{
    std::string out;
    size_t i = 0, n = refs.size();
    while (i < n) {
        while (i < n && refs[i] == ' ')
            ++i;
        size_t j = i;
        while (j < n && refs[j] != ' ')
            ++j;
        if (j == i)
            break;
        std::string item = refs.substr(i, j - i);
        i = j;
        Ref ref;
        size_t colon = item.find(':');
        // Without a colon, substr() gets npos as its length and takes the whole entry.
        ref.a = parsePart(item.substr(0, colon));
        if (colon != std::string::npos) {
            ref.b = parsePart(item.substr(colon + 1));
            ref.range = true;
        }
        std::string kept = item;
        // An entry that does not parse is kept as written.
        if (ref.a.valid && (!ref.range || ref.b.valid)) {
            if (std::optional<std::string> moved = shiftRef(ref, shift))
                kept = *moved;
        }
        // An empty result means the entry's rows are gone, so no separator is written for it
        // either.
        if (kept.empty())
            continue;
        if (!out.empty())
            out += ' ';
        out += kept;
    }
    return out;
}

}  // namespace landuo::xlsx::detail
