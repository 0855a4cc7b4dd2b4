#include "core/atomic_file.h"
#include "tests/support/file_size_limit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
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
        d.write("half");
        return false;
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});

    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("new")).ok());
    EXPECT_EQ(contents(path), "new");
}

TEST(AtomicFile, MissingFolderIsAFailureWithThePath)
{
    QTemporaryDir dir;
    const landuo::Status s = landuo::writeFileAtomically(dir.filePath("no/such/folder/a.pdf"), QByteArray("x"));
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("a.pdf"));
}

TEST(AtomicFile, AFullDiskLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    ASSERT_TRUE(landuo::writeFileAtomically(path, QByteArray("old")).ok());
    landuo::Status s = landuo::Status::success();
    {
        // Small enough to stay in QSaveFile's buffer: the failure only shows at the flush.
        landuo::test::FileSizeLimit disk(100);
        if (!disk.active())
            GTEST_SKIP() << "no file size limit on this system";
        s = landuo::writeFileAtomically(path, QByteArray(1000, 'x'));
    }
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(contents(path), "old");
}
