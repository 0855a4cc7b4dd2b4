// Files that are not readable invoices: each gives its outcome, never a crash.
#include "tests/recognition/invoice_pages.h"

#include "recognition/recognise_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using namespace landuo::recognition;
using O = FileRecognition::Outcome;

namespace {

// Returns nothing because ASSERT_TRUE needs a void function. A failure leaves this helper only and
// the calling test goes on. The file is closed when f goes out of scope, before anything reads it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array if the sample cannot be opened; DamagedPdfCannotBeRead checks the size for
// that reason.
QByteArray sampleBytes()
{
    QFile f(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/frontend_build-tmp_test.pdf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BadInput : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

TEST_F(BadInput, EmptyFileCannotBeRead)
{
    writeBytes(path("empty.pdf"), {});
    const FileRecognition r = recognise_file(path("empty.pdf"), {});
    EXPECT_EQ(r.outcome, O::CannotRead);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(BadInput, TextFileWithAPdfNameCannotBeRead)
{
    // The words look like the labels of an invoice, but without PDF structure the file must fail
    // at reading and never reach recognition.
    writeBytes(path("notes.pdf"), "购 名称:甲公司 销 名称:乙公司\r\n这不是PDF文件。\r\n");
    EXPECT_EQ(recognise_file(path("notes.pdf"), {}).outcome, O::CannotRead);
}

TEST_F(BadInput, MissingFileCannotBeRead)
{
    EXPECT_EQ(recognise_file(path("gone.pdf"), {}).outcome, O::CannotRead);
}

TEST_F(BadInput, DamagedPdfCannotBeRead)
{
    // The header and the first objects of a real invoice, the rest cut off.
    const QByteArray bytes = sampleBytes();
    // Makes sure that the 600 bytes kept below are a real cut and not nearly the whole file.
    ASSERT_GT(bytes.size(), 2000);
    writeBytes(path("damaged.pdf"), bytes.left(600));
    const FileRecognition r = recognise_file(path("damaged.pdf"), {});
    EXPECT_EQ(r.outcome, O::CannotRead);
}

TEST_F(BadInput, ScrambledPdfGivesAnOutcome)
{
    QByteArray bytes = sampleBytes();
    // Leaves the first third whole and flips bits in every seventh byte after it, so the file
    // still starts as a PDF.
    for (int i = bytes.size() / 3; i < bytes.size(); i += 7)
        bytes[i] = char(bytes[i] ^ 0x5A);
    writeBytes(path("scrambled.pdf"), bytes);
    const FileRecognition r = recognise_file(path("scrambled.pdf"), {});
    // What survives the damage is not fixed, so the test demands an outcome without a crash and
    // rules out only Merged.
    EXPECT_NE(r.outcome, O::Merged);
}

TEST_F(BadInput, EncryptedPdfCannotBeRead)
{
    const QString plain = path("plain.pdf");
    // The page is written unlocked first, and qpdf then makes the locked copy under another name,
    // since it still reads from the source while writing.
    ASSERT_TRUE(landuo::test::writeFixturePdf(plain, {landuo::test::digitalPage({})}).ok());
    QPDF pdf;
    pdf.processFile(QFile::encodeName(plain).constData());
    QPDFWriter w(pdf, QFile::encodeName(path("locked.pdf")).constData());
    // The user password is not empty, so the file cannot be opened without it, whatever the
    // permissions say.
    w.setR6EncryptionParameters("user-secret", "owner-secret", true, true, true, true, true, true,
                                qpdf_r3p_full, true);
    w.write();
    const FileRecognition r = recognise_file(path("locked.pdf"), {});
    EXPECT_EQ(r.outcome, O::CannotRead);
}

// The counterpart to the tests above: this file opens normally, and only its lack of text stops
// it, so the outcome is NotRecognised and not CannotRead.
TEST_F(BadInput, ScanWithoutTextIsNotRecognised)
{
    ASSERT_TRUE(landuo::test::writeFixturePdf(path("scan.pdf"), {landuo::test::scanPage()}).ok());
    EXPECT_EQ(recognise_file(path("scan.pdf"), {}).outcome, O::NotRecognised);
}

}  // namespace
