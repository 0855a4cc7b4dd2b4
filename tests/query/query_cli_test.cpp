// landuo-cli query: the window's texts on standard output, exit 1 on bad input.
#include "tests/query/query_fixtures.h"
#include "tests/support/gtest_qt_print.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// What one finished run left behind, with the two output streams kept apart so that tests can tell
// results from messages.
struct CliRun {
    int code;
    QString out;
    QString err;
};

// Starts the built program as a separate process and blocks until it ends, for at most 60 seconds.
// The command name goes first and the other arguments follow it.
CliRun cli(const QTemporaryDir& dir, const QString& command, const QStringList& args)
{
    QProcess p;
    // Relative paths in the program resolve inside the test's temporary folder, not in the folder
    // the tests were started from.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(LANDUO_CLI_PATH), QStringList {command} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

CliRun query(const QTemporaryDir& dir, const QStringList& args)
{
    return cli(dir, QStringLiteral("query"), args);
}

// Each test gets its own fixture object, so its folder and book are fresh and nothing written by
// one test in that folder reaches the next.
class QueryCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        book = dir.filePath("综合汇总.xlsx");
        // 02_销项 gets no rows and is therefore written with titles only; the query over all sheets
        // relies on that for its message.
        write_total_summary(
            book,
            {{QStringLiteral("01_进项"),
              {{QStringLiteral("2025010001"), QStringLiteral("北京甲公司"), QStringLiteral("设备"), 1234.5},
               {QStringLiteral("2025020001"), QStringLiteral("上海乙公司"), QStringLiteral("设备"),
                567.891}}},
             {QStringLiteral("03_费用"),
              {{QStringLiteral("2025010001"), QStringLiteral("杭州某店"), QStringLiteral("餐饮服务"),
                88.0}}}});
    }
    // The period begins and ends inside a month, yet rows of both 202501 and 202502 are expected,
    // although their serials carry no day.
    QStringList args(const char* object, const char* condition) const
    {
        return {book,
                "--from",
                "2025-01-20",
                "--to",
                "2025-02-03",
                "--object",
                QString::fromUtf8(object),
                "--condition",
                QString::fromUtf8(condition)};
    }
    // The folder and the books in it are removed when this object is destroyed at the end of the
    // test.
    QTemporaryDir dir;
    QString book;
};

TEST_F(QueryCli, PrintsTheOutputWindowText)
{
    const CliRun r = query(dir, args("进项", "一般分类统计"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The month line keeps all three places of 567.891, while the total 1234.5 + 567.891 =
    // 1802.391 is shown as 1802.39.
    EXPECT_EQ(r.out, QStringLiteral("【01_进项】\n"
                                    "        月份        金额\n"
                                    "--  ------  --------\n"
                                    " 1  202501  1234.5\n"
                                    " 2  202502   567.891\n"
                                    "合计：1802.39\n\n"));
    // A sheet without data does not fail the whole query: its message goes to standard error, the
    // other sheets are still printed and the exit code stays 0.
    const CliRun all = query(dir, args("全部", "一般分类统计"));
    EXPECT_EQ(all.code, 0);
    EXPECT_TRUE(all.err.contains(QStringLiteral("02_销项表单处理失败：02_销项表单：统一序列号后无数据")));
    EXPECT_TRUE(all.out.contains(QStringLiteral("【03_费用】"))) << all.out.toStdString();
    // Only 03_费用 and 01_进项 remain: no expense detail.
    EXPECT_FALSE(all.out.contains(QStringLiteral("【费用分类明细】")));
    // Asking for the expenses alone brings the detail, where the content 餐饮服务 is counted under
    // 餐饮费. The text ends there without a line break.
    const CliRun expenses = query(dir, args("费用", "一般分类统计"));
    EXPECT_TRUE(expenses.out.endsWith(QStringLiteral("【费用分类明细】\n餐饮费\t88.0")))
        << expenses.out.toStdString();
}

TEST_F(QueryCli, TablesAndKeyword)
{
    const CliRun top = query(dir, args("进项", "显示前5家统计汇总"));
    EXPECT_EQ(top.code, 0);
    // Unlike the monthly text, this table shows 567.891 with two places. With fewer than five
    // sellers it lists those there are.
    EXPECT_EQ(top.out,
              QStringLiteral("卖方公司\t金额\n北京甲公司\t1234.5\n上海乙公司\t567.89\n合计：\t1802.39\n"));
    // The keyword is only part of the seller's name 上海乙公司, so a partial match must be enough.
    const CliRun found = query(dir, args("全部", "按照关键字查找") + QStringList {"--keyword", "乙公司"});
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(found.out.count('\n'), 3) << found.out.toStdString();
    EXPECT_TRUE(found.out.contains(QStringLiteral("上海乙公司"))) << found.out.toStdString();
}

// The keyword is not in the summary book, so the search depends on the financial book. The same
// query runs before and after the path is stored, and only that step changes its result.
TEST_F(QueryCli, KeywordFoundOnlyInTheStoredFinancialBook)
{
    const QString financial = dir.filePath("账簿/items.xlsx");
    QDir(dir.path()).mkpath("账簿");
    // The model is written SV-200 and searched as sv-200, so the match must ignore case.
    write_financial_book(financial,
                         {{"2025-01-28", QStringLiteral("伺服电机"), QStringLiteral("SV-200"), 2, 1000}}, {});
    // Without a stored path the default beside the (unset) working folder is missing.
    const CliRun missing = query(dir, args("进项", "按照关键字查找") + QStringList {"--keyword", "sv-200"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("文件打开时发生错误，文件不存在或已损坏！")));

    // The stored path has to outlast this process, since the query that uses it is a new one.
    const CliRun stored = cli(dir, QStringLiteral("financial-book"), {financial});
    EXPECT_EQ(stored.code, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out.trimmed(), financial);
    const CliRun found = query(dir, args("进项", "按照关键字查找") + QStringList {"--keyword", "sv-200"});
    EXPECT_EQ(found.code, 0) << found.err.toStdString();
    EXPECT_EQ(found.out.count('\n'), 3) << found.out.toStdString();  // titles, the line, the total row
    // The line's date was given without a time, so it comes back as midnight.
    EXPECT_TRUE(found.out.contains(QStringLiteral("2025-01-28 00:00:00")));
    EXPECT_TRUE(found.out.contains(QStringLiteral("合计：")));
}

TEST_F(QueryCli, BadInput)
{
    // In order: equal start and end dates, a month 13, an unknown object, a condition the object
    // does not offer, a book that does not exist, and a period with no rows.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{book, "--from", "2025-02-03", "--to", "2025-02-03", "--object", "全部", "--condition",
          "一般分类统计"},
         "日期错误！开始日期必须早于结束日期，请重新选择"},
        {{book, "--from", "2025-13-01", "--to", "2025-02-03", "--object", "全部", "--condition",
          "一般分类统计"},
         "日期错误"},
        {{book, "--from", "2025-01-01", "--to", "2025-02-03", "--object", "其它", "--condition",
          "一般分类统计"},
         "查询对象错误"},
        {{book, "--from", "2025-01-01", "--to", "2025-02-03", "--object", "全部", "--condition",
          "显示详细清单"},
         "没有条件"},
        {{dir.filePath("none.xlsx"), "--from", "2025-01-01", "--to", "2025-02-03", "--object", "全部",
          "--condition", "一般分类统计"},
         "【综合汇总文件】不存在或未指定"},
        {{book, "--from", "2020-01-01", "--to", "2020-02-03", "--object", "进项", "--condition",
          "一般分类统计"},
         "01_进项表单在查询期限内无数据"},
    };
    for (const auto& c : cases) {
        const CliRun r = query(dir, c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        // Only a part of the message is required, so text around it may change.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // An option without its value is a usage error with exit code 2, apart from the 1 for values
    // that are wrong.
    EXPECT_EQ(query(dir, {book, "--from"}).code, 2);
}

}  // namespace
}  // namespace landuo::test
