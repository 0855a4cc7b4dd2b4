// The company window: its form, its entry check and the two records it writes.
#include "tests/support/window_checks.h"
#include "tests/state/state_sandbox.h"

#include "state/own_company.h"
#include "windows/LmsgBox.h"
#include "windows/simple_input_window.h"
#include "windows/window_reporter.h"

#include <QPointer>
#include <QTest>
#include <QTextBrowser>

using namespace landuo;
using namespace landuo::windows;
using namespace landuo::test;

namespace {

// Eighteen characters, a length the window accepts; the refused IDs of 17 and 19 characters are
// made from it.
const QString kId = QStringLiteral("91110108MA01ABCD2X");

// Gives each test a state file with known content, and an opener, a folder and a reporter that
// outlive the window under test.
class CompanyWindowTest : public StateSandbox {
protected:
    void SetUp() override
    {
        StateSandbox::SetUp();
        // The starting content of the file. Tests of refused entries compare against exactly these
        // bytes, and accepted entries are expected after them.
        write("010600020000");
    }
    void TearDown() override
    {
        // The pointer is null if the test has already seen the window deleted.
        if (window)
            window->close();
        if (auto shown = windowReporter.lastWindow())
            shown->close();
        // Closing only schedules the deletion; this carries it out while the sandbox and the
        // fixture's members still exist.
        flushDeletes();
        StateSandbox::TearDown();
    }

    // Opens the window as the main window does, types and presses "确定".
    void enter(const QString& name, const QString& id)
    {
        // The folder goes in as a function, not a value, so a test can change workingFolder after
        // the window is open.
        window = input_company_name(
            &context, [this] { return workingFolder; }, windowReporter);
        // A failure here ends enter() only, which is why tests that go on using the window check
        // it again.
        ASSERT_TRUE(window);
        typeText(window->lineEdi_cmpy_nm, name);
        typeText(window->lineEdit_cmpy_id, id);
        QTest::mouseClick(window->pushButton_ok, Qt::LeftButton);
    }

    // Stands for the opener: the window's reaction to the button lasts as long as this object.
    QObject context;
    QString workingFolder;
    WindowReporter windowReporter;
    // Becomes null when the window is deleted, which is how the tests see that it has gone.
    QPointer<CompanyWindow> window;
};

TEST_F(CompanyWindowTest, HasTheFormOfTheCompanyWindow)
{
    // Made directly, without input_company_name(), so that nothing is connected to the button.
    window = new CompanyWindow();
    // No show() is called before this check, so the constructor has to show the window itself.
    expectFamilyWindow(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("widget_company"));
    EXPECT_EQ(window->size(), QSize(400, 200));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("首次需配置公司信息"));
    EXPECT_TRUE(window->font().bold());
    // -1 leaves the top and bottom margins unchecked.
    expectMargins(window->layout(), 10, -1, 10, -1);
    EXPECT_EQ(window->label->text(), QStringLiteral("公司"));
    expectFont(window->label, 12, true);
    EXPECT_TRUE(window->label->alignment() & Qt::AlignLeft);
    expectFont(window->lineEdi_cmpy_nm, 10, true);
    EXPECT_EQ(window->label_2->text(), QStringLiteral("税号"));
    expectFont(window->label_2, 10, true);
    expectFont(window->lineEdit_cmpy_id, 10, true);
    EXPECT_EQ(window->pushButton_ok->text(), QStringLiteral("确定"));
    expectFont(window->pushButton_ok, 12, true);
    expectColour(window->pushButton_ok, "85, 255, 0");
    QLayout* column = window->layout();
    // Stops the test on a wrong count, before the items are taken by index.
    ASSERT_EQ(column->count(), 5);
    EXPECT_EQ(column->itemAt(0)->widget(), window->label);
    EXPECT_EQ(column->itemAt(1)->widget(), window->lineEdi_cmpy_nm);
    EXPECT_EQ(column->itemAt(2)->widget(), window->label_2);
    EXPECT_EQ(column->itemAt(3)->widget(), window->lineEdit_cmpy_id);
    expectMargins(column->itemAt(4)->layout(), 10, 5, 10, 5);
    expectCentredRow(column->itemAt(4)->layout(), {window->pushButton_ok});

    // The window itself makes no connections.
    typeText(window->lineEdi_cmpy_nm, QStringLiteral("岚朵"));
    typeText(window->lineEdit_cmpy_id, kId);
    QTest::mouseClick(window->pushButton_ok, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    // Both entries are valid ones, so a connected button would have changed the file.
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
}

TEST_F(CompanyWindowTest, InvalidEntriesAreRefusedAndTheWindowKeepsItsTexts)
{
    const struct {
        const char* name;
        QString company;
        QString id;
    } cases[] = {
        {"17-character ID", QStringLiteral("岚朵科技"), kId.left(17)},
        {"19-character ID", QStringLiteral("岚朵科技"), kId + QLatin1Char('1')},
        {"empty name", QString(), kId},
        {"empty ID", QStringLiteral("岚朵科技"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a folder set, the name or the ID is the only thing left to refuse.
        workingFolder = QStringLiteral("D:/发票");
        enter(c.company, c.id);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->lineEdi_cmpy_nm->text(), c.company);
        // The entries stay as typed, so the user can correct them instead of starting again.
        EXPECT_EQ(window->lineEdit_cmpy_id->text(), c.id);
        EXPECT_EQ(bytes(), QByteArray("010600020000"));
        // No company can be read back either, so the refused entry left no partial record.
        EXPECT_FALSE(state::read_own_company());

        QPointer<Information> shown = windowReporter.lastWindow();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Warning"));
        EXPECT_EQ(shown->size(), QSize(500, 200));
        EXPECT_EQ(shown->textBrowser_preview->toPlainText(),
                  QStringLiteral("公司名称或税号不正确，请重新输入！"));
        // Clears away this case's windows before the next one opens its own.
        shown->close();
        window->close();
        flushDeletes();
    }
}

// The name contains spaces although spaces also separate the fields of the record, so reading it
// back must still give the whole name and the ID.
TEST_F(CompanyWindowTest, AValidEntryWritesTheTwoRecordsAndCloses)
{
    workingFolder = QStringLiteral("D:/发票/2025-03");
    enter(QStringLiteral("北京 岚朵 科技有限公司"), kId);
    // The new records follow the old content, each begun by a line break, and the file ends right
    // after the folder without another one.
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nCompany@ ") +
                           gbk(QStringLiteral("北京 岚朵 科技有限公司")) + " " + kId.toLatin1() + "\r\n" +
                           gbk(QStringLiteral("D:/发票/2025-03")));
    EXPECT_EQ(state::read_own_company(), (state::OwnCompany {QStringLiteral("北京 岚朵 科技有限公司"), kId}));
    EXPECT_FALSE(windowReporter.lastWindow());
    // Closing does not delete the window at once; the pointer turns null only after this flush.
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(CompanyWindowTest, BeforeAnyFolderTheSecondRecordIsAnEmptyLine)
{
    // workingFolder is still empty, so the line break that begins the second record is the last
    // thing in the file.
    enter(QStringLiteral("岚朵"), kId);
    EXPECT_EQ(bytes(), QByteArray("010600020000\r\nCompany@ ") + gbk(QStringLiteral("岚朵")) + " " +
                           kId.toLatin1() + "\r\n");
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(CompanyWindowTest, TheFolderIsTakenWhenOkIsPressed)
{
    // workingFolder is empty at this point. Had the window taken the folder on opening, the file
    // would end in an empty line.
    window = input_company_name(
        &context, [this] { return workingFolder; }, windowReporter);
    workingFolder = QStringLiteral("/home/kuaiji/发票");  // chosen while the window was open
    typeText(window->lineEdi_cmpy_nm, QStringLiteral("岚朵"));
    typeText(window->lineEdit_cmpy_id, kId);
    QTest::mouseClick(window->pushButton_ok, Qt::LeftButton);
    EXPECT_TRUE(bytes().endsWith(QByteArray("\r\n") + gbk(QStringLiteral("/home/kuaiji/发票"))));
}

TEST_F(CompanyWindowTest, ANameTheFileCannotHoldIsRefusedAndTheWindowStays)
{
    // The flower has no GBK encoding, so the record cannot be written although the name is not
    // empty and the ID is valid.
    enter(QStringLiteral("岚朵🌸"), kId);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
    QPointer<Information> shown = windowReporter.lastWindow();
    ASSERT_TRUE(shown);
    // The message names the character by its code point, so the user can tell which one to remove.
    EXPECT_TRUE(shown->textBrowser_preview->toPlainText().contains(QStringLiteral("U+1F338")));
}

TEST_F(CompanyWindowTest, TheConnectionEndsWithTheOpener)
{
    auto opener = std::make_unique<QObject>();
    window = input_company_name(
        opener.get(), [] { return QString(); }, windowReporter);
    // The opener goes while the window is open. The window has no parent and survives, but its
    // button no longer does anything.
    opener.reset();
    typeText(window->lineEdi_cmpy_nm, QStringLiteral("岚朵"));
    typeText(window->lineEdit_cmpy_id, kId);
    QTest::mouseClick(window->pushButton_ok, Qt::LeftButton);
    // Valid entries and a click change nothing now: neither the closing nor the writing takes
    // place.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
}

}  // namespace
