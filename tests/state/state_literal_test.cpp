// The literal notation of the list and map records: the written form, the
// parser, and round trips over awkward texts.
#include "state/state_literal.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace landuo::state;

namespace {

// Builds a string from raw UTF-16 units and checks nothing, so the tests can hold lone surrogates
// and control characters that a string literal cannot spell or would make hard to read.
QString u16(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

// ---------------------------------------------------------------- written form

TEST(StateLiteral, TheRecordExamplesAreWrittenExactly)
{
    EXPECT_EQ(write_pair_list({{QStringLiteral("婚庆服务"), QStringLiteral("on")},
                               {QStringLiteral("婚礼用品"), QStringLiteral("on")}}),
              QStringLiteral("[('婚庆服务', 'on'), ('婚礼用品', 'on')]"));
    EXPECT_EQ(
        write_string_list_map({{QStringLiteral("餐饮费"), {QStringLiteral("餐饮")}},
                               {QStringLiteral("燃油费"), {QStringLiteral("汽油"), QStringLiteral("92号")}}}),
        QStringLiteral("{'餐饮费': ['餐饮'], '燃油费': ['汽油', '92号']}"));
    // Empty containers still write their brackets, so an empty list differs from an empty record.
    // In the map below, an empty key, an empty word list and a list holding one empty word each
    // keep a form of their own.
    EXPECT_EQ(write_pair_list({}), QStringLiteral("[]"));
    EXPECT_EQ(write_string_list_map({}), QStringLiteral("{}"));
    EXPECT_EQ(write_string_list_map({{QString(), {}}, {QStringLiteral("x"), {QString()}}}),
              QStringLiteral("{'': [], 'x': ['']}"));
}

TEST(StateLiteral, StringsAreWrittenInTheOneForm)
{
    const struct {
        QString text;
        QString written;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("'abc'")},
        {QStringLiteral("it's"), QStringLiteral("\"it's\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("'say \"hi\"'")},
        {QStringLiteral("both ' and \""), QStringLiteral("'both \\' and \"'")},
        {QStringLiteral("a\\b"), QStringLiteral("'a\\\\b'")},
        {QStringLiteral("\t\n\r"), QStringLiteral("'\\t\\n\\r'")},
        {u16({0x0000, 0x007f, 0x001b}), QStringLiteral("'\\x00\\x7f\\x1b'")},
        {QStringLiteral("\u3000全角空格"), QStringLiteral("'\\u3000全角空格'")},
        {u16({0x00a0, 0x200b, 0x2028, 0x2029, 0xfeff, 0x00ad, 0x0085}),
         QStringLiteral("'\\xa0\\u200b\\u2028\\u2029\\ufeff\\xad\\x85'")},
        {u16({0xe000, 0xd800, 0x0078, 0xdc00}), QStringLiteral("'\\ue000\\ud800x\\udc00'")},
        {QString::fromUcs4(U"\U000f0000\U0001f600\U00020000"),
         QString::fromUcs4(U"'\\U000f0000\U0001f600\U00020000'")},
        {QStringLiteral("中文，全角标点！（）【】"), QStringLiteral("'中文，全角标点！（）【】'")},
        {QStringLiteral(" "), QStringLiteral("' '")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(write_string(c.text), c.written) << c.written.toStdString();
        // Reading the expected form back, not the writer's output, tests the parser on its own
        // even if the writer is wrong.
        const auto back = parse_literal(c.written);
        ASSERT_TRUE(back) << c.written.toStdString();
        EXPECT_EQ(back->text, c.text) << c.written.toStdString();
    }
}

// ---------------------------------------------------------------- reading

TEST(StateLiteral, EveryEscapeAndQuoteStyleIsRead)
{
    const struct {
        QString literal;
        QString text;
    } cases[] = {
        {QStringLiteral("\"a'b\""), QStringLiteral("a'b")},
        {QStringLiteral("'a\"b'"), QStringLiteral("a\"b")},
        {QStringLiteral("\"a\\\"b\""), QStringLiteral("a\"b")},
        {QStringLiteral("'\\'\\\"\\\\'"), QStringLiteral("'\"\\")},
        {QStringLiteral("'\\n\\r\\t\\a\\b\\f\\v'"), u16({'\n', '\r', '\t', 7, 8, 12, 11})},
        {QStringLiteral("'\\x41\\xE9\\xe9'"), QStringLiteral("A\u00e9\u00e9")},
        {QStringLiteral("'\\u3000\\U00003000\\u4E2D'"), QStringLiteral("\u3000\u3000中")},
        {QStringLiteral("'\\U0001F600\\U0001f600'"), QString::fromUcs4(U"\U0001f600\U0001f600")},
        {QStringLiteral("'\\ud83d\\ude00'"), QString::fromUcs4(U"\U0001f600")},
        {QStringLiteral("'\\0\\101\\1012'"), u16({0, 'A', 'A', '2'})},
        {QStringLiteral("''"), QString()},
        {QStringLiteral("'tab\traw'"), QStringLiteral("tab\traw")},
    };
    for (const auto& c : cases) {
        const auto value = parse_literal(c.literal);
        ASSERT_TRUE(value) << c.literal.toStdString();
        EXPECT_EQ(value->kind, Literal::Kind::String);
        EXPECT_EQ(value->text, c.text) << c.literal.toStdString();
    }
}

TEST(StateLiteral, AnyBlanksBetweenThePartsAreAllowed)
{
    // The spellings below differ in blanks, tabs, quote style and trailing commas. A single comma
    // before the closing bracket is allowed in pairs, lists and maps, and blanks may also surround
    // the whole text.
    const PairList pairs {{QStringLiteral("婚庆服务"), QStringLiteral("on")},
                          {QStringLiteral("婚礼用品"), QStringLiteral("on")}};
    for (const QString& text : {QStringLiteral("[('婚庆服务','on'),('婚礼用品','on')]"),
                                QStringLiteral("  [ (  '婚庆服务' ,\t'on' ) ,( \"婚礼用品\",'on')  ]  "),
                                QStringLiteral("[('婚庆服务', 'on',), ('婚礼用品', 'on'),]")}) {
        EXPECT_EQ(parse_pair_list(text), pairs) << text.toStdString();
    }
    const StringListMap map {{QStringLiteral("餐饮费"), {QStringLiteral("餐饮")}},
                             {QStringLiteral("燃油费"), {QStringLiteral("汽油"), QStringLiteral("92号")}}};
    for (const QString& text :
         {QStringLiteral("{'餐饮费':['餐饮'],'燃油费':['汽油','92号']}"),
          QStringLiteral("{ '餐饮费' :  [ '餐饮' ] ,  '燃油费'\t:[ '汽油' , '92号' , ] , }")}) {
        EXPECT_EQ(parse_string_list_map(text), map) << text.toStdString();
    }
}

TEST(StateLiteral, MapsKeepTheirOrder)
{
    // The keys are out of alphabetical order on purpose: a sorted container would give a, m, z and
    // fail the checks below.
    const auto map = parse_string_list_map(QStringLiteral("{'z': [], 'a': ['1'], 'm': ['2', '3']}"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 3);
    EXPECT_EQ(map->at(0).first, QStringLiteral("z"));
    EXPECT_EQ(map->at(1).first, QStringLiteral("a"));
    EXPECT_EQ(map->at(2).first, QStringLiteral("m"));
}

TEST(StateLiteral, ARepeatedKeyKeepsItsPlaceAndTakesTheLastValue)
{
    // The second 'a' replaces the value of the first but does not move the entry behind 'b', so
    // the result has two entries, a with 2 and then b.
    const auto map = parse_string_list_map(QStringLiteral("{'a': ['1'], 'b': [], 'a': ['2']}"));
    ASSERT_TRUE(map);
    EXPECT_EQ(*map,
              (StringListMap {{QStringLiteral("a"), {QStringLiteral("2")}}, {QStringLiteral("b"), {}}}));
}

TEST(StateLiteral, AnythingElseDoesNotParse)
{
    // Broken strings and escapes come first; \U00110000 is one past the last code point. Then
    // follow text left over after a complete value, brackets that do not close, and pairs without
    // exactly two parts. Commas with nothing before them, and lists or maps as keys, fail as well.
    // Numbers, names, string prefixes, calls and operators are not part of the notation, so they
    // are refused and never evaluated. Strings side by side are not joined.
    const char* const cases[] = {
        "",
        "   ",
        "'abc",
        "'a\\qb'",
        "'\\x4'",
        "'\\u30'",
        "'\\U00110000'",
        "'\\N{SPACE}'",
        "'a\nb'",
        "'a\rb'",
        "[('a', 'on')] x",
        "[('a', 'on')]]",
        "[('a', 'on')",
        "('a')",
        "('a',)",
        "('a', 'b', 'c')",
        "()",
        "['a' 'b']",
        "['a',,'b']",
        "[,]",
        "{,}",
        "{'a'}",
        "{'a': }",
        "{'a' 'b'}",
        "{['x']: 'y'}",
        "{{}: 'y'}",
        "[1, 2]",
        "None",
        "True",
        "u'a'",
        "r'a'",
        "__import__('os').system('echo x')",
        "['a'] + ['b']",
        "'a' 'b'",
    };
    for (const char* text : cases)
        EXPECT_FALSE(parse_literal(QString::fromUtf8(text))) << text;
}

TEST(StateLiteral, DeepNestingIsRefusedWithoutHarm)
{
    // A parser that calls itself for each bracket would run out of stack at this depth, so it has
    // to stop at a limit and give no value. The limit may lie anywhere that still lets the 20
    // levels below through.
    const int depth = 100000;
    const QString deep = QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
    EXPECT_FALSE(parse_literal(deep));
    const QString fine = QString(20, QLatin1Char('[')) + QString(20, QLatin1Char(']'));
    EXPECT_TRUE(parse_literal(fine));
}

TEST(StateLiteral, ShapesOtherThanTheRecordsAreRefused)
{
    // Each text is sound notation but has the wrong shape for the record: the wrong container, a
    // list where a string belongs, or a string where a list belongs. The two typed parsers must
    // check every level, not just the outermost bracket.
    EXPECT_FALSE(parse_pair_list(QStringLiteral("{'a': []}")));
    EXPECT_FALSE(parse_pair_list(QStringLiteral("[('a', ['on'])]")));
    EXPECT_FALSE(parse_pair_list(QStringLiteral("['a']")));
    EXPECT_FALSE(parse_string_list_map(QStringLiteral("[('a', 'on')]")));
    EXPECT_FALSE(parse_string_list_map(QStringLiteral("{'a': 'b'}")));
    EXPECT_FALSE(parse_string_list_map(QStringLiteral("{'a': [['b']]}")));
    EXPECT_FALSE(parse_string_list_map(QStringLiteral("{('a', 'b'): []}")));
    // Pairs can be keys in the general notation.
    EXPECT_TRUE(parse_literal(QStringLiteral("{('a', 'b'): []}")));
}

// ---------------------------------------------------------------- round trips

// Awkward pieces of text: quotes of both kinds, backslashes, blanks of every
// width, controls, format characters, line separators, private use, astral
// characters and lone surrogates, and the notation's own punctuation.
const std::vector<QString>& awkwardPieces()
{
    // Built once and shared by reference. Pieces are joined at random, so neighbours can gain a
    // new meaning: a backslash may land before a quote or before x41, and U+D800 before U+DFFF
    // becomes one valid character, U+103FF.
    static const std::vector<QString> pieces = {
        QStringLiteral("a"),
        QStringLiteral("Z9"),
        QStringLiteral(" "),
        QStringLiteral("'"),
        QStringLiteral("\""),
        QStringLiteral("\\"),
        QStringLiteral("\\'"),
        QStringLiteral("\n"),
        QStringLiteral("\r\n"),
        QStringLiteral("\t"),
        u16({0x0000}),
        u16({0x0007}),
        u16({0x007f}),
        u16({0x0085}),
        u16({0x00a0}),
        u16({0x00e9}),
        QStringLiteral("\u3000"),
        QStringLiteral("中"),
        QStringLiteral("，"),
        QStringLiteral("婚庆服务"),
        u16({0x200b}),
        u16({0x200d}),
        u16({0x2028}),
        u16({0x2029}),
        u16({0xfeff}),
        u16({0xe000}),
        u16({0xd800}),
        u16({0xdfff}),
        QString::fromUcs4(U"\U0001f600"),
        QString::fromUcs4(U"\U000f0000"),
        QString::fromUcs4(U"\U00020000"),
        QString::fromUcs4(U"\U000e0001"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("("),
        QStringLiteral(")"),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral(":"),
        QStringLiteral(","),
        QStringLiteral(", "),
        QStringLiteral("\\x41"),
        QStringLiteral("\\u3000"),
        QStringLiteral("0"),
        QStringLiteral("7"),
    };
    return pieces;
}

// Random source for the round-trip tests. text(), pairs() and map() make values, and variant()
// spells a parsed value in another way. All of them draw from the one engine, so an added or
// removed draw changes every value after it. A fixed start repeats the same run with the same
// standard library; the distribution may give other numbers with another one.
class Generator {
public:
    explicit Generator(unsigned start) : rng_(start) { }

    // Gives 0 to n - 1. n must be at least 1, because the distribution needs a lower bound that is
    // not above the upper one.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    QString text()
    {
        QString s;
        // Zero to seven pieces, so about one text in eight is empty.
        const int n = below(8);
        for (int i = 0; i < n; ++i)
            s += awkwardPieces()[size_t(below(int(awkwardPieces().size())))];
        return s;
    }

    // Up to four pairs. About half of the second parts are the usual "on", the others are awkward
    // text, since the notation does not limit them to that word.
    PairList pairs()
    {
        PairList out;
        const int n = below(5);
        for (int i = 0; i < n; ++i)
            out.append({text(), below(2) ? QStringLiteral("on") : text()});
        return out;
    }

    StringListMap map()
    {
        StringListMap out;
        std::set<QString> keys;
        const int n = below(5);
        for (int i = 0; i < n; ++i) {
            const QString key = text();
            // The parser folds repeated keys into one entry, so a map with duplicates could not
            // come back equal. Skipping one leaves fewer than n entries, which does no harm.
            if (!keys.insert(key).second)
                continue;  // keys of a map are distinct
            QStringList words;
            const int m = below(4);
            for (int j = 0; j < m; ++j)
                words.append(text());
            out.append({key, words});
        }
        return out;
    }

    // Another valid way of writing the same value: random blanks, quote
    // styles, escape forms and hex case.
    QString variant(const Literal& v)
    {
        // Works down the value by calling itself for each part. Blanks go only between parts and
        // never inside a string, where they would change the text.
        switch (v.kind) {
        case Literal::Kind::String:
            return blanks() + variantString(v.text) + blanks();
        case Literal::Kind::Pair:
            // The comma after the second part appears when below(3) gives 0, one time in three.
            return blanks() + "(" + variant(v.items[0]) + "," + variant(v.items[1]) + (below(3) ? "" : ",") +
                   ")" + blanks();
        case Literal::Kind::List: {
            QString s = blanks() + "[";
            for (size_t i = 0; i < v.items.size(); ++i)
                s += (i ? "," : "") + variant(v.items[i]);
            // Only a list with items may end in a comma, because [,] does not parse.
            if (!v.items.empty() && !below(3))
                s += ",";
            return s + blanks() + "]" + blanks();
        }
        case Literal::Kind::Map: {
            QString s = blanks() + "{";
            for (size_t i = 0; i < v.entries.size(); ++i)
                s += (i ? "," : "") + variant(v.entries[i].key) + ":" + variant(v.entries[i].value);
            // The same holds for maps: {,} is refused, so an empty one gets no comma.
            if (!v.entries.empty() && !below(3))
                s += ",";
            return s + blanks() + "}" + blanks();
        }
        }
        return {};
    }

private:
    std::mt19937 rng_;

    QString blanks()
    {
        // The empty string is listed twice, which makes no blank at all come up two times in six.
        static const QString choices[] = {QString(),
                                          QString(),
                                          QStringLiteral(" "),
                                          QStringLiteral("  "),
                                          QStringLiteral("\t"),
                                          QStringLiteral(" \t ")};
        return choices[below(6)];
    }

    QString hex(uint value, int digits)
    {
        // Leading zeros are needed because the hex escapes have fixed widths: 0x41 with four
        // digits gives 0041. The case is chosen for the digits alone, so the letter after the
        // backslash stays as the caller wrote it.
        QString h = QString::number(value, 16).rightJustified(digits, QLatin1Char('0'));
        return below(2) ? h.toUpper() : h;
    }

    QString escaped(uint cp, QChar quote)
    {
        QStringList forms;
        forms << QStringLiteral("\\U") + hex(cp, 8);
        if (cp < 0x10000)
            forms << QStringLiteral("\\u") + hex(cp, 4);
        if (cp < 0x100)
            forms << QStringLiteral("\\x") + hex(cp, 2);
        // Three octal digits reach 777, which is 511, hence the limit of 0x200. Padding to three
        // digits is needed because digits may follow: a zero character before the text 7 must
        // become \0007, as \07 would be read as one character.
        if (cp < 0x200)
            forms << QStringLiteral("\\") + QString::number(cp, 8).rightJustified(3, QLatin1Char('0'));
        const struct {
            uint cp;
            const char* form;
        } named[] = {
            {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"},  {7, "\\a"},    {8, "\\b"},
            {12, "\\f"},   {11, "\\v"},   {'\\', "\\\\"}, {'\'', "\\'"}, {'"', "\\\""},
        };
        // Adds the short form where the character has one; other characters keep just the numeric
        // forms.
        for (const auto& n : named) {
            if (n.cp == cp)
                forms << QString::fromLatin1(n.form);
        }
        (void)quote;
        return forms[below(forms.size())];
    }

    QString variantString(const QString& text)
    {
        const QChar quote = below(2) ? QLatin1Char('\'') : QLatin1Char('"');
        QString s = quote;
        for (int i = 0; i < text.size();) {
            // Takes a high surrogate and the low one after it as one character. A lone surrogate,
            // also at the end of the text, is handled as a unit of its own.
            const bool pair =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const uint cp = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
            // These four cannot stand raw: the quote would end the string, a backslash would start
            // an escape, and the parser refuses line breaks. The other kind of quote may stay as
            // it is.
            const bool mustEscape = cp == quote.unicode() || cp == '\\' || cp == '\n' || cp == '\r';
            if (mustEscape || below(2))
                s += pair && below(2) ? QStringLiteral("\\u") + hex(text[i].unicode(), 4) +
                                            QStringLiteral("\\u") + hex(text[i + 1].unicode(), 4)
                                      : escaped(cp, quote);
            else
                s += text.mid(i, pair ? 2 : 1);
            // Moves on by UTF-16 units, two for a pair, so its low half is not written a second
            // time.
            i += pair ? 2 : 1;
        }
        return s + quote;
    }
};

// A written record stays on one line and holds nothing a reader could mistake.
void expectOneCleanLine(const QString& written)
{
    for (int i = 0; i < written.size(); ++i) {
        const uint cp = written[i].unicode();
        // A proper pair is skipped unchecked, because the test below looks at single units and
        // would take either half for a stray surrogate.
        if (written[i].isHighSurrogate() && i + 1 < written.size() && written[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // The plain blank is the only space allowed. Line breaks, controls, other spaces and lone
        // surrogates must have been escaped, which keeps a record on the single line the state
        // file gives it.
        EXPECT_TRUE(cp == ' ' || (QChar::isPrint(cp) && !QChar::isSpace(cp) && !QChar::isSurrogate(cp)))
            << "U+" << std::hex << cp << " in " << written.toStdString();
    }
}

TEST(StateLiteral, PairListsRoundTrip)
{
    // The fixed start makes a failure repeatable; the written text in the messages shows which
    // value caused it.
    Generator gen(20250318);
    for (int round = 0; round < 500; ++round) {
        const PairList value = gen.pairs();
        const QString written = write_pair_list(value);
        expectOneCleanLine(written);
        const auto back = parse_pair_list(written);
        ASSERT_TRUE(back) << written.toStdString();
        EXPECT_EQ(*back, value) << written.toStdString();
        // Writing the value again must give the identical text, so reading and saving a record
        // unchanged never alters it.
        EXPECT_EQ(write_pair_list(*back), written);
    }
}

TEST(StateLiteral, MapsRoundTrip)
{
    Generator gen(20240719);
    for (int round = 0; round < 500; ++round) {
        const StringListMap value = gen.map();
        // Keys come from the same awkward pieces as the words, so quoting and escaping are tested
        // on both sides of the colon.
        const QString written = write_string_list_map(value);
        expectOneCleanLine(written);
        const auto back = parse_string_list_map(written);
        ASSERT_TRUE(back) << written.toStdString();
        // Compares the order of the entries too, since the map type is a list of key and value
        // pairs.
        EXPECT_EQ(*back, value) << written.toStdString();
        EXPECT_EQ(write_string_list_map(*back), written);
    }
}

TEST(StateLiteral, EveryOtherSpellingOfAValueReadsTheSame)
{
    Generator gen(36);
    for (int round = 0; round < 500; ++round) {
        // Odd rounds use pair lists and even rounds maps, so both shapes are covered in one loop.
        const QString written = round % 2 ? write_pair_list(gen.pairs()) : write_string_list_map(gen.map());
        // The general parser is used because variant() needs the tree of kinds and parts, which
        // the typed parsers do not return.
        const auto value = parse_literal(written);
        ASSERT_TRUE(value);
        const QString spelled = gen.variant(*value);
        const auto again = parse_literal(spelled);
        ASSERT_TRUE(again) << spelled.toStdString();
        EXPECT_EQ(*again, *value) << spelled.toStdString();
        // Whatever blanks, quotes and escapes the spelling used, writing the value must lead back
        // to the one standard form. This also shows that write_literal() agrees with the two typed
        // writers.
        EXPECT_EQ(write_literal(*again), written);
    }
}

}  // namespace
