// The ExpenseClassDict in the state file: the built-in mapping, which record
// counts, saving only a changed mapping, and the first matching category.
#include "tests/state/state_sandbox.h"
#include "tests/support/gtest_qt_print.h"

#include "state/expense_class_dict.h"
#include "classification/expense_class_editing.h"

using namespace landuo;
using namespace landuo::state;
using namespace landuo::classification;

namespace {

// Checks how the expense mapping is read from and saved to the state file, and how a text finds
// its category. The mapping is an ordered list of pairs, each a category with its keywords.
// Reading takes the newest 字典 record or falls back to the built-in mapping; saving compares with
// what would be read and appends a whole record only on a difference. The order of the categories
// decides which one category_of() returns, yet it does not count as a difference when saving.
class ExpenseClassRecords : public test::StateSandbox {
protected:
    void store(const QString& records) { write(gbk(QStringLiteral("010600020000") + records)); }
};

// Adds up the lengths of the keyword lists, so a keyword that stood in two categories would count
// twice.
int keywordCount(const ExpenseClassDict& d)
{
    int n = 0;
    for (const auto& c : d)
        n += c.second.size();
    return n;
}

TEST_F(ExpenseClassRecords, TheBuiltInMappingHas14CategoriesAnd30Keywords)
{
    const ExpenseClassDict& d = default_expense_class_dict();
    ASSERT_EQ(d.size(), 14);
    EXPECT_EQ(keywordCount(d), 30);
    EXPECT_EQ(d.first().first, QStringLiteral("交通费"));
    EXPECT_EQ(d.first().second.size(), 8);
    EXPECT_EQ(d.first().second.last(), QStringLiteral("民航发展基金"));
    EXPECT_EQ(d.last(), qMakePair(QStringLiteral("取暖费"),
                                  QStringList {QStringLiteral("取暖费"), QStringLiteral("采暖")}));
    // Equal texts, not containment, make a keyword unique: both stand.
    EXPECT_EQ(category_holding(d, QStringLiteral("专利")), category_index(d, QStringLiteral("专利费")));
    EXPECT_EQ(category_holding(d, QStringLiteral("专利咨询")), category_index(d, QStringLiteral("咨询费")));
}

TEST_F(ExpenseClassRecords, WithoutAUsableNewestRecordTheBuiltInMappingIsRead)
{
    struct Case {
        const char* name;
        QString records;
    };
    // In the third case a good record comes before a broken one. The reader does not step back to
    // the older record: the result is the built-in mapping, not the single category 餐饮费.
    const Case cases[] = {
        {"no file", QString()},
        {"no record", QStringLiteral("\r\n企经无关:[('美容', 'on')]\r\nD:/发票")},
        {"newest does not parse",
         QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}\r\n字典:{'餐饮费': ['餐饮']")},
        {"newest is a list", QStringLiteral("\r\n字典:['餐饮']")},
        {"code after the value", QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}; import os")},
    };
    for (const Case& c : cases) {
        // A null string marks the case without a file. isNull() is used because an empty string is
        // a different case: store() would then write a file with nothing after its fixed first
        // part.
        if (c.records.isNull())
            QFile::remove(path());
        else
            store(c.records);
        EXPECT_EQ(read_the_dct(), default_expense_class_dict()) << c.name;
    }
}

TEST_F(ExpenseClassRecords, TheNewestRecordIsReadAsItStandsEvenWhenEmpty)
{
    // The newest record replaces the older one and is not merged with it, so 燃油费 is gone. The
    // categories keep the order in which they were written, 物业费 before 交通费.
    store(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮'], '燃油费': ['汽油', '92号']}"
                         "\r\n字典:{'物业费': ['物业管理'], '交通费': ['高铁', '出租']}"));
    const ExpenseClassDict expected = {
        {QStringLiteral("物业费"), {QStringLiteral("物业管理")}},
        {QStringLiteral("交通费"), {QStringLiteral("高铁"), QStringLiteral("出租")}}};
    EXPECT_EQ(read_the_dct(), expected);

    store(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}\r\n字典:{}"));
    // {} parses as a mapping, so it is taken as it is; the fallback is only for a record that is
    // absent or unusable.
    EXPECT_TRUE(read_the_dct().isEmpty());
}

TEST_F(ExpenseClassRecords, SavingTheSameMappingWritesAndShowsNothing)
{
    store(QString());
    const QByteArray before = bytes();
    // Starts as true so that the check below proves that the call itself cleared it.
    bool saved = true;
    // The file holds no record, so the comparison is made with the built-in mapping. Having
    // nothing to save is a success: ok() is true while `saved` is false.
    ASSERT_TRUE(save_the_dct(default_expense_class_dict(), reporter, &saved).ok());
    EXPECT_FALSE(saved);

    // The order of the categories does not count.
    ExpenseClassDict sorted = default_expense_class_dict();
    sort_by_code_points(sorted);
    // Guards the test: if sorting changed nothing, the second save would prove no more than the
    // first.
    ASSERT_NE(sorted, default_expense_class_dict());
    ASSERT_TRUE(save_the_dct(sorted, reporter, &saved).ok());
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ExpenseClassRecords, AChangedMappingIsAppendedWholeAndReadBack)
{
    store(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}"));
    const QByteArray before = bytes();
    // The apostrophe in "酒店's" makes the writer use double quotes for that one keyword, and 燃油费
    // has no keywords at all. Both must survive the round trip.
    const ExpenseClassDict changed = {
        {QStringLiteral("餐饮费"), {QStringLiteral("餐饮"), QStringLiteral("酒店's")}},
        {QStringLiteral("燃油费"), {}}};
    bool saved = false;
    ASSERT_TRUE(save_the_dct(changed, reporter, &saved).ok());
    EXPECT_TRUE(saved);
    // The older record stays in front of the new one; a save only appends, and reading then picks
    // the newest.
    EXPECT_EQ(bytes(),
              before + gbk(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮', \"酒店's\"], '燃油费': []}")));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("保存成功"));
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("修改已经保存！"));
    EXPECT_EQ(reporter.messages[0].width, 500);
    EXPECT_EQ(reporter.messages[0].height, 100);
    EXPECT_EQ(read_the_dct(), changed);

    // A keyword list in another order is a change.
    const ExpenseClassDict reordered = {
        {QStringLiteral("燃油费"), {}},
        {QStringLiteral("餐饮费"), {QStringLiteral("酒店's"), QStringLiteral("餐饮")}}};
    // Categories and keywords are both in a new order here. The category order alone would not
    // count, so it is the swapped keywords of 餐饮费 that cause the save.
    ASSERT_TRUE(save_the_dct(reordered, reporter, &saved).ok());
    EXPECT_TRUE(saved);
    EXPECT_EQ(read_the_dct(), reordered);
}

TEST_F(ExpenseClassRecords, AMappingTheFileCannotHoldIsRefusedWithoutSuccess)
{
    store(QString());
    const QByteArray before = bytes();
    // The file text is GBK, which has no code for this emoji, so the mapping cannot be written
    // without loss.
    const ExpenseClassDict emoji = {{QStringLiteral("餐饮费"), {QStringLiteral("餐饮😀")}}};
    bool saved = true;
    EXPECT_FALSE(save_the_dct(emoji, reporter, &saved).ok());
    EXPECT_FALSE(saved);
    // The refusal comes before anything reaches the file, and the one message shown is a warning
    // instead of the success text.
    EXPECT_EQ(bytes(), before);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
}

TEST(ExpenseCategoryOf, TheFirstMatchingCategoryInMappingOrderWins)
{
    ExpenseClassDict d = default_expense_class_dict();
    // The text contains both "专利" (category 专利费) and "专利咨询" (category 咨询费). In the built-in order
    // 咨询费 comes first, so it wins; the length of the match plays no part.
    EXPECT_EQ(category_of(d, QStringLiteral("*现代服务*专利咨询服务费")), QStringLiteral("咨询费"));
    EXPECT_EQ(category_of(d, QStringLiteral("*餐饮服务*餐饮服务")), QStringLiteral("餐饮费"));
    // Without a match the result is an empty string, not some default category.
    EXPECT_EQ(category_of(d, QStringLiteral("*办公用品*打印纸")), QString());
    // Case-sensitive and untrimmed.
    const ExpenseClassDict latin = {{QStringLiteral("软件"), {QStringLiteral("App ")}}};
    // The keyword is "App " with a blank at its end. "app 订阅" fails on the case and "App订阅" on the
    // missing blank; only "App 订阅" contains it exactly.
    EXPECT_EQ(category_of(latin, QStringLiteral("app 订阅")), QString());
    EXPECT_EQ(category_of(latin, QStringLiteral("App订阅")), QString());
    EXPECT_EQ(category_of(latin, QStringLiteral("App 订阅")), QStringLiteral("软件"));

    // Stored in code-point order, "专利费" stands before "咨询费" and takes the invoice.
    sort_by_code_points(d);
    // 专 is U+4E13 and 咨 is U+54A8, so sorting turns the two categories round and the same text
    // gets the other answer. An order that a save ignores can therefore still change the result.
    EXPECT_LT(category_index(d, QStringLiteral("专利费")), category_index(d, QStringLiteral("咨询费")));
    EXPECT_EQ(category_of(d, QStringLiteral("*现代服务*专利咨询服务费")), QStringLiteral("专利费"));
    EXPECT_TRUE(category_of({}, QStringLiteral("餐饮")).isEmpty());
}

}  // namespace
