// The standard message window.
#include "tests/support/window_checks.h"

#include "windows/LmsgBox.h"

#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace landuo::windows;
using namespace landuo::test;

namespace {

TEST(Information, ShowsItselfWithSizeTitleTextAndFont)
{
    // The window has no parent and the test never deletes it. QPointer tracks it instead and turns
    // null once the object is destroyed, which later tests use to prove that a closed window frees
    // itself.
    QPointer<Information> w = new Information(500, 200, QStringLiteral("Warning"),
                                              QStringLiteral("公司名称或税号不正确，请重新输入！"));
    expectFamilyWindow(w);
    EXPECT_EQ(w->objectName(), QStringLiteral("widget_preview"));
    EXPECT_EQ(w->size(), QSize(500, 200));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(w->textBrowser_preview->objectName(), QStringLiteral("textBrowser_preview"));
    EXPECT_EQ(w->textBrowser_preview->toPlainText(), QStringLiteral("公司名称或税号不正确，请重新输入！"));
    // Size 11, 宋体 and the button text Ok are what the window uses when the caller passes only a
    // size, a title and a text.
    expectFont(w->textBrowser_preview, 11, false, QStringLiteral("宋体"));
    EXPECT_EQ(w->pushButton_return->objectName(), QStringLiteral("pushButton_return"));
    EXPECT_EQ(w->pushButton_return->text(), QStringLiteral("Ok"));
    expectFont(w->pushButton_return, 12, true);
    w->close();
}

TEST(Information, TakesButtonTextAndFontFromTheCaller)
{
    // The text holds two line feeds in a row, so the document has three blocks: the first line, an
    // empty one and the version line.
    QPointer<Information> w =
        new Information(600, 300, QStringLiteral("Software Version"),
                        QStringLiteral("软件名称：岚朵—发票管理\n\n软件版本：3.6.6_γ 2026/06/18"),
                        QStringLiteral("确定"), QStringLiteral("楷体"), 14);
    EXPECT_EQ(w->size(), QSize(600, 300));
    EXPECT_EQ(w->pushButton_return->text(), QStringLiteral("确定"));
    expectFont(w->textBrowser_preview, 14, false, QStringLiteral("楷体"));
    // Line feeds stay line feeds; markup-like text is shown as it is.
    EXPECT_EQ(w->textBrowser_preview->document()->blockCount(), 3);
    w->close();

    // If the text were read as markup, the tags would vanish and the plain text would be "a & b".
    // Getting the whole string back proves it was set as plain text.
    QPointer<Information> plain =
        new Information(300, 100, QStringLiteral("t"), QStringLiteral("<b>a</b> & b"));
    EXPECT_EQ(plain->textBrowser_preview->toPlainText(), QStringLiteral("<b>a</b> & b"));
    plain->close();
}

TEST(Information, IsLaidOutAsOneColumnWithACentredButton)
{
    QPointer<Information> w = new Information(500, 200, QStringLiteral("t"), QStringLiteral("x"));
    auto* column = qobject_cast<QVBoxLayout*>(w->layout());
    ASSERT_NE(column, nullptr);
    // Of 23 stretch shares, the text takes 20, the spacer 1 and the button row 2, so a taller
    // window gives nearly all its extra height to the text.
    expectStretches(column, {20, 1, 2});
    EXPECT_EQ(column->itemAt(0)->widget(), w->textBrowser_preview);
    ASSERT_NE(column->itemAt(1)->spacerItem(), nullptr);
    EXPECT_TRUE(column->itemAt(1)->spacerItem()->expandingDirections() & Qt::Vertical);
    QLayout* row = column->itemAt(2)->layout();
    expectMargins(row, -1, -1, -1, 7);
    expectCentredRow(row, {w->pushButton_return});
    w->close();
}

TEST(Information, TheButtonClosesItAndCallerHandlersRunAfterTheClose)
{
    QPointer<Information> w = new Information(500, 200, QStringLiteral("保存成功"), QStringLiteral("x"));
    bool ran = false;
    // Starts at the opposite of the expected value, so a handler that never sets it fails the
    // check below.
    bool visibleWhenRun = true;
    // Qt runs direct connections in the order they were made. The window connects its own close
    // while it is constructed, so this handler comes second and finds the window hidden. Its
    // widgets still exist then, because deletion waits for the event loop.
    QObject::connect(w->pushButton_return, &QPushButton::clicked, [&] {
        ran = true;
        visibleWhenRun = w->isVisible();
        w->textBrowser_preview->append(QStringLiteral("handled"));  // still reachable in the handler
    });
    QTest::mouseClick(w->pushButton_return, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(visibleWhenRun);
    // Deletion after a close is only posted. It has to be carried out here before the pointer can
    // be seen to be null.
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

TEST(Information, CallersMayAppendLines)
{
    QPointer<Information> w = new Information(500, 200, QStringLiteral("t"), QStringLiteral("第一行"));
    // Appending starts a new paragraph, which the plain text shows as a line feed between the two
    // lines.
    w->textBrowser_preview->append(QStringLiteral("第二行"));
    EXPECT_EQ(w->textBrowser_preview->toPlainText(), QStringLiteral("第一行\n第二行"));
    w->close();
}

TEST(Information, TheCloseBoxClosesItToo)
{
    QPointer<Information> w =
        new Information(300, 100, QStringLiteral("Warning"), QStringLiteral("消息框内暂无信息，无需预览!"));
    // A height below what the layout needs grows to the layout's minimum.
    EXPECT_EQ(w->size(), shownSize(w, 300, 100));
    // Only the height may grow to fit the layout; the requested width is already enough and is
    // kept.
    EXPECT_EQ(w->width(), 300);
    EXPECT_TRUE(w->close());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
}

}  // namespace
