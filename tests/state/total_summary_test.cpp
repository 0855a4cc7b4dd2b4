// The stored path of the cumulative workbook.
#include "state_sandbox.h"

#include "state/state_file.h"
#include "state/total_summary.h"

#include <QDir>

using namespace landuo;
using namespace landuo::state;

namespace {

class TotalSummaryPath : public test::StateSandbox { };

TEST_F(TotalSummaryPath, WithoutARecordTheValueOfThisRunIsRead)
{
    // The file holds no 综合汇总 record, so the read falls back to the value in memory: first the
    // empty string left by SetUp, then the path set below.
    write("010600020000");
    EXPECT_EQ(read_the_file_path_of_total_summary_frm_file(), QString());
    set_total_summary_file_path(QStringLiteral("D:/账务/综合汇总.xlsx"));
    EXPECT_EQ(read_the_file_path_of_total_summary_frm_file(), QStringLiteral("D:/账务/综合汇总.xlsx"));
}

TEST_F(TotalSummaryPath, AnUnreadableFileGivesTheValueOfThisRun)
{
    // The folder "missing" is never created, so the file cannot be opened.
    setStateFilePath(dir.filePath(QStringLiteral("missing/supdata.dat")));
    set_total_summary_file_path(QStringLiteral("/srv/总表.xlsx"));
    EXPECT_EQ(read_the_file_path_of_total_summary_frm_file(), QStringLiteral("/srv/总表.xlsx"));
}

TEST_F(TotalSummaryPath, TheLaterOfTwoRecordsIsTheValue)
{
    // Each record is a 综合汇总 line followed by a folder line. The later pair must win in both
    // readers: D:/b.xlsx over D:/a.xlsx and over this run's value, D:/work2 over D:/work.
    write(gbk(
        QStringLiteral("010600020000\r\n综合汇总:D:/a.xlsx\r\nD:/work\r\n综合汇总:D:/b.xlsx\r\nD:/work2")));
    set_total_summary_file_path(QStringLiteral("D:/this-run.xlsx"));
    EXPECT_EQ(read_the_file_path_of_total_summary_frm_file(), QStringLiteral("D:/b.xlsx"));
    EXPECT_EQ(last_working_folder(), QStringLiteral("D:/work2"));
}

TEST_F(TotalSummaryPath, AnUnchangedPathWritesAndShowsNothing)
{
    write(gbk(QStringLiteral("010600020000\r\n综合汇总:D:/a.xlsx")));
    // The new and the previous path are equal, so the file must keep its bytes, yet the value in
    // memory, empty after SetUp, must become D:/a.xlsx.
    ASSERT_TRUE(save_the_file_path_of_total_summary(QStringLiteral("D:/a.xlsx"), QStringLiteral("D:/a.xlsx"),
                                                    reporter)
                    .ok());
    EXPECT_EQ(bytes(), gbk(QStringLiteral("010600020000\r\n综合汇总:D:/a.xlsx")));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(total_summary_file_path(), QStringLiteral("D:/a.xlsx"));
}

TEST_F(TotalSummaryPath, ANewPathIsAppendedAndConfirmed)
{
    write("010600020000");
    const QString path = QStringLiteral("D:/账务/2025年综合汇总.xlsx");
    // A different earlier path and no earlier path at all must both lead to the append.
    for (const std::optional<QString>& before :
         {std::optional<QString>(QStringLiteral("D:/old.xlsx")), std::optional<QString>()}) {
        // Messages and file start afresh in each pass, because the checks expect exactly one
        // message and one appended record.
        reporter.messages.clear();
        write("010600020000");
        ASSERT_TRUE(save_the_file_path_of_total_summary(path, before, reporter).ok());
        // The starting content has no line end, so the append has to put one before the record,
        // and it adds none after it.
        EXPECT_EQ(bytes(), QByteArray("010600020000\r\n") + gbk(QStringLiteral("综合汇总:") + path));
        EXPECT_EQ(total_summary_file_path(), path);
        EXPECT_EQ(read_the_file_path_of_total_summary_frm_file(), path);
        ASSERT_EQ(reporter.messages.size(), 1u);
        const Message& m = reporter.messages[0];
        EXPECT_EQ(m.title, QStringLiteral("保存成功"));
        EXPECT_EQ(m.text, QStringLiteral("【综合汇总文件】的名称及路径已经保存！\n ") +
                              QDir::toNativeSeparators(path));
        EXPECT_EQ(m.width, 500);
        EXPECT_EQ(m.height, 200);
        EXPECT_FALSE(last_working_folder());  // a path record is never a working folder
    }
}

TEST_F(TotalSummaryPath, APathThatCannotBeStoredIsNotConfirmed)
{
    write("010600020000");
    // The emoji has no GBK code, so the record cannot be encoded: the save must fail and leave the
    // file's bytes alone.
    const QString path = QStringLiteral("D:/😀/综合汇总.xlsx");
    EXPECT_FALSE(save_the_file_path_of_total_summary(path, std::nullopt, reporter).ok());
    EXPECT_EQ(bytes(), QByteArray("010600020000"));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
    // The path still serves this run.
    EXPECT_EQ(total_summary_file_path(), path);
}

}  // namespace
