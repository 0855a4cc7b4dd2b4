// Files the layer cannot read: every operation fails with a description that
// names the file, and nothing crashes or hangs.
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "tests/pdf/pdf_test_util.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <functional>

namespace landuo::test {
namespace {

// Opening with WriteOnly empties an existing file first, so what is on disk afterwards is `bytes`
// and nothing of an earlier round. The ASSERT returns from this helper alone; the calling test is
// marked as failed but runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty. Callers that depend on real content check for that,
// as the mangling test does before its first round.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encrypts `from` into `to` (AES-256); an empty user password opens it
// without asking, as PDFs with only an owner password do.
void encrypt(const QString& from, const QString& to, const char* userPassword)
{
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);  // qpdf keeps the pointer until it writes
    // The writer works on this object by reference and pulls the pages from it in write(), so it
    // must be declared first and outlive the writer.
    QPDF pdf;
    pdf.processFile(fromName.constData());
    QPDFWriter writer(pdf, toName.constData());
    // In order: the two passwords, then permission for accessibility, extraction, assembly,
    // annotating with forms, and form filling, but not for other changes. Printing is allowed in
    // full and the metadata is encrypted too.
    writer.setR6EncryptionParameters(userPassword, "owner-secret", true, true, true, true, true, false,
                                     qpdf_r3p_full, true);
    writer.write();
}

// One kind of unreadable file. `name` goes into the file name and also becomes the test's suffix,
// where gtest accepts only letters, digits and underscores. `make` gets a path where nothing
// exists yet, and a readable two-page PDF it may start from.
struct BadFile {
    const char* name;
    std::function<void(const QString& path, const QString& good)> make;
};

// Runs each test once per kind of bad file, with a new folder, a new good PDF and a new bad file
// each time, so a test may change them freely.
class BadInput : public ::testing::TestWithParam<BadFile> {
protected:
    void SetUp() override
    {
        good = dir.filePath(QStringLiteral("good.pdf"));
        writeLabelledPdf(good, {QStringLiteral("好1"), QStringLiteral("好2")});
        // "png" gives bad-png.pdf. The kind is part of the name, so an error that contains the
        // name can only mean this file and not good.pdf.
        bad = dir.filePath(QStringLiteral("bad-") + QLatin1String(GetParam().name) + QStringLiteral(".pdf"));
        GetParam().make(bad, good);
    }
    // Takes the outcome in parts because the results have different value types. It uses EXPECT,
    // so one operation that wrongly succeeds does not hide the results of those after it; `what`
    // tells them apart in the output.
    void expectFailure(const QString& what, bool ok, const QString& error)
    {
        EXPECT_FALSE(ok) << qPrintable(what);
        EXPECT_TRUE(error.contains(QFileInfo(bad).fileName()))
            << qPrintable(what) << ": " << qPrintable(error);
    }
    QTemporaryDir dir;
    QString good, bad;
};

// The four read operations are tried separately, because each must report the bad file by itself,
// whatever the others found.
TEST_P(BadInput, EveryReadFailsWithADescription)
{
    auto text = pdf::readFirstPageText(bad);
    expectFailure(QStringLiteral("text"), text.ok(), text.error());
    auto count = pdf::pageCount(bad);
    expectFailure(QStringLiteral("count"), count.ok(), count.error());
    auto lines = pdf::pageTextLines(bad, 0);
    expectFailure(QStringLiteral("lines"), lines.ok(), lines.error());
    auto image = pdf::renderPage(bad, 0);
    expectFailure(QStringLiteral("render"), image.ok(), image.error());
}

TEST_P(BadInput, PageOperationsFailAndLeaveTheirTargetsAlone)
{
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    // The readable file comes first, so the failure concerns the second input. The output must
    // still not exist afterwards, not even with the good pages in it.
    const Status concatenated = pdf::concatenate({good, bad}, out);
    expectFailure(QStringLiteral("concatenate"), concatenated.ok(), concatenated.error());
    EXPECT_FALSE(QFile::exists(out));
    const Status pages = pdf::writePages({{bad, 0}}, out);
    expectFailure(QStringLiteral("writePages"), pages.ok(), pages.error());
    // Append and insert would rewrite good.pdf in place, and overlay uses it as its base. One
    // comparison after the three calls shows that none of them changed a byte.
    const QByteArray before = bytesOf(good);
    const Status appended = pdf::appendPages(good, {bad});
    expectFailure(QStringLiteral("append"), appended.ok(), appended.error());
    const Status inserted = pdf::insertPdfBefore(good, 0, bad);
    expectFailure(QStringLiteral("insert"), inserted.ok(), inserted.error());
    const Status overlaid = pdf::overlayOnEveryPage(good, bad, out);
    expectFailure(QStringLiteral("overlay"), overlaid.ok(), overlaid.error());
    EXPECT_EQ(bytesOf(good), before);
    // In the encrypted case the file does hold two pages, so it is the missing password, not a
    // rule about the last page, that has to stop the deletion.
    const Status deleted = pdf::deletePage(bad, 0);
    expectFailure(QStringLiteral("delete"), deleted.ok(), deleted.error());
}

// "missing" creates nothing, so the path does not exist; "folder" puts a directory where the PDF
// is expected. In "damaged" the header is right, but the catalog is not closed, its page tree is
// absent and the trailer names no root.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        BadFile {"missing", [](const QString&, const QString&) {}},
        BadFile {"empty", [](const QString& path, const QString&) { writeBytes(path, {}); }},
        BadFile {"text",
                 [](const QString& path, const QString&) { writeBytes(path, "发票号码：12345678\r\n"); }},
        BadFile {"png",
                 [](const QString& path, const QString&) {
                     // A valid image under a .pdf name. The render tests open PNG files that carry
                     // their own extension; here the same format has to be refused by every
                     // operation.
                     QImage image(20, 20, QImage::Format_RGB32);
                     image.fill(Qt::red);
                     ASSERT_TRUE(image.save(path, "PNG"));
                 }},
        BadFile {"damaged",
                 [](const QString& path, const QString&) {
                     writeBytes(
                         path,
                         "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\nendobj\ntrailer\n<<>>\n%%EOF\n");
                 }},
        BadFile {"encrypted",
                 [](const QString& path, const QString& good) { encrypt(good, path, "user-secret"); }},
        BadFile {"folder", [](const QString& path, const QString&) { ASSERT_TRUE(QDir().mkpath(path)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Counterpart of the "encrypted" case: with an empty user password the content can be decrypted
// without asking. Reading must work, and so must deletePage, which rewrites the file in place and
// has to leave something that can be read again.
TEST(BadInputText, AnOwnerPasswordAloneDoesNotStopReading)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString locked = dir.filePath(QStringLiteral("owner-only.pdf"));
    writeLabelledPdf(plain, {QStringLiteral("第一页"), QStringLiteral("第二页")});
    encrypt(plain, locked, "");
    EXPECT_EQ(linesOf(locked), QStringList {QStringLiteral("第一页")});
    ASSERT_TRUE(pdf::deletePage(locked, 0).ok());
    EXPECT_EQ(pageLabels(locked), QStringList {QStringLiteral("第二页")});
}

TEST(BadInputText, TruncatedAndScrambledInvoicesNeverCrash)
{
    QTemporaryDir dir;
    const QByteArray original = bytesOf(sample(QStringLiteral("test_585.pdf")));
    ASSERT_FALSE(original.isEmpty());
    // A fixed seed makes every run mangle the invoice in the same way, so a crash in some round
    // can be repeated.
    QRandomGenerator random(20240606);
    const QString path = dir.filePath(QStringLiteral("mangled.pdf"));
    for (int round = 0; round < 40; ++round) {
        QByteArray bytes = original;
        // Even rounds cut the file: bounded(n) gives 0 to n - 1, so at least one byte is lost and
        // the file may even be empty. Odd rounds keep the length and overwrite bytes at 20 random
        // places, which may coincide.
        if (round % 2 == 0) {
            bytes.truncate(static_cast<int>(random.bounded(bytes.size())));
        } else {
            for (int i = 0; i < 20; ++i)
                bytes[static_cast<int>(random.bounded(bytes.size()))] =
                    static_cast<char>(random.bounded(256));
        }
        writeBytes(path, bytes);
        // Either outcome is fine; a failure must say what went wrong.
        auto text = pdf::readFirstPageText(path);
        if (!text.ok()) {
            EXPECT_FALSE(text.error().isEmpty());
        }
        auto image = pdf::renderPage(path, 0);
        if (!image.ok()) {
            EXPECT_FALSE(image.error().isEmpty());
        }
        // The same copy.pdf is used in each round, so from the first success on the call also has
        // to replace an existing file.
        const Status copied = pdf::concatenate({path}, dir.filePath(QStringLiteral("copy.pdf")));
        if (!copied.ok()) {
            EXPECT_FALSE(copied.error().isEmpty());
        }
    }
}

}  // namespace
}  // namespace landuo::test
