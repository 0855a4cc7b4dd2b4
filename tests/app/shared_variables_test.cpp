// The introduction and version texts.
#include "app/shared_variables_landuo.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace landuo {
namespace {

// Empty parts are kept, so blank lines count and index i is always line i + 1 of the text.
QStringList introLines() { return QString::fromUtf8(userguidetext).split(QLatin1Char('\n')); }

TEST(IntroductionText, HasFiftyOneLinesAndStartsWithTheVersion)
{
    const QStringList lines = introLines();
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines.first(),
              QStringLiteral("版本更新说明") + QString::fromUtf8(software_version) + QStringLiteral("："));
    EXPECT_EQ(lines.last(), QStringLiteral("    我们的使命是\"传播节能理念，倡导快乐人生...\""));
    // The split is at line feeds only; with CR LF line ends each line would keep a CR at its end.
    EXPECT_FALSE(QString::fromUtf8(userguidetext).contains(QLatin1Char('\r')));
}

TEST(IntroductionText, LeadingBlanksAndTrailingBlanks)
{
    // Leading blanks of every line, in order.
    const int leading[51] = {0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 2,
                             0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 3, 3, 3, 3, 5, 5, 0, 0, 3, 3, 0, 0, 4};
    const QStringList lines = introLines();
    // Stops here on a wrong count, since the loop indexes both the lines and the table up to 50.
    ASSERT_EQ(lines.size(), 51);
    for (int i = 0; i < 51; ++i) {
        const QString& line = lines.at(i);
        int blanks = 0;
        // The size check comes first, so an empty line gives 0 blanks instead of reading past its
        // end.
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        EXPECT_EQ(blanks, leading[i]) << "line " << i + 1;
        const bool endsWithBlank = !line.isEmpty() && line.endsWith(QLatin1Char(' '));
        EXPECT_EQ(endsWithBlank, i + 1 == 16 || i + 1 == 22) << "line " << i + 1;
    }
}

TEST(IntroductionText, QuotesAsWritten)
{
    const QStringList lines = introLines();
    EXPECT_TRUE(lines.at(12).contains(QStringLiteral("‘数电票号码’改为‘数电发票号码’")));
    EXPECT_TRUE(lines.at(31).contains(QStringLiteral("'全量发票查询导出结果.xlsx'")));
    EXPECT_TRUE(lines.at(32).contains(QStringLiteral("'进项、销项和费用'")));
    for (const QChar typographic : {QChar(0x201C), QChar(0x201D)})
        EXPECT_FALSE(QString::fromUtf8(userguidetext).contains(typographic));
}

TEST(IntroductionText, SupportLineNamesBothContactChannels)
{
    const QString line = introLines().at(47);
    EXPECT_TRUE(line.startsWith(QStringLiteral("   2）")));
    EXPECT_TRUE(line.contains(QString::fromUtf8(contact_account)));
    EXPECT_TRUE(line.contains(QString::fromUtf8(contact_email)));
    EXPECT_TRUE(line.contains(QStringLiteral("未能识别的发票种类")));
}

TEST(ContactLines, StartWithTheirMethod)
{
    // The account, message and address are compared through their own constants, so changing one
    // of them without the contact lines fails here.
    const QString first = QString::fromUtf8(contact_line_1);
    EXPECT_TRUE(first.startsWith(QStringLiteral("方法一、")));
    EXPECT_TRUE(first.contains(QString::fromUtf8(contact_account)));
    EXPECT_TRUE(first.contains(QString::fromUtf8(contact_message)));
    const QString second = QString::fromUtf8(contact_line_2);
    EXPECT_TRUE(second.startsWith(QStringLiteral("方法二、")));
    EXPECT_TRUE(second.contains(QString::fromUtf8(contact_email)));
}

TEST(VersionText, ThreeLines)
{
    // The two line feeds in a row make the middle line empty. Version and date are spelled out
    // here, so a new version needs this text changed too.
    EXPECT_EQ(QString::fromUtf8(version_brief),
              QStringLiteral("软件名称：岚朵—发票管理\n\n软件版本：3.6.6_γ 2026/06/18"));
}

}  // namespace
}  // namespace landuo
