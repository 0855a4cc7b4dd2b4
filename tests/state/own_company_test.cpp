// The own company: its record, how it reads back, and the entry check.
#include "state_sandbox.h"

#include "state/own_company.h"
#include "state/state_file.h"

using namespace landuo;
using namespace landuo::state;

namespace {

// Fixture for tests that compare the stored bytes as well as the values read back. A test seeds
// the state file with write(), calls store_company_entry() or read_own_company(), then checks
// bytes() and the messages gathered in reporter. Checking both shows that a refused entry is
// reported and also leaves the file as it was.
class OwnCompanyRecord : public test::StateSandbox { };

// Exactly 18 characters, the length the entry check asks for. The tests cut it to 17 or extend it
// to 19 to hit both sides of that limit, and lower its letters to see that case is kept.
const QString kId = QStringLiteral("91110108MA01ABCD2X");

TEST_F(OwnCompanyRecord, AnEntryReadsBackWholeEvenWithBlanksInTheName)
{
    write("010600020000");
    ASSERT_TRUE(store_company_entry(QStringLiteral("北京 岚朵 科技有限公司"), kId, QStringLiteral("D:/发票"),
                                    reporter)
                    .ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nCompany@ ") +
                           gbk(QStringLiteral("北京 岚朵 科技有限公司")) + " " + kId.toLatin1() + "\r\n" +
                           gbk(QStringLiteral("D:/发票")));
    // The name holds two blanks of its own, so a reader that split at the first blank would return
    // only 北京. The blank directly before the ID is the one that separates.
    EXPECT_EQ(read_own_company(), (OwnCompany {QStringLiteral("北京 岚朵 科技有限公司"), kId}));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(OwnCompanyRecord, AnEntryBeforeAnyFolderLeavesAnEmptyLineThatReadersSkip)
{
    write("010600020000");
    // The null folder is still written as a record with no text, so the file ends in the CR LF
    // that introduces it.
    ASSERT_TRUE(store_company_entry(QStringLiteral("岚朵"), kId, QString(), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nCompany@ ") + gbk(QStringLiteral("岚朵")) + " " +
                           kId.toLatin1() + "\r\n");
    ASSERT_TRUE(append_record(QStringLiteral("综合汇总:D:/z.xlsx"), reporter).ok());
    // The next record brings its own CR LF, which gives two in a row and thus the empty line.
    EXPECT_TRUE(bytes().endsWith(QByteArray("\r\n\r\n") + gbk(QStringLiteral("综合汇总:D:/z.xlsx"))));
    EXPECT_EQ(read_own_company(), (OwnCompany {QStringLiteral("岚朵"), kId}));
    EXPECT_FALSE(last_working_folder());
}

TEST_F(OwnCompanyRecord, InvalidEntriesWriteNothing)
{
    const struct {
        const char* name;
        QString company;
        QString id;
    } cases[] = {
        {"17-character ID", QStringLiteral("岚朵"), kId.left(17)},
        {"19-character ID", QStringLiteral("岚朵"), kId + QLatin1Char('9')},
        {"empty name", QString(), kId},
        {"empty ID", QStringLiteral("岚朵"), QString()},
        {"ID with a trailing blank is 19 long", QStringLiteral("岚朵"), kId + QLatin1Char(' ')},
    };
    write("010600020000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across calls; without clearing them the size check below would fail
        // from the second case on.
        reporter.messages.clear();
        EXPECT_FALSE(store_company_entry(c.company, c.id, QStringLiteral("D:/a"), reporter).ok());
        EXPECT_EQ(bytes(), QByteArray("010600020000"));
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].text, QStringLiteral("公司名称或税号不正确，请重新输入！"));
        EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(reporter.messages[0].width, 500);
        EXPECT_EQ(reporter.messages[0].height, 200);
    }
}

TEST_F(OwnCompanyRecord, ANameGbkCannotHoldIsRefusedWithoutWriting)
{
    write("010600020000");
    EXPECT_FALSE(store_company_entry(QStringLiteral("岚朵😀"), kId, QStringLiteral("D:/a"), reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.contains(QStringLiteral("U+1F600")));
}

TEST_F(OwnCompanyRecord, RecordsWithoutTheWrittenFormGiveNothing)
{
    // Each line breaks the form in one place. In the first, two blanks follow the @, so nothing is
    // left between the prefix and the blank before the ID.
    const struct {
        const char* name;
        QString line;
    } cases[] = {
        {"no name", QStringLiteral("Company@  ") + kId},
        {"no blank before the ID", QStringLiteral("Company@ 岚朵_") + kId},
        {"short value", QStringLiteral("Company@ 岚朵")},
        {"empty value", QStringLiteral("Company@ ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An older valid record does not stand in for a newer broken one.
        write(
            gbk(QStringLiteral("010600020000\r\nCompany@ 旧公司 ") + kId + QStringLiteral("\r\n") + c.line));
        EXPECT_FALSE(read_own_company());
    }
}

TEST_F(OwnCompanyRecord, TheNewestRecordCounts)
{
    // A folder record lies between the two companies, so the newest company is found by its prefix
    // and not by its neighbours. The lower-case ID must come back as stored.
    write(gbk(QStringLiteral("010600020000\r\nCompany@ 旧公司 ") + kId +
              QStringLiteral("\r\nD:/a\r\nCompany@ 新公司 ") + kId.toLower()));
    EXPECT_EQ(read_own_company(), (OwnCompany {QStringLiteral("新公司"), kId.toLower()}));
}

TEST_F(OwnCompanyRecord, NoFileNoCompany) { EXPECT_FALSE(read_own_company()); }

}  // namespace
