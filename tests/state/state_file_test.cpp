// The state file: creation, the append rule, line ends, the welcome flag,
// working folders, and what happens when the file cannot take a record.
#include "state_sandbox.h"

#include "state/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace landuo;
using namespace landuo::state;

namespace {

// Fixture for the state file's own functions, run against real files in the sandbox folder. Tests
// place raw bytes with write(), call an operation, then compare bytes(), the returned status and
// the messages in reporter. Byte comparison matters because the file mixes a fixed first line, GBK
// text and line ends that a rewrite must not alter. Readers signal absence by an empty optional
// and stay silent, while writers report each failure once.
class StateFile : public test::StateSandbox { };

TEST_F(StateFile, FirstStartCreatesTheTwelveCharacters)
{
    ASSERT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(ensureStateFile(reporter).ok());
    // No line end follows the flag: appending puts the CR LF in front of a record, so a new file
    // must not end in one.
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
    EXPECT_FALSE(welcome_switched_off());
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(StateFile, AnExistingFileIsLeftAlone)
{
    // The text goes in without gbk(). That does no harm here, because the test compares bytes and
    // never decodes them.
    write("010600020001\r\nCompany@ 甲 123456789012345678");
    EXPECT_TRUE(ensureStateFile(reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020001\r\nCompany@ 甲 123456789012345678"));
}

TEST_F(StateFile, TheDefaultPlaceIsTheWorkingDirectory)
{
    // An empty path selects the default place again, replacing the path used for the test.
    setStateFilePath(QString());
    EXPECT_EQ(stateFilePath(), QDir::currentPath() + QStringLiteral("/supdata.dat"));
}

TEST_F(StateFile, EveryRecordIsALineEndThenTheTextInGbk)
{
    ASSERT_TRUE(ensureStateFile(reporter).ok());
    // Two appends show that the CR LF stands before each record and that the last record has none
    // after it.
    ASSERT_TRUE(append_record(QStringLiteral("综合汇总:D:/账务/综合汇总.xlsx"), reporter).ok());
    ASSERT_TRUE(append_record(QStringLiteral("D:/发票/2025-03"), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\n") +
                           gbk(QStringLiteral("综合汇总:D:/账务/综合汇总.xlsx")) + "\r\n" +
                           gbk(QStringLiteral("D:/发票/2025-03")));
    // The prefix in GBK, byte for byte.
    EXPECT_TRUE(bytes().contains("\r\n\xD7\xDB\xBA\xCF\xBB\xE3\xD7\xDC:D:/"));
}

TEST_F(StateFile, AppendingToAMissingFileCreatesIt)
{
    ASSERT_TRUE(append_record(QStringLiteral("Company@ 甲 123456789012345678"), reporter).ok());
    // Appending does not supply the flag line. The file starts with the record's own CR LF, so its
    // first line is empty.
    EXPECT_EQ(bytes(), QByteArray("\r\nCompany@ ") + gbk(QStringLiteral("甲")) + " 123456789012345678");
}

TEST_F(StateFile, AFileEndingInALineEndGetsAnEmptyLineBeforeTheNextRecord)
{
    // The append rule does not look at how the file ends. The CR LF already there plus the one
    // before the new record make an empty line, which the folder lookup below must pass over.
    write("010600020000\r\nCompany@ A 123456789012345678\r\n");
    ASSERT_TRUE(append_record(QStringLiteral("/home/kuaiji/发票"), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nCompany@ A 123456789012345678\r\n\r\n") +
                           gbk(QStringLiteral("/home/kuaiji/发票")));
    EXPECT_EQ(last_working_folder(), QStringLiteral("/home/kuaiji/发票"));
}

TEST_F(StateFile, ReadersAcceptEveryLineEnd)
{
    // The prefix is spelled as GBK bytes so that the line ends are the one thing that differs
    // between the cases. CR LF has to count as a single end, or the first case would give empty
    // lines between the records.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"CR LF", "010600020001\r\n\xD7\xD6\xB5\xE4:{}\r\nD:/a"},
        {"LF", "010600020001\n\xD7\xD6\xB5\xE4:{}\nD:/a"},
        {"CR", "010600020001\r\xD7\xD6\xB5\xE4:{}\rD:/a"},
        {"mixed, trailing end", "010600020001\r\xD7\xD6\xB5\xE4:{}\nD:/a\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content);
        // Exactly three lines are expected even for the case with a trailing CR LF: the final line
        // end does not open a fourth, empty line.
        EXPECT_EQ(read_lines(), (QStringList {QStringLiteral("010600020001"), QStringLiteral("字典:{}"),
                                              QStringLiteral("D:/a")}));
        EXPECT_TRUE(welcome_switched_off());
        EXPECT_EQ(last_record_value(kExpenseClassPrefix), QStringLiteral("{}"));
        EXPECT_EQ(last_working_folder(), QStringLiteral("D:/a"));
    }
}

TEST_F(StateFile, AMissingFileHasNoRecords)
{
    // A missing file gives no value at all, which callers can tell apart from a file with no
    // lines. None of these readers creates the file.
    EXPECT_FALSE(read_lines());
    EXPECT_FALSE(last_record_value(kCompanyPrefix));
    EXPECT_FALSE(last_working_folder());
    EXPECT_FALSE(welcome_switched_off());
}

TEST_F(StateFile, TheNewestRecordOfAKindCountsAndPrefixesAreExact)
{
    // Three lines look like the same kind, but the one with the fullwidth colon does not carry the
    // prefix. Of the two that match, D:/old.xlsx and D:/new.xlsx, the later one wins.
    write(gbk(QStringLiteral("010600020000\r\n综合汇总:D:/old.xlsx\r\n综合汇总：D:/fullwidth.xlsx\r\n"
                             "综合汇总:D:/new.xlsx\r\nCompany@X 123456789012345678\r\n")));
    EXPECT_EQ(last_record_value(kTotalSummaryPrefix), QStringLiteral("D:/new.xlsx"));
    EXPECT_FALSE(last_record_value(kCompanyPrefix));  // "Company@" without its blank
    EXPECT_FALSE(last_record_value(kNonBusinessPrefix));
}

TEST_F(StateFile, WorkingFolderRecords)
{
    // A line counts as a folder when the path stands at its very start, as a drive such as D:/ or
    // as a leading slash. The cases with other records hide path-like text behind a prefix, so
    // searching for a path anywhere in the line would pick the wrong record. Most of them put a
    // real folder earlier, which must still be found.
    const struct {
        const char* name;
        QString content;
        // Optional, because "no folder" is an expected result of its own and differs from an empty
        // text.
        std::optional<QString> expected;
    } cases[] = {
        {"Windows folder", QStringLiteral("010600020000\r\nD:/发票/2025-03"),
         QStringLiteral("D:/发票/2025-03")},
        {"Linux folder", QStringLiteral("010600020000\r\n/home/kuaiji/发票"),
         QStringLiteral("/home/kuaiji/发票")},
        {"newest of both kinds", QStringLiteral("010600020000\r\n/home/a\r\nE:/b"), QStringLiteral("E:/b")},
        {"total summary path is not a folder",
         QStringLiteral("010600020000\r\nD:/a\r\n综合汇总:D:/总表.xlsx"), QStringLiteral("D:/a")},
        {"keyword list is not a folder",
         QStringLiteral("010600020000\r\n/srv/a\r\n企经无关:[('C:/x', 'on')]"), QStringLiteral("/srv/a")},
        {"class map is not a folder", QStringLiteral("010600020000\r\n/srv/a\r\n字典:{'/x': []}"),
         QStringLiteral("/srv/a")},
        {"company name is not a folder",
         QStringLiteral("010600020000\r\n/srv/a\r\nCompany@ /甲:/ 123456789012345678"),
         QStringLiteral("/srv/a")},
        {"a tool's setting is not a folder",
         QStringLiteral(
             "010600020000\r\n/srv/a\r\n采购合同台账:D:/合同/采购.xlsx\r\n财务记录簿@ /srv/book.xlsx"),
         QStringLiteral("/srv/a")},
        {"empty lines are ignored", QStringLiteral("010600020000\r\nD:/a\r\n\r\n"), QStringLiteral("D:/a")},
        {"relative name is not a folder", QStringLiteral("010600020000\r\nfapiao"), std::nullopt},
        {"only the flag line", QStringLiteral("010600020000"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(gbk(c.content));
        EXPECT_EQ(last_working_folder(), c.expected);
    }
}

TEST_F(StateFile, AFolderIsRecordedOnlyWhenItChanged)
{
    write("010600020000\r\nD:/a");
    // The same folder as the newest one succeeds without writing, so repeated runs do not make the
    // file grow.
    ASSERT_TRUE(record_working_folder(QStringLiteral("D:/a"), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nD:/a"));
    // An empty folder also counts as success and is not recorded; otherwise it would leave a bare
    // line end.
    ASSERT_TRUE(record_working_folder(QString(), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nD:/a"));
    ASSERT_TRUE(record_working_folder(QStringLiteral("/home/b"), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nD:/a\r\n/home/b"));
}

TEST_F(StateFile, SwitchingTheWelcomeOffChangesOnlyTheFlag)
{
    // Deliberately untidy: GBK text, an empty line, a lone LF and a trailing CR LF. A rewrite that
    // decoded the lines and joined them again would change some of these bytes.
    const QByteArray rest = QByteArray("\r\nCompany@ ") + gbk(QStringLiteral("岚朵 科技")) +
                            " 91110000MA01234567\r\n\r\nD:/a\n/b\r\n";
    write(QByteArray("010600020000") + rest);
    ASSERT_TRUE(switch_welcome_off(reporter).ok());
    // Only the last of the twelve characters turns from 0 to 1. The length stays the same and
    // everything after it is kept byte for byte.
    EXPECT_EQ(bytes(), QByteArray("010600020001") + rest);
    EXPECT_TRUE(welcome_switched_off());

    // Switching again changes nothing.
    ASSERT_TRUE(switch_welcome_off(reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020001") + rest);
}

TEST_F(StateFile, TheFlagAloneIsSwitchedToo)
{
    // With no line end after the flag, the first line runs to the end of the file and must still
    // be recognised.
    write("010600020000");
    ASSERT_TRUE(switch_welcome_off(reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020001"));
}

TEST_F(StateFile, AnotherFirstLineStaysAsItWas)
{
    // The whole first line has to match. The first content has thirteen characters, the second has
    // the flag on its second line, and the third is other text. None may be rewritten, and leaving
    // them alone counts as success.
    for (const QByteArray& content :
         {QByteArray("0106000200001\r\nD:/a"), QByteArray("\r\n010600020000"), QByteArray("hello")}) {
        write(content);
        ASSERT_TRUE(switch_welcome_off(reporter).ok());
        EXPECT_EQ(bytes(), content);
        EXPECT_FALSE(welcome_switched_off());
    }
    QFile::remove(path());
    // With no file there is nothing to switch; the call succeeds and must not create one.
    ASSERT_TRUE(switch_welcome_off(reporter).ok());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(StateFile, TextGbkCannotHoldIsRefused)
{
    write("010600020000");
    // Holds characters of two sorts that GBK lacks, Hangul from the basic plane and an emoji
    // beyond it, to check that the message names both.
    const Status s = append_record(QStringLiteral("Company@ 한국회사😀 123456789012345678"), reporter);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
    ASSERT_EQ(reporter.messages.size(), 1u);
    const Message& m = reporter.messages.front();
    EXPECT_EQ(m.title, QStringLiteral("Warning"));
    EXPECT_EQ(m.width, 500);
    EXPECT_EQ(m.height, 200);
    EXPECT_TRUE(m.text.contains(QStringLiteral("“한”(U+D55C)"))) << m.text.toStdString();
    // The emoji is two UTF-16 units in a QString, yet it must be reported as one code point and
    // not as two surrogates.
    EXPECT_TRUE(m.text.contains(QStringLiteral("(U+1F600)"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("无法保存的字符")));
    // The caller gets the same text that the user was shown, so either can be used to tell what
    // went wrong.
    EXPECT_EQ(m.text, s.error());
}

TEST_F(StateFile, ALineBreakInARecordIsRefused)
{
    write("010600020000");
    // Records are separated by line ends alone, so a break inside one would turn it into two lines
    // when read back. The Unicode line separator is refused along with CR and LF.
    for (const QString& text :
         {QStringLiteral("D:/a\nb"), QStringLiteral("D:/a\rb"), QStringLiteral("D:/a\u2028b")}) {
        EXPECT_FALSE(append_record(text, reporter).ok());
        EXPECT_EQ(bytes(), QByteArray("010600020000"));
    }
    // The messages are not cleared inside the loop, so three refusals give three messages.
    ASSERT_EQ(reporter.messages.size(), 3u);
    EXPECT_TRUE(reporter.messages.front().text.contains(QStringLiteral("换行符")));
}

TEST_F(StateFile, SeveralRecordsAreWrittenAllOrNone)
{
    write("010600020000");
    // The first record alone would be accepted. It must not reach the file when the second fails,
    // so all texts have to be checked before the first byte is written.
    EXPECT_FALSE(
        append_records({QStringLiteral("Company@ 甲 123456789012345678"), QStringLiteral("D:/😀")}, reporter)
            .ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
}

TEST_F(StateFile, AFileThatCannotBeCreatedIsReported)
{
    // The parent folders do not exist. Neither call may create them, so both fail and each adds
    // one message.
    setStateFilePath(dir.filePath(QStringLiteral("no/such/folder/supdata.dat")));
    EXPECT_FALSE(ensureStateFile(reporter).ok());
    EXPECT_FALSE(append_record(QStringLiteral("D:/a"), reporter).ok());
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("设置文件【supdata.dat】无法创建")));
    // Only the end of the path is compared, since the front is the sandbox's own folder. The
    // separators are converted because the message shows the path in the platform's form.
    EXPECT_TRUE(reporter.messages[0].text.contains(
        QDir::toNativeSeparators(QStringLiteral("/no/such/folder/supdata.dat"))));
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(StateFile, AReadOnlyFolderIsReportedAndNothingIsLost)
{
    write("010600020000\r\nD:/a");
    // Both permissions matter: appending writes to the file itself, while the rewrite needs to
    // create a temporary file. Taking the right from only one of them could let one of the two
    // calls through.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path(), QFileDevice::ReadOwner);
    // Tries a real write instead of asking who the user is, because root may write in spite of the
    // permission bits.
    const bool stillWritable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (stillWritable) {
        QFile::remove(dir.filePath(QStringLiteral("probe")));
        // Write permission must be back before the early exit, or the folder and its contents
        // could not be removed afterwards.
        QFile::setPermissions(dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user (root)";
    }
    EXPECT_FALSE(append_record(QStringLiteral("D:/b"), reporter).ok());
    EXPECT_FALSE(switch_welcome_off(reporter).ok());
    // Restored before the remaining checks, since a failing ASSERT leaves the test at once and
    // would skip anything placed after it.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nD:/a"));
    ASSERT_EQ(reporter.messages.size(), 2u);
    // The two failures have different wording, so the message tells whether adding a record or
    // changing the flag went wrong.
    EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("设置文件【supdata.dat】写入失败")));
    EXPECT_TRUE(reporter.messages[1].text.startsWith(QStringLiteral("设置文件【supdata.dat】改写失败")));
}

TEST_F(StateFile, AFullDiskIsReportedAndNothingIsLost)
{
    const QByteArray content =
        QByteArray("010600020000\r\n") + gbk(QStringLiteral("综合汇总:D:/账务/综合汇总.xlsx"));
    write(content);
    {
        // The limit equals the present size, so the file can still be opened but any added byte is
        // too much. It sits in a block of its own to end before the next limit is set.
        test::FileSizeLimit limit(content.size());
        if (!limit.active())
            GTEST_SKIP() << "no file size limit on this system";
        EXPECT_FALSE(append_record(QStringLiteral("D:/b"), reporter).ok());
        EXPECT_EQ(bytes(), content);  // no half record left behind
    }
    {
        test::FileSizeLimit limit(4);  // the rewrite's temporary file cannot be filled
        EXPECT_FALSE(switch_welcome_off(reporter).ok());
    }
    EXPECT_EQ(bytes(), content);
    // The failed rewrite must also clear away its temporary file, leaving the state file as the
    // only one in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("supdata.dat")});
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("设置文件【supdata.dat】写入失败")));
    EXPECT_TRUE(reporter.messages[1].text.startsWith(QStringLiteral("设置文件【supdata.dat】改写失败")));
}

TEST_F(StateFile, AFolderFifoOrDeviceIsNamedNeverOpened)
{
    // Opening a FIFO blocks until a writer comes, reading a device may never
    // end: every operation looks at what the path is before it opens it.
    struct Case {
        const char* what;
        QString path;
    };
    std::vector<Case> cases {{"folder", dir.filePath(QStringLiteral("folder/supdata.dat"))}};
    // mkpath makes every part of the path a folder, the last one included, so a folder now sits
    // where the state file should be.
    ASSERT_TRUE(QDir().mkpath(cases[0].path));
#ifdef Q_OS_UNIX
    cases.push_back({"fifo", dir.filePath(QStringLiteral("supdata.dat"))});
    // Nothing ever opens the other end, so an operation that opened this FIFO to read would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(cases[1].path).constData(), 0600), 0);
    cases.push_back({"device", QStringLiteral("/dev/zero")});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reporter.messages.clear();
        setStateFilePath(c.path);
        EXPECT_FALSE(ensureStateFile(reporter).ok());
        // The three readers give their "nothing there" answers without a message. Only creating,
        // appending and switching report, which makes the count of three below.
        EXPECT_FALSE(read_lines().has_value());
        EXPECT_FALSE(last_record_value(kCompanyPrefix).has_value());
        EXPECT_FALSE(welcome_switched_off());
        EXPECT_FALSE(append_record(QStringLiteral("D:/b"), reporter).ok());
        EXPECT_FALSE(switch_welcome_off(reporter).ok());
        ASSERT_EQ(reporter.messages.size(), 3u);
        for (const auto& m : reporter.messages) {
            // The message opens with the usual file name even when the path is /dev/zero; the path
            // that was really used follows later in the text.
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("设置文件【supdata.dat】不是普通文件")))
                << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(c.path))) << m.text.toStdString();
            EXPECT_EQ(m.title, QStringLiteral("Warning"));
        }
    }
    EXPECT_TRUE(QFileInfo(cases[0].path).isDir());
}

}  // namespace
