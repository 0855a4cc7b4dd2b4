// A batch write killed at any moment leaves the previous workbook readable
// with all its rows: the writer saves to a temporary file and renames it over
// the workbook only when it is complete.
#include "batch/batch_run.h"
#include "core/atomic_file.h"
#include "workbook/summary_format.h"
#include "workbook/summary_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;
namespace lb = landuo::batch;

namespace {

// Invoice rows of the general sheet, checked row by row: every row a booked
// invoice with a unique number, then the total row.
int checkedInvoiceRows(const QString& path)
{
    auto wb = landuo::xlsx::Workbook::open(path);
    EXPECT_TRUE(wb.ok()) << wb.error().toStdString();
    if (!wb)
        return -1;
    const auto* general = wb.value().sheet(QStringLiteral("00_总表"));
    EXPECT_TRUE(general);
    if (!general)
        return -1;
    const lw::SheetTable t = lw::readSheetTable(*general);
    EXPECT_TRUE(lw::isTotalRow(general->row(general->lastRow())));
    QSet<QString> numbers;
    for (const lw::Row& r : t.rows)
        numbers.insert(r[lw::ColNumber].text());
    EXPECT_EQ(numbers.size(), int(t.rows.size()));
    EXPECT_EQ(t.rows.size() % 10, 0u);
    for (const QString& sheet : lw::sheetNames())
        EXPECT_TRUE(wb.value().sheet(sheet)) << sheet.toStdString();
    return int(t.rows.size());
}

TEST(CrashDuringWrite, KilledWritesLeaveTheWorkbookWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx");
    int booked = 0;
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.start(QStringLiteral(LANDUO_CRASH_CHILD), {path});
        ASSERT_TRUE(child.waitForStarted());
        // wait for one complete save, then kill the child somewhere in the next ones
        int seen = 0;
        while (seen == 0 && child.waitForReadyRead(60000)) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                ASSERT_TRUE(line.startsWith("saved ")) << line.toStdString();
                seen = line.mid(6).toInt();
            }
        }
        ASSERT_GT(seen, booked);
        QThread::msleep(QRandomGenerator::global()->bounded(1, 60));
        child.kill();
        child.waitForFinished();
        while (child.canReadLine())
            seen = std::max(seen, child.readLine().trimmed().mid(6).toInt());

        const int rows = checkedInvoiceRows(path);
        // every save that reported success is there; a save cut short left the one before
        EXPECT_GE(rows, seen);
        EXPECT_LE(rows, seen + 10);
        booked = rows;
    }
    EXPECT_GE(booked, 80);
    // an independent reader agrees: header, every invoice, the total row
    QProcess py;
    py.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys,openpyxl\nprint(openpyxl.load_workbook(sys.argv[1])['00_总表'].max_row)"),
         path});
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(py.readAllStandardOutput().trimmed().toInt(), booked + 2)
        << py.readAllStandardError().toStdString();
    // What a kill left is the workbook and temporary files of the program's own
    // kind, which the folder's listing never takes for a workbook or a PDF and
    // the next run removes.
    const QString name = QFileInfo(path).fileName();
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(f == name || landuo::isOwnTemporaryFile(f)) << f.toStdString();
    const lb::FolderListing listing = lb::listFolder(dir.path());
    EXPECT_EQ(listing.workbooks, QStringList {name});
    EXPECT_TRUE(listing.pdfs.isEmpty()) << listing.pdfs.join(' ').toStdString();
    landuo::removeStaleTemporaryFiles(dir.path(), QDateTime::currentDateTime());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {name});
}

}  // namespace
