// Worksheet rows as a stream: expat reads the part's XML a piece at a time as the
// zip layer inflates it, and each row is handed on as lean cells, so memory grows
// with the rows the caller keeps, not with the sheet's XML.
#include "xlsx/row_stream.h"

#include "xlsx/number_format.h"

#include <QSet>

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace landuo::xlsx {

QString LeanCell::toText(bool date1904) const
{
    switch (kind) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
    case Kind::Error:
        return text;
    case Kind::Number:
        return numberToText(number.toDouble());
    case Kind::Bool:
        return number.isZero() ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    case Kind::Date: {
        const QDateTime dt = dateTime(date1904);
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return QString();
}

QDateTime LeanCell::dateTime(bool date1904) const
{
    return kind == Kind::Date ? detail::serialToDateTime(number.toDouble(), date1904) : QDateTime();
}

namespace detail {

namespace {

// Drops a namespace prefix, so "x:row" and "row" match alike. The result points into the name
// passed in and lives no longer than it.
const char* local(const XML_Char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

const XML_Char* attribute(const XML_Char** attrs, const char* wanted)
{
    // Expat passes names and values in turn, ended by a null pointer. The full name is compared,
    // so "r:id" does not match "r".
    for (int i = 0; attrs[i]; i += 2)
        if (std::strcmp(attrs[i], wanted) == 0)
            return attrs[i + 1];
    return nullptr;
}

// Column and row of a cell reference ("AB12"); 0 for parts that are missing.
void parseRef(const char* ref, int* row, int* column)
{
    int c = 0, r = 0;
    const char* p = ref;
    if (*p == '$')
        ++p;
    // The limits of three letters and eight digits keep both numbers far from int overflow; "ZZZ"
    // gives 18278. Clearing bit 0x20 turns a lower-case ASCII letter into upper case.
    for (int n = 0; n < 3 && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')); ++n, ++p)
        c = c * 26 + ((*p & ~0x20) - 'A' + 1);
    if (*p == '$')
        ++p;
    for (int n = 0; n < 8 && *p >= '0' && *p <= '9'; ++n, ++p)
        r = r * 10 + (*p - '0');
    *row = r;
    *column = c;
}

int positive(const char* text)
{
    if (!text)
        return 0;
    long v = std::strtol(text, nullptr, 10);
    // 0 means missing or unusable, and start() then numbers the row itself.
    return v > 0 && v <= kMaxColumns * 1000L ? int(v) : 0;
}

// Tells numbers that can be parsed digit by digit from those with an exponent. "-12.50" passes;
// "1E-3" and a lone "." do not.
bool isPlainDecimal(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A shared string's index: digits alone, within an int.
bool isPlainDigits(const std::string& s)
{
    // Nine digits reach at most 999999999, which fits an int.
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text between blanks.
std::string trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::strchr(" \t\r\n", s[a]))
        ++a;
    while (b > a && std::strchr(" \t\r\n", s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// Follows the nesting sheetData, row, c through flags set in start() and cleared in end(), while
// text() collects characters in between. A cell is built at its closing tag and a row is handed to
// the visitor at its own. Expat's handlers return nothing, so the outcome is left in stopped and
// failure for streamRows() to read.
struct RowParser {
    // Borrowed pointers; their targets must outlive the parse.
    const BookContext* book = nullptr;
    const RowVisitor* visit = nullptr;
    XML_Parser parser = nullptr;
    QString what, sheetName;  // the file and the sheet, for messages
    // Set both when the visitor has had enough and when a cell is damaged; only the second also
    // fills failure.
    bool stopped = false;
    QString failure;

    bool inSheetData = false, inRow = false, inCell = false;
    bool inV = false, inIs = false, inT = false, inPhonetic = false;
    // lastColumn gives a cell without a reference its place, right after the one before it.
    int row = 0, column = 0, lastColumn = 0;
    std::string type;
    int style = -1;
    // Unlike inV and inIs, these stay set after the element closes, so finishCell() can tell an
    // empty element from an absent one.
    bool hasV = false, hasF = false, hasIs = false;
    std::string v, t;
    LeanRow cells;
    // Texts seen in this pass, per column, so that a repeated text is one string;
    // each column's pool stops growing at a bound (columns of unique texts).
    std::vector<QSet<QString>> pools;

    // Stops the reading with the cell named.
    void damaged(const QString& why)
    {
        // The first damage found is the one reported.
        if (!failure.isEmpty())
            return;
        failure = QStringLiteral("%1 的工作表“%2”已损坏：单元格 %3：%4")
                      .arg(what, sheetName, cellRef(row, column), why);
        // Expat may still deliver some callbacks after XML_StopParser(), such as the end of an
        // empty element, so start() and end() also check this flag.
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Returns the pooled copy of an equal text, whose character data QString shares between
    // copies. Columns past 256 get no pool, which bounds the number of sets.
    QString shared(QString text)
    {
        if (text.isEmpty() || size_t(column) > 256)
            return text;
        if (pools.size() < size_t(column))
            pools.resize(size_t(column));
        QSet<QString>& pool = pools[size_t(column) - 1];
        auto found = pool.constFind(text);
        if (found != pool.constEnd())
            return *found;
        // A full pool is still searched; it just takes no new texts.
        if (pool.size() < 50000)
            pool.insert(text);
        return text;
    }

    // Plain decimals go straight to Decimal, so "0.1" never passes through a double. Other
    // notations go through strtod(), as "1.5E3" to 1500, and what is no finite number becomes
    // text.
    void setNumber(LeanCell& cell, const std::string& raw)
    {
        const std::string s = trimmed(raw);
        // Blank content leaves the cell Empty.
        if (s.empty())
            return;
        if (isPlainDecimal(s)) {
            if (auto d = Decimal::parse(QString::fromLatin1(s.data(), int(s.size())))) {
                cell.kind = LeanCell::Kind::Number;
                cell.number = *d;
            }
        } else {
            char* end = nullptr;
            const double d = std::strtod(s.c_str(), &end);
            // The whole string must have been read: "12abc" stops at "a" and is kept as text, and
            // so is "inf".
            if (end && *end == 0 && std::isfinite(d)) {
                cell.kind = LeanCell::Kind::Number;
                cell.number = Decimal::fromDouble(d);
            } else {
                cell.kind = LeanCell::Kind::Text;
                cell.text = shared(QString::fromUtf8(s.data(), int(s.size())));
                return;
            }
        }
        // Only the style tells a date from a number. The serial stays in number and dateTime()
        // decodes it later.
        if (cell.kind == LeanCell::Kind::Number && book->styles.isDate(style))
            cell.kind = LeanCell::Kind::Date;
    }

    // Turns what was collected for the cell into its value; type decides whether v or t is read
    // and how.
    LeanCell finishCell()
    {
        LeanCell cell;
        cell.formula = hasF;
        if (type == "inlineStr") {
            if (hasIs) {
                cell.kind = LeanCell::Kind::Text;
                cell.text = shared(unescapeOoxmlText(t.data(), t.size()));
            }
            return cell;
        }
        // A formula without a stored result ends here: Empty, but with formula set.
        if (!hasV)
            return cell;
        if (type == "s") {
            const std::string s = trimmed(v);
            // Anything but plain digits becomes -1, which the range check below reports as damage.
            const int index = isPlainDigits(s) ? int(std::strtol(s.c_str(), nullptr, 10)) : -1;
            // A text that cannot be read truly stops the reading: a row read
            // without it would silently lose its invoice.
            if (index < 0 || index >= book->strings.count())
                damaged(QStringLiteral("共享字符串 %1 不存在").arg(QString::fromStdString(s)));
            else if (book->strings.damaged(index))
                damaged(QStringLiteral("含有 XML 不允许的字符"));
            cell.kind = LeanCell::Kind::Text;
            cell.text = book->strings.at(index);
        } else if (type == "str") {
            cell.kind = LeanCell::Kind::Text;
            cell.text = shared(unescapeOoxmlText(v.data(), v.size()));
        } else if (type == "b") {
            cell.kind = LeanCell::Kind::Bool;
            cell.number = Decimal::fromInt(std::strtod(v.c_str(), nullptr) != 0 ? 1 : 0);
        } else if (type == "e") {
            cell.kind = LeanCell::Kind::Error;
            cell.text = shared(QString::fromUtf8(v.data(), int(v.size())));
        } else if (type == "d") {
            QDateTime dt =
                QDateTime::fromString(QString::fromUtf8(v.data(), int(v.size())).trimmed(), Qt::ISODate);
            if (dt.isValid()) {
                // Changes the time spec and keeps the clock reading, so no time zone shifts the
                // date.
                dt.setTimeSpec(Qt::UTC);
                cell.kind = LeanCell::Kind::Date;
                // Stored as a serial like other dates: in the 1900 system "2024-03-01T12:00:00"
                // gives 45352.5. Readers must pass the same date system to dateTime() or toText().
                cell.number = Decimal::fromDouble(dateTimeToSerial(dt, book->date1904));
            } else {
                cell.kind = LeanCell::Kind::Text;
                cell.text = shared(QString::fromUtf8(v.data(), int(v.size())));
            }
        } else {
            setNumber(cell, v);
        }
        return cell;
    }

    void start(const XML_Char* name, const XML_Char** attrs)
    {
        if (stopped)
            return;
        const char* n = local(name);
        if (!inSheetData) {
            inSheetData = std::strcmp(n, "sheetData") == 0;
            return;
        }
        if (!inRow) {
            if (std::strcmp(n, "row") == 0) {
                inRow = true;
                const int r = positive(attribute(attrs, "r"));
                // A row without a usable number follows the previous one; row starts at 0, so the
                // first becomes 1.
                row = r ? r : row + 1;
                lastColumn = 0;
                // The visitor may have moved the cells out, and clear() brings the vector back to
                // a known state.
                cells.clear();
            }
            return;
        }
        if (!inCell) {
            if (std::strcmp(n, "c") == 0) {
                inCell = true;
                int r = 0, c = 0;
                if (const XML_Char* ref = attribute(attrs, "r"))
                    parseRef(ref, &r, &c);
                // After D1, a cell without a reference lands in column 5.
                column = c > 0 ? c : lastColumn + 1;
                lastColumn = column;
                const XML_Char* ty = attribute(attrs, "t");
                type = ty ? ty : "";
                const XML_Char* s = attribute(attrs, "s");
                style = s ? int(std::strtol(s, nullptr, 10)) : -1;
                hasV = hasF = hasIs = false;
                v.clear();
                t.clear();
            }
            return;
        }
        if (std::strcmp(n, "v") == 0) {
            inV = hasV = true;
        } else if (std::strcmp(n, "f") == 0) {
            hasF = true;
        } else if (std::strcmp(n, "is") == 0) {
            inIs = hasIs = true;
        } else if (std::strcmp(n, "rPh") == 0) {
            // Phonetic runs hold t elements too, and their reading aids must not mix with the
            // cell's text.
            inPhonetic = true;
        } else if (inIs && !inPhonetic && std::strcmp(n, "t") == 0) {
            // Rich text has several t elements, and all append to the same string: runs "ab" and
            // "cd" give "abcd".
            inT = true;
        }
    }

    void end(const XML_Char* name)
    {
        if (stopped)
            return;
        const char* n = local(name);
        if (!inSheetData)
            return;
        if (inCell) {
            if (std::strcmp(n, "c") == 0) {
                inCell = inV = inIs = inT = inPhonetic = false;
                LeanCell cell = finishCell();
                // Cells that are only styled are dropped, so trailing ones do not lengthen the
                // row.
                if (!cell.isEmpty() || cell.formula) {
                    // Grows the row up to this column; skipped columns become default Empty cells.
                    // The size check keeps a cell that arrives out of order from cutting the row
                    // short.
                    if (cells.size() < size_t(column))
                        cells.resize(size_t(column));
                    cells[size_t(column) - 1] = std::move(cell);
                }
            } else if (std::strcmp(n, "v") == 0) {
                inV = false;
            } else if (std::strcmp(n, "t") == 0) {
                inT = false;
            } else if (std::strcmp(n, "rPh") == 0) {
                inPhonetic = false;
            } else if (std::strcmp(n, "is") == 0) {
                inIs = false;
            }
            return;
        }
        if (inRow) {
            if (std::strcmp(n, "row") == 0) {
                inRow = false;
                // A row without any value, even one with formulas lacking results, is not handed
                // on.
                bool any = false;
                for (const LeanCell& c : cells)
                    any = any || !c.isEmpty();
                if (any && !(*visit)(row, cells)) {
                    stopped = true;
                    XML_StopParser(parser, XML_FALSE);
                }
            }
            return;
        }
        if (std::strcmp(n, "sheetData") == 0)
            inSheetData = false;
    }

    void text(const XML_Char* s, int len)
    {
        // Expat may deliver one text in several pieces, so this appends and nothing is read before
        // the closing tag.
        if (inV)
            v.append(s, size_t(len));
        else if (inT)
            t.append(s, size_t(len));
    }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attrs)
{
    static_cast<RowParser*>(data)->start(name, attrs);
}
void XMLCALL onEnd(void* data, const XML_Char* name) { static_cast<RowParser*>(data)->end(name); }
void XMLCALL onText(void* data, const XML_Char* s, int len) { static_cast<RowParser*>(data)->text(s, len); }

}  // namespace

// Feeds the part to expat as it is inflated and turns the parser's state into a Status. A visitor
// that stops early counts as success, since failure then stays empty.
Status streamRows(ooxml::Package& package, const QString& part, const QString& sheetName,
                  const BookContext& book, const RowVisitor& visit)
{
    RowParser state;
    state.book = &book;
    state.visit = &visit;
    state.what = package.what();
    state.sheetName = sheetName;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return Status::failure(QStringLiteral("内存不足，无法读取工作表“%1”").arg(sheetName));
    // Set before parsing starts because the handlers stop the parser through it.
    state.parser = parser;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    // Reads the error and line from the parser, so it must run before XML_ParserFree().
    auto xmlError = [&] {
        return QStringLiteral("%1 已损坏：%2 不是有效的 XML（%3，第 %4 行）")
            .arg(package.what(), part, QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))))
            .arg(qint64(XML_GetCurrentLineNumber(parser)));
    };
    Status read = package.streamPart(part, [&](const char* data, qint64 size) {
        if (XML_Parse(parser, data, int(size), XML_FALSE) == XML_STATUS_ERROR) {
            // XML_Parse() also returns an error after a deliberate stop, which must not be
            // reported as bad XML.
            if (!state.stopped)
                state.failure = xmlError();
            return false;
        }
        return true;
    });
    // The empty final call makes expat check that the document is complete, so XML cut off midway
    // is caught. After a stop it is skipped.
    if (read && !state.stopped && state.failure.isEmpty() &&
        XML_Parse(parser, "", 0, XML_TRUE) == XML_STATUS_ERROR)
        state.failure = xmlError();
    XML_ParserFree(parser);
    if (!read)
        return read;
    if (!state.failure.isEmpty())
        return Status::failure(state.failure);
    return Status::success();
}

}  // namespace detail
}  // namespace landuo::xlsx
