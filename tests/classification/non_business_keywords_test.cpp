// The NonBusinessKeywordList in the state file: the built-in list, which
// record counts, and saving only a changed list (order counting).
#include "tests/state/state_sandbox.h"
#include "tests/support/gtest_qt_print.h"

#include "classification/non_business_keywords.h"

using namespace landuo;
using namespace landuo::classification;

namespace {

// Every test goes through a real state file: store() lays down the records behind one fixed run of
// digits, encoded by gbk(), and the expectations then read the list back or compare the raw bytes.
class NonBusinessRecords : public test::StateSandbox {
protected:
    void store(const QString& records) { write(gbk(QStringLiteral("010600020000") + records)); }
};

TEST_F(NonBusinessRecords, TheBuiltInListHas28SwitchedOnEntries)
{
    const NonBusinessKeywordList& l = default_non_business_keywords();
    ASSERT_EQ(l.size(), 28);
    EXPECT_EQ(l.first().first, QStringLiteral("个人护理"));
    EXPECT_EQ(l.at(1).first, QStringLiteral("美容美发"));
    EXPECT_EQ(l.last().first, QStringLiteral("美容"));
    for (const auto& e : l)
        EXPECT_TRUE(is_switched_on(e)) << e.first.toStdString();
}

TEST_F(NonBusinessRecords, WithoutAUsableNewestRecordTheBuiltInListIsRead)
{
    // In two of these cases an older record parses well, yet the built-in list is expected.
    // Reading therefore looks at the newest 企经无关 record alone and does not fall back to the one
    // before it.
    struct Case {
        const char* name;
        QString records;
    };
    const Case cases[] = {
        {"no record", QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}")},
        {"empty list", QStringLiteral("\r\n企经无关:[('宠物', 'on')]\r\n企经无关:[]")},
        {"newest does not parse", QStringLiteral("\r\n企经无关:[('宠物', 'on')]\r\n企经无关:[('宠物', 'on'")},
        {"newest is a map", QStringLiteral("\r\n企经无关:{'宠物': ['on']}")},
    };
    for (const Case& c : cases) {
        store(c.records);
        EXPECT_EQ(reading_keywords(), default_non_business_keywords()) << c.name;
    }
}

TEST_F(NonBusinessRecords, TheNewestRecordKeepsItsOrderAndFlags)
{
    // The newest record names 婚庆服务 twice with different flags and gives 美容 the flag "no". All
    // three entries must come back as written, so reading neither merges duplicates nor normalises
    // flags.
    store(QStringLiteral("\r\n企经无关:[('宠物', 'on')]\r\n企经无关:[('婚庆服务', 'on'), ('美容', 'no'), "
                         "('婚庆服务', 'off')]"));
    const NonBusinessKeywordList expected = {{QStringLiteral("婚庆服务"), kFlagOn},
                                             {QStringLiteral("美容"), QStringLiteral("no")},
                                             {QStringLiteral("婚庆服务"), kFlagOff}};
    EXPECT_EQ(reading_keywords(), expected);
    EXPECT_FALSE(is_switched_on(expected.at(1)));
    // The flag is compared exactly: "On" with a capital does not count as switched on.
    EXPECT_FALSE(is_switched_on({QStringLiteral("美容"), QStringLiteral("On")}));
}

TEST_F(NonBusinessRecords, OnlyAChangedListIsSaved)
{
    // With no keyword record stored, the current list is the built-in one, so saving that same
    // list is no change.
    store(QString());
    const QByteArray before = bytes();
    // Starts as true so that the EXPECT_FALSE below proves the call itself set it.
    bool saved = true;
    ASSERT_TRUE(save_irrevelant_keywords_list(default_non_business_keywords(), reporter, &saved).ok());
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(reporter.messages.empty());

    // The same entries in another order are a change.
    NonBusinessKeywordList swapped = default_non_business_keywords();
    std::swap(swapped[0], swapped[1]);
    ASSERT_TRUE(save_irrevelant_keywords_list(swapped, reporter, &saved).ok());
    EXPECT_TRUE(saved);
    EXPECT_EQ(reading_keywords(), swapped);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("保存成功"));
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("修改已经保存！"));
    EXPECT_EQ(reporter.messages[0].width, 500);
    EXPECT_EQ(reporter.messages[0].height, 100);

    const NonBusinessKeywordList small = {{QStringLiteral(" 宠物 "), kFlagOn},
                                          {QStringLiteral("美容"), QStringLiteral("no")}};
    // Taken after the swapped list was stored, so the comparison shows that a save appends its
    // record and leaves the older ones in place. The blanks around 宠物 are stored too.
    const QByteArray beforeSmall = bytes();
    ASSERT_TRUE(save_irrevelant_keywords_list(small, reporter, &saved).ok());
    EXPECT_EQ(bytes(), beforeSmall + gbk(QStringLiteral("\r\n企经无关:[(' 宠物 ', 'on'), ('美容', 'no')]")));
}

TEST_F(NonBusinessRecords, AnEmptyListIsStoredAndReadsBackAsTheBuiltInList)
{
    store(QStringLiteral("\r\n企经无关:[('宠物', 'on')]"));
    // The empty list differs from the stored 宠物 entry, so it is saved as a record of its own,
    // although reading it back gives the built-in entries.
    bool saved = false;
    ASSERT_TRUE(save_irrevelant_keywords_list({}, reporter, &saved).ok());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(bytes().endsWith(gbk(QStringLiteral("\r\n企经无关:[]"))));
    EXPECT_EQ(reading_keywords(), default_non_business_keywords());
}

}  // namespace
