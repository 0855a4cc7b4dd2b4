// Qt's own dialogs speak Chinese once the translations are loaded at start.
#include "app/qt_translations.h"
#include "windows/widget_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// Installs the translators for each test and drives the real WidgetDialogs. Its calls block until
// the dialog closes, so a test first registers its look at the dialog, then makes the call, and
// checks afterwards what the look collected.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(install_qt_translations(*qApp)); }
    void TearDown() override
    {
        // The other tests of this program see Qt's untranslated texts.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }

    // Runs `look` on the modal dialog that the next call opens.
    static void whenModalOpens(std::function<void(QWidget*)> look)
    {
        // The zero timer fires only once an event loop runs, here the one of the modal dialog
        // itself. So this has to be called before the dialog call, and `look` must close the
        // dialog, or that call never returns.
        QTimer::singleShot(0, [look = std::move(look)] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            look(modal);
        });
    }

    static QStringList buttonTexts(QWidget* dialog)
    {
        QStringList texts;
        for (QAbstractButton* b : dialog->findChildren<QDialogButtonBox*>().value(0)->buttons())
            texts << b->text();
        // Sorted by character code, so that the order of buttons in the platform's style doesn't
        // matter: 取 (U+53D6) comes before 打 (U+6253), and 否 (U+5426) before 是 (U+662F).
        texts.sort();
        return texts;
    }

    windows::WidgetDialogs dialogs;
};

TEST_F(QtTranslationsTest, FileDialogSpeaksChinese)
{
    QTemporaryDir dir;
    QStringList buttons, labels;
    whenModalOpens([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
        buttons = buttonTexts(modal);
        for (QLabel* label : modal->findChildren<QLabel*>())
            labels << label->text();
        // Cancelling is what makes openFileName return the empty name expected below.
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(dialogs.openFileName(QStringLiteral("打开"), dir.path(), QStringLiteral("常用文件(*.pdf)"))
                    .isEmpty());
    EXPECT_EQ(buttons, (QStringList {QStringLiteral("取消"), QStringLiteral("打开(&O)")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("查找范围："))) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("文件名称(&N)："))) << labels.join('|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));
}

TEST_F(QtTranslationsTest, QuestionBoxAnswersWithChineseButtons)
{
    QStringList buttons;
    QString defaultText;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        buttons = buttonTexts(box);
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    // The answer is an index into the list of buttons, so the click on No gives 1. The last
    // argument, 0, makes the first entry the default, which is why defaultText is the Yes button's
    // text.
    const int answer = dialogs.question(QStringLiteral("确认删除"), QStringLiteral("确定要删除当前页吗？"),
                                        {QStringLiteral("Yes"), QStringLiteral("No")}, 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(buttons, (QStringList {QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_EQ(defaultText, QStringLiteral("是(&Y)"));
}

}  // namespace
}  // namespace landuo::test
