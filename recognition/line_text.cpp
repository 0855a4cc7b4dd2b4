/*
 * Cuts values out of page text for the line rules. The slicing functions never fail and may return
 * an empty string. Line's lookups and partOf throw RuleError instead, with the line number placed
 * before the reason.
 */
#include "recognition/line_text.h"

namespace landuo::recognition {

QString withoutBlanks(QStringView s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != u' ')
            out.append(c);
    return out;
}

QStringList whitespaceParts(const QString& s) { return s.split(u' ', Qt::SkipEmptyParts); }

QStringList blankParts(const QString& s) { return s.split(u' ', Qt::KeepEmptyParts); }

QString slice(const QString& s, int from, int to)
{
    const int size = s.size();
    // A negative position wraps only once and then stops at 0: in a text of 5, -2 becomes 3, but
    // -9 gives -4 and is raised to 0.
    if (from < 0)
        from = std::max(0, size + from);
    if (to < 0)
        to = std::max(0, size + to);
    from = std::min(from, size);
    to = std::min(to, size);
    return from < to ? s.mid(from, to - from) : QString();
}

QString sliceFrom(const QString& s, int from) { return slice(s, from, s.size()); }

QString partyAfterColon(const Line& l)
{
    // In "名称:甲公司 03" the colon is at 2 and "司" at 5, so the slice [3, 6) gives "甲公司".
    const int from = l.firstColon() + 1;
    const int si = l.text.indexOf(u'司');
    if (si >= 0)
        return slice(l.text, from, si + 1);
    // The cipher zone and the 密/备 labels share the line: the name is the
    // first part after the colon.
    return whitespaceParts(sliceFrom(l.text, from)).value(0);
}

QString partOf(const QStringList& parts, int k, const QString& where)
{
    // With three parts, k = 1 gives index 0 and k = -1 gives 2, while k = -4 gives -1 and throws.
    const int i = k > 0 ? k - 1 : parts.size() + k;
    if (k == 0 || i < 0 || i >= parts.size())
        throw RuleError {QStringLiteral("%1：没有第%2段").arg(where).arg(k)};
    return parts.at(i);
}

QString Line::part(int k) const { return partOf(parts(), k, QStringLiteral("第%1行").arg(n())); }

const QString& Line::next() const
{
    if (index_ + 1 >= page_.size())
        fail(QStringLiteral("没有下一行"));
    return page_.at(index_ + 1);
}

int Line::indexOf(QStringView word) const
{
    const int i = text.indexOf(word);
    if (i < 0)
        fail(QStringLiteral("缺少“%1”").arg(word.toString()));
    return i;
}

void Line::fail(const QString& what) const
{
    throw RuleError {QStringLiteral("第%1行%2").arg(n()).arg(what)};
}

}  // namespace landuo::recognition
