/*
 * Checks that a file is written in full under a temporary name before it takes the place of the
 * target, and that a failure leaves the target's earlier bytes. Where a write over an existing
 * file is made to fail, the test stores "old" first and reads the content back afterwards, mostly
 * with a look at the folder listing for stray names. Failures come from a callback that returns
 * false, a missing folder, a file size limit and a small disk. The last two need help from the
 * system and skip the test where it is not given.
 */
#include "core/atomic_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gtest_qt_print.h"
#include "tests/support/small_disk.h"

#include <QDateTime>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Returns a marker for a file that cannot be opened, so that a vanished target does not compare
// equal to an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
}  // namespace

TEST(AtomicFile, ReplacesOnlyWhenTheWholeContentIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("old")).ok());

    // A writer that fails half-way leaves the old file and no temporary file.
    const landuo::Status failed = landuo::writeFileAtomically(path, [](QIODevice& d) {
        // Bytes go out before the callback returns false, so the failure arrives when part of the
        // new content has already been written.
        d.write("half");
        return false;
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(contents(path), "old");
    // Comparing the whole listing catches a leftover temporary file under whatever name it has.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"book.xlsx"});

    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("new")).ok());
    EXPECT_EQ(contents(path), "new");
}

TEST(AtomicFile, MissingFolderIsAFailureWithThePath)
{
    QTemporaryDir dir;
    const landuo::Status s =
        landuo::writeFileAtomically(dir.filePath("no/such/folder/a.pdf"), QByteArray("x"));
    // The write does not create missing folders; it fails and names the file in its message.
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("a.pdf"));
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("old")).ok());
    // Declared outside the block so that the result outlives the limit object, whose scope covers
    // the write under test but not the checks.
    landuo::Status s = landuo::Status::success();
    {
        // Small enough to stay in QSaveFile's buffer: the failure only shows at the flush.
        landuo::test::FileSizeLimit disk(100);
        // GTEST_SKIP returns from the test, so the checks below never see the initial success
        // value.
        if (!disk.active())
            GTEST_SKIP() << "no file size limit on this system";
        s = landuo::writeFileAtomically(path, QByteArray(1000, 'x'));
    }
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(contents(path), "old");
}

TEST(AtomicFile, TemporaryFilesAreNamedAsSuchAndNeverAfterTheTarget)
{
    QTemporaryDir dir;
    for (const QString& target :
         {QStringLiteral("2024-05_00_发票合并_240606.pdf"), QStringLiteral("2024-05_00_发票汇总_240606.xlsx"),
          QStringLiteral("supdata.dat")}) {
        landuo::SaveFile file(dir.filePath(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("content"), 7);
        // (on Linux the file may have no name until it is asked for)
        const QString temporary = QFileInfo(file.fileName()).fileName();
        // Until the commit the temporary is the sole entry: the target name does not exist yet.
        // This relies on each round deleting its target at the end.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {temporary});
        EXPECT_TRUE(landuo::isOwnTemporaryFile(temporary)) << temporary.toStdString();
        EXPECT_TRUE(temporary.startsWith(QStringLiteral("~岚朵临时文件-")) &&
                    temporary.endsWith(QStringLiteral(".tmp")));
        // None of these name parts may appear, so code that selects files by them would not pick
        // up a half-written one.
        for (const char* kind : {".pdf", ".PDF", ".xlsx", "发票汇总", "发票合并", "supdata"})
            EXPECT_FALSE(temporary.contains(QString::fromUtf8(kind), Qt::CaseInsensitive))
                << temporary.toStdString();
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {target});
        EXPECT_EQ(contents(dir.filePath(target)), "content");
        QFile::remove(dir.filePath(target));
    }
    // Near misses: three characters instead of six, something after .tmp, no leading tilde, a name
    // built from the target, and another extension.
    for (const char* other : {"~岚朵临时文件-abc.tmp", "~岚朵临时文件-abcdef.tmp.pdf",
                              "岚朵临时文件-abcdef.tmp", "a.pdf.Ab12Cd", "~岚朵临时文件-abcdef.txt"})
        EXPECT_FALSE(landuo::isOwnTemporaryFile(QString::fromUtf8(other))) << other;
}

TEST(AtomicFile, StaleTemporaryFilesAreRemovedNewerOnesAndOtherFilesStay)
{
    QTemporaryDir dir;
    auto leave = [&](const QString& name, const QDateTime& modified) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Flushed before the time is set; bytes still buffered would be written on close and move
        // the modification time again.
        f.flush();
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    // The cut-off: files of our naming modified before this moment count as stale, and one second
    // earlier is enough.
    const QDateTime runStart = QDateTime::currentDateTime();
    leave(QStringLiteral("~岚朵临时文件-Ab12Cd.tmp"), runStart.addSecs(-3600));  // left by a kill
    leave(QStringLiteral("~岚朵临时文件-Zz99zz.tmp"), runStart.addSecs(-1));
    leave(QStringLiteral("~岚朵临时文件-Xy34Ef.tmp"), runStart.addSecs(5));    // being written now
    leave(QStringLiteral("~岚朵临时文件-说明.tmp"), runStart.addSecs(-3600));  // not one of ours
    leave(QStringLiteral("notes.tmp"), runStart.addSecs(-3600));
    // Two are removed, Ab12Cd and Zz99zz. The others stay because of their time or their name.
    EXPECT_EQ(landuo::removeStaleTemporaryFiles(dir.path(), runStart), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList {"notes.tmp", QStringLiteral("~岚朵临时文件-Xy34Ef.tmp"),
                                  QStringLiteral("~岚朵临时文件-说明.tmp")}));
}

TEST(AtomicFile, AFullDiskIsNamedWithTheFile)
{
    landuo::test::SmallDisk disk(256 * 1024);
    if (!disk.active())
        GTEST_SKIP() << "no private small file system here (needs root on Linux)";
    const QString path = disk.path() + QStringLiteral("/2024-05_00_发票合并_240606.pdf");
    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("old")).ok());
    disk.fillUpTo(64 * 1024);
    // Both sizes must fail after the fill: one close to the whole 256 KiB disk, one only a little
    // above the 64 KiB passed to fillUpTo.
    for (const QByteArray& bytes : {QByteArray(200 * 1024, 'x'), QByteArray(80 * 1024, 'y')}) {
        const landuo::Status s = landuo::writeFileAtomically(path, bytes);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("磁盘空间不足"))) << s.error().toStdString();
        EXPECT_TRUE(s.error().contains(QDir::toNativeSeparators(path))) << s.error().toStdString();
        EXPECT_EQ(contents(path), "old");
        // With the old file and the filler alone left, the second round starts from the same state
        // as the first.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList {"2024-05_00_发票合并_240606.pdf", "filler.bin"}));
    }
}
