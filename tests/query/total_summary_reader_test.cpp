// Reading a TotalSummaryWorkbook: the check of a chosen file, bad input, the
// tables kept for a second query, and a query never changing the file.
#include "query/query_flow.h"
#include "query/total_summary_reader.h"
#include "tests/query/query_fixtures.h"
#include "tests/support/gtest_qt_print.h"
#include "xlsx/xlsx.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace landuo::query {
namespace {

using test::InvoiceRow;

// Hashes the content, so equal digests before and after a call mean that the call left the file's
// bytes alone.
QByteArray digest(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// One January row each for purchases and expenses. The sheets not named here are still written,
// with their title row only.
std::map<QString, std::vector<InvoiceRow>> some_rows()
{
    return {{QStringLiteral("01_进项"),
             {{QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 100.0}}},
            {QStringLiteral("03_费用"),
             {{QStringLiteral("2025010001"), QStringLiteral("杭州某店"), QStringLiteral("餐饮"), 50.0}}}};
}

// The tables kept by the reader belong to the whole process. Each test starts without them, so
// that its first read goes to the file.
class TotalSummaryReader : public ::testing::Test {
protected:
    void SetUp() override { clear_total_summary_cache(); }
    QTemporaryDir dir;
};

// Each case leaves out one sheet or one column and expects the full message, or an empty one when
// the file is good. A column is missing from every sheet, and the message names 01_进项, the first
// one checked.
TEST_F(TotalSummaryReader, CheckNamesTheFirstMissingSheetOrColumn)
{
    const struct {
        const char* omitSheet;
        const char* omitColumn;
        const char* message;
    } cases[] = {
        {"", "", ""},
        {"02_销项", "", "所选文件缺少必要的表单: 02_销项"},
        {"01_进项", "", "所选文件缺少必要的表单: 01_进项"},
        {"", "发票内容", "所选文件的表单(01_进项)缺少必要的列: 发票内容"},
        {"", "参考序号", "所选文件的表单(01_进项)缺少必要的列: 参考序号"},
        {"00_总表", "", ""},  // the general sheet is not needed
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new name for each case, so that tables kept for one file cannot answer for the next.
        const QString path = dir.filePath(QStringLiteral("t%1.xlsx").arg(n++));
        test::write_total_summary(path, some_rows(), QString::fromUtf8(c.omitSheet),
                                  QString::fromUtf8(c.omitColumn));
        const QByteArray before = digest(path);
        const Status s = check_total_summary_workbook(path);
        // The empty message doubles as the mark of a good file, so success and the error text are
        // tested from one field.
        EXPECT_EQ(s.ok(), QByteArray(c.message).isEmpty()) << c.message;
        EXPECT_EQ(s.error(), QString::fromUtf8(c.message));
        EXPECT_EQ(digest(path), before);
    }
    QFile junk(dir.filePath("junk.xlsx"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a workbook");
    junk.close();
    const Status s = check_total_summary_workbook(junk.fileName());
    EXPECT_FALSE(s.ok());
    // Only the beginning is compared; what follows is the detail of the failed read.
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("所选文件无法读取："))) << s.error().toStdString();
}

// A missing file and a missing sheet give different errors. In the second call 01_进项 exists, but
// one absent sheet makes the whole call fail and no partial result comes back.
TEST_F(TotalSummaryReader, MissingFileOrSheet)
{
    auto missing = read_total_summary_sheets(dir.filePath("none.xlsx"), {QStringLiteral("01_进项")});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              QStringLiteral("错误：文件 %1 不存在或无法访问").arg(dir.filePath("none.xlsx")));
    const QString path = dir.filePath("t.xlsx");
    test::write_total_summary(path, some_rows(), QStringLiteral("03_费用"));
    auto noSheet = read_total_summary_sheets(path, {QStringLiteral("01_进项"), QStringLiteral("03_费用")});
    ASSERT_FALSE(noSheet.ok());
    EXPECT_TRUE(noSheet.error().startsWith(QStringLiteral("错误：读取 Excel 失败 - ")));
}

TEST_F(TotalSummaryReader, EmptyRowsAndTextAmounts)
{
    const QString path = dir.filePath("t.xlsx");
    test::write_total_summary(path, some_rows());
    {
        // The file is changed and saved inside a block, so the workbook object is gone before the
        // reader opens the path.
        auto opened = xlsx::Workbook::open(path);
        ASSERT_TRUE(opened.ok());
        xlsx::Workbook book = std::move(opened).value();
        xlsx::Sheet* sheet = book.sheet(QStringLiteral("03_费用"));
        // An empty row in the middle, then a row with text in the amount.
        ASSERT_TRUE(sheet->setText(4, 1, QStringLiteral("2025010002")).ok());
        // Row 1 has the titles and row 2 the fixture's row, so writing to row 4 leaves row 3
        // empty. Columns 4, 5 and 6 are the seller, the content and the amount.
        ASSERT_TRUE(sheet->setText(4, 4, QStringLiteral("上海某店")).ok());
        ASSERT_TRUE(sheet->setText(4, 5, QStringLiteral("餐饮")).ok());
        ASSERT_TRUE(sheet->setText(4, 6, QStringLiteral("五十元")).ok());
        ASSERT_TRUE(book.save(path).ok());
    }
    auto read = read_total_summary_sheets(path, {QStringLiteral("03_费用")});
    ASSERT_TRUE(read.ok());
    // The empty row 3 is dropped, but reading does not stop there: row 4 is kept even though its
    // amount is not a number.
    EXPECT_EQ(read.value()[0].table.rows.size(), 2u);
    const Prepared p = preprocess_data(read.value(), QStringLiteral("20250101"), QStringLiteral("20250131"));
    ASSERT_EQ(p.tables.size(), 1u);
    const SummaryOutcome out = calculate_summary(p.tables, CONDITION_GENERAL, {});
    // 五十元 cannot be read as a number and adds nothing, so the total is the 50.0 of the first row.
    EXPECT_TRUE(out.mainText.contains(QStringLiteral("合计：50.0"))) << out.mainText.toStdString();
}

TEST_F(TotalSummaryReader, SecondQueryOverTheSameFileDoesNotReadIt)
{
    const QString path = dir.filePath("t.xlsx");
    test::write_total_summary(path, some_rows());
    const QByteArray before = digest(path);
    // The counter runs for the whole process, so only the difference to this value counts.
    const int reads = total_summary_file_reads();
    ASSERT_TRUE(check_total_summary_workbook(path).ok());
    ASSERT_TRUE(read_total_summary_sheets(path, query_sheet_names()).ok());
    ASSERT_TRUE(read_total_summary_sheets(path, {QStringLiteral("03_费用")}).ok());
    // One read serves the check, the query over all sheets and the one over a single sheet: the
    // check already leaves the tables behind for the others.
    EXPECT_EQ(total_summary_file_reads(), reads + 1);
    EXPECT_EQ(digest(path), before);

    // Changed on disk: read again, with the new rows.
    QThread::msleep(20);
    auto more = some_rows();
    more[QStringLiteral("03_费用")].push_back(
        {QStringLiteral("2025010002"), QStringLiteral("上海某店"), QStringLiteral("餐饮"), 5.0});
    // Same path, new content. The kept tables must be given up here, which the counter and the
    // second row below both show.
    test::write_total_summary(path, more);
    auto read = read_total_summary_sheets(path, {QStringLiteral("03_费用")});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(total_summary_file_reads(), reads + 2);
    EXPECT_EQ(read.value()[0].table.rows.size(), 2u);
}

}  // namespace
}  // namespace landuo::query
