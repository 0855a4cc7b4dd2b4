#pragma once
// The text operations the line rules are written in.
//
//  * blanks are U+0020 only;
//  * whitespace parts: the line split at runs of blanks, no empty parts;
//  * blank parts: the line split at every single blank (two neighbouring
//    blanks give an empty part);
//  * part k counts from 1.
// A rule that cannot cut where it must (no colon, no next line, too few parts)
// raises RuleError with a description for the user.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace landuo::recognition {

// A line rule could not cut its value out of the line.
struct RuleError {
    QString description;
};

QString withoutBlanks(QStringView s);
QStringList whitespaceParts(const QString& s);
QStringList blankParts(const QString& s);

// s[from:to] with the index rules of a half-open slice: negative positions
// count from the end, positions are clamped to the text, from >= to gives "".
QString slice(const QString& s, int from, int to);
QString sliceFrom(const QString& s, int from);

// The text from position p on, where p is the index of `word` plus `skip`
// characters; the whole text when `word` is not in it is the caller's concern.
inline QString textAfter(const QString& s, int index, int skip) { return sliceFrom(s, index + skip); }

// One line of the page as the rules see it: its text, its number (from 1)
// and the page around it.
class Line {
public:
    Line(const QStringList& page, int index) : page_(page), index_(index), text(page.at(index)) { }

    int n() const { return index_ + 1; }
    bool has(QStringView word) const { return text.contains(word); }
    bool hasWithoutBlanks(QStringView word) const { return withoutBlanks(text).contains(word); }
    int count(QStringView word) const { return text.count(word.toString()); }

    QStringList parts() const { return whitespaceParts(text); }
    QStringList blankParts() const { return recognition::blankParts(text); }
    // Whitespace part k (from 1; -1 is the last); RuleError when there is none.
    QString part(int k) const;

    // The next line of the page; RuleError when this is the last.
    const QString& next() const;

    // Index of the first ":" (or of `word`); RuleError when there is none.
    int indexOf(QStringView word) const;
    int firstColon() const { return indexOf(u":"); }
    // The rest of the line after its first ":"; RuleError without a colon.
    QString afterFirstColon() const { return sliceFrom(text, firstColon() + 1); }

    [[noreturn]] void fail(const QString& what) const;

    const QStringList& page() const { return page_; }

private:
    const QStringList& page_;
    int index_;

public:
    const QString& text;
};

// The company on a buyer or seller line of the older layouts: the text after
// the first colon through the first "司"; when the line has no "司" (a
// university, a hospital, a government body), the first whitespace part after
// the colon, since the cipher zone follows on the same line. RuleError without
// a colon.
QString partyAfterColon(const Line& l);

// Whitespace part k (from 1, negative from the end) of a text; RuleError with
// `where` in its description when there is none.
QString partOf(const QStringList& parts, int k, const QString& where);

// The first `count` characters from `from` on (fewer when the text ends sooner).
inline QString charsFrom(const QString& s, int from, int count) { return slice(s, from, from + count); }

}  // namespace landuo::recognition
