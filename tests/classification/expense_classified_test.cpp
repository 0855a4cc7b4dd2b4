// The expense-class editor driven through its real widgets, its input and
// confirmation windows, over a state file in a temporary folder.
#include "tests/classification/editor_sandbox.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/window_checks.h"

#include "state/expense_class_dict.h"
#include "classification/expense_class_editing.h"
#include "classification/expense_classified_20240719.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>

using namespace landuo;
using namespace landuo::classification;

namespace {

// Runs the expense-class editor from click to file. Choosing a category in `listWidget` shows its
// keywords in `listWidget_2`; the buttons open a separate input or confirmation window, and an
// accepted change goes into working_mapping() and the lists. The state file changes only when the
// save button is pressed. Tests compare the lists, the mapping, the messages and the bytes. open()
// must come before the helpers that use `editor`, and closed windows are deleted later, so a check
// for a null pointer may need flushDeletes() first.
class ExpenseEditor : public test::EditorSandbox<ExpenseClassied> {
protected:
    // Gives the whole list in display order, so one comparison covers both the content and the
    // order.
    static QStringList texts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static void clickRow(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr) << row;
        // The rectangle is relative to the viewport, so the row has to be visible before its
        // centre can be clicked.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    void clickCategory(const QString& name)
    {
        // Found by text because positions shift when a category is added, renamed or removed. An
        // unknown name gives -1 and stops the helper.
        const int row = texts(editor->listWidget).indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(editor->listWidget, row);
        // Makes sure the click really selected the row, since the buttons pressed next act on the
        // current category.
        ASSERT_EQ(editor->listWidget->currentRow(), row);
    }

    // Presses `button`, types into the input window it opens and confirms.
    void enter(QPushButton* button, const QString& text)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns while the input window is still open, so the window does not block; it
        // can be fetched and typed into like any other widget.
        auto* input = editor->input_window();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->isVisible());
        // For a rename the field already holds the old name, which the typed text would otherwise
        // extend.
        input->lineEdit_input->clear();
        test::typeText(input->lineEdit_input, text);
        // The input may still be refused, in which case the window stays open. The helper does not
        // check this; tests ask inputOpen().
        QTest::mouseClick(input->pushButton_ok, Qt::LeftButton);
    }

    // The last message shown, which must be a "Warning" of 500 x 200.
    QString lastWarning() const
    {
        // Without a message the result is empty, so a test that expects a certain warning fails on
        // the comparison.
        if (reporter.messages.empty())
            return QString();
        const Message& m = reporter.messages.back();
        EXPECT_EQ(m.title, QStringLiteral("Warning"));
        EXPECT_EQ(m.width, 500);
        EXPECT_EQ(m.height, 200);
        return m.text;
    }

    // The pointer alone is not enough: a closed window still exists until its delayed deletion has
    // run, so visibility is checked as well.
    bool inputOpen() const { return editor->input_window() && editor->input_window()->isVisible(); }
};

TEST_F(ExpenseEditor, TheWindowAndItsWidgets)
{
    auto* w = open();
    EXPECT_EQ(w->objectName(), QStringLiteral("expense_classified"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("分类管理"));
    EXPECT_EQ(w->size(), test::shownSize(w, 1000, 600));
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull());
    test::expectFont(w->label, 12, false, QStringLiteral("微软雅黑"));
    test::expectFont(w->listWidget, 12, false, QStringLiteral("宋体"));
    test::expectFont(w->pushButton_add_k, 12, true, QStringLiteral("Arial"));
    test::expectFont(w->pushButton_modify_2, 12, false, QStringLiteral("Arial"));
    test::expectFont(w->pushButton_save, 12, true);
    // The caption is an em dash, U+2014, not the hyphen of the keyboard.
    EXPECT_EQ(w->pushButton_remove_v->text(), QStringLiteral("\u2014"));
    test::expectColour(w->pushButton_add_v, "170, 255, 127");
    test::expectColour(w->pushButton_modify_1, "85, 255, 255");
    test::expectColour(w->pushButton_remove_k, "255, 170, 0");
    test::expectColour(w->pushButton_cancel, "255, 170, 127");
    test::expectColour(w->pushButton_save, "0, 255, 255");
    test::expectCentredRow(w->horizontalLayout_bottom, {w->pushButton_cancel, w->pushButton_save});
    test::expectStretches(w->verticalLayout_category, {2, 15, 1});
    test::expectMargins(w->horizontalLayout_keyword_buttons, -1, 10, -1, 10);
    test::expectMargins(w->verticalLayout, 15, -1, 15, -1);
}

TEST_F(ExpenseEditor, WithoutARecordTheBuiltInMappingShowsAndSavingWritesNothing)
{
    // The file has a line, but it is not a mapping record, so the editor falls back to the
    // built-in mapping.
    store(QStringLiteral("\r\nD:/发票/2025-03"));
    const QByteArray before = bytes();
    auto* w = open();
    ASSERT_EQ(w->listWidget->count(), 14);
    // Opening selects the first category, so the keyword list is filled before anything is
    // clicked.
    EXPECT_EQ(w->listWidget->currentItem()->text(), QStringLiteral("交通费"));
    EXPECT_EQ(texts(w->listWidget_2), landuo::state::default_expense_class_dict().first().second);

    clickCategory(QStringLiteral("燃油费"));
    EXPECT_EQ(texts(w->listWidget_2), (QStringList {QStringLiteral("汽油"), QStringLiteral("92号")}));

    QTest::mouseClick(w->pushButton_save, Qt::LeftButton);
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(reporter.messages.empty());
    // Saving does not close the editor, whether or not there was something to write.
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ExpenseEditor, TheNewerOfTwoRecordsShows)
{
    store(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}\r\n字典:{'物业费': ['物业管理'], '车位费': "
                         "['车位租金', '车位管理']}"));
    auto* w = open();
    // Only the newer record counts: 餐饮费 from the older one does not appear, and the order is that
    // of the record.
    EXPECT_EQ(texts(w->listWidget), (QStringList {QStringLiteral("物业费"), QStringLiteral("车位费")}));
    EXPECT_EQ(texts(w->listWidget_2), QStringList {QStringLiteral("物业管理")});
}

TEST_F(ExpenseEditor, AddingACategoryPutsItLastAndKeepsItSelected)
{
    auto* w = open();
    // A category in the list is selected first, to show that the new one goes to the end and not
    // next to the selection.
    clickCategory(QStringLiteral("物业费"));
    enter(w->pushButton_add_k, QStringLiteral("办公费"));
    EXPECT_FALSE(inputOpen());
    // Accepting closes the window at once but deletes it later; input_window() becomes null only
    // after this call.
    test::flushDeletes();
    EXPECT_EQ(w->input_window(), nullptr) << "closed windows are deleted";
    ASSERT_EQ(w->listWidget->count(), 15);
    EXPECT_EQ(w->listWidget->item(14)->text(), QStringLiteral("办公费"));
    // the new category stays chosen, so its keywords can be added at once
    EXPECT_EQ(w->listWidget->currentRow(), 14);
    EXPECT_EQ(w->listWidget_2->count(), 0);
    // No category is clicked before this, so the title of the new window proves that the added
    // category is the current one.
    QTest::mouseClick(w->pushButton_add_v, Qt::LeftButton);
    ASSERT_TRUE(inputOpen());
    EXPECT_EQ(w->input_window()->windowTitle(), QStringLiteral("增加关键词：办公费"));
    QTest::mouseClick(w->input_window()->pushButton_cancel, Qt::LeftButton);
    EXPECT_EQ(w->working_mapping().last().second, QStringList());

    // A name that exists, or nothing but blanks, is refused; the window stays with its text.
    for (const QString& refused : {QStringLiteral("餐饮费"), QStringLiteral(" \u3000 ")}) {
        // Cleared on each pass so that the warning checked below belongs to this input. That is
        // also why a single message is left after two refusals.
        reporter.messages.clear();
        enter(w->pushButton_add_k, refused);
        EXPECT_TRUE(inputOpen());
        EXPECT_EQ(w->input_window()->lineEdit_input->text(), refused);
        EXPECT_FALSE(lastWarning().isEmpty());
        // The refused window is still open and has to be closed before the next pass opens
        // another.
        QTest::mouseClick(w->input_window()->pushButton_cancel, Qt::LeftButton);
    }
    EXPECT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(w->listWidget->count(), 15);
}

TEST_F(ExpenseEditor, ARenameReordersAndARenameBackSavesNothing)
{
    store(QString());
    const QByteArray before = bytes();
    auto* w = open();
    clickCategory(QStringLiteral("咨询费"));

    // The unchanged name counts as existing.
    QTest::mouseClick(w->pushButton_modify_1, Qt::LeftButton);
    ASSERT_TRUE(inputOpen());
    EXPECT_EQ(w->input_window()->windowTitle(), QStringLiteral("修改费用种类"));
    EXPECT_EQ(w->input_window()->lineEdit_input->text(), QStringLiteral("咨询费"));
    // The field already holds the current name, so pressing OK without typing asks for a rename to
    // the same name.
    QTest::mouseClick(w->input_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(lastWarning(), QStringLiteral("修改后的分类名称【咨询费】已经存在，不可重复！"));
    ASSERT_TRUE(inputOpen());

    // Typed into the window that stayed open after the refusal: the user can correct the text
    // without starting again.
    w->input_window()->lineEdit_input->clear();
    test::typeText(w->input_window()->lineEdit_input, QStringLiteral("顾问费"));
    QTest::mouseClick(w->input_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_FALSE(inputOpen());

    // The expected mapping is built by changing the one name and sorting with the same function,
    // so the comparison covers the keywords and the new order of all categories.
    ExpenseClassDict expected = landuo::state::default_expense_class_dict();
    expected[category_index(expected, QStringLiteral("咨询费"))].first = QStringLiteral("顾问费");
    sort_by_code_points(expected);
    EXPECT_EQ(w->working_mapping(), expected);
    // the renamed category stays chosen where the sorted list put it
    ASSERT_TRUE(w->listWidget->currentItem());
    EXPECT_EQ(w->listWidget->currentItem()->text(), QStringLiteral("顾问费"));
    EXPECT_EQ(w->listWidget->currentRow(), category_index(expected, QStringLiteral("顾问费")));

    clickCategory(QStringLiteral("顾问费"));
    enter(w->pushButton_modify_1, QStringLiteral("咨询费"));
    // The names are back to the built-in ones but the sorted order remains, so the mappings differ
    // under ==. The save ignores category order and therefore writes nothing.
    EXPECT_NE(w->working_mapping(), landuo::state::default_expense_class_dict());
    QTest::mouseClick(w->pushButton_save, Qt::LeftButton);
    EXPECT_EQ(bytes(), before);
    // The one message is the warning from the refused rename; no success message was added by the
    // save.
    EXPECT_EQ(reporter.messages.size(), 1u);
}

TEST_F(ExpenseEditor, KeywordsAreAddedOnlyWhenNoneStandsYet)
{
    auto* w = open();
    clickCategory(QStringLiteral("住宿费"));
    QTest::mouseClick(w->pushButton_add_v, Qt::LeftButton);
    ASSERT_TRUE(inputOpen());
    EXPECT_EQ(w->input_window()->windowTitle(), QStringLiteral("增加关键词：住宿费"));
    EXPECT_EQ(w->input_window()->label_prompt->text(),
              QStringLiteral("请输入【住宿费】的新增关键词（空格隔开）："));
    QTest::mouseClick(w->input_window()->pushButton_cancel, Qt::LeftButton);

    // "住宿" is new but "餐饮" belongs to another category, so the whole input is refused and the
    // window stays open for correction.
    enter(w->pushButton_add_v, QStringLiteral("住宿 餐饮"));
    EXPECT_EQ(lastWarning(),
              QStringLiteral("新输入的关键词【餐饮】在费用分类【餐饮费】里面已经存在！不可重复索引！"));
    EXPECT_TRUE(inputOpen());
    QTest::mouseClick(w->input_window()->pushButton_cancel, Qt::LeftButton);

    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\u3000\u3000")}) {
        enter(w->pushButton_add_v, blank);
        EXPECT_EQ(lastWarning(), QStringLiteral("输入为空，请重新输入！"));
        QTest::mouseClick(w->input_window()->pushButton_cancel, Qt::LeftButton);
    }
    // One input with a taken word and two blank ones were refused, and none has left a trace in
    // the mapping.
    EXPECT_EQ(w->working_mapping(), landuo::state::default_expense_class_dict());

    enter(w->pushButton_add_v, QStringLiteral("住宿"));
    EXPECT_FALSE(inputOpen());
    // The lists are refreshed after the change, yet the category that was worked on remains
    // selected.
    EXPECT_EQ(w->listWidget->currentItem()->text(), QStringLiteral("住宿费"));
    EXPECT_EQ(texts(w->listWidget_2), (QStringList {QStringLiteral("住宿服务"), QStringLiteral("代订住宿"),
                                                    QStringLiteral("代订房费"), QStringLiteral("住宿")}));
}

TEST_F(ExpenseEditor, AKeywordRenameActsOnTheKeywordChosenWhenItOpened)
{
    auto* w = open();
    clickCategory(QStringLiteral("燃油费"));
    // Without a current keyword the button does nothing.
    w->listWidget_2->setCurrentItem(nullptr);
    QTest::mouseClick(w->pushButton_modify_2, Qt::LeftButton);
    // Null, not merely hidden: without a chosen keyword no window was created.
    EXPECT_EQ(w->input_window(), nullptr);

    clickRow(w->listWidget_2, 1);
    QTest::mouseClick(w->pushButton_modify_2, Qt::LeftButton);
    ASSERT_TRUE(inputOpen());
    EXPECT_EQ(w->input_window()->lineEdit_input->text(), QStringLiteral("92号"));
    // Confirmed without a change, so the keyword collides with itself; the window stays open,
    // which the next step needs.
    QTest::mouseClick(w->input_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(lastWarning(),
              QStringLiteral("修改后的关键词【92号】在费用分类【燃油费】里面已经存在！不可重复索引！"));

    // The selection moves to another category while the input window is still open. The rename
    // must still reach "92号" in 燃油费 and not a keyword of 餐饮费.
    clickCategory(QStringLiteral("餐饮费"));
    w->input_window()->lineEdit_input->clear();
    test::typeText(w->input_window()->lineEdit_input, QStringLiteral(" 95号 汽油"));
    QTest::mouseClick(w->input_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_FALSE(inputOpen());
    // After the rename the editor goes back to the category it changed, so the new text is in
    // view.
    EXPECT_EQ(w->listWidget->currentItem()->text(), QStringLiteral("燃油费"));
    EXPECT_EQ(texts(w->listWidget_2), (QStringList {QStringLiteral("汽油"), QStringLiteral(" 95号 汽油")}));
}

TEST_F(ExpenseEditor, RemovalsAskFirst)
{
    auto* w = open();
    clickCategory(QStringLiteral("交通费"));
    // Row 2 of 交通费 is "出租", the keyword that must be missing after the confirmed removal.
    clickRow(w->listWidget_2, 2);
    QTest::mouseClick(w->pushButton_remove_v, Qt::LeftButton);
    auto* confirm = w->confirmation_window();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("删除关键词"));
    EXPECT_EQ(confirm->label->text(), QStringLiteral("正在删除关键词"));
    EXPECT_EQ(confirm->textBrowser->toPlainText(),
              QStringLiteral("所选关键词将被删除！\n点击【确定】以删除；点击【取消】则返回"));
    EXPECT_EQ(confirm->size(), test::shownSize(confirm, 800, 300));
    QTest::mouseClick(confirm->pushButton_cancel, Qt::LeftButton);
    // Cancelling leaves both the mapping and the selection alone, so the button can be pressed
    // again below without choosing the keyword anew.
    EXPECT_EQ(w->working_mapping(), landuo::state::default_expense_class_dict());

    QTest::mouseClick(w->pushButton_remove_v, Qt::LeftButton);
    // Fetched again because the second click opens a new question; `confirm` belongs to the one
    // already closed.
    QTest::mouseClick(w->confirmation_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_FALSE(w->confirmation_window() && w->confirmation_window()->isVisible());
    EXPECT_FALSE(texts(w->listWidget_2).contains(QStringLiteral("出租")));
    // 交通费 started with 8 keywords, so exactly one was removed.
    EXPECT_EQ(w->listWidget_2->count(), 7);

    clickCategory(QStringLiteral("餐饮费"));
    QTest::mouseClick(w->pushButton_remove_k, Qt::LeftButton);
    EXPECT_EQ(w->confirmation_window()->windowTitle(), QStringLiteral("删除费用"));
    EXPECT_EQ(w->confirmation_window()->label->text(), QStringLiteral("正在删除费用种类"));
    QTest::mouseClick(w->confirmation_window()->pushButton_ok, Qt::LeftButton);
    EXPECT_FALSE(texts(w->listWidget).contains(QStringLiteral("餐饮费")));
    // The removed category was the current one, so the selection goes back to the first row and
    // the editor is not left without a category.
    EXPECT_EQ(w->listWidget->currentRow(), 0);
}

TEST_F(ExpenseEditor, AnEmptyMappingShowsNothingAndTheKeywordButtonsDoNothing)
{
    // A stored empty mapping is valid and shows an empty editor; only a missing or unusable record
    // would bring the 14 built-in categories.
    store(QStringLiteral("\r\n字典:{}"));
    auto* w = open();
    EXPECT_EQ(w->listWidget->count(), 0);
    EXPECT_EQ(w->listWidget_2->count(), 0);
    // These five need a current category or keyword and have none here. The button that adds a
    // category is not in the list, because it works without a selection, as the next step shows.
    for (QPushButton* b : {w->pushButton_add_v, w->pushButton_modify_2, w->pushButton_remove_v,
                           w->pushButton_modify_1, w->pushButton_remove_k})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w->input_window(), nullptr);
    EXPECT_EQ(w->confirmation_window(), nullptr);

    enter(w->pushButton_add_k, QStringLiteral("办公费"));
    EXPECT_EQ(texts(w->listWidget), QStringList {QStringLiteral("办公费")});
    // The category just added is already current, so both words go into it without a click on the
    // list.
    enter(w->pushButton_add_v, QStringLiteral("打印纸 墨盒"));
    EXPECT_EQ(texts(w->listWidget_2), (QStringList {QStringLiteral("打印纸"), QStringLiteral("墨盒")}));
}

TEST_F(ExpenseEditor, SavedEditsAreReadByTheNextOpeningAndUnsavedOnesDropped)
{
    store(QString());
    auto* w = open();
    enter(w->pushButton_add_k, QStringLiteral("办公费"));
    QTest::mouseClick(w->pushButton_save, Qt::LeftButton);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("保存成功"));
    EXPECT_TRUE(w->isVisible());
    // The record holds the whole mapping and not just the change: the added category follows the
    // last built-in one, with an empty keyword list.
    EXPECT_TRUE(bytes().endsWith(gbk(QStringLiteral(", '取暖费': ['取暖费', '采暖'], '办公费': []}"))));

    // Added after the save, so it exists only in the working mapping and must be gone at the next
    // opening.
    enter(w->pushButton_add_k, QStringLiteral("会议费"));
    // An input window still open goes with the editor.
    QTest::mouseClick(w->pushButton_add_v, Qt::LeftButton);
    // A QPointer turns null when its object is deleted, so it can tell whether the input window
    // went together with the editor.
    QPointer<QWidget> input = w->input_window();
    ASSERT_FALSE(input.isNull());
    QTest::mouseClick(w->pushButton_cancel, Qt::LeftButton);
    // Done twice, so that a deletion requested while the first round is running is carried out as
    // well.
    test::flushDeletes();
    test::flushDeletes();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(input.isNull());

    auto* again = open();
    // 15 is the 14 built-in categories plus the saved 办公费; 会议费 was dropped with the closed editor.
    EXPECT_EQ(again->listWidget->count(), 15);
    EXPECT_EQ(again->listWidget->item(14)->text(), QStringLiteral("办公费"));
    // The static function reads the file again, so this shows that a fresh editor starts from
    // exactly what is stored, order included.
    EXPECT_EQ(ExpenseClassied::read_the_dct(), again->working_mapping());
}

}  // namespace
