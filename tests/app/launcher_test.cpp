// The launcher: first start, the welcome window and its "下次不再提示" flows.
#include "app/LanduoLauncher.h"
#include "app/PDF_invoice_summer.h"
#include "app/shared_variables_landuo.h"
#include "tests/app/app_sandbox.h"

#include <QScrollBar>
#include <QTextCursor>

namespace landuo::test {
namespace {

// The two flags, equal but for the last digit: with the first the welcome window is shown, with
// the second the main window opens at once.
const QByteArray kShown = "010600020000";
const QByteArray kOff = "010600020001";
const QString kTitle = QStringLiteral("岚朵-发票管理(3.6.6_γ 2026/06/18)");

using LauncherTest = AppSandbox;

// Constructing KickOff is the whole start: it writes the flag, with no line break after it, and
// shows the window. The main window is not made until the user goes on.
TEST_F(LauncherTest, FirstStartCreatesTheFlagAndShowsTheWelcomeWindow)
{
    KickOff kickOff;
    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), kShown);

    EXPECT_TRUE(kickOff.isVisible());
    EXPECT_EQ(kickOff.objectName(), QStringLiteral("widget_welcome"));
    EXPECT_EQ(kickOff.size(), QSize(1000, 800));
    EXPECT_EQ(kickOff.windowTitle(), kTitle);
    EXPECT_FALSE(kickOff.windowIcon().isNull());
    EXPECT_EQ(kickOff.main_window(), nullptr);

    EXPECT_TRUE(kickOff.radioButton_agree->isChecked());
    EXPECT_FALSE(kickOff.radioButton_disagree->isChecked());
    EXPECT_FALSE(kickOff.checkBox->isChecked());
    EXPECT_EQ(kickOff.pushButton_cancel->styleSheet(), QStringLiteral("background-color: rgb(255, 0, 0);"));
    EXPECT_EQ(kickOff.pushButton_ok->styleSheet(), QStringLiteral("background-color: rgb(0, 255, 0);"));

    // The whole introduction text, scrolled to its first line.
    EXPECT_EQ(kickOff.textBrowser->toPlainText(), QString::fromUtf8(userguidetext));
    EXPECT_EQ(kickOff.textBrowser->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(kickOff.textBrowser->font().pointSize(), 11);
    EXPECT_EQ(kickOff.textBrowser->textCursor().position(), 0);
    EXPECT_EQ(kickOff.textBrowser->verticalScrollBar()->value(), 0);
    // A maximum above 0 means the text is longer than the view, so the value 0 above really stands
    // for the top.
    EXPECT_GT(kickOff.textBrowser->verticalScrollBar()->maximum(), 0);
}

TEST_F(LauncherTest, RadioButtonsExcludeEachOther)
{
    KickOff kickOff;
    kickOff.radioButton_disagree->click();
    EXPECT_FALSE(kickOff.radioButton_agree->isChecked());
    kickOff.radioButton_agree->click();
    EXPECT_FALSE(kickOff.radioButton_disagree->isChecked());
}

// One way through the welcome window: the answer, the tick for "下次不再提示", and what the state file
// and the main window must be afterwards.
struct ContinueCase {
    const char* name;
    bool agree;
    bool tick;
    QByteArray flagAfter;
    bool mainWindowOpens;
};

// AppSandbox already is the test class, so only the parameter interface is added.
class ContinueFlow : public AppSandbox, public ::testing::WithParamInterface<ContinueCase> { };

// The tick alone decides the flag, and the answer alone decides whether the main window opens now.
// The two meet at the next start: after DisagreeTicked no main window opens, yet the flag is kOff,
// so the next KickOff goes straight to the main window.
TEST_P(ContinueFlow, SwitchesTheFlagOnlyWhenTicked)
{
    const ContinueCase& c = GetParam();
    KickOff kickOff;
    (c.agree ? kickOff.radioButton_agree : kickOff.radioButton_disagree)->click();
    kickOff.checkBox->setChecked(c.tick);
    kickOff.pushButton_ok->click();

    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), c.flagAfter);
    EXPECT_FALSE(kickOff.isVisible());
    EXPECT_EQ(kickOff.main_window() != nullptr, c.mainWindowOpens);
    EXPECT_EQ(openWindows(QStringLiteral("InvoicelWindow")).size(), c.mainWindowOpens ? 1 : 0);

    // The next start follows the flag.
    closeAllWindows();
    // The first KickOff still exists, only closed, so the new one must take its state from the
    // file.
    KickOff next;
    EXPECT_EQ(next.isVisible(), c.flagAfter == kShown);
    EXPECT_EQ(next.main_window() != nullptr, c.flagAfter == kOff);
}

INSTANTIATE_TEST_SUITE_P(Welcome, ContinueFlow,
                         ::testing::Values(ContinueCase {"AgreeUnticked", true, false, kShown, true},
                                           ContinueCase {"AgreeTicked", true, true, kOff, true},
                                           ContinueCase {"DisagreeTicked", false, true, kOff, false},
                                           ContinueCase {"DisagreeUnticked", false, false, kShown, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tick is set but leaving with the cancel button ignores it: only the OK button writes the
// flag.
TEST_F(LauncherTest, ExitLeavesTheStateFileAlone)
{
    KickOff kickOff;
    kickOff.checkBox->setChecked(true);
    kickOff.pushButton_cancel->click();
    EXPECT_FALSE(kickOff.isVisible());
    EXPECT_EQ(kickOff.main_window(), nullptr);
    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), kShown);
}

// Only the twelve characters of the flag may change. The records are compared byte by byte, with
// their CR LF and the missing line break at the end, so decoding and rewriting them must not alter
// them.
TEST_F(LauncherTest, SwitchingOffKeepsEveryOtherRecord)
{
    const QByteArray records =
        "\r\nCompany@ \xc0\xb6\xb6\xe4\xbf\xc6\xbc\xbc 91110000MA01ABCD2X\r\nD:/invoices/2024-05";
    writeBytes(QStringLiteral("supdata.dat"), kShown + records);
    KickOff kickOff;
    ASSERT_TRUE(kickOff.isVisible());
    kickOff.checkBox->setChecked(true);
    kickOff.pushButton_ok->click();
    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), kOff + records);
}

TEST_F(LauncherTest, SwitchedOffOpensTheMainWindowAtOnce)
{
    writeBytes(QStringLiteral("supdata.dat"), kOff);
    KickOff kickOff;
    EXPECT_FALSE(kickOff.isVisible());
    ASSERT_NE(kickOff.main_window(), nullptr);
    EXPECT_TRUE(kickOff.main_window()->isVisible());
    // Opening directly must not write the flag again or add a record.
    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), kOff);
}

// A first line that is neither flag counts as "show the window". The tick then changes nothing in
// the file, as there is no flag to switch, and the next start shows the window again.
TEST_F(LauncherTest, UnknownFirstLineKeepsShowingTheWelcomeWindow)
{
    writeBytes(QStringLiteral("supdata.dat"), "hello\r\nD:/invoices");
    KickOff kickOff;
    ASSERT_TRUE(kickOff.isVisible());
    kickOff.checkBox->setChecked(true);
    kickOff.pushButton_ok->click();
    EXPECT_EQ(readBytes(QStringLiteral("supdata.dat")), QByteArray("hello\r\nD:/invoices"));
    closeAllWindows();
    KickOff next;
    EXPECT_TRUE(next.isVisible());
}

}  // namespace
}  // namespace landuo::test
