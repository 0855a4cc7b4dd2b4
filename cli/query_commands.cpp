// landuo-cli query and financial-book: the query of the 综合查询 window over a
// TotalSummaryWorkbook, and the FinancialBook its keyword search reads.
#include "cli/job_command.h"
#include "query/financial_book.h"
#include "query/query_flow.h"
#include "query/query_job.h"

#include <QJsonArray>

namespace landuo::cli {

namespace {

const QString kKeyword = QStringLiteral("keyword");

QJsonObject tableObject(const query::Table& table)
{
    QJsonArray rows;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        QJsonArray cells;
        for (int c = 0; c < table.columns.size(); ++c)
            cells.append(query::viewer_text(table.at(i, c)));
        rows.append(cells);
    }
    return {{QStringLiteral("columns"), QJsonArray::fromStringList(table.columns)},
            {QStringLiteral("rows"), rows}};
}

// The text of the output window, or the table the viewer would show (titles
// and rows, cells as the viewer shows them, separated by tabs); the query's
// diagnostic lines on standard error. With --json "table" or "text".
JobResult runQuery(JobArgs& args)
{
    const QStringList positional = args.positional();
    if (positional.size() != 1)
        args.usageError(QStringLiteral("须给出一个综合汇总文件"));
    query::QueryJob job;
    job.workbook = positional.value(0);
    // A date that is no date is bad input, not bad usage: the job refuses it.
    const QString from = args.required(QStringLiteral("from"));
    const QString to = args.required(QStringLiteral("to"));
    job.object = args.required(QStringLiteral("object"));
    job.condition = args.required(QStringLiteral("condition"));
    if (!args.usageError().isEmpty())
        return JobResult();
    job.start = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    job.end = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    if (args.isSet(kKeyword))
        job.keyword = args.value(kKeyword);
    job.financialBook = query::financial_book_path();
    query::QueryAnswer answer;
    const JobResult result = query::run_query(job, &answer);
    for (const QString& line : result.lines())
        args.printError(line + QLatin1Char('\n'));
    if (answer.table) {
        args.print(query::table_as_text(*answer.table));
        args.attach(QStringLiteral("table"), tableObject(*answer.table));
    } else if (result.isDone()) {
        args.print(answer.text);
        if (!answer.text.isEmpty())
            args.attach(QStringLiteral("text"), answer.text);
    }
    return result;
}

// Prints FinancialBookPath; with a path, stores it first.
JobResult financialBook(JobArgs& args)
{
    const QStringList positional = args.positional();
    if (positional.size() > 1) {
        args.usageError(QStringLiteral("最多给一个路径"));
        return JobResult();
    }
    JobResult result;
    if (positional.size() == 1) {
        JobReporter reporter(result);
        const Status stored = query::save_financial_book_path(positional[0], reporter);
        if (!stored) {
            Message m;
            m.title = QStringLiteral("Warning");
            m.text = stored.error();
            result.refuse(m);
            return result;
        }
    }
    result.say(query::financial_book_path());
    return result;
}

}  // namespace

void addQueryCommands(std::vector<JobCommand>& out)
{
    out.push_back(
        {QStringLiteral("query"),
         QStringLiteral("综合汇总文件"),
         QStringLiteral("在综合汇总文件中按期间、对象和条件查询（同“综合查询”窗口）"),
         {valueOption(QStringLiteral("from"), QStringLiteral("开始日期"), QStringLiteral("YYYY-MM-DD")),
          valueOption(QStringLiteral("to"), QStringLiteral("结束日期"), QStringLiteral("YYYY-MM-DD")),
          valueOption(QStringLiteral("object"), QStringLiteral("查询对象：全部、进项、销项 或 费用"),
                      QStringLiteral("对象")),
          valueOption(QStringLiteral("condition"),
                      QStringLiteral("查询条件：一般分类统计、按城市分类统计、显示详细清单、显示前5家统计汇总"
                                     "、显示全部统计汇总、按照关键字查找"),
                      QStringLiteral("条件")),
          valueOption(kKeyword, QStringLiteral("要搜索的关键字（只用于条件“按照关键字查找”）"),
                      QStringLiteral("关键字"))},
         runQuery,
         true});
    out.push_back({QStringLiteral("financial-book"),
                   QStringLiteral("[路径]"),
                   QStringLiteral("显示（给出路径时先保存）关键字搜索读取的财务记录簿"),
                   {},
                   financialBook,
                   false});
}

}  // namespace landuo::cli
