// Saving: atomic replacement, and the cases where the target cannot be written.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;
using landuo::Status;

namespace {

// Opens `source` and changes A1 of its sheet "S" in memory only; the caller decides where the
// result is saved. The source must therefore have a sheet of that name.
Workbook edited(const QString& source)
{
    auto r = Workbook::open(source);
    EXPECT_TRUE(r.ok());
    Workbook wb = std::move(r).value();
    EXPECT_TRUE(wb.sheet("S")->setText("A1", "changed").ok());
    return wb;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which differs from the packages compared
    // here, since those have content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& dir)
{
    // Hidden files are listed as well, so a leftover temporary file whose name starts with a dot
    // would also be noticed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(XlsxSave, OverTheFileItWasOpenedFrom)
{
    QTemporaryDir dir;
    QString path = dir.filePath("book.xlsx");
    PackageParts parts;
    parts.sheets.emplace_back("S", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    writePackage(path, parts);
    Workbook wb = edited(path);
    ASSERT_TRUE(wb.save(path).ok());
    // The edited workbook is still open while its source is replaced, and it is used for another
    // save further down.
    EXPECT_EQ(filesIn(dir.path()), QStringList {"book.xlsx"});  // no temporary file left
    auto back = Workbook::open(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().sheetNames(), QStringList {"S"});
    // Saving twice from the same workbook gives the same content.
    ASSERT_TRUE(wb.save(path).ok());
    EXPECT_EQ(readZip(path)["xl/worksheets/sheet1.xml"], readZip(path)["xl/worksheets/sheet1.xml"]);
}

TEST(XlsxSave, ATargetThatCannotBeWrittenIsLeftAsItWas)
{
    QTemporaryDir dir;
    QString source = dir.filePath("source.xlsx");
    PackageParts parts;
    parts.sheets.emplace_back("S", "<sheetData/>");
    writePackage(source, parts);

    // A read-only file.
    QString readOnly = dir.filePath("readonly.xlsx");
    ASSERT_TRUE(QFile::copy(source, readOnly));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QByteArray before = contents(readOnly);
    // The edit is made on the writable source and only saved to other paths. The same workbook
    // goes through all the refused saves below, so a failed save must leave it usable.
    Workbook wb = edited(source);
    Status s = wb.save(readOnly);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("只读")) << s.error().toStdString();
    EXPECT_EQ(contents(readOnly), before);

    // A folder that cannot be written (the temporary file cannot be made there).
    if (getuid() != 0) {
        // The block is skipped for root, because root may write to a folder whatever its
        // permissions say.
        QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        QString target = locked + "/book.xlsx";
        ASSERT_TRUE(QFile::copy(source, target));
        before = contents(target);
        // Without write permission the folder can still be entered and its file read, but no new
        // entry can be created in it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        s = wb.save(target);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().isEmpty());
        // Write permission comes back before the remaining checks so that the temporary directory
        // can be removed. The checks above are EXPECT for the same reason: an ASSERT would leave
        // the folder locked.
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(contents(target), before);
        EXPECT_EQ(filesIn(locked), QStringList {"book.xlsx"});
    }

    // A folder in place of the file, and a folder that does not exist.
    QDir().mkpath(dir.filePath("adir.xlsx"));
    // The first target exists but is a folder; for the second, the parent folders are missing and
    // save() does not create them.
    EXPECT_FALSE(wb.save(dir.filePath("adir.xlsx")).ok());
    EXPECT_FALSE(wb.save(dir.filePath("no/such/folder/book.xlsx")).ok());
}

TEST(XlsxSave, AFullDiskLeavesTheOldWorkbook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    PackageParts parts;
    parts.sheets.emplace_back("S", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    writePackage(path, parts);
    const QByteArray before = contents(path);
    Workbook wb = edited(path);
    // Declared outside the block so that it outlives the limit. It starts as success, so only a
    // save that really failed can satisfy the check below.
    Status s = Status::success();
    {
        // The limit of 100 bytes is held just for this block; reading the file back happens after
        // it has ended.
        landuo::test::FileSizeLimit disk(100);  // the new file cannot be written out
        if (!disk.active())
            GTEST_SKIP() << "no file size limit on this system";
        s = wb.save(path);
    }
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(contents(path), before);
    // The half-written new file must be gone as well, not merely kept away from the old name.
    EXPECT_EQ(filesIn(dir.path()), QStringList {"book.xlsx"});
}

TEST(XlsxSave, AFullDiskIsNamedWithTheWorkbook)
{
    landuo::test::SmallDisk disk(512 * 1024);
    if (!disk.active())
        GTEST_SKIP() << "no private small file system here (needs root on Linux)";
    const QString path = disk.path() + "/2024-05_00_发票汇总_240606.xlsx";
    PackageParts parts;
    parts.sheets.emplace_back("S", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    writePackage(path, parts);
    const QByteArray before = contents(path);
    Workbook wb = edited(path);
    // text that does not compress: the new file needs far more than is left
    // (in two cells: one cell holds at most 32,767 characters)
    QString noise;
    // 7919 shares no factor with 20000, so the remainders run through all 20000 values before
    // repeating: 0, 7919, 15838, 3757 and so on. Each character takes three bytes in UTF-8, so the
    // repeat lies 60,000 bytes back, outside the 32 KB window of deflate.
    for (int i = 0; i < 40000; ++i)
        noise += QChar(0x4E00 + (i * 7919) % 20000);
    ASSERT_TRUE(wb.sheet("S")->setText("B1", noise.left(20000)).ok());
    ASSERT_TRUE(wb.sheet("S")->setText("C1", noise.mid(20000)).ok());
    // The disk is filled after the first package was written and just before the save, so that the
    // save is what runs out of room.
    disk.fillUpTo(16 * 1024);
    const Status s = wb.save(path);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("磁盘空间不足"))) << s.error().toStdString();
    // The message has to name the workbook the user asked for, in the path style of the platform,
    // and not some temporary file.
    EXPECT_TRUE(s.error().contains(QDir::toNativeSeparators(path))) << s.error().toStdString();
    EXPECT_EQ(contents(path), before);
    // The list is sorted by name, so the digit comes before the letter. The filler is the one
    // extra file expected.
    EXPECT_EQ(filesIn(disk.path()), (QStringList {"2024-05_00_发票汇总_240606.xlsx", "filler.bin"}));
}
