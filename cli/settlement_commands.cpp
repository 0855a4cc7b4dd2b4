// landuo-cli settle, cumulative and contracts: the jobs of the settlement window.
#include "cli/job_command.h"
#include "settlement/settlement_jobs.h"
#include "state/contract_books.h"
#include "state/program_values.h"

#include <QFile>
#include <QTextStream>

namespace landuo::cli {

namespace {

const QString kFile = QStringLiteral("文件");

QCommandLineOption monthOption()
{
    return valueOption(QStringLiteral("month"), QStringLiteral("当月汇总文件（.xlsx）"), kFile);
}

// The choices are shown in the help only; the value typed is not compared with them here.
QCommandLineOption sheetOption(const QString& choices)
{
    return valueOption(QStringLiteral("sheet"), QStringLiteral("表单：") + choices, QStringLiteral("表单"));
}

// The CSV of serial, method and date (YYYY-MM-DD); a first line that does not
// begin with a digit is a header.
std::vector<settlement::SettleEntry> readEntries(const QString& path, JobArgs& args)
{
    // Reading is all or nothing: one malformed line discards the entries collected so far. Errors
    // are left in args, so the caller must look there, because an empty list can also come from an
    // empty file.
    std::vector<settlement::SettleEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        args.usageError(QStringLiteral("无法读取 CSV 文件：") + path);
        return entries;
    }
    QTextStream in(&file);
    // Set before the first read, so the Chinese method names are decoded as UTF-8 whatever the
    // locale of the system.
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        // A byte order mark left in front of a serial would fail the digit test below, and the
        // first entry would be dropped as a header.
        const QString line = in.readLine().remove(QChar(0xFEFF)).trimmed();
        // Counted before blank lines are skipped, so the number in the error message is the one an
        // editor shows.
        ++lineNumber;
        if (line.isEmpty() || (lineNumber == 1 && !line.at(0).isDigit()))
            continue;
        // A plain split without support for quotes: "12, 现金, 2024-05-31" gives three parts, while
        // a comma inside a field gives four and is refused.
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() != 3) {
            args.usageError(QStringLiteral("CSV 第%1行应为：参考序号,结算方式,结算日期").arg(lineNumber));
            return {};
        }
        // A date such as 2024-02-30 becomes an invalid QDate and stays in the entry; no usage
        // error is raised for it here.
        entries.push_back({f[0].trimmed(), f[1].trimmed(),
                           QDate::fromString(f[2].trimmed(), QStringLiteral("yyyy-MM-dd"))});
    }
    return entries;
}

}  // namespace

void addSettlementCommands(std::vector<JobCommand>& out)
{
    JobCommand settle;
    settle.name = QStringLiteral("settle");
    settle.summary =
        QStringLiteral("给当月汇总文件中的发票指定结算方式和日期，并存入综合汇总文件（同“保存结算方式”）");
    settle.options = {monthOption(), sheetOption(QStringLiteral("01_进项、02_销项 或 03_费用")),
                      valueOption(QStringLiteral("total"), QStringLiteral("综合汇总文件（.xlsx）"), kFile),
                      valueOption(QStringLiteral("csv"),
                                  QStringLiteral("CSV 文件，每行：参考序号,结算方式,结算日期（YYYY-MM-DD）"),
                                  kFile)};
    settle.run = [](JobArgs& args) {
        settlement::SettleJob job;
        job.monthFile = args.required(QStringLiteral("month"));
        job.sheet = args.required(QStringLiteral("sheet"));
        job.totalFile = args.required(QStringLiteral("total"));
        const QString csv = args.required(QStringLiteral("csv"));
        // Stops before the CSV is opened, so a forgotten option is not followed by a second
        // message about an unreadable file. The check after readEntries catches the errors of the
        // CSV itself.
        if (!args.usageError().isEmpty())
            return JobResult();
        job.entries = readEntries(csv, args);
        return args.usageError().isEmpty() ? settlement::run_settle_job(job) : JobResult();
    };
    out.push_back(std::move(settle));

    JobCommand cumulative;
    cumulative.name = QStringLiteral("cumulative");
    cumulative.summary = QStringLiteral("由当月汇总文件创建综合汇总文件（同结算窗口的“复制”）");
    cumulative.options = {
        monthOption(),
        valueOption(QStringLiteral("output"),
                    QStringLiteral("综合汇总文件的路径（默认由当月汇总文件名生成；已有文件不覆盖）"), kFile)};
    cumulative.run = [](JobArgs& args) {
        settlement::CumulativeJob job;
        job.monthFile = args.required(QStringLiteral("month"));
        // Left empty when not given; the choice of a default path is up to the job.
        job.target = args.value(QStringLiteral("output"));
        return args.usageError().isEmpty() ? settlement::run_cumulative_job(job) : JobResult();
    };
    out.push_back(std::move(cumulative));

    JobCommand contracts;
    contracts.name = QStringLiteral("contracts");
    contracts.summary =
        QStringLiteral("按当月汇总文件的发票在合同台账中标记已开票的合同（同“同步合同记录”）");
    contracts.options = {
        monthOption(), sheetOption(QStringLiteral("01_进项（采购合同）或 02_销项（销售合同）")),
        valueOption(QStringLiteral("book"),
                    QStringLiteral("合同台账（.xlsx；默认为设置中的采购或销售合同台账）"), kFile)};
    contracts.run = [](JobArgs& args) {
        settlement::ContractsJob job;
        job.monthFile = args.required(QStringLiteral("month"));
        job.sheet = args.required(QStringLiteral("sheet"));
        job.book = args.value(QStringLiteral("book"));
        // A sheet name containing 销项 selects the sales book, so 02_销项 does, and any other name
        // selects the purchase book. This happens before the usage check, but a missing sheet
        // still keeps the job from running.
        if (job.book.isEmpty())
            job.book = state::contract_book_path(job.sheet.contains(QStringLiteral("销项"))
                                                     ? state::ContractBook::Sales
                                                     : state::ContractBook::Purchase,
                                                 state::program_values());
        return args.usageError().isEmpty() ? settlement::run_contracts_job(job) : JobResult();
    };
    out.push_back(std::move(contracts));
}

}  // namespace landuo::cli
