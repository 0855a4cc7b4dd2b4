#pragma once
// StateLiteral: the literal notation of the state file's list and map
// records, e.g. [('婚庆服务', 'on')] and {'餐饮费': ['餐饮'], '燃油费': ['汽油']}.
// The reader is a parser (it never executes anything); the writer produces
// exactly one form:
//   string  'text', or "text" when the text holds ' and no "; inside, \\ for a
//           backslash, \' for ' in single quotes, \n \r \t, and \xhh, \uhhhh or
//           \Uhhhhhhhh (lower-case hex) for every other non-printable
//           character (categories Cc Cf Cs Co Cn Zl Zp, and Zs but the blank);
//   pair    (a, b)      list  [a, b]      map  {k: v, k2: v2}
// The reader accepts any blanks between the parts, both quote styles, and the
// escapes \\ \' \" \n \r \t \a \b \f \v, octal \ooo, \xhh, \uhhhh, \Uhhhhhhhh
// with hex digits of either case. Anything else does not parse.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

namespace landuo::state {

struct LiteralEntry;

struct Literal {
    enum class Kind { String, Pair, List, Map };
    Kind kind = Kind::String;
    QString text;                       // String
    std::vector<Literal> items;         // Pair (exactly two) and List
    std::vector<LiteralEntry> entries;  // Map, in order

    static Literal string(const QString& s);
    static Literal pair(Literal first, Literal second);
    static Literal list(std::vector<Literal> items);
    static Literal map(std::vector<LiteralEntry> entries);

    bool operator==(const Literal& o) const;
    bool operator!=(const Literal& o) const { return !(*this == o); }
};

struct LiteralEntry {
    Literal key;
    Literal value;
    bool operator==(const LiteralEntry& o) const { return key == o.key && value == o.value; }
};

// Parses a whole text; nothing when it is not exactly one literal (blanks
// around it allowed). A map with a repeated key keeps the key at its first
// place with its last value.
std::optional<Literal> parse_literal(const QString& text);

// The written form.
QString write_literal(const Literal& value);
QString write_string(const QString& s);

// The two record shapes used by the program.
using PairList = QVector<QPair<QString, QString>>;           // [(keyword, state), ...]
using StringListMap = QVector<QPair<QString, QStringList>>;  // {name: [keyword, ...], ...}

QString write_pair_list(const PairList& pairs);
QString write_string_list_map(const StringListMap& map);

// Nothing when the text does not parse or has another shape.
std::optional<PairList> parse_pair_list(const QString& text);
std::optional<StringListMap> parse_string_list_map(const QString& text);

}  // namespace landuo::state
