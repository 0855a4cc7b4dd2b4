// The GUI Reporter and the widget implementation of the modal dialogs.
#include "tests/support/window_checks.h"

#include "windows/LmsgBox.h"
#include "windows/widget_dialogs.h"
#include "windows/window_reporter.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace landuo;
using namespace landuo::windows;
using namespace landuo::test;

namespace {

// Runs `answer` on the modal dialog that the next call opens.
void whenModalOpens(std::function<void(QWidget*)> answer)
{
    // A modal call blocks its caller, so the answer has to be queued before that call is made. The
    // zero timer cannot fire until an event loop runs, and the first one to run is the dialog's
    // own nested loop. The answer must end the dialog, or the call under test never returns.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed assertion here returns from the lambda only, so the test body itself goes on.
        ASSERT_NE(modal, nullptr);
        answer(modal);
    });
}

TEST(WindowReporter, AStandardMessageOpensTheStandardMessageWindow)
{
    WindowReporter reporter;
    Message m;
    m.width = 500;
    m.height = 100;
    m.title = QStringLiteral("文件打开失败");
    m.text = QStringLiteral("软件使用说明文件不存在或已经损坏");
    m.button = QStringLiteral("确定");
    m.fontFamily = QStringLiteral("楷体");
    m.fontSize = 12;
    // A standard message returns at once with its window open, so the window is fetched from the
    // reporter afterwards rather than through whenModalOpens.
    reporter.message(m);
    QPointer<Information> w = reporter.lastWindow();
    ASSERT_TRUE(w);
    expectFamilyWindow(w);
    EXPECT_EQ(w->size(), shownSize(w, 500, 100));
    EXPECT_EQ(w->windowTitle(), m.title);
    EXPECT_EQ(w->textBrowser_preview->toPlainText(), m.text);
    EXPECT_EQ(w->pushButton_return->text(), QStringLiteral("确定"));
    expectFont(w->textBrowser_preview, 12, false, QStringLiteral("楷体"));
    // Nothing waits for the window; a second message opens a second one.
    reporter.message(m);
    // The reporter remembers just the newest window. The first one stays open and can now be
    // reached only through w.
    EXPECT_NE(reporter.lastWindow(), w);
    EXPECT_TRUE(w->isVisible());
    w->close();
    reporter.lastWindow()->close();
    flushDeletes();
    // Once the window has destroyed itself the reporter gives null, so it does not keep a dangling
    // pointer to it.
    EXPECT_FALSE(reporter.lastWindow());
}

TEST(WindowReporter, AModalMessageWaitsInAMessageBox)
{
    WindowReporter reporter;
    Message m;
    m.style = Message::Style::Modal;
    m.title = QStringLiteral("提示");
    m.text = QStringLiteral("处理完毕！");
    m.button = QStringLiteral("知道了");
    QString seenText, seenTitle;
    // The texts are copied out while the box is open and compared after message() returns, when
    // the wait is over.
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        // This is an assertion because front() on an empty list is undefined, and the lines below
        // depend on it.
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("知道了"));
        // Clicking the only button ends the nested event loop and lets message() return.
        box->buttons().front()->click();
    });
    reporter.message(m);
    EXPECT_EQ(seenText, m.text);
    EXPECT_EQ(seenTitle, m.title);
    // A modal message leaves no Information window behind, so there is no last window to report.
    EXPECT_FALSE(reporter.lastWindow());
}

TEST(WindowReporter, ProgressLinesGoToTheCallback)
{
    QStringList lines;
    // The callback gets one line per call, in call order and unchanged.
    WindowReporter reporter([&](const QString& line) { lines << line; });
    reporter.progress(QStringLiteral("正在处理:"));
    reporter.progress(QStringLiteral("发票1.pdf"));
    EXPECT_EQ(lines, (QStringList {QStringLiteral("正在处理:"), QStringLiteral("发票1.pdf")}));
    WindowReporter silent;
    silent.progress(QStringLiteral("dropped"));  // no callback: nothing happens
}

class WidgetDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setDialogs hands back the set that was active before. Clearing it first means the widget
        // dialogs seen by the tests can only come from the install call, and TearDown puts the
        // earlier set back so that other tests are not affected.
        previous = setDialogs(nullptr);
        install_widget_dialogs();
    }
    void TearDown() override { setDialogs(previous); }
    Dialogs* previous = nullptr;
};

TEST_F(WidgetDialogsTest, AreInstalledAsTheProgramsDialogs)
{
    EXPECT_NE(dynamic_cast<WidgetDialogs*>(&dialogs()), nullptr);
    {
        // While this object lives, dialogs() reaches it instead of the widget dialogs; the check
        // after the block shows that its destructor restores them. Answers are taken from the
        // queues, so question() gives the queued 1, and the title of each request is recorded in
        // order.
        ScriptedDialogs scripted;  // tests answer through the same entry point
        scripted.answers.enqueue(1);
        scripted.texts.enqueue(QStringLiteral("餐饮"));
        EXPECT_EQ(dialogs().question(QStringLiteral("确认"), QStringLiteral("删除？"),
                                     {QStringLiteral("是"), QStringLiteral("否")}),
                  1);
        EXPECT_EQ(dialogs().getText(QStringLiteral("输入"), QStringLiteral("关键词")),
                  QStringLiteral("餐饮"));
        EXPECT_EQ(scripted.asked, (QStringList {QStringLiteral("确认"), QStringLiteral("输入")}));
    }
    EXPECT_NE(dynamic_cast<WidgetDialogs*>(&dialogs()), nullptr);
}

TEST_F(WidgetDialogsTest, AQuestionAnswersTheIndexOfTheButtonPressed)
{
    QString defaultText;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("是否覆盖？"));
        // A box without a default button gives null here, which turns into an empty text and fails
        // the comparison below instead of crashing.
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // The button is found by its text, so the test does not rely on the order in which the box
        // lists its buttons.
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QStringLiteral("取消"))
                b->click();
        }
    });
    // The last argument is the index of the default button: 1 selects 否. Pressing 取消, the third
    // label, returns 2, so the result follows the order of the labels passed in and not the
    // default.
    const int answer =
        dialogs().question(QStringLiteral("提示"), QStringLiteral("是否覆盖？"),
                           {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}, 1);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(defaultText, QStringLiteral("否"));
}

TEST_F(WidgetDialogsTest, TextInputGivesTheTextOrNothing)
{
    whenModalOpens([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->labelText(), QStringLiteral("关键词"));
        EXPECT_EQ(input->textValue(), QStringLiteral("旧"));
        // The value is set directly, without key presses, and accept() then plays the part of the
        // OK button.
        input->setTextValue(QStringLiteral("婚庆服务"));
        input->accept();
    });
    EXPECT_EQ(dialogs().getText(QStringLiteral("输入"), QStringLiteral("关键词"), QStringLiteral("旧")),
              QStringLiteral("婚庆服务"));

    // Rejecting gives nullopt, which a caller can tell apart from an accepted text that is empty.
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs().getText(QStringLiteral("输入"), QStringLiteral("关键词")), std::nullopt);
}

TEST_F(WidgetDialogsTest, AFileDialogGivesTheChosenFileOrNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("2025-03_00_发票汇总_1.xlsx"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, so the
    // dialog has an existing entry to select.
    QFile(file).open(QIODevice::WriteOnly);
    whenModalOpens([&](QWidget* modal) {
        auto* fd = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(fd, nullptr);
        // Canonical paths are compared because the temporary directory may be reached through a
        // symbolic link, and then the same folder has two spellings.
        EXPECT_EQ(QDir(fd->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        fd->selectFile(file);
        // QFileDialog declares accept() as protected, while it is public in QDialog. The call
        // through the base class compiles and, being virtual, still runs the file dialog's own
        // version.
        static_cast<QDialog*>(fd)->accept();
    });
    const QString chosen = dialogs().openFileName(QStringLiteral("请选择【发票汇总文件】"), dir.path(),
                                                  QStringLiteral("excel文件(*.xlsx)"));
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(file).canonicalFilePath());

    // A cancelled folder choice is reported as an empty path, unlike text input, which gives
    // nullopt.
    whenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(dialogs().existingDirectory(QStringLiteral("选择文件夹"), dir.path()).isEmpty());
}

}  // namespace
