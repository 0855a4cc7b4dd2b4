// The PDF editor window, driven through its real widgets over real files.
#include "pdf_editor/pdf_merger.h"

#include "windows/LmsgBox.h"

#include "core/reporter.h"
#include "pdf/pdf_text.h"
#include "pdf_editor/watermark.h"
#include "pdf_editor/watermark_input_window.h"
#include "tests/pdf_editor/editor_fixtures.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

using landuo::test::pageMarkers;
using landuo::test::writeMarkedPdf;

// Shows the editor with its two ways out to the user replaced: messages are collected in
// `reporter`, and dialogs take their answers from the queues in `dialogs`, which also notes the
// titles asked for. An answer therefore has to be queued before the click that opens its dialog,
// since the click runs the whole action before it returns.
class PdfEditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = new PDFMergerApp(&reporter);
        window->show();
    }

    // The window may have closed and deleted itself during the test; the QPointer is then null and
    // this delete does nothing.
    void TearDown() override { delete window; }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the marked file into the temporary folder and returns its full path, so it can be
    // used directly inside a call to addFiles.
    QString pdf(const QString& name, const QStringList& markers) const
    {
        writeMarkedPdf(path(name), markers);
        return path(name);
    }

    // "添加 PDF 文件" answered with these files.
    void addFiles(const QStringList& files)
    {
        // One queue entry is the complete selection of one dialog, not a single file.
        dialogs.fileLists.enqueue(files);
        click("pushButton_add_pdf");
    }

    void click(const char* button)
    {
        // Buttons are found by object name, so renaming one in the form breaks these tests at run
        // time, not at compile time. The ASSERT leaves only this helper; the test goes on after a
        // missing button.
        auto* b = window->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QListWidget* list() const { return window->findChild<QListWidget*>("listWidget_files"); }
    QString pageLabel() const { return window->findChild<QLabel*>("label_page")->text(); }
    const QLabel* preview() const { return window->findChild<QLabel*>("label_preview"); }

    // The one message shown so far.
    landuo::Message onlyMessage() const
    {
        // EXPECT does not stop here, so the next line still has to guard against calling back() on
        // an empty list.
        EXPECT_EQ(reporter.messages.size(), 1u);
        return reporter.messages.empty() ? landuo::Message {} : reporter.messages.back();
    }

    // Holds the files of one test and is removed with its content when the fixture goes.
    QTemporaryDir dir;
    landuo::RecordingReporter reporter;
    landuo::test::ScriptedDialogs dialogs;
    QPointer<PDFMergerApp> window;  // deletes itself once closed
};

// ---- list and preview -------------------------------------------------------

TEST_F(PdfEditorWindow, AddingListsBaseNamesAndPreviewsTheFirstFile)
{
    const QString a = pdf("a.pdf", {"A1", "A2"});
    const QString b = pdf("发票 b.pdf", {"B1"});
    // The same file is given twice on purpose: the list keeps duplicates as entries of their own
    // and does not merge them by path.
    addFiles({a, b, a});

    EXPECT_EQ(dialogs.asked, QStringList {"选择 PDF 文件"});
    ASSERT_EQ(list()->count(), 3);
    EXPECT_EQ(list()->item(1)->text(), "发票 b.pdf");
    EXPECT_EQ(window->files(), (QStringList {a, b, a}));
    // The first file of the selection is previewed without a click on the list, which many tests
    // below rely on.
    EXPECT_EQ(window->current_file(), a);
    EXPECT_EQ(pageLabel(), "页码：1/2");
    EXPECT_FALSE(preview()->pixmap(Qt::ReturnByValue).isNull());
    // The picture has to fit the label in both directions, so neither side may exceed the label's
    // contents area.
    EXPECT_LE(preview()->pixmap(Qt::ReturnByValue).width(), preview()->contentsRect().width());
    EXPECT_LE(preview()->pixmap(Qt::ReturnByValue).height(), preview()->contentsRect().height());
}

TEST_F(PdfEditorWindow, PagingStaysWithinTheFile)
{
    addFiles({pdf("a.pdf", {"A1", "A2", "A3"})});
    auto* previous = window->findChild<QPushButton*>("pushButton_previous_page");
    auto* next = window->findChild<QPushButton*>("pushButton_next_page");
    // On the first page there is nothing to go back to, so only the forward button is enabled; on
    // the last page it is the other way round.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    click("pushButton_next_page");
    click("pushButton_next_page");
    EXPECT_EQ(pageLabel(), "页码：3/3");
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    click("pushButton_previous_page");
    // current_page() counts from 0 while the label counts from 1: one step back from 3/3 is page
    // 2, index 1.
    EXPECT_EQ(window->current_page(), 1);
}

TEST_F(PdfEditorWindow, ResizingRendersThePreviewToTheNewSize)
{
    addFiles({pdf("a.pdf", {"A1"})});
    const int before = preview()->pixmap(Qt::ReturnByValue).height();
    window->resize(1000, 900);
    // Lets the pending resize and layout events run; without this the label could still have its
    // old size when the pixmap is measured.
    QApplication::processEvents();
    EXPECT_GT(preview()->pixmap(Qt::ReturnByValue).height(), before);
    EXPECT_LE(preview()->pixmap(Qt::ReturnByValue).height(), preview()->contentsRect().height());
}

// One press of a move button: the row selected before it, and the order of names and the current
// row expected after it.
struct MoveCase {
    const char* button;
    int selected;
    QStringList order;  // of a, b, c after the move
    int current;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time and make it an ambiguous base.
class PdfEditorMove : public PdfEditorWindow, public ::testing::WithParamInterface<MoveCase> { };

TEST_P(PdfEditorMove, MovesTheSelectedEntryAndKeepsItCurrent)
{
    const QStringList files = {pdf("a.pdf", {"A"}), pdf("b.pdf", {"B"}), pdf("c.pdf", {"C"})};
    addFiles(files);
    // Adding leaves the first file current, so the entry to be moved has to be chosen before the
    // button is pressed.
    list()->setCurrentRow(GetParam().selected);
    click(GetParam().button);

    QStringList names;
    for (const QString& f : window->files())
        names << QFileInfo(f).completeBaseName();
    EXPECT_EQ(names, GetParam().order);
    // The selection follows the moved entry and not the row number. Moving c up from row 2 gives
    // a, c, b with row 1 current, so a second press would move c again.
    EXPECT_EQ(list()->currentRow(), GetParam().current);
    EXPECT_EQ(window->current_file(), window->files().at(GetParam().current));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PdfEditorMove,
    ::testing::Values(MoveCase {"pushButton_move_up", 0, {"a", "b", "c"}, 0},  // the first entry cannot go up
                      MoveCase {"pushButton_move_down", 2, {"a", "b", "c"}, 2},  // the last cannot go down
                      MoveCase {"pushButton_move_up", 2, {"a", "c", "b"}, 1},
                      MoveCase {"pushButton_move_down", 0, {"b", "a", "c"}, 1}));

TEST_F(PdfEditorWindow, TheDeleteKeyRemovesTheSelectedEntryAndThePreviewFollows)
{
    const QString a = pdf("a.pdf", {"A1"});
    const QString b = pdf("b.pdf", {"B1", "B2"});
    addFiles({a, b});
    // The key goes straight to the list widget. The first entry is current after adding, so a.pdf
    // is removed and b.pdf takes over the preview.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(window->files(), QStringList {b});
    EXPECT_EQ(list()->count(), 1);
    EXPECT_EQ(window->current_file(), b);
    EXPECT_EQ(pageLabel(), "页码：1/2");

    // The last entry goes too; the preview stays as it was.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_TRUE(window->files().isEmpty());
    // With no entry left to switch to, current_file() still names the removed file, so it may be a
    // path that files() no longer contains.
    EXPECT_EQ(window->current_file(), b);
    EXPECT_EQ(pageLabel(), "页码：1/2");
    EXPECT_TRUE(QFileInfo::exists(b));  // only the list forgets it
}

TEST_F(PdfEditorWindow, TheContextMenuRemovesTheSelectedEntry)
{
    const QString a = pdf("a.pdf", {"A1"});
    const QString b = pdf("b.pdf", {"B1"});
    addFiles({a, b});
    list()->setCurrentRow(1);
    // The menu is built without being popped up, so its action can be triggered directly and no
    // open menu waits for input.
    QMenu* menu = window->make_context_menu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Delete/删除");
    menu->actions().front()->trigger();
    EXPECT_EQ(window->files(), QStringList {a});
    EXPECT_EQ(window->current_file(), a);
}

TEST_F(PdfEditorWindow, ReturnClosesTheWindowAndDiscardsTheList)
{
    addFiles({pdf("a.pdf", {"A1"})});
    EXPECT_EQ(window->windowTitle(), "PDF 文件合并工具");
    click("pushButton_return");
    // The window is deleted through a deferred delete event, which normally waits for the event
    // loop. Sending it here makes the deletion happen now, and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// ---- deleting and inserting pages -------------------------------------------

TEST_F(PdfEditorWindow, DeletingTheLastPageMovesThePreviewToTheNewLastPage)
{
    const QString a = pdf("a.pdf", {"A1", "A2", "A3"});
    addFiles({a});
    click("pushButton_next_page");
    click("pushButton_next_page");
    // An answer is the index of the chosen button: 0 is yes and 1 is no.
    dialogs.answers.enqueue(0);  // Yes
    click("pushButton_delete_page");

    EXPECT_EQ(dialogs.asked.last(), "确认删除");
    EXPECT_EQ(pageMarkers(a), (QStringList {"A1", "A2"}));
    // The preview was at index 2 of three pages. With two pages left that index is past the end,
    // so it falls back to the last one, 1.
    EXPECT_EQ(window->current_page(), 1);
    EXPECT_EQ(pageLabel(), "页码：2/2");
}

TEST_F(PdfEditorWindow, DeletingAMiddlePageKeepsThePosition)
{
    const QString a = pdf("a.pdf", {"A1", "A2", "A3"});
    addFiles({a});
    click("pushButton_next_page");
    dialogs.answers.enqueue(0);
    click("pushButton_delete_page");
    EXPECT_EQ(pageMarkers(a), (QStringList {"A1", "A3"}));
    // The index stays at 1, which now shows A3, the page that moved up into the gap; only the
    // total changes, from 3 to 2.
    EXPECT_EQ(pageLabel(), "页码：2/2");
}

TEST_F(PdfEditorWindow, AnsweringNoDeletesNothing)
{
    const QString a = pdf("a.pdf", {"A1", "A2"});
    addFiles({a});
    dialogs.answers.enqueue(1);  // No
    click("pushButton_delete_page");
    EXPECT_EQ(pageMarkers(a), (QStringList {"A1", "A2"}));
}

TEST_F(PdfEditorWindow, AOnePageFileKeepsItsPageWithoutAQuestion)
{
    const QString a = pdf("a.pdf", {"A1"});
    addFiles({a});
    // A yes is queued so that a question, if one were asked, would go through and delete the page.
    // The list of titles then proves that none was asked: it holds only the dialog that added the
    // file.
    dialogs.answers.enqueue(0);
    click("pushButton_delete_page");
    EXPECT_EQ(dialogs.asked, QStringList {"选择 PDF 文件"});
    EXPECT_EQ(pageMarkers(a), QStringList {"A1"});
    EXPECT_EQ(pageLabel(), "页码：1/1");
}

TEST_F(PdfEditorWindow, InsertingWhilePage1IsPreviewedPutsThePagesInFront)
{
    // Two source pages are used so that their order can be checked too: they go in as a block, B1
    // before B2, and not each in front of the last.
    const QString a = pdf("a.pdf", {"A1", "A2"});
    const QString b = pdf("b.pdf", {"B1", "B2"});
    addFiles({a});
    dialogs.files.enqueue(b);
    click("pushButton_insert_pdf");

    EXPECT_EQ(dialogs.asked.last(), "选择要插入的 PDF 文件");
    EXPECT_EQ(pageMarkers(a), (QStringList {"B1", "B2", "A1", "A2"}));
    // The inserted file is only read; its own pages are the same afterwards.
    EXPECT_EQ(pageMarkers(b), (QStringList {"B1", "B2"}));
    // The preview keeps its index 0, which is now B1, the first inserted page; the total grows
    // from 2 to 4.
    EXPECT_EQ(pageLabel(), "页码：1/4");
}

TEST_F(PdfEditorWindow, InsertingGoesBeforeThePreviewedPage)
{
    const QString a = pdf("a.pdf", {"A1", "A2"});
    addFiles({a});
    click("pushButton_next_page");
    dialogs.files.enqueue(pdf("b.pdf", {"B1"}));
    click("pushButton_insert_pdf");
    // Page 2 is previewed, index 1, so B1 lands at index 1 and A2 moves on to index 2.
    EXPECT_EQ(pageMarkers(a), (QStringList {"A1", "B1", "A2"}));
    EXPECT_EQ(pageLabel(), "页码：2/3");  // the first inserted page
}

TEST_F(PdfEditorWindow, ADamagedFileIsReportedAndLeftAsItWas)
{
    const QString a = pdf("a.pdf", {"A1", "A2"});
    addFiles({a});
    // The file is damaged behind the editor's back after it was previewed.
    const QByteArray damaged("%PDF-1.7\n1 0 obj << /Type /Catalog >> garbage");
    // The page count known from the preview is still 2, so the buttons act as for an intact file
    // and the failure appears only when the file is read again.
    landuo::test::writeBytes(a, damaged);

    dialogs.answers.enqueue(0);
    click("pushButton_delete_page");
    dialogs.files.enqueue(pdf("b.pdf", {"B1"}));
    click("pushButton_insert_pdf");

    // One message from the deletion and one from the insertion; each has to name the file and say
    // that it was left unchanged.
    ASSERT_EQ(reporter.messages.size(), 2u);
    for (const landuo::Message& m : reporter.messages) {
        EXPECT_EQ(m.title, "Warning");
        EXPECT_TRUE(m.text.contains("a.pdf")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("文件未作改动")) << m.text.toStdString();
    }
    // A byte comparison is needed here, since a damaged file has no readable pages to compare.
    EXPECT_EQ(landuo::test::readBytes(a), damaged);
}

TEST_F(PdfEditorWindow, ADamagedFileShowsWhyItCannotBePreviewed)
{
    const QString bad = path("bad.pdf");
    // Three different causes follow, each with a text of its own: content that is no PDF, a path
    // where no file exists, and a file of zero bytes.
    landuo::test::writeBytes(bad, "not a pdf at all");
    const QString gone = path("moved.pdf");
    const QString empty = path("empty.pdf");
    landuo::test::writeBytes(empty, "");
    // In our words, with the file's name; none of the reader's English.
    const struct {
        QString file;
        QString text;
    } cases[] = {
        {bad, "无法预览【bad.pdf】：\n文件已损坏、已加密或不是PDF文件，无法读取其页面。"},
        {gone, "无法预览【moved.pdf】：\n文件不存在，可能已被移动、改名或删除。"},
        {empty, "无法预览【empty.pdf】：\n文件是空的（0字节）。"},
    };
    for (const auto& c : cases) {
        addFiles({c.file});
        // New files go to the end of the list, so the last row is the one just added; choosing it
        // makes its preview, here the error text, the one shown.
        list()->setCurrentRow(list()->count() - 1);
        EXPECT_EQ(preview()->text(), c.text);
        EXPECT_EQ(pageLabel(), "页码：0/0");
    }
    EXPECT_TRUE(preview()->wordWrap());
    // The long text stays within the preview.
    EXPECT_LE(preview()->sizeHint().width(), preview()->width());
}

// ---- merging ----------------------------------------------------------------

TEST_F(PdfEditorWindow, MergingWritesEveryPageInListOrder)
{
    const QString a = pdf("a.pdf", {"A1", "A2"});
    const QString b = pdf("b.pdf", {"B1"});
    // b.pdf is added before a.pdf so that the list order differs from the order by name; a merge
    // sorted by name would fail the check of the markers below.
    addFiles({b, a});
    list()->setCurrentRow(1);  // a.pdf, page 1 of 2
    ASSERT_TRUE(window->findChild<QPushButton*>("pushButton_next_page")->isEnabled());
    const QString merged = path("merged.pdf");
    dialogs.files.enqueue(merged);
    click("pushButton_merge");

    EXPECT_EQ(dialogs.asked.last(), "保存合并后的 PDF 文件");
    EXPECT_EQ(pageMarkers(merged), (QStringList {"B1", "A1", "A2"}));
    EXPECT_EQ(preview()->text(), "合并完成！\n合并后的文件：\n" + QDir::toNativeSeparators(merged));
    EXPECT_TRUE(reporter.messages.empty());
    // Nothing of the earlier preview (a.pdf, page 1 of 2) is left to page through.
    EXPECT_EQ(pageLabel(), "页码：0/0");
    EXPECT_FALSE(window->findChild<QPushButton*>("pushButton_next_page")->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>("pushButton_previous_page")->isEnabled());
    // A resize normally renders the preview again. The result message has to survive it and must
    // not be replaced by a page of the file previewed before the merge.
    window->resize(window->width() + 40, window->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview()->text().startsWith("合并完成！"));
    // Choosing an entry previews it again.
    list()->setCurrentRow(1);
    EXPECT_EQ(pageLabel(), "页码：1/2");
    EXPECT_TRUE(window->findChild<QPushButton*>("pushButton_next_page")->isEnabled());
}

TEST_F(PdfEditorWindow, MergingAnEmptyListOrCancellingDoesNothing)
{
    // With nothing in the list the button returns before any dialog, so not even a title is
    // recorded.
    click("pushButton_merge");
    EXPECT_TRUE(dialogs.asked.isEmpty());
    addFiles({pdf("a.pdf", {"A1"})});
    click("pushButton_merge");  // the save dialog is cancelled
    EXPECT_EQ(dialogs.asked.last(), "保存合并后的 PDF 文件");
    // The folder still holds just the source file, which shows that cancelling leaves no partial
    // output behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"a.pdf"});
}

TEST_F(PdfEditorWindow, AListWithAnImageRefusesToMerge)
{
    const QString image = path("receipt.png");
    landuo::test::writeImage(image, {400, 300});
    addFiles({pdf("a.pdf", {"A1"})});
    dialogs.fileLists.enqueue({image});
    click("pushButton_add_png");
    EXPECT_EQ(dialogs.asked.last(), "选择 JPG或PNG 文件");
    // A target is queued although it should stay unused: if the check of the list came after the
    // save dialog, the merge would get a path and the checks below would notice.
    dialogs.files.enqueue(path("merged.pdf"));
    click("pushButton_merge");

    const landuo::Message m = onlyMessage();
    EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(m.text, "清单内含有非 PDF 格式文件，无法合并！");
    EXPECT_EQ(m.width, 500);
    EXPECT_EQ(m.height, 200);
    EXPECT_FALSE(dialogs.asked.contains("保存合并后的 PDF 文件"));
    EXPECT_FALSE(QFileInfo::exists(path("merged.pdf")));
}

// A plain TEST without the fixture, because the fixture hands the window a recording reporter and
// the point here is the real message window.
TEST(PdfEditorMessages, AreShownInTheStandardMessageWindow)
{
    landuo::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString image = dir.filePath("receipt.png");
    landuo::test::writeImage(image, {200, 100});
    PDFMergerApp window;  // with the program's own message windows
    dialogs.fileLists.enqueue({image});
    QTest::mouseClick(window.findChild<QPushButton*>("pushButton_add_png"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>("pushButton_merge"), Qt::LeftButton);
    window.setAttribute(Qt::WA_DeleteOnClose, false);  // it lives on this stack

    landuo::windows::Information* shown = nullptr;
    // The message window is not returned by any call, so it is looked up among the application's
    // top-level widgets. It is still visible after the click has returned, so it does not block
    // its caller. Hidden ones are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* info = qobject_cast<landuo::windows::Information*>(w); info && info->isVisible())
            shown = info;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Warning");
    EXPECT_EQ(shown->textBrowser_preview->toPlainText(), "清单内含有非 PDF 格式文件，无法合并！");
    // The same 500 x 200 that the recorded message carries in the test above, here as the actual
    // size of the window.
    EXPECT_EQ(shown->size(), QSize(500, 200));
    shown->close();
}

// ---- images -------------------------------------------------------------------

TEST_F(PdfEditorWindow, APreviewedImageRefusesInsertionAndWatermarking)
{
    const QString image = path("receipt.jpg");
    landuo::test::writeImage(image, {640, 480});
    dialogs.fileLists.enqueue({image});
    click("pushButton_add_png");
    EXPECT_EQ(window->current_file(), image);
    EXPECT_EQ(pageLabel(), "页码：1/1");

    // The file is queued only to show that it is not used: the refusal comes before the file
    // dialog, so the titles checked below hold just the one for adding images.
    dialogs.files.enqueue(pdf("b.pdf", {"B1"}));
    click("pushButton_insert_pdf");
    click("pushButton_watermark");

    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_EQ(reporter.messages[0].text, "当前文件为图像格式不可插入PDF文件！");
    EXPECT_EQ(reporter.messages[1].text, "非 PDF 文件不可添加水印！");
    for (const auto& m : reporter.messages)
        EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(dialogs.asked, QStringList {"选择 JPG或PNG 文件"});
    // The watermark window is created on demand, and a refusal happens before that, so there is
    // still none.
    EXPECT_EQ(window->watermark_window(), nullptr);
}

TEST_F(PdfEditorWindow, ConvertingImagesMakesA4PagesAndReportsTheirSizes)
{
    const QString photo = path("photo.jpg");
    const QString small = path("small.png");
    landuo::test::writeImage(photo, {4000, 3000});
    landuo::test::writeImage(small, {800, 600});
    dialogs.fileLists.enqueue({photo, small});
    click("pushButton_add_png");
    click("pushButton_png_to_pdf");

    // Each PDF is written beside its image under the same base name. The photo is shrunk by 1654 /
    // 4000, while the small picture keeps its pixels.
    EXPECT_EQ(landuo::test::firstPageImage(path("photo.pdf")).pixels, QSize(1654, 1241));
    EXPECT_EQ(landuo::test::firstPageImage(path("small.pdf")).pixels, QSize(800, 600));
    const landuo::Message m = onlyMessage();
    EXPECT_EQ(m.title, "转换结果");
    EXPECT_EQ(m.width, 500);
    EXPECT_EQ(m.height, 46);  // 11 × 2 × 1.2 + 20
    // Every report line ends with a line break, so the empty piece after the last one is skipped
    // and two files give two lines.
    const QStringList lines = m.text.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("photo.pdf: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("small.pdf: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("KB"));
}

// The counterpart of the refusal to merge images: conversion wants a list free of PDFs, and one
// PDF stops it for the image as well, so no output appears.
TEST_F(PdfEditorWindow, AListWithAPdfRefusesConversion)
{
    const QString image = path("receipt.png");
    landuo::test::writeImage(image, {400, 300});
    dialogs.fileLists.enqueue({image});
    click("pushButton_add_png");
    addFiles({pdf("a.pdf", {"A1"})});
    click("pushButton_png_to_pdf");
    EXPECT_EQ(onlyMessage().text, "请去除文件清单内的PDF文件！");
    EXPECT_FALSE(QFileInfo::exists(path("receipt.pdf")));
}

// ---- watermark ----------------------------------------------------------------

class PdfEditorWatermark : public PdfEditorWindow {
protected:
    // Opens the watermark window over `input`, fills it and presses "确定".
    void stamp(const QString& input, const QString& text, int rows, int columns, int rotation, int depth)
    {
        addFiles({input});
        click("pushButton_watermark");
        // The window exists only once the button has been pressed, so it has to be fetched after
        // the click and not before. If it is missing, the ASSERT leaves stamp() and the test
        // continues with its own checks.
        WatermarkInputWindow* w = window->watermark_window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        w->lineEdit_watermark_text->setText(text);
        w->spinBox_rowcount->setValue(rows);
        w->spinBox_colcount->setValue(columns);
        w->spinBox_rotation_angle->setValue(rotation);
        w->horizontalSlider->setValue(depth);
        QTest::mouseClick(w->pushButton_ok, Qt::LeftButton);
    }

    void SetUp() override
    {
        // The base part comes first, since it checks that the temporary folder is valid before
        // that folder becomes the current one.
        PdfEditorWindow::SetUp();
        // The temporary page goes to the current folder.
        previousCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(previousCurrent); }

    // The current folder belongs to the whole process, not to one test, so the earlier one is kept
    // here to be put back.
    QString previousCurrent;
};

TEST_F(PdfEditorWatermark, TheWindowStartsWithItsDefaults)
{
    addFiles({pdf("a.pdf", {"A1"})});
    click("pushButton_watermark");
    WatermarkInputWindow* w = window->watermark_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "widgetWatermark");
    EXPECT_EQ(w->windowTitle(), "添加水印");
    // The settings belong to the window's form; stamp() leaves the font height alone, so the tests
    // that use it run with this default of 40.
    EXPECT_EQ(w->spinBox_font_height->value(), 40);
    EXPECT_EQ(w->spinBox_font_height->minimum(), 5);
    EXPECT_EQ(w->spinBox_rowcount->value(), 1);
    EXPECT_EQ(w->spinBox_colcount->maximum(), 99);
    EXPECT_EQ(w->spinBox_rotation_angle->value(), 45);
    EXPECT_EQ(w->horizontalSlider->value(), 30);
    QTest::mouseClick(w->pushButton_cancel, Qt::LeftButton);
    // Cancelling hides the window but does not delete it at once, which is why the pointer can
    // still be used here.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PdfEditorWatermark, ThreeRowsSitAtAQuarterHalfAndThreeQuartersOfThePageHeight)
{
    const QString input = pdf("报销单.pdf", {"P1", "P2"});
    // Three rows divide the height into four equal parts and one column puts the text at half the
    // width. Rotation 0 keeps each row on a single text line, so it can be read back and measured.
    stamp(input, QStringLiteral("内部资料 仅供报销"), 3, 1, 0, 30);

    // The output stands beside the input, with "watermarked" added straight to the base name; the
    // input itself is not the target.
    const QString output = path("报销单watermarked.pdf");
    const landuo::Message m = onlyMessage();
    EXPECT_EQ(m.title, "消息框");
    EXPECT_EQ(m.text, "成功添加水印到: " + QDir::toNativeSeparators(output));
    EXPECT_FALSE(window->watermark_window()->isVisible());
    // The intermediate watermark page must be gone from the current folder, which is the test's
    // own folder here.
    EXPECT_TRUE(QDir(dir.path()).entryList({"temp_watermark*"}).isEmpty());

    // Both pages are checked, since the stamp has to reach every page of the input and not only
    // the first.
    for (int page = 0; page < 2; ++page) {
        const auto lines = landuo::pdf::pageTextLines(output, page);
        ASSERT_TRUE(lines.ok()) << lines.error().toStdString();
        std::vector<double> rows;
        bool markerKept = false;
        for (const auto& line : lines.value()) {
            if (line.text.contains("内部资料")) {
                // Blanks are removed before comparing because text read back from a PDF need not
                // have the same spaces as the text that was typed.
                EXPECT_EQ(QString(line.text).remove(' '), "内部资料仅供报销");
                rows.push_back(line.box.center().y());
                EXPECT_NEAR(line.box.center().x(), landuo::pdfedit::kWatermarkPageWidth / 2, 2.0);
            }
            // The marker may be on any line of the page, so the flag gathers over all lines; with
            // plain assignment only the last line would count.
            markerKept |= line.text == QString("P%1").arg(page + 1);
        }
        EXPECT_TRUE(markerKept);
        // This has to be an ASSERT: with fewer than three rows the indexing below would read past
        // the end of the vector.
        ASSERT_EQ(rows.size(), 3u);
        // Top to bottom; the text stands a little below its anchor (baseline
        // half the text height under it).
        const double h = landuo::pdfedit::kWatermarkPageHeight;
        EXPECT_NEAR(rows[0], h / 4, 12.0);
        EXPECT_NEAR(rows[1], h / 2, 12.0);
        EXPECT_NEAR(rows[2], h * 3 / 4, 12.0);
    }
}

TEST_F(PdfEditorWatermark, DepthZeroStillWritesTheFile)
{
    const QString input = pdf("a.pdf", {"A1", "A2", "A3"});
    stamp(input, "COPY", 1, 1, 45, 0);
    const QString output = path("awatermarked.pdf");
    EXPECT_EQ(onlyMessage().text, "成功添加水印到: " + QDir::toNativeSeparators(output));
    // Only the number of pages is compared, because the stamped text may be read back together
    // with the markers.
    EXPECT_EQ(pageMarkers(output).size(), 3);
}

TEST_F(PdfEditorWatermark, BlankTextIsRefusedAndTheWindowStaysOpen)
{
    const QString input = pdf("a.pdf", {"A1"});
    // The text consists of ordinary blanks and U+3000, the full-width space of Chinese input
    // methods, so the check has to treat that one as blank too.
    stamp(input, QStringLiteral("  \u3000 "), 1, 1, 45, 30);
    const landuo::Message m = onlyMessage();
    EXPECT_EQ(m.title, "Warning");
    EXPECT_EQ(m.text, "请输入水印内容！");
    // The window stays open with its settings, so the user can type the text and press the button
    // again.
    EXPECT_TRUE(window->watermark_window()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(path("awatermarked.pdf")));
}

TEST_F(PdfEditorWatermark, AUsersTempWatermarkFileIsLeftAlone)
{
    // The user's file has the very name a temporary watermark page might take, in the folder where
    // such a page is written.
    landuo::test::writeBytes(path("temp_watermark.pdf"), "mine");
    stamp(pdf("a.pdf", {"A1"}), "COPY", 2, 2, 30, 50);
    EXPECT_TRUE(QFileInfo::exists(path("awatermarked.pdf")));
    EXPECT_EQ(landuo::test::readBytes(path("temp_watermark.pdf")), QByteArray("mine"));
    // Exact equality checks two things at once: the user's file is still there, and no temporary
    // file under a similar name was left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList({"temp_watermark*"}), QStringList {"temp_watermark.pdf"});
}

}  // namespace

TEST_F(PdfEditorWindow, TwoPerPageMergeStacksInvoicesAndAddsTheExtension)
{
    // LANDUO_SAMPLES_DIR has to be a string literal, since the compiler joins it to the text that
    // follows.
    const QString samples = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/");
    const QString a = path("a.pdf"), b = path("b.pdf");
    // The tests work on copies, so whatever the editor writes stays in the temporary folder and
    // the samples remain as they are.
    ASSERT_TRUE(QFile::copy(samples + "test_585.pdf", a));
    ASSERT_TRUE(QFile::copy(samples + "invoice-1.pdf", b));
    addFiles({a, b});
    auto* twoPerPage = window->findChild<QCheckBox*>("checkBox_two_per_page");
    ASSERT_NE(twoPerPage, nullptr);
    EXPECT_EQ(twoPerPage->text(), "每页两张");
    twoPerPage->setChecked(true);
    dialogs.files.enqueue(path("打印"));  // typed without ".pdf"
    click("pushButton_merge");

    const QString merged = path("打印.pdf");
    ASSERT_TRUE(QFileInfo::exists(merged));
    auto count = landuo::pdf::pageCount(merged);
    ASSERT_TRUE(count.ok()) << qPrintable(count.error());
    // Each invoice has one page, so a normal merge would give two; a count of one shows that the
    // check box reached the merge.
    EXPECT_EQ(count.value(), 1);
    EXPECT_TRUE(reporter.messages.empty());
}

// ---- OFD invoices -----------------------------------------------------------

TEST_F(PdfEditorWindow, AnOfdInvoiceIsPreviewedMergedAndConvertedFromItsPage)
{
    const QString ofd = path("餐费.ofd");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd"), ofd));
    const QString b = pdf("b.pdf", {"B1"});
    addFiles({b, ofd});
    // b.pdf was added first and is previewed, so the OFD in row 1 has to be chosen before its own
    // preview can be checked.
    list()->setCurrentRow(1);
    EXPECT_EQ(pageLabel(), "页码：1/1");
    EXPECT_FALSE(preview()->pixmap(Qt::ReturnByValue).isNull());

    // No page operations on an OFD: it is converted first.
    click("pushButton_insert_pdf");
    EXPECT_TRUE(onlyMessage().text.contains("OFD")) << onlyMessage().text.toStdString();
    // The expected refusal is taken out so that the check for an empty list after the merge covers
    // the merge alone.
    reporter.messages.clear();

    const QString merged = path("merged.pdf");
    dialogs.files.enqueue(merged);
    click("pushButton_merge");
    EXPECT_TRUE(reporter.messages.empty());
    const auto pages = landuo::pdf::pageCount(merged);
    ASSERT_TRUE(pages.ok()) << pages.error().toStdString();
    // One page from b.pdf and one from the OFD. In list order the OFD page comes second, at index
    // 1, which is the page read next.
    EXPECT_EQ(pages.value(), 2);
    const auto lines = landuo::pdf::pageTextLines(merged, 1);
    ASSERT_TRUE(lines.ok());
    QString text;
    for (const landuo::pdf::TextLine& l : lines.value())
        text += l.text + '\n';
    // The number is searched in the extracted text, so a page that held the invoice only as a
    // picture would not pass.
    EXPECT_TRUE(text.contains("83089647")) << text.toStdString();

    // "OFD转PDF" puts the PDF beside the OFD and never replaces a file.
    click("pushButton_ofd_to_pdf");
    // The second press finds the name taken by the first result and writes to the same name with
    // _1 added.
    click("pushButton_ofd_to_pdf");
    EXPECT_TRUE(QFileInfo::exists(path("餐费.pdf")));
    EXPECT_TRUE(QFileInfo::exists(path("餐费_1.pdf")));
    // The messages were cleared earlier and the merge added none, so these two come from the two
    // presses, one report each.
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_EQ(reporter.messages.back().title, "转换结果");
    const auto converted = landuo::pdf::readFirstPageText(path("餐费.pdf"));
    ASSERT_TRUE(converted.ok());
    EXPECT_TRUE(converted->lines.join('\n').contains("兰溪市悦济舫餐厅"));
}

TEST_F(PdfEditorWindow, OfdToPdfWithoutAnOfdSaysSo)
{
    addFiles({pdf("a.pdf", {"A1"})});
    click("pushButton_ofd_to_pdf");
    // A list without any OFD is answered with a message rather than an empty report or silence.
    EXPECT_EQ(onlyMessage().text, "文件清单内没有OFD文件！");
}
