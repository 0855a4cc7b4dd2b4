// The confirmation, two-button message, preview, single-line input, month
// selection and contact windows, and the form of the total summary path window.
#include "tests/support/window_checks.h"

#include "windows/LmsgBoxPD.h"
#include "windows/contactuswindow.h"
#include "windows/input_single_line.h"
#include "windows/msgwindow.h"
#include "windows/previewwindow.h"
#include "windows/select_month_window.h"
#include "windows/specify_total_summary_fpath_form.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace landuo::windows;
using namespace landuo::test;

namespace {

TEST(ConfirmationWindow, ShowsTheHeadlineAndTextWithTwoButtons)
{
    QPointer<ConfirmationWindow> w =
        new ConfirmationWindow(800, 300, QStringLiteral("确认删除"), QStringLiteral("是否删除所选分类？"),
                               QStringLiteral("餐饮费：餐饮、酒店"));
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_msg"));
    EXPECT_EQ(w->size(), QSize(800, 300));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("确认删除"));
    // The window font is bold, so the text area must switch bold off for itself; the check below
    // expects it at normal weight.
    EXPECT_TRUE(w->font().bold());
    EXPECT_EQ(w->label->text(), QStringLiteral("是否删除所选分类？"));
    expectFont(w->label, 12, true);
    EXPECT_TRUE(w->label->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(w->textBrowser->toPlainText(), QStringLiteral("餐饮费：餐饮、酒店"));
    expectFont(w->textBrowser, 11, false, QStringLiteral("宋体"));
    EXPECT_EQ(w->pushButton_cancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(w->pushButton_ok->text(), QStringLiteral("确定"));
    expectFont(w->pushButton_cancel, 12, true);
    expectFont(w->pushButton_ok, 12, true);
    expectColour(w->pushButton_cancel, "255, 170, 255");
    expectColour(w->pushButton_ok, "85, 255, 0");
    // The button row is the third item of the window's layout. It is a nested layout and not a
    // widget, so it is read with layout().
    QLayout* row = w->layout()->itemAt(2)->layout();
    expectMargins(row, 10, 5, 10, 5);
    expectCentredRow(row, {w->pushButton_cancel, w->pushButton_ok});
    w->close();
}

TEST(ConfirmationWindow, TakesTheTextFont)
{
    // The optional arguments come in the order button text, font family, font size. They affect
    // the text area here, while the first test shows the values used without them: 宋体 at 11.
    QPointer<ConfirmationWindow> w =
        new ConfirmationWindow(400, 200, QStringLiteral("t"), QStringLiteral("h"), QStringLiteral("x"),
                               QStringLiteral("Ok"), QStringLiteral("微软雅黑"), 9);
    expectFont(w->textBrowser, 9, false, QStringLiteral("微软雅黑"));
    w->close();
}

TEST(ConfirmationWindow, CancelOnlyClosesAndOkDoesNothingUnlessConnected)
{
    QPointer<ConfirmationWindow> w =
        new ConfirmationWindow(800, 300, QStringLiteral("t"), QStringLiteral("h"), QStringLiteral("x"));
    // OK has no action of its own, so a click before any handler is connected must leave the
    // window open.
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    int confirmed = 0;
    // The counter shows that one click runs the handler once. The handler also has to close the
    // window, since OK does not do so by itself.
    QObject::connect(w->pushButton_ok, &QPushButton::clicked, [&] {
        ++confirmed;
        w->close();  // callers close the window when their handler is done
    });
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(w->isVisible());
    // The handler's close() only hides the window and posts its deletion; the object goes away
    // when the posted deletions are run.
    flushDeletes();
    EXPECT_TRUE(w.isNull());

    // Cancel needs no handler. The window is fresh because the first one has already been
    // destroyed.
    QPointer<ConfirmationWindow> other =
        new ConfirmationWindow(800, 300, QStringLiteral("t"), QStringLiteral("h"), QStringLiteral("x"));
    QTest::mouseClick(other->pushButton_cancel, Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(other.isNull());
}

TEST(MessageWindow, HasTwoButtonsAndNoConnectionsOfItsOwn)
{
    // The constructor takes only a size. The title 消息框 and both button texts are preset, and the
    // caller fills the text area and connects the buttons afterwards.
    QPointer<MessageWindow> w = new MessageWindow(500, 250);
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_msg"));
    EXPECT_EQ(w->size(), QSize(500, 250));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("消息框"));
    EXPECT_EQ(w->pushButton_no->text(), QStringLiteral("取消"));
    EXPECT_EQ(w->pushButton_yes->text(), QStringLiteral("确定"));
    expectFont(w->pushButton_no, 12, true);
    expectFont(w->pushButton_yes, 12, true);
    auto* column = qobject_cast<QVBoxLayout*>(w->layout());
    // The column has the same 20, 1, 2 split as the standard message window: text, spacer, button
    // row.
    expectStretches(column, {20, 1, 2});
    EXPECT_EQ(column->itemAt(0)->widget(), w->textBrowser_preview);
    expectMargins(column->itemAt(2)->layout(), -1, -1, -1, 7);
    expectCentredRow(column->itemAt(2)->layout(), {w->pushButton_no, w->pushButton_yes});

    // Neither button closes the window, not even the one labelled 取消. That differs from
    // ConfirmationWindow, so a caller must connect both or the user is left with the close box
    // alone.
    QTest::mouseClick(w->pushButton_yes, Qt::LeftButton);
    QTest::mouseClick(w->pushButton_no, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST(PreviewWindow, HasAReturnButtonThatTheCallerConnects)
{
    QPointer<PreviewWindow> w = new PreviewWindow(600, 500);
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_preview"));
    EXPECT_EQ(w->size(), QSize(600, 500));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("岚朵—预览"));
    EXPECT_EQ(w->pushButton_return->text(), QStringLiteral("返回"));
    expectFont(w->pushButton_return, 12, true);
    auto* column = qobject_cast<QVBoxLayout*>(w->layout());
    // Text, spacer and button row again share the height as 20, 1 and 2, here with a single button
    // in the row.
    expectStretches(column, {20, 1, 2});
    EXPECT_EQ(column->itemAt(0)->widget(), w->textBrowser_preview);
    expectMargins(column->itemAt(2)->layout(), -1, -1, -1, 7);
    expectCentredRow(column->itemAt(2)->layout(), {w->pushButton_return});

    // The first click comes before any connection and must change nothing. The second, after the
    // connect, must close the window.
    QTest::mouseClick(w->pushButton_return, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    // Naming the window as receiver ties the connection to its lifetime, so Qt drops the
    // connection when the window is destroyed.
    QObject::connect(w->pushButton_return, &QPushButton::clicked, w, &QWidget::close);
    QTest::mouseClick(w->pushButton_return, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST(SingleLineInputWindow, ShowsThePromptAndALineToType)
{
    QPointer<SingleLineInputWindow> w =
        new SingleLineInputWindow(500, 100, QStringLiteral("关键词查询"), QStringLiteral("请输入关键词"));
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget"));
    // A height of 100 may be less than the prompt, the line and the buttons need, so the expected
    // size comes from shownSize and not from the request alone.
    EXPECT_EQ(w->size(), shownSize(w, 500, 100));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("关键词查询"));
    EXPECT_EQ(w->label_prompt->text(), QStringLiteral("请输入关键词"));
    expectFont(w->label_prompt, 14, true);
    EXPECT_TRUE(w->label_prompt->alignment() & Qt::AlignHCenter);
    // A fixed vertical policy keeps the prompt at the height of its text when the window gets
    // taller. The input line below is fixed in height too but expands sideways to fill the width.
    EXPECT_EQ(w->label_prompt->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    expectFont(w->lineEdit_input, 11, false);
    EXPECT_EQ(w->lineEdit_input->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w->lineEdit_input->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    expectColour(w->pushButton_cancel, "255, 170, 127");
    expectColour(w->pushButton_ok, "85, 255, 127");
    expectFont(w->pushButton_ok, 12, true);
    expectMargins(w->layout(), 20, 20, 20, 10);
    EXPECT_EQ(w->layout()->spacing(), 20);
    expectCentredRow(w->layout()->itemAt(2)->layout(), {w->pushButton_cancel, w->pushButton_ok});

    // No connections of its own; the caller reads the line in its handler.
    QString read;
    // The text has to be read inside the handler, at the moment of the click. The window does not
    // hand it over and, as the checks below show, does not close either.
    QObject::connect(w->pushButton_ok, &QPushButton::clicked, [&] { read = w->lineEdit_input->text(); });
    typeText(w->lineEdit_input, QStringLiteral("餐饮"));
    // Cancel is unconnected as well, so the typed text and the window both survive this click.
    QTest::mouseClick(w->pushButton_cancel, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(read, QStringLiteral("餐饮"));
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST(MonthSelectionWindow, OffersTheMonthsTheCallerFillsIn)
{
    // The constructor takes no arguments: size, title and prompt are built in. The caller adds the
    // months to the combo box itself.
    QPointer<MonthSelectionWindow> w = new MonthSelectionWindow();
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_fiscal_mon"));
    EXPECT_EQ(w->size(), QSize(452, 164));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("选择年月"));
    EXPECT_TRUE(w->font().bold());
    EXPECT_EQ(w->label->text(), QStringLiteral("请选择财务月份"));
    expectFont(w->label, 12, true);
    EXPECT_TRUE(w->label->alignment() & Qt::AlignHCenter);
    expectFont(w->comboBox_mon, 12, true);
    expectColour(w->comboBox_mon, "85, 255, 255");
    EXPECT_EQ(w->comboBox_mon->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    expectColour(w->pushButton_cancel, "255, 170, 255");
    expectColour(w->pushButton_ok, "85, 255, 0");
    expectMargins(w->layout(), 10, -1, 10, -1);
    QLayout* row = w->layout()->itemAt(2)->layout();
    expectMargins(row, 10, 5, 10, 5);
    expectCentredRow(row, {w->pushButton_cancel, w->pushButton_ok});

    w->comboBox_mon->addItems({QStringLiteral("2025-02"), QStringLiteral("2025-03")});
    // Index 1 is the second entry, so the handler must read 2025-03. Leaving the first entry
    // selected would not show that the choice is followed.
    w->comboBox_mon->setCurrentIndex(1);
    QString chosen;
    // The month is taken from the combo box by the caller's handler. OK leaves the window open, so
    // closing it is up to the caller too.
    QObject::connect(w->pushButton_ok, &QPushButton::clicked,
                     [&] { chosen = w->comboBox_mon->currentText(); });
    QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    EXPECT_EQ(chosen, QStringLiteral("2025-03"));
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST(ContactWindow, ShowsTwoContactLinesAndTheQrImage)
{
    QPointer<ContactWindow> w = new ContactWindow();
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_contactus"));
    EXPECT_EQ(w->size(), QSize(500, 500));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("联系我们—岚朵"));
    // Only the opening words of the two contact lines are compared, so the details after them can
    // change without breaking the test.
    EXPECT_TRUE(w->label_contact_1->text().startsWith(QStringLiteral("方法一、")));
    EXPECT_TRUE(w->label_conctact_2->text().startsWith(QStringLiteral("方法二、")));
    EXPECT_EQ(w->label_contact_1->font().family(), QStringLiteral("微软雅黑"));
    EXPECT_EQ(w->label_conctact_2->font().family(), QStringLiteral("微软雅黑"));
    // A label whose image failed to load has a null pixmap, so this shows that the picture was
    // found. The argument selects the overload that returns a copy instead of a pointer.
    EXPECT_FALSE(w->label_qr_image->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(w->label_qr_image->hasScaledContents());
    // Equal minimum and maximum sizes pin the label to one size, and the scaled contents make the
    // image fill exactly that area whatever its own resolution.
    EXPECT_EQ(w->label_qr_image->minimumSize(), w->label_qr_image->maximumSize());
    EXPECT_EQ(w->pushButton_cancel->text(), QStringLiteral("返回"));
    expectFont(w->pushButton_cancel, 12, true);

    auto* column = qobject_cast<QVBoxLayout*>(w->layout());
    // Of nine shares the image row takes five, the second contact line two, and the first line and
    // the button row one each.
    expectStretches(column, {1, 5, 2, 1});
    expectMargins(column, -1, 0, -1, -1);
    EXPECT_EQ(column->spacing(), 10);
    EXPECT_EQ(column->itemAt(0)->widget(), w->label_contact_1);
    expectCentredRow(column->itemAt(1)->layout(), {w->label_qr_image});
    EXPECT_EQ(column->itemAt(2)->widget(), w->label_conctact_2);
    expectMargins(column->itemAt(3)->layout(), -1, -1, -1, 20);
    expectCentredRow(column->itemAt(3)->layout(), {w->pushButton_cancel});

    QTest::mouseClick(w->pushButton_cancel, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());  // the help menu connects "返回"
    w->close();
}

TEST(TotalSummaryPathForm, LaysOutItsWidgets)
{
    // The form is not a window class: setupUi() fills a plain widget supplied by the caller. That
    // host becomes the parent of the created widgets and deletes them, while the form object only
    // holds pointers to them.
    QWidget host;
    landuo::ui_specify_total_summary_fpath::Ui_widget form;
    form.setupUi(&host);
    EXPECT_EQ(host.objectName(), QStringLiteral("widget_specify_fpath"));
    // The host is not shown in this test, so its size is compared directly, without the layout
    // minimum that shownSize allows for.
    EXPECT_EQ(host.size(), QSize(505, 150));
    EXPECT_EQ(host.windowTitle(), QStringLiteral("指定综合汇总文件路径"));
    EXPECT_EQ(form.pushButton_sel_folder->text(), QStringLiteral("指定【综合汇总文件】"));
    expectFont(form.pushButton_sel_folder, 11, true);
    expectColour(form.pushButton_sel_folder, "170, 255, 127");
    EXPECT_EQ(form.label_2->text(), QStringLiteral("指定结果"));
    expectFont(form.label_2, 11, true);
    expectFont(form.lineEdit, 11, false);
    // This label starts out blank but still takes the fourth place in the column, between the
    // input line and the buttons.
    EXPECT_TRUE(form.label->text().isEmpty());
    EXPECT_EQ(form.pushButton_return->text(), QStringLiteral("返回"));
    EXPECT_EQ(form.pushButton_confirm->text(), QStringLiteral("确认"));
    expectColour(form.pushButton_return, "255, 85, 255");
    expectColour(form.pushButton_confirm, "85, 255, 127");
    QLayout* column = host.layout();
    // itemAt() returns null past the end, so the count is asserted before the five items are
    // dereferenced.
    ASSERT_EQ(column->count(), 5);
    EXPECT_EQ(column->itemAt(0)->widget(), form.pushButton_sel_folder);
    EXPECT_EQ(column->itemAt(1)->widget(), form.label_2);
    EXPECT_EQ(column->itemAt(2)->widget(), form.lineEdit);
    EXPECT_EQ(column->itemAt(3)->widget(), form.label);
    expectCentredRow(column->itemAt(4)->layout(), {form.pushButton_return, form.pushButton_confirm});
}

}  // namespace
