/*
 * Turns literal text into a tree of Literal values and back. Reading runs a recursive parser over
 * the whole text, and parse_pair_list and parse_string_list_map then check the tree for their own
 * shape before copying it into Qt containers. Writing goes the other way: the two shape writers
 * build a tree, write_literal walks it, and write_string does the quoting and escaping. Failure is
 * an empty optional at each level, so a caller gets a complete value or nothing. Nothing here
 * touches the state file or shows a message.
 */
#include "state/state_literal.h"

#include <algorithm>

namespace landuo::state {

Literal Literal::string(const QString& s)
{
    Literal l;
    l.kind = Kind::String;
    l.text = s;
    return l;
}

// Both parts come in by value so that whole subtrees can be moved in. Exactly two items are
// stored, which is what lets readers and write_literal use at(0) and at(1) once the kind is known
// to be Pair.
Literal Literal::pair(Literal first, Literal second)
{
    Literal l;
    l.kind = Kind::Pair;
    l.items.push_back(std::move(first));
    l.items.push_back(std::move(second));
    return l;
}

Literal Literal::list(std::vector<Literal> items)
{
    Literal l;
    l.kind = Kind::List;
    l.items = std::move(items);
    return l;
}

Literal Literal::map(std::vector<LiteralEntry> entries)
{
    Literal l;
    l.kind = Kind::Map;
    l.entries = std::move(entries);
    return l;
}

// The factories fill only the members that belong to the kind and leave the others empty, so
// comparing all four is correct for each kind. Map entries are compared in order: {'a': 'x', 'b':
// 'y'} differs from {'b': 'y', 'a': 'x'}.
bool Literal::operator==(const Literal& o) const
{
    return kind == o.kind && text == o.text && items == o.items && entries == o.entries;
}

// ---------------------------------------------------------------- reading

namespace {

constexpr int kMaxDepth = 64;  // nesting deeper than any record the program writes

// Recursive descent over one text: parseValue picks a reader by the first character, and the
// container readers call parseValue again for their parts. After a failure pos_ is left where it
// was and there is no second attempt, so a Parser serves for one parseWhole call.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) { }

    std::optional<Literal> parseWhole()
    {
        skipBlanks();
        auto value = parseValue(0);
        if (!value)
            return std::nullopt;
        skipBlanks();
        // Text left over after the value makes the whole text invalid: "[] x" stops at position 3
        // of 4 and gives nothing.
        if (pos_ != s_.size())
            return std::nullopt;
        return value;
    }

private:
    // Held by reference, so the text must outlive the parser; parse_literal uses the parser up
    // within one expression.
    const QString& s_;
    int pos_ = 0;

    bool atEnd() const { return pos_ >= s_.size(); }
    // At the end this gives the null character, which matches no quote, bracket or separator, so
    // callers need no end test of their own.
    QChar peek() const { return atEnd() ? QChar() : s_.at(pos_); }

    // Line ends are not skipped, so a literal spread over several lines does not parse; a record
    // is a single line.
    void skipBlanks()
    {
        while (!atEnd()) {
            const QChar c = s_.at(pos_);
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\f'))
                break;
            ++pos_;
        }
    }

    // Takes the character (after blanks) when it is c.
    bool accept(char c)
    {
        skipBlanks();
        if (peek() == QLatin1Char(c)) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Quotes, "(", "[" and "{" are the only ways a value can start. Bare words and numbers
    // therefore give nothing, and so does an empty text.
    std::optional<Literal> parseValue(int depth)
    {
        // The outermost value has depth 0 and each container adds one, so depth 64 is still read
        // and 65 is refused. Without the limit, a long run of opening brackets would recurse until
        // the stack is used up.
        if (depth > kMaxDepth)
            return std::nullopt;
        skipBlanks();
        const QChar c = peek();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            auto text = parseString();
            if (!text)
                return std::nullopt;
            return Literal::string(*text);
        }
        if (c == QLatin1Char('('))
            return parsePair(depth);
        if (c == QLatin1Char('['))
            return parseList(depth);
        if (c == QLatin1Char('{'))
            return parseMap(depth);
        return std::nullopt;
    }

    // Exactly two values are taken. ('a') fails for want of a comma, ('a',) for want of a second
    // value, and ('a', 'b', 'c') because "c" stands where ")" is needed.
    std::optional<Literal> parsePair(int depth)
    {
        ++pos_;  // (
        auto first = parseValue(depth + 1);
        if (!first || !accept(','))
            return std::nullopt;
        auto second = parseValue(depth + 1);
        if (!second)
            return std::nullopt;
        // The result is ignored on purpose: a comma before the closing bracket is optional.
        accept(',');
        if (!accept(')'))
            return std::nullopt;
        return Literal::pair(std::move(*first), std::move(*second));
    }

    std::optional<Literal> parseList(int depth)
    {
        ++pos_;  // [
        std::vector<Literal> items;
        // The empty list is handled before the loop, because the loop starts by demanding a value;
        // this also makes "[,]" invalid.
        if (accept(']'))
            return Literal::list(std::move(items));
        for (;;) {
            auto item = parseValue(depth + 1);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
            if (accept(']'))
                break;
            if (!accept(','))
                return std::nullopt;
            if (accept(']'))  // a trailing comma
                break;
        }
        return Literal::list(std::move(items));
    }

    std::optional<Literal> parseMap(int depth)
    {
        ++pos_;  // {
        std::vector<LiteralEntry> entries;
        if (accept('}'))
            return Literal::map(std::move(entries));
        for (;;) {
            // Keys go through parseValue like other values, so a pair can be a key as well as a
            // string.
            auto key = parseValue(depth + 1);
            // Lists and maps cannot be keys.
            if (!key || key->kind == Literal::Kind::List || key->kind == Literal::Kind::Map || !accept(':'))
                return std::nullopt;
            auto value = parseValue(depth + 1);
            if (!value)
                return std::nullopt;
            // A linear search over a vector keeps the entries in written order, which a sorted or
            // hashed map would lose. Reading {'a': 'x', 'b': 'y', 'a': 'z'} gives a with z first,
            // then b with y. The cost grows with the square of the number of keys.
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [&](const LiteralEntry& e) { return e.key == *key; });
            if (same != entries.end())
                same->value = std::move(*value);  // a repeated key keeps its place, takes the last value
            else
                entries.push_back({std::move(*key), std::move(*value)});
            if (accept('}'))
                break;
            if (!accept(','))
                return std::nullopt;
            if (accept('}'))
                break;
        }
        return Literal::map(std::move(entries));
    }

    // Reads n hex digits; nothing when fewer are there.
    std::optional<uint> hexDigits(int n)
    {
        if (pos_ + n > s_.size())
            return std::nullopt;
        uint value = 0;
        for (int i = 0; i < n; ++i) {
            const int d = hexValue(s_.at(pos_ + i));
            if (d < 0)
                return std::nullopt;
            value = value * 16 + uint(d);
        }
        pos_ += n;
        return value;
    }

    static int hexValue(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // QString holds UTF-16, so a code point above ffff becomes two units: 1f600 is stored as d83d
    // de00. A lone surrogate value such as d800 is stored as it is, which lets text holding one
    // survive writing and reading.
    static void appendCodePoint(QString& out, uint cp)
    {
        if (cp > 0xffff) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(ushort(cp)));
        }
    }

    // Must be called with pos_ on the opening quote, as parseValue does. That character decides
    // which quote ends the string; the other kind is ordinary text inside it.
    std::optional<QString> parseString()
    {
        const QChar quote = s_.at(pos_++);
        QString out;
        for (;;) {
            if (atEnd())
                return std::nullopt;
            const QChar c = s_.at(pos_++);
            if (c == quote)
                return out;
            // A raw line break cannot be part of a string; it has to be written as an escape.
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                return std::nullopt;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar e = s_.at(pos_++);
            switch (e.unicode()) {
            case '\\':
                out.append(QLatin1Char('\\'));
                break;
            case '\'':
                out.append(QLatin1Char('\''));
                break;
            case '"':
                out.append(QLatin1Char('"'));
                break;
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'a':
                out.append(QChar(0x07));
                break;
            case 'b':
                out.append(QChar(0x08));
                break;
            case 'f':
                out.append(QChar(0x0c));
                break;
            case 'v':
                out.append(QChar(0x0b));
                break;
            case 'x':
            case 'u':
            case 'U': {
                // Only the eight-digit form can exceed 10ffff, the last Unicode code point, and
                // such a value is refused below.
                const int n = e == QLatin1Char('x') ? 2 : e == QLatin1Char('u') ? 4 : 8;
                const auto cp = hexDigits(n);
                if (!cp || *cp > 0x10ffff)
                    return std::nullopt;
                appendCodePoint(out, *cp);
                break;
            }
            default:
                // Octal takes one to three digits and stops at the first character that is not
                // one: \101 is 1*64 + 0*8 + 1 = 65, the letter A, while \18 is character 1
                // followed by a plain 8. An unknown escape such as \q fails the whole text instead
                // of being kept literally.
                if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                    uint cp = e.unicode() - '0';
                    for (int i = 0;
                         i < 2 && !atEnd() && peek() >= QLatin1Char('0') && peek() <= QLatin1Char('7'); ++i)
                        cp = cp * 8 + (s_.at(pos_++).unicode() - '0');
                    appendCodePoint(out, cp);
                    break;
                }
                return std::nullopt;
            }
        }
    }
};

}  // namespace

std::optional<Literal> parse_literal(const QString& text) { return Parser(text).parseWhole(); }

// ---------------------------------------------------------------- writing

namespace {

// Decides by Unicode category what may be written raw. The plain blank is let through first
// because it shares Separator_Space with characters such as U+3000, which are escaped.
bool printable(uint cp)
{
    if (cp == ' ')
        return true;
    switch (QChar::category(cp)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return false;
    default:
        return true;
    }
}

QString hexEscape(uint cp)
{
    if (cp < 0x100)
        return QStringLiteral("\\x") + QString::number(cp, 16).rightJustified(2, QLatin1Char('0'));
    if (cp < 0x10000)
        return QStringLiteral("\\u") + QString::number(cp, 16).rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("\\U") + QString::number(cp, 16).rightJustified(8, QLatin1Char('0'));
}

}  // namespace

// The result holds no raw line break, since \r and \n have their own escapes and U+2028 and U+2029
// count as not printable. Raw characters that GBK lacks can still occur.
QString write_string(const QString& s)
{
    // Double quotes are used only where they save escaping: it's becomes "it's", but a text with
    // both kinds of quote stays in single quotes with each ' escaped.
    const QChar quote =
        s.contains(QLatin1Char('\'')) && !s.contains(QLatin1Char('"')) ? QLatin1Char('"') : QLatin1Char('\'');
    QString out;
    out.reserve(s.size() + 2);
    out.append(quote);
    for (int i = 0; i < s.size();) {
        const QChar c = s.at(i);
        // A valid surrogate pair is taken as one character, so that its category is looked up for
        // the real code point. A lone half falls under Other_Surrogate and is escaped.
        const bool pair = c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        const uint cp = pair ? QChar::surrogateToUcs4(c, s.at(i + 1)) : c.unicode();
        if (c == quote || c == QLatin1Char('\\')) {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (c == QLatin1Char('\t')) {
            out.append(QLatin1String("\\t"));
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else if (c == QLatin1Char('\r')) {
            out.append(QLatin1String("\\r"));
        } else if (!printable(cp)) {
            out.append(hexEscape(cp));
        } else {
            out.append(s.midRef(i, pair ? 2 : 1));
        }
        i += pair ? 2 : 1;
    }
    out.append(quote);
    return out;
}

// Recurses into the parts without a depth limit of its own; a tree nested deeper than kMaxDepth
// can be written but not read back.
QString write_literal(const Literal& value)
{
    switch (value.kind) {
    case Literal::Kind::String:
        return write_string(value.text);
    case Literal::Kind::Pair:
        return QLatin1Char('(') + write_literal(value.items.at(0)) + QLatin1String(", ") +
               write_literal(value.items.at(1)) + QLatin1Char(')');
    case Literal::Kind::List: {
        QStringList parts;
        for (const Literal& item : value.items)
            parts.append(write_literal(item));
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case Literal::Kind::Map: {
        QStringList parts;
        for (const LiteralEntry& e : value.entries)
            parts.append(write_literal(e.key) + QLatin1String(": ") + write_literal(e.value));
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    }
    return QString();
}

QString write_pair_list(const PairList& pairs)
{
    std::vector<Literal> items;
    items.reserve(pairs.size());
    for (const auto& p : pairs)
        items.push_back(Literal::pair(Literal::string(p.first), Literal::string(p.second)));
    return write_literal(Literal::list(std::move(items)));
}

// Names are not checked for repeats: each entry is written, and reading the text back merges equal
// names into one.
QString write_string_list_map(const StringListMap& map)
{
    std::vector<LiteralEntry> entries;
    entries.reserve(map.size());
    for (const auto& e : map) {
        std::vector<Literal> words;
        for (const QString& w : e.second)
            words.push_back(Literal::string(w));
        entries.push_back({Literal::string(e.first), Literal::list(std::move(words))});
    }
    return write_literal(Literal::map(std::move(entries)));
}

// One item of another shape rejects the whole list, so no partial result comes back. The text []
// is valid and gives an empty list, which callers must tell apart from nothing.
std::optional<PairList> parse_pair_list(const QString& text)
{
    const auto value = parse_literal(text);
    if (!value || value->kind != Literal::Kind::List)
        return std::nullopt;
    PairList out;
    for (const Literal& item : value->items) {
        // The kind is tested first because at(0) and at(1) throw on an item that has fewer than
        // two parts.
        if (item.kind != Literal::Kind::Pair || item.items.at(0).kind != Literal::Kind::String ||
            item.items.at(1).kind != Literal::Kind::String)
            return std::nullopt;
        out.append({item.items.at(0).text, item.items.at(1).text});
    }
    return out;
}

// As strict as parse_pair_list: each key must be a string and each value a list of strings. Names
// in the result are unique, because the parser has already merged repeated keys.
std::optional<StringListMap> parse_string_list_map(const QString& text)
{
    const auto value = parse_literal(text);
    if (!value || value->kind != Literal::Kind::Map)
        return std::nullopt;
    StringListMap out;
    for (const LiteralEntry& e : value->entries) {
        if (e.key.kind != Literal::Kind::String || e.value.kind != Literal::Kind::List)
            return std::nullopt;
        QStringList words;
        for (const Literal& w : e.value.items) {
            if (w.kind != Literal::Kind::String)
                return std::nullopt;
            words.append(w.text);
        }
        out.append({e.key.text, words});
    }
    return out;
}

}  // namespace landuo::state
