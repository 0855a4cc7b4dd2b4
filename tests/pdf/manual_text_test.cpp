// The user manual's text layer reads back as written: its headings can be
// found by searching the PDF, and no character comes out as a CJK radical.
#include "pdf/pdf_text.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The text of every page, lines joined without blanks.
QString manualText()
{
    const QString path = QString::fromUtf8(LANDUO_MANUAL_PDF);
    const auto pages = landuo::pdf::pageCount(path);
    EXPECT_TRUE(pages.ok()) << pages.error().toStdString();
    QString text;
    for (int p = 0; pages.ok() && p < pages.value(); ++p) {
        const auto lines = landuo::pdf::pageTextLines(path, p);
        EXPECT_TRUE(lines.ok()) << lines.error().toStdString();
        for (const auto& line : lines.value())
            text += QString(line.text).remove(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

// The headings of the manual's source.
QStringList sourceHeadings()
{
    QFile source(QString::fromUtf8(LANDUO_MANUAL_SOURCE));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(source.readAll());
    QStringList headings;
    static const QRegularExpression heading(QStringLiteral("<h[1-3][^>]*>([^<]*)</h[1-3]>"));
    for (auto m = heading.globalMatch(html); m.hasNext();)
        headings << m.next().captured(1).remove(QLatin1Char(' '));
    return headings;
}

TEST(ManualText, HoldsItsHeadingsAndVersion)
{
    const QString text = manualText();
    const QStringList headings = sourceHeadings();
    ASSERT_GE(headings.size(), 10);
    for (const QString& h : headings)
        EXPECT_TRUE(text.contains(h)) << h.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("使用说明")));
    EXPECT_TRUE(text.contains(QStringLiteral("适用版本：3.6.6_γ2026/06/18"))) << text.left(400).toStdString();
}

TEST(ManualText, HasNoRadicalsOrReplacementCharacters)
{
    const QString text = manualText();
    ASSERT_FALSE(text.isEmpty());
    for (QChar c : text) {
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            << "U+" << QString::number(c.unicode(), 16).toUpper().toStdString();
        EXPECT_NE(c.unicode(), 0xFFFD);
    }
}

}  // namespace
