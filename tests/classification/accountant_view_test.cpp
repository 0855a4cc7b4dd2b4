// The non-business keyword editor driven through its real widgets; its
// questions and the text dialog answered by scripted dialogs.
#include "tests/classification/editor_sandbox.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_checks.h"

#include "classification/accountant_viewing_editor.h"
#include "classification/non_business_keywords.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace landuo;
using namespace landuo::classification;

namespace {

// Drives the non-business keyword editor with real mouse and key events and compares three views
// of the same data: the rows shown, working_list() in memory, and the bytes of the state file. A
// test writes a record with store() where it needs one, opens the editor, works on rows by index
// and reads the result back. The helpers dereference `editor`, so open() has to come first.
// Questions and text prompts take their replies from the queues in `dialogs`, so a reply must be
// queued before the click that asks for it.
class KeywordEditor : public test::EditorSandbox<AccountantView> {
protected:
    QListWidget* list() const { return editor->listWidget_non_business; }
    // The content of a row is a widget set on the list item, not the item's own text. Callers
    // dereference the result, so `row` must lie between 0 and count() - 1.
    QWidget* rowWidget(int row) const { return list()->itemWidget(list()->item(row)); }
    QString keywordShown(int row) const
    {
        // A missing label gives a marker text instead of a crash, so the comparison in the test
        // fails with a readable value.
        auto* label = rowWidget(row)->findChild<QLabel*>(QStringLiteral("label_keyword"));
        return label ? label->text() : QStringLiteral("<no label>");
    }
    QCheckBox* check(int row) const
    {
        return rowWidget(row)->findChild<QCheckBox*>(QStringLiteral("checkBox_state"));
    }
    // Gives null while the row is not under edit; tests use that to see that a commit has put the
    // plain row back.
    QLineEdit* lineEdit(int row) const
    {
        return rowWidget(row)->findChild<QLineEdit*>(QStringLiteral("lineEdit_keyword"));
    }

    void clickRow(int row)
    {
        QListWidgetItem* item = list()->item(row);
        // visualItemRect() is relative to the viewport, so the item is scrolled into view before
        // its rectangle is taken. Otherwise the click could land outside the visible part.
        list()->scrollToItem(item);
        const QRect r = list()->visualItemRect(item);
        // Beside the row widget's label and check box, on the item itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 2, r.center().y()));
        // A fatal assertion leaves only this helper, not the test that called it; the test goes on
        // with its next line.
        ASSERT_EQ(list()->currentRow(), row);
    }

    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Puts `row` under edit with "修改" and types the new text (not committed).
    void edit(int row, const QString& text)
    {
        clickRow(row);
        click(editor->pushButton_modify);
        // Looked up only after the click on the modify button, because a row has no line edit
        // before it is under edit.
        QLineEdit* e = lineEdit(row);
        ASSERT_NE(e, nullptr);
        // Emptied first so that the typed text replaces the field's content instead of adding to
        // it.
        e->clear();
        test::typeText(e, text);
    }

    // Gives the text of the newest message and checks its style and title on the way. Without any
    // message it returns an empty string, so a test that expects a certain text still fails. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString lastModalWarning() const
    {
        if (reporter.messages.empty())
            return QString();
        const Message& m = reporter.messages.back();
        EXPECT_EQ(m.style, Message::Style::Modal);
        EXPECT_EQ(m.title, QStringLiteral("警告"));
        return m.text;
    }

    // `answers` holds the replies to questions (0 is Yes, 1 is No), `texts` the results of the
    // text dialog, and `asked` records what was asked, so a test can also show that no question
    // came up.
    test::ScriptedDialogs dialogs;
};

TEST_F(KeywordEditor, TheWindowAndItsWidgets)
{
    auto* w = open();
    EXPECT_EQ(w->objectName(), QStringLiteral("NotBusinessRelated"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("企经无关编辑器"));
    EXPECT_EQ(w->size(), test::shownSize(w, 449, 594));
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(w->label->text(), QStringLiteral("与企业经营无关的项目"));
    test::expectFont(w->label_name, 11, false, QStringLiteral("微软雅黑"));
    test::expectColour(w->label_name, "177, 200, 147");
    test::expectColour(w->label_status, "170, 255, 255");
    test::expectFont(w->listWidget_non_business, 10, false, QStringLiteral("宋体"));
    test::expectColour(w->pushButton_add_k, "170, 255, 127");
    test::expectColour(w->pushButton_modify, "85, 255, 255");
    test::expectColour(w->pushButton_remove_k, "255, 170, 0");
    test::expectCentredRow(w->horizontalLayout_bottom, {w->pushButton_return, w->pushButton_save});
    test::expectCentredRow(w->horizontalLayout_title, {w->label});
    EXPECT_EQ(list()->item(0)->sizeHint(), QSize(400, 40));
    EXPECT_EQ(rowWidget(0)->findChild<QLabel*>()->width(), 250);
}

TEST_F(KeywordEditor, WithoutARecordTheBuiltInListShowsAndSavingWritesNothing)
{
    // The file does hold a record, but of another kind, so the editor has to look for its own
    // record and not just for the last line.
    store(QStringLiteral("\r\n字典:{'餐饮费': ['餐饮']}"));
    // Taken after store(), so the later comparison covers only what the save button did.
    const QByteArray before = bytes();
    open();
    ASSERT_EQ(list()->count(), 28);
    for (int row = 0; row < 28; ++row) {
        EXPECT_EQ(keywordShown(row), default_non_business_keywords().at(row).first);
        EXPECT_TRUE(check(row)->isChecked()) << row;
    }
    // Opening selects row 1, not row 0. A list with a single entry has no such row and opens
    // without a current row.
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(keywordShown(1), QStringLiteral("美容美发"));

    click(editor->pushButton_save);
    // An unchanged list adds no record and brings up no message, not even one of success.
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(KeywordEditor, ASwitchedOffEntryKeepsItsFlagThroughAnEditAndASave)
{
    // The middle entry carries 'no', which shows as an unchecked box. The word has to come back
    // unchanged in the saved record, although only the keyword is edited.
    store(QStringLiteral("\r\n企经无关:[('宠物用品', 'on'), ('美容', 'no'), ('婚庆', 'on')]"));
    open();
    EXPECT_TRUE(check(0)->isChecked());
    EXPECT_FALSE(check(1)->isChecked());

    edit(1, QStringLiteral("美容护理"));
    EXPECT_EQ(editor->editing_row(), 1);
    QTest::keyClick(lineEdit(1), Qt::Key_Return);
    // -1 stands for no row under edit.
    EXPECT_EQ(editor->editing_row(), -1);
    EXPECT_EQ(lineEdit(1), nullptr);
    EXPECT_EQ(keywordShown(1), QStringLiteral("美容护理"));
    EXPECT_FALSE(check(1)->isChecked());
    test::expectMargins(rowWidget(1)->layout(), 10, 0, 10, 0);

    click(editor->pushButton_save);
    // Only the end of the file is compared: the save puts the whole list there as one record,
    // including the two entries that were not touched.
    EXPECT_TRUE(bytes().endsWith(
        gbk(QStringLiteral("\r\n企经无关:[('宠物用品', 'on'), ('美容护理', 'no'), ('婚庆', 'on')]"))));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("保存成功"));
}

TEST_F(KeywordEditor, MovingToAnotherRowCommitsTheEdit)
{
    store(QStringLiteral("\r\n企经无关:[('宠物用品', 'on'), ('美容', 'on'), ('婚庆', 'on')]"));
    open();
    edit(2, QStringLiteral(" 婚庆 用品 "));
    // No Return key here: choosing another row is what commits the text, and its leading, inner
    // and trailing blanks are all kept.
    clickRow(0);
    EXPECT_EQ(editor->editing_row(), -1);
    EXPECT_EQ(keywordShown(2), QStringLiteral(" 婚庆 用品 "));
    EXPECT_EQ(editor->working_list().at(2).first, QStringLiteral(" 婚庆 用品 "));

    // A double click puts a row under edit too; a blank text keeps the keyword.
    const QRect r = list()->visualItemRect(list()->item(0));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 2, r.center().y()));
    ASSERT_NE(lineEdit(0), nullptr);
    lineEdit(0)->clear();
    // The ideographic space U+3000 is not an empty string but counts as blank, so the commit warns
    // and the old keyword stays in both the row and the working list.
    test::typeText(lineEdit(0), QStringLiteral("\u3000"));
    QTest::keyClick(lineEdit(0), Qt::Key_Return);
    EXPECT_FALSE(lastModalWarning().isEmpty());
    EXPECT_EQ(keywordShown(0), QStringLiteral("宠物用品"));
    EXPECT_EQ(editor->working_list().at(0).first, QStringLiteral("宠物用品"));
}

TEST_F(KeywordEditor, TheCheckBoxSwitchesTheFlagBetweenOnAndOff)
{
    store(QStringLiteral("\r\n企经无关:[('宠物用品', 'on'), ('美容', 'no')]"));
    open();
    // click() acts on the box directly, so this shows that the flag follows the box without the
    // row being selected first.
    check(0)->click();
    check(1)->click();
    EXPECT_EQ(editor->working_list(), (NonBusinessKeywordList {{QStringLiteral("宠物用品"), kFlagOff},
                                                               {QStringLiteral("美容"), kFlagOn}}));
    check(0)->click();
    EXPECT_EQ(editor->working_list().at(0).second, kFlagOn);
}

TEST_F(KeywordEditor, WithoutACurrentRowEditAndDeleteWarn)
{
    store(QStringLiteral("\r\n企经无关:[('宠物用品', 'on')]"));
    open();
    ASSERT_EQ(list()->currentRow(), -1);  // row 1 does not exist
    click(editor->pushButton_modify);
    EXPECT_EQ(lastModalWarning(), QStringLiteral("请先选择要编辑的项目"));
    // A refused edit must not leave the button disabled, or the user could not try again after
    // choosing a row.
    EXPECT_TRUE(editor->pushButton_modify->isEnabled());
    click(editor->pushButton_remove_k);
    EXPECT_EQ(lastModalWarning(), QStringLiteral("请先选择要删除的项目"));
    // The missing selection is noticed before the confirmation, so no question is asked and no
    // reply had to be queued.
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(editor->working_list().size(), 1);
}

TEST_F(KeywordEditor, DeletingAsksAndDropsAnEditOfThatRow)
{
    store(QStringLiteral("\r\n企经无关:[('甲', 'on'), ('乙', 'no'), ('丙', 'on')]"));
    open();
    clickRow(1);
    dialogs.answers.enqueue(1);  // No
    click(editor->pushButton_remove_k);
    EXPECT_EQ(dialogs.asked, QStringList {QStringLiteral("确认删除")});
    EXPECT_EQ(list()->count(), 3);

    edit(1, QStringLiteral("乙乙"));
    dialogs.answers.enqueue(0);  // Yes
    // Row 1 is deleted while "乙乙" is still being typed into it. Afterwards "丙" moves up to index
    // 1, so an edit that outlived the deletion would overwrite the wrong entry; the list must read
    // 甲, 丙.
    click(editor->pushButton_remove_k);
    EXPECT_EQ(editor->editing_row(), -1);
    EXPECT_EQ(editor->working_list(),
              (NonBusinessKeywordList {{QStringLiteral("甲"), kFlagOn}, {QStringLiteral("丙"), kFlagOn}}));
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(keywordShown(0), QStringLiteral("甲"));
    EXPECT_EQ(keywordShown(1), QStringLiteral("丙"));
}

TEST_F(KeywordEditor, DeletingEverythingSavesAnEmptyListThatReadsBackAsTheBuiltIn)
{
    store(QStringLiteral("\r\n企经无关:[('甲', 'on'), ('乙', 'on')]"));
    open();
    // The remaining rows move up, so row 0 is deleted on each pass. Two entries take two passes,
    // and each needs its own Yes in the queue.
    while (list()->count() > 0) {
        clickRow(0);
        dialogs.answers.enqueue(0);
        click(editor->pushButton_remove_k);
    }
    click(editor->pushButton_save);
    // The emptied list is still written, as [], and not left out.
    EXPECT_TRUE(bytes().endsWith(gbk(QStringLiteral("\r\n企经无关:[]"))));
    open();
    // On reading, an empty list counts as no list, so the 28 built-in entries return. The expense
    // mapping differs here: an empty one is read back as empty.
    EXPECT_EQ(list()->count(), 28);
    EXPECT_EQ(AccountantView::reading_keywords(), default_non_business_keywords());
}

TEST_F(KeywordEditor, AnAddedTextKeepsItsBlanksAndBlankTextAddsNothing)
{
    store(QStringLiteral("\r\n企经无关:[('甲', 'on'), ('乙', 'no')]"));
    open();
    dialogs.texts.enqueue(std::nullopt);
    dialogs.texts.enqueue(QStringLiteral(" \u3000 "));
    click(editor->pushButton_add_k);
    click(editor->pushButton_add_k);
    // Both clicks did open the dialog, so the unchanged size below comes from the replies (no
    // text, then blanks only) and not from a dead button.
    EXPECT_EQ(dialogs.asked, (QStringList {QStringLiteral("新增项目"), QStringLiteral("新增项目")}));
    EXPECT_EQ(editor->working_list().size(), 2);

    // The edit in progress is committed before the entry is added.
    edit(1, QStringLiteral("乙丙"));
    dialogs.texts.enqueue(QStringLiteral("  高尔夫 球具 "));
    click(editor->pushButton_add_k);
    // The order shows what happened: "乙" became "乙丙" and kept its 'no', and only then was the new
    // entry put last, switched on and with its blanks intact.
    EXPECT_EQ(editor->working_list(), (NonBusinessKeywordList {{QStringLiteral("甲"), kFlagOn},
                                                               {QStringLiteral("乙丙"), QStringLiteral("no")},
                                                               {QStringLiteral("  高尔夫 球具 "), kFlagOn}}));
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(keywordShown(2), QStringLiteral("  高尔夫 球具 "));
    EXPECT_TRUE(check(2)->isChecked());
    EXPECT_EQ(list()->currentRow(), 2);  // the new entry stays chosen

    click(editor->pushButton_save);
    EXPECT_TRUE(bytes().endsWith(gbk(QStringLiteral("('  高尔夫 球具 ', 'on')]"))));
}

TEST_F(KeywordEditor, AnEditInProgressIsSavedWithTheList)
{
    store(QStringLiteral("\r\n企经无关:[('甲', 'on'), ('乙', 'on')]"));
    open();
    edit(0, QStringLiteral("甲乙"));
    // Save is clicked without Return or a change of row, so saving itself has to commit the open
    // edit before it writes.
    click(editor->pushButton_save);
    // Read through the static function, which takes the keywords from the state file and not from
    // the open editor.
    EXPECT_EQ(AccountantView::reading_keywords().at(0).first, QStringLiteral("甲乙"));
    EXPECT_EQ(editor->editing_row(), -1);
}

TEST_F(KeywordEditor, ReturnDropsUnsavedEdits)
{
    store(QStringLiteral("\r\n企经无关:[('甲', 'on'), ('乙', 'on')]"));
    const QByteArray before = bytes();
    open();
    // Gives the editor an unsaved entry, so there is something to lose when it is closed with the
    // return button.
    dialogs.texts.enqueue(QStringLiteral("丙"));
    click(editor->pushButton_add_k);
    click(editor->pushButton_return);
    // The editor is deleted through the event loop after it closes; until that has run, the
    // QPointer would not be null.
    test::flushDeletes();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(bytes(), before);
}

}  // namespace
