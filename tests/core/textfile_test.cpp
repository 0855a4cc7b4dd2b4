/*
 * Checks text files kept in GBK with CR LF line ends: the encoding itself, then reading, writing
 * and appending. Files are prepared with putBytes and inspected with fileBytes, which bypass the
 * tested functions, so a mistake made alike in writing and reading cannot hide. Each TextFile test
 * has a folder of its own. Failures are expected to leave an existing file byte for byte as it
 * was, and text that GBK cannot hold is refused when writing.
 */
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tf = landuo::textfile;

namespace {

// A missing file and an empty one both give empty bytes, so this cannot be used to prove that a
// file exists.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the same name can be reused for each table row. The bytes are on disk on
// return because the QFile closes when it goes out of scope.
void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TextFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST(Gbk, KnownByteSequences)
{
    // Each pair is checked in both directions. ASCII takes one byte and the other characters here
    // two, so the four Chinese characters and the ASCII colon make nine bytes. Empty text counts
    // as encodable.
    const struct {
        const char* text;
        const char* hex;
    } cases[] = {
        {"岚朵发票", "e1b0b6e4b7a2c6b1"},    {"综合汇总:", "d7dbbacfbbe3d7dc3a"},
        {"Company@ ", "436f6d70616e794020"}, {"：（￥）", "a3baa3a8a3a4a3a9"},
        {"\u3000·—", "a1a1a1a4a1aa"},        {"", ""},
    };
    for (const auto& c : cases) {
        // Starts as false so that a true can only come from the encoder; the refusal test starts
        // with true for the same reason.
        bool ok = false;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(tf::encodeGbk(text, &ok).toHex().toStdString(), c.hex) << c.text;
        EXPECT_TRUE(ok) << c.text;
        EXPECT_TRUE(tf::canEncodeGbk(text)) << c.text;
        EXPECT_EQ(tf::decodeGbk(QByteArray::fromHex(c.hex)), text) << c.text;
    }
}

TEST(Gbk, CharactersOutsideGbkAreRefused)
{
    const QString outside[] = {
        QString::fromUtf8("\U0001F600"),  // emoji
        QString::fromUtf8("\U00020000"),  // CJK extension B
        QString::fromUtf8("\u2F26"),      // Kangxi radical as PDFs deliver it
        QString::fromUtf8("\u20AC"),      // euro sign: 0x80 in one code page table, absent in another
        QString::fromUtf8("\u00A5"),      // half-width yen sign
        QString::fromUtf8("\u1E3F"),      // mapped by one GB table only
        QString(QChar(0xD800)),           // lone surrogate
        QString::fromUtf8("한국어"),
    };
    for (const QString& s : outside) {
        EXPECT_FALSE(tf::canEncodeGbk(s)) << s.toStdString();
        // Placed between encodable characters, the bad one must still be found, so looking at the
        // first or last character would not do.
        EXPECT_FALSE(tf::canEncodeGbk(QStringLiteral("发票") + s + QStringLiteral("abc"))) << s.toStdString();
    }
    bool ok = true;
    // The emoji is two UTF-16 units in a QString but is replaced by a single question mark, 3f,
    // and the text on both sides survives.
    EXPECT_EQ(tf::encodeGbk(QString::fromUtf8("岚\U0001F600朵"), &ok).toHex().toStdString(), "e1b03fb6e4");
    EXPECT_FALSE(ok);
}

TEST(Gbk, BytesOutsideGbkStillDecode)
{
    // The byte ff starts no character. It must give exactly one, whichever it is, so that "b"
    // follows at index 2 and the rest stays in step.
    const QString text = tf::decodeGbk(QByteArray::fromHex("61ff62e1b0"));
    EXPECT_TRUE(text.startsWith(QLatin1Char('a')));
    EXPECT_EQ(text.mid(2), QStringLiteral("b岚"));
}

TEST_F(TextFile, WritesGbkWithCrLfAfterEveryLine)
{
    const QString file = path(QStringLiteral("supdata.dat"));
    ASSERT_TRUE(
        tf::writeLines(file, {QStringLiteral("010600020000"), QStringLiteral("Company@ 岚朵"), QString()}));
    // The empty last line is written as a bare CR LF, which is why reading gives back three lines
    // and not two.
    EXPECT_EQ(fileBytes(file), QByteArray("010600020000\r\nCompany@ \xe1\xb0\xb6\xe4\r\n\r\n"));
    const auto lines = tf::readLines(file);
    ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
    EXPECT_EQ(lines.value(),
              (QStringList {QStringLiteral("010600020000"), QStringLiteral("Company@ 岚朵"), QString()}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList {QStringLiteral("supdata.dat")});  // no temporary left
}

TEST_F(TextFile, ReadsLinesEndedAnyWay)
{
    // A line end closes a line and does not open another: "a\r\nb\r\n" has two lines, an empty
    // file none, and a lone CR LF one empty line. CR LF counts once even when mixed with others,
    // so "a\n\r\nb\r" gives a, an empty line and b.
    const struct {
        const char* bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb\r", {"a", "", "b"}},
        {"010600020000", {"010600020000"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("lines.txt"));
        putBytes(file, c.bytes);
        const auto lines = tf::readLines(file);
        ASSERT_TRUE(lines.ok());
        EXPECT_EQ(lines.value(), c.lines) << QByteArray(c.bytes).toHex().toStdString();
    }
    putBytes(path(QStringLiteral("gbk.txt")), QByteArray::fromHex("d7dbbacfbbe3d7dc3a443a2fb7a2c6b10a"));
    EXPECT_EQ(tf::readLines(path(QStringLiteral("gbk.txt"))).value(),
              QStringList {QStringLiteral("综合汇总:D:/发票")});
}

TEST_F(TextFile, MissingFileIsAFailure)
{
    const auto lines = tf::readLines(path(QStringLiteral("nothing.dat")));
    EXPECT_FALSE(lines.ok());
    EXPECT_TRUE(lines.error().contains(QStringLiteral("nothing.dat")));
    EXPECT_FALSE(tf::readText(dir.path()).ok());  // a folder is no file
}

TEST_F(TextFile, UnencodableTextLeavesTheOldFileAsItWas)
{
    const QString file = path(QStringLiteral("supdata.dat"));
    // The old content has no line end, so even rewriting the same text as a line would show up in
    // the byte comparison.
    putBytes(file, "010600020000");
    // The first line could be encoded and the second cannot; the good one must not reach the file
    // either.
    const auto status =
        tf::writeLines(file, {QStringLiteral("010600020001"), QString::fromUtf8("字典:{'\U0001F600': []}")});
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().isEmpty());
    EXPECT_EQ(fileBytes(file), QByteArray("010600020000"));
    EXPECT_FALSE(tf::appendLine(file, QString::fromUtf8("\u20AC")).ok());
    EXPECT_EQ(fileBytes(file), QByteArray("010600020000"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(TextFile, AppendsWithCrLf)
{
    const QString file = path(QStringLiteral("supdata.dat"));
    // writeText and appendText add no line end of their own, so the "\n" at the start of the next
    // call is what finishes this line. appendLine does close its line.
    ASSERT_TRUE(tf::writeText(file, QStringLiteral("010600020000")));
    ASSERT_TRUE(tf::appendText(file, QStringLiteral("\nCompany@ 岚朵")));
    ASSERT_TRUE(tf::appendText(file, QStringLiteral("\n")));
    ASSERT_TRUE(tf::appendLine(file, QStringLiteral("D:/发票")));
    EXPECT_EQ(fileBytes(file),
              QByteArray("010600020000\r\nCompany@ \xe1\xb0\xb6\xe4\r\nD:/\xb7\xa2\xc6\xb1\r\n"));
    EXPECT_EQ(tf::readLines(file).value(),
              (QStringList {QStringLiteral("010600020000"), QStringLiteral("Company@ 岚朵"),
                            QStringLiteral("D:/发票")}));

    // Appending to a file that does not exist creates it.
    const QString fresh = path(QStringLiteral("new.txt"));
    ASSERT_TRUE(tf::appendLine(fresh, QStringLiteral("x")));
    EXPECT_EQ(fileBytes(fresh), QByteArray("x\r\n"));
}

TEST_F(TextFile, WriteTextTurnsEveryLineEndIntoCrLf)
{
    const QString file = path(QStringLiteral("汇总小结_250318093015.txt"));
    // All three kinds of line end become CR LF, and the pair already there is not doubled. The
    // last line stays open.
    ASSERT_TRUE(tf::writeText(file, QStringLiteral("正在处理:\na.pdf\r\nb.pdf\rend")));
    EXPECT_EQ(fileBytes(file), tf::encodeGbk(QStringLiteral("正在处理:\r\na.pdf\r\nb.pdf\r\nend")));
    // readText hands back the stored CR LF pairs as they are; readLines is the one that takes them
    // away.
    EXPECT_EQ(tf::readText(file).value(), QStringLiteral("正在处理:\r\na.pdf\r\nb.pdf\r\nend"));
}

TEST_F(TextFile, UnwritablePlaceIsAFailure)
{
    // Neither writing nor appending creates the missing folders.
    const QString inMissingFolder = path(QStringLiteral("no/such/folder/supdata.dat"));
    EXPECT_FALSE(tf::writeLines(inMissingFolder, {QStringLiteral("a")}).ok());
    EXPECT_FALSE(tf::appendLine(inMissingFolder, QStringLiteral("a")).ok());
    const auto status = tf::appendLine(dir.path(), QStringLiteral("a"));  // a folder
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().isEmpty());
}
