// The edit operations of the expense-class editor and the reading of typed
// words: each refusal leaves the mapping exactly as it was.
#include "tests/support/gtest_qt_print.h"

#include "classification/expense_class_editing.h"
#include "classification/input_text.h"

#include <gtest/gtest.h>

using namespace landuo;
using namespace landuo::classification;

namespace {

// Exercises the functions that edit an expense mapping in memory and split typed words, without a
// window or a file. The operations change the mapping passed to them; adding and renaming return a
// Status whose error() is the text for the user, while remove_keyword() returns a bool. Tests work
// on a copy of the built-in mapping, so comparing with base() shows at once whether a refused call
// left a trace. Indexes from at() belong to the built-in order and fit the copy only until a
// rename has sorted it.
const ExpenseClassDict& base() { return landuo::state::default_expense_class_dict(); }

// Looks the name up in base(), not in the mapping under test; a name that is not there gives -1.
int at(const char* name) { return category_index(base(), QString::fromUtf8(name)); }

TEST(TypedWords, SplitAtAnyUnicodeWhiteSpace)
{
    struct Case {
        QString text;
        QStringList words;
    };
    // The separators include the tab, the line feed, U+3000, U+00A0 and U+2003, and runs of them
    // produce no empty words. "𠀀" takes two UTF-16 units and must come out whole.
    const Case cases[] = {
        {QStringLiteral("住宿 餐饮"), {QStringLiteral("住宿"), QStringLiteral("餐饮")}},
        {QStringLiteral("  住宿\t\t餐饮 \n"), {QStringLiteral("住宿"), QStringLiteral("餐饮")}},
        {QStringLiteral("住宿\u3000餐饮\u00a0停车"),
         {QStringLiteral("住宿"), QStringLiteral("餐饮"), QStringLiteral("停车")}},
        {QStringLiteral("𠀀字\u2003费"), {QStringLiteral("𠀀字"), QStringLiteral("费")}},
        {QStringLiteral(" \u3000 \u00a0"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_words(c.text), c.words) << c.text.toStdString();
        // The two functions have to agree: a text is blank exactly when it yields no words, and
        // that includes a null string.
        EXPECT_EQ(is_blank(c.text), c.words.isEmpty()) << c.text.toStdString();
    }
}

TEST(AddCategory, AppendsLastAndRefusesBlankOrExistingNames)
{
    ExpenseClassDict d = base();
    // The leading blank is kept as part of the name; blanks are refused only when there is nothing
    // else.
    ASSERT_TRUE(add_category(d, QStringLiteral(" 办公费")).ok());
    EXPECT_EQ(d.size(), 15);
    EXPECT_EQ(d.last(), qMakePair(QStringLiteral(" 办公费"), QStringList()));

    d = base();
    const Status dup = add_category(d, QStringLiteral("交通费"));
    EXPECT_EQ(dup.error(), QStringLiteral("交通费已经存在，不可重复！"));
    for (const QString& blank : {QString(), QStringLiteral("  "), QStringLiteral("\u3000")}) {
        const Status s = add_category(d, blank);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().isEmpty());
    }
    // One comparison covers the duplicate and the three blank names, since `d` was reset before
    // them.
    EXPECT_EQ(d, base());
}

TEST(RenameCategory, KeepsTheKeywordsAndReordersByCodePoint)
{
    ExpenseClassDict d = base();
    ASSERT_TRUE(rename_category(d, at("交通费"), QStringLiteral("差旅交通费")).ok());
    // The rename has sorted the mapping, so the old index may now point to another category and
    // the name is looked up again.
    const int moved = category_index(d, QStringLiteral("差旅交通费"));
    ASSERT_GE(moved, 0);
    EXPECT_EQ(d.at(moved).second, base().at(at("交通费")).second);
    // Each name must be strictly smaller than the next by code point, which also rules out two
    // equal names.
    for (int i = 1; i < d.size(); ++i)
        EXPECT_LT(d.at(i - 1).first.toUcs4(), d.at(i).first.toUcs4());

    // Renamed back: re-ordered, yet the same mapping.
    ASSERT_TRUE(rename_category(d, moved, QStringLiteral("交通费")).ok());
    // The built-in mapping is not in code-point order, so after two sorting renames == sees a
    // difference. same_mapping() ignores the order of the categories, which lets a save treat this
    // as unchanged.
    EXPECT_NE(d, base());
    EXPECT_TRUE(landuo::state::same_mapping(d, base()));
}

TEST(RenameCategory, RefusesItsOwnNameAnotherNameAndBlanks)
{
    ExpenseClassDict d = base();
    // The category's own present name counts as taken too, so confirming without a change is
    // refused and the mapping is not sorted.
    EXPECT_EQ(rename_category(d, at("餐饮费"), QStringLiteral("餐饮费")).error(),
              QStringLiteral("修改后的分类名称【餐饮费】已经存在，不可重复！"));
    EXPECT_EQ(rename_category(d, at("餐饮费"), QStringLiteral("交通费")).error(),
              QStringLiteral("修改后的分类名称【交通费】已经存在，不可重复！"));
    EXPECT_FALSE(rename_category(d, at("餐饮费"), QStringLiteral(" \u3000")).ok());
    EXPECT_EQ(d, base());
}

TEST(CodePointOrder, PutsCharactersBeyondTheBasicPlaneLast)
{
    // UTF-16 code units would put U+20000 (a surrogate pair) before U+FF21.
    ExpenseClassDict d = {
        {QStringLiteral("𠀀费"), {}}, {QStringLiteral("Ａ费"), {}}, {QStringLiteral("A费"), {}}};
    // The first characters are U+0041, U+FF21 and U+20000. The last is stored as a pair starting
    // with 0xD840, which is below 0xFF21, so a plain QString comparison would put it second.
    sort_by_code_points(d);
    EXPECT_EQ(d.at(0).first, QStringLiteral("A费"));
    EXPECT_EQ(d.at(1).first, QStringLiteral("Ａ费"));
    EXPECT_EQ(d.at(2).first, QStringLiteral("𠀀费"));
}

TEST(AddKeywords, RefusesEveryWordWhenOneAlreadyStands)
{
    ExpenseClassDict d = base();
    const int lodging = at("住宿费");
    // "住宿" alone would be accepted, but "餐饮" is taken, so neither is added. The words are all
    // checked before the first is appended.
    EXPECT_EQ(add_keywords(d, lodging, QStringLiteral("住宿 餐饮")).error(),
              QStringLiteral("新输入的关键词【餐饮】在费用分类【餐饮费】里面已经存在！不可重复索引！"));
    EXPECT_EQ(d, base());

    // Categories are taken in mapping order, then the words in input order.
    EXPECT_EQ(add_keywords(d, lodging, QStringLiteral("餐饮 高铁")).error(),
              QStringLiteral("新输入的关键词【高铁】在费用分类【交通费】里面已经存在！不可重复索引！"));

    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\u3000\u3000"), QString()})
        EXPECT_EQ(add_keywords(d, lodging, blank).error(), QStringLiteral("输入为空，请重新输入！"));
    EXPECT_EQ(d, base());

    // Only "住宿服务" stands: "住宿" is a new text.
    ASSERT_TRUE(add_keywords(d, lodging, QStringLiteral("\u3000住宿 酒店 住宿")).ok());
    // Three words were typed and two are added: the repeated "住宿" goes in once, and the new ones
    // follow the existing three in the order typed.
    EXPECT_EQ(d.at(lodging).second,
              (QStringList {QStringLiteral("住宿服务"), QStringLiteral("代订住宿"),
                            QStringLiteral("代订房费"), QStringLiteral("住宿"), QStringLiteral("酒店")}));
}

TEST(RenameKeyword, ReplacesInPlaceWithTheTextTakenWhole)
{
    ExpenseClassDict d = base();
    const int fuel = at("燃油费");
    // A rename does not split at blanks as adding does: " 95号 汽油" becomes one keyword, with its
    // leading blank, in the place of the old one.
    ASSERT_TRUE(rename_keyword(d, fuel, 0, QStringLiteral(" 95号 汽油")).ok());
    EXPECT_EQ(d.at(fuel).second, (QStringList {QStringLiteral(" 95号 汽油"), QStringLiteral("92号")}));

    d = base();
    // As with categories, a keyword's own present text counts as existing. The search covers the
    // whole mapping, so the next call is refused because of another category.
    EXPECT_EQ(rename_keyword(d, fuel, 1, QStringLiteral("92号")).error(),
              QStringLiteral("修改后的关键词【92号】在费用分类【燃油费】里面已经存在！不可重复索引！"));
    EXPECT_EQ(rename_keyword(d, fuel, 1, QStringLiteral("专利")).error(),
              QStringLiteral("修改后的关键词【专利】在费用分类【专利费】里面已经存在！不可重复索引！"));
    EXPECT_FALSE(rename_keyword(d, fuel, 1, QStringLiteral(" ")).ok());
    EXPECT_EQ(d, base());
}

TEST(RemoveOperations, TakeTheCategoryOrTheFirstOccurrence)
{
    ExpenseClassDict d = base();
    remove_category(d, at("交通费"));
    EXPECT_EQ(d.size(), 13);
    EXPECT_EQ(category_index(d, QStringLiteral("交通费")), -1);

    d = {{QStringLiteral("杂费"), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")}}};
    // Only the first "甲" goes: 甲, 乙, 甲 becomes 乙, 甲.
    EXPECT_TRUE(remove_keyword(d, 0, QStringLiteral("甲")));
    EXPECT_EQ(d.at(0).second, (QStringList {QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_FALSE(remove_keyword(d, 0, QStringLiteral("丙")));
    // The mapping has one category, so index 3 is out of range; the call answers false and does
    // not touch the list.
    EXPECT_FALSE(remove_keyword(d, 3, QStringLiteral("乙")));
}

}  // namespace
