// Page assembly: page counts and order read back through the text layer, and
// writes that replace a file only when complete.
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "tests/pdf/pdf_test_util.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// Comparing bytes is stricter than comparing page labels: a file rewritten with the same pages
// could show equal labels and still not be the file as it was.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own folder with a.pdf (three pages) and b.pdf (two). A label names both the
// file and the page, so the list of labels read from a result shows which pages it took and in
// which order.
class Pages : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = path(QStringLiteral("a.pdf"));
        b = path(QStringLiteral("b.pdf"));
        writeLabelledPdf(a, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")});
        writeLabelledPdf(b, {QStringLiteral("B1"), QStringLiteral("B2")});
    }
    // Only builds the name; nothing is created.
    QString path(const QString& name) const { return dir.filePath(name); }
    // Files in the folder other than those the test made: temporary files left behind.
    QStringList leftovers() const
    {
        // Folders are not listed, so tests may add them without being reported here. Removing a
        // name that is not in the list does nothing, so out.pdf need not exist. Files a test adds
        // under other names do show up and have to be expected by that test.
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("a.pdf"));
        names.removeAll(QStringLiteral("b.pdf"));
        names.removeAll(QStringLiteral("out.pdf"));
        return names;
    }

    QTemporaryDir dir;
    QString a, b;
};

TEST_F(Pages, WritePagesTakesPagesOfSeveralFilesInTheOrderGiven)
{
    const QString out = path(QStringLiteral("out.pdf"));
    // Page numbers count from 0, so {b, 1} is B2. A page may be asked for twice, as A1 is here,
    // and the pages of one file need be neither adjacent nor ascending.
    const Status done = pdf::writePages({{b, 1}, {a, 0}, {b, 0}, {a, 2}, {a, 0}}, out);
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    EXPECT_EQ(pageLabels(out), (QStringList {"B2", "A1", "B1", "A3", "A1"}));
    EXPECT_EQ(pageLabels(a), (QStringList {"A1", "A2", "A3"}));
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(' '));
}

TEST_F(Pages, WritePagesRefusesAPageThatIsNotThere)
{
    const QString out = path(QStringLiteral("out.pdf"));
    // b.pdf has pages 0 and 1, so these are the nearest numbers outside on either side. The valid
    // page of a.pdf before it must not lead to a partial output, and the error has to name b.pdf,
    // the file at fault.
    for (int page : {-1, 2}) {
        const Status done = pdf::writePages({{a, 0}, {b, page}}, out);
        EXPECT_FALSE(done.ok());
        EXPECT_TRUE(done.error().contains(QStringLiteral("b.pdf"))) << qPrintable(done.error());
    }
    // No pages at all is an error too, not an empty PDF. The check below covers the three refused
    // calls together, since they share one output path.
    EXPECT_FALSE(pdf::writePages({}, out).ok());
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Pages, ConcatenateTakesAllPagesOfEachFile)
{
    const QString out = path(QStringLiteral("out.pdf"));
    // A file may be listed more than once; b.pdf contributes its pages both times.
    ASSERT_TRUE(pdf::concatenate({b, a, b}, out).ok());
    EXPECT_EQ(pageLabels(out), (QStringList {"B1", "B2", "A1", "A2", "A3", "B1", "B2"}));
    EXPECT_FALSE(pdf::concatenate({}, out).ok());
}

TEST_F(Pages, MergedInvoicesLookExactlyAsBefore)
{
    // Seals, QR codes and signatures come along with their pages.
    const QStringList invoices {sample(QStringLiteral("test_585.pdf")), sample(QStringLiteral("发票.pdf")),
                                sample(QStringLiteral("test_Lora模块发票2.pdf"))};
    const QString out = path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(pdf::concatenate(invoices, out).ok());
    // Where each merged page comes from: the third invoice has two pages, so three files make four
    // pages. Merged page 4, index 3, is page index 1 of that invoice.
    const std::vector<std::pair<QString, int>> expected {
        {invoices[0], 0}, {invoices[1], 0}, {invoices[2], 0}, {invoices[2], 1}};
    ASSERT_EQ(pdf::pageCount(out).value(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto merged = pdf::renderPage(out, static_cast<int>(i));
        auto original = pdf::renderPage(expected[i].first, expected[i].second);
        ASSERT_TRUE(merged.ok() && original.ok());
        // The images must be equal pixel for pixel. Both are rendered by the same code at the same
        // resolution, so no tolerance is needed, and a lost seal or font shows up as a difference.
        EXPECT_TRUE(merged.value() == original.value()) << "page " << i + 1;
    }
}

TEST_F(Pages, AppendKeepsTheTargetsPagesFirst)
{
    ASSERT_TRUE(pdf::appendPages(a, {b}).ok());
    EXPECT_EQ(pageLabels(a), (QStringList {"A1", "A2", "A3", "B1", "B2"}));
    // Here the target is also the source. Its pages have to be taken as they were before the
    // append: two pages become four, neither lost nor added again and again.
    ASSERT_TRUE(pdf::appendPages(b, {b}).ok());
    EXPECT_EQ(pageLabels(b), (QStringList {"B1", "B2", "B1", "B2"}));
}

// With no file at the target, append starts from nothing, and the result holds just the sources in
// the order given.
TEST_F(Pages, AppendCreatesAMissingTarget)
{
    const QString merged = path(QStringLiteral("2024-05_00_发票合并_240606.pdf"));
    ASSERT_TRUE(pdf::appendPages(merged, {b, a}).ok());
    EXPECT_EQ(pageLabels(merged), (QStringList {"B1", "B2", "A1", "A2", "A3"}));
}

// `page` counts from 0 within a.pdf; `left` holds the labels expected afterwards.
struct DeleteCase {
    int page;
    QStringList left;
};

// Adds the parameter to the existing fixture, so SetUp and leftovers() serve here as well.
// WithParamInterface is used because Pages already derives from testing::Test.
class DeletePage : public Pages, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(DeletePage, RemovesJustThatPage)
{
    ASSERT_TRUE(pdf::deletePage(a, GetParam().page).ok());
    EXPECT_EQ(pageLabels(a), GetParam().left);
    EXPECT_TRUE(leftovers().isEmpty());
}

// First, middle and last page, so that a shift by one at either end would show.
INSTANTIATE_TEST_SUITE_P(Pages, DeletePage,
                         ::testing::Values(DeleteCase {0, {"A2", "A3"}}, DeleteCase {1, {"A1", "A3"}},
                                           DeleteCase {2, {"A1", "A2"}}));

TEST_F(Pages, TheOnlyPageAndMissingPagesStay)
{
    const QString one = path(QStringLiteral("one.pdf"));
    writeLabelledPdf(one, {QStringLiteral("only")});
    const QByteArray before = bytesOf(one);
    // Removing the only page would leave a PDF without pages, so it is refused with a reason and
    // the file stays byte for byte the same.
    const Status onlyPage = pdf::deletePage(one, 0);
    EXPECT_FALSE(onlyPage.ok());
    EXPECT_FALSE(onlyPage.error().isEmpty());
    EXPECT_EQ(bytesOf(one), before);
    const QByteArray beforeA = bytesOf(a);
    // a.pdf has pages 0 to 2, so 3 is the first number past the end.
    EXPECT_FALSE(pdf::deletePage(a, 3).ok());
    EXPECT_FALSE(pdf::deletePage(a, -1).ok());
    EXPECT_EQ(bytesOf(a), beforeA);
}

// `before` is the 0-based page of a.pdf in front of which b.pdf goes. It may equal the page count:
// 3 puts the new pages after A3, which makes the insertion an append.
struct InsertCase {
    int before;
    QStringList result;
};

class InsertPdf : public Pages, public ::testing::WithParamInterface<InsertCase> { };

TEST_P(InsertPdf, PutsAllPagesBeforeTheGivenPage)
{
    ASSERT_TRUE(pdf::insertPdfBefore(a, GetParam().before, b).ok());
    EXPECT_EQ(pageLabels(a), GetParam().result);
    // The inserted file is only read and must keep its own pages.
    EXPECT_EQ(pageLabels(b), (QStringList {"B1", "B2"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, InsertPdf,
                         ::testing::Values(InsertCase {0, {"B1", "B2", "A1", "A2", "A3"}},
                                           InsertCase {2, {"A1", "A2", "B1", "B2", "A3"}},
                                           InsertCase {3, {"A1", "A2", "A3", "B1", "B2"}}));

TEST_F(Pages, InsertingAFileIntoItselfDoublesIt)
{
    // Split at 1, the file is B1 | B2, and the whole of B1 B2 goes in between: B1, B1, B2, B2.
    // Source and target are one file, so the pages must be read before it is replaced.
    ASSERT_TRUE(pdf::insertPdfBefore(b, 1, b).ok());
    EXPECT_EQ(pageLabels(b), (QStringList {"B1", "B1", "B2", "B2"}));
}

TEST_F(Pages, OverlayLiesOnEveryPageUnscaledFromTheLowerLeftCorner)
{
    // A watermark page of A4 size over pages taller than A4: the watermark's
    // lower-left corner on the page's, so its top is 1000 - 841.9 pt lower.
    const QString overlay = path(QStringLiteral("mark.pdf"));
    // No size is set, so the mark keeps the fixture's default page, while the pages below get 700
    // x 1000 pt. The difference in height shows which corner the two are aligned by.
    FixturePage mark;
    mark.runs.push_back(TextRun {100, 100, QStringLiteral("水印"), 20});
    ASSERT_TRUE(writeFixturePdf(overlay, {mark}).ok());
    const QString tall = path(QStringLiteral("tall.pdf"));
    std::vector<FixturePage> pages(2);
    for (int i = 0; i < 2; ++i) {
        pages[i].widthPt = 700;
        pages[i].heightPt = 1000;
        pages[i].runs.push_back(TextRun {40, 40, QStringLiteral("页%1").arg(i + 1), 12});
    }
    ASSERT_TRUE(writeFixturePdf(tall, pages).ok());

    const QString out = path(QStringLiteral("out.pdf"));
    const Status done = pdf::overlayOnEveryPage(tall, overlay, out);
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    EXPECT_EQ(pageLabels(out), (QStringList {QStringLiteral("页1"), QStringLiteral("页2")}));
    for (int i = 0; i < 2; ++i) {
        auto lines = pdf::pageTextLines(out, i);
        ASSERT_TRUE(lines.ok());
        // Lines come from top to bottom: the page's own label near the top, then the watermark,
        // which is therefore the last one.
        ASSERT_EQ(lines->size(), 2u);
        const pdf::TextLine& watermark = lines->back();
        EXPECT_EQ(watermark.text, QStringLiteral("水印"));
        EXPECT_NEAR(watermark.chars.front().box.left(), 100, 0.5);
        // Heights are measured downwards from the top of the page. The run was placed 100 pt below
        // the mark's top, which lies 158.1 pt below the page's, giving 258.1. The origin is on the
        // baseline, so kEmTop times the size of 20 is added.
        EXPECT_NEAR(watermark.chars.front().origin.y(), 1000 - 841.9 + 100 + pdf::kEmTop * 20, 0.5);
        EXPECT_NEAR(watermark.chars.front().size, 20, 0.01);
    }
    // With a separate output the base file must keep its pages.
    EXPECT_EQ(pageLabels(tall), (QStringList {QStringLiteral("页1"), QStringLiteral("页2")}));
}

TEST_F(Pages, OverlayOverARealInvoice)
{
    const QString overlay = path(QStringLiteral("mark.pdf"));
    FixturePage mark;
    mark.runs.push_back(TextRun {200, 500, QStringLiteral("水印"), 40});
    ASSERT_TRUE(writeFixturePdf(overlay, {mark}).ok());
    const QString out = path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(pdf::overlayOnEveryPage(sample(QStringLiteral("test_Lora模块发票2.pdf")), overlay, out).ok());
    auto text = pdf::readFirstPageText(out);
    ASSERT_TRUE(text.ok()) << qPrintable(text.error());
    // The overlay adds no pages, and the invoice's total line still reads as one line with the
    // mark lying over the page.
    EXPECT_EQ(text->pageCount, 2);
    EXPECT_TRUE(text->lines.contains(QStringLiteral("合 计 ¥472.49 ¥61.42")));
}

TEST_F(Pages, AFailedRewriteLeavesTheFileAsItWas)
{
    const QString broken = path(QStringLiteral("broken.pdf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\nthis is not a PDF body\n");
    // Closing writes the buffered bytes to disk; the calls below open the file by name and would
    // otherwise find it empty.
    file.close();
    const QByteArray before = bytesOf(a);
    const Status inserted = pdf::insertPdfBefore(a, 1, broken);
    EXPECT_FALSE(inserted.ok());
    EXPECT_TRUE(inserted.error().contains(QStringLiteral("broken.pdf"))) << qPrintable(inserted.error());
    // The readable b.pdf comes before the broken one, so a target extended file by file would
    // already have grown when the error occurs.
    EXPECT_FALSE(pdf::appendPages(a, {b, broken}).ok());
    EXPECT_FALSE(pdf::appendPages(a, {path(QStringLiteral("missing.pdf"))}).ok());
    EXPECT_EQ(bytesOf(a), before);
    const QStringList left = leftovers();
    // broken.pdf is the test's own; any further name would be a temporary file left by one of the
    // failed calls.
    EXPECT_EQ(left, QStringList {QStringLiteral("broken.pdf")});
}

TEST_F(Pages, AFullDiskLeavesTheFileAsItWas)
{
    const QByteArray before = bytesOf(a);
    // Declared outside the block, so that it can be checked once the limit object is gone. It
    // starts as success, so the failure expected below can only come from deletePage.
    Status deleted = Status::success();
    {
        FileSizeLimit disk(100);  // the rewritten file cannot be written out
        if (!disk.active())
            GTEST_SKIP() << "no file size limit on this system";
        deleted = pdf::deletePage(a, 0);
    }
    EXPECT_FALSE(deleted.ok());
    EXPECT_EQ(bytesOf(a), before);
    EXPECT_TRUE(leftovers().isEmpty()) << qPrintable(leftovers().join(' '));
}

TEST_F(Pages, AnUnwritableTargetFailsCleanly)
{
    const QString inMissingFolder = path(QStringLiteral("no/such/folder/out.pdf"));
    const Status missing = pdf::concatenate({a, b}, inMissingFolder);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("out.pdf"))) << qPrintable(missing.error());
    // A folder already has the target's name, and a file cannot take its place. The error path
    // here is a different one from that of the missing folder above.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    EXPECT_FALSE(pdf::concatenate({a, b}, path(QStringLiteral("folder.pdf"))).ok());
}

TEST_F(Pages, AReadOnlyFolderFailsCleanly)
{
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString target = locked + QStringLiteral("/a.pdf");
    // The copy has to be made before the folder is locked, since afterwards no file can be created
    // in it.
    ASSERT_TRUE(QFile::copy(a, target));
    const QByteArray before = bytesOf(target);
    // Reading and entering stay allowed, so the PDF can still be opened and the folder listed;
    // only creating, renaming and removing entries is denied.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QFile probe(locked + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {  // the super-user writes anyway
        probe.close();
        probe.remove();
        // Write permission is given back before skipping, since the temporary folder cannot be
        // emptied and removed without it.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "folder permissions do not bind this user";
    }
    const Status done = pdf::deletePage(target, 0);
    // Restored before the checks, so the folder can be cleaned up whatever they find.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(done.ok());
    EXPECT_FALSE(done.error().isEmpty());
    EXPECT_EQ(bytesOf(target), before);
    // The target is there alone, without a half-written file beside it.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files), QStringList {QStringLiteral("a.pdf")});
}

}  // namespace
}  // namespace landuo::test
