// Comparing a platform export of N invoices with a summary workbook of N rows
// in "00_总表" (the comparison of "仅比对" and the text of its result) against
// merely reading the two sheets it needs with the xlsx layer: "发票基础信息"
// opened alone and read as text, "00_总表" streamed into lean rows, kept. Half of the
// invoices stand on both sides. N is 10,000 and 100,000, and a million with
// LANDUO_BENCH_MILLION=1.
//
//  BM_Paired/N   both in turn, each iteration, in CPU time of the thread:
//                counters read_ms, compare_ms and their ratio, and
//                in_memory_ms, opening both workbooks whole and reading the
//                two sheets as text (what the comparison used to do).
#include "reconciliation/comparison.h"
#include "workbook/summary_writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>

namespace rc = landuo::reconciliation;
namespace wb = landuo::workbook;
using landuo::xlsx::Cell;

namespace {

QString digitalNumber(int i) { return QStringLiteral("2653200000%1").arg(i, 10, 10, QLatin1Char('0')); }

struct Files {
    QTemporaryDir dir;
    QString exportPath, summaryPath;
};

void writeExport(const QString& path, int invoices)
{
    auto book = landuo::xlsx::Workbook::create();
    auto* items = book.addSheet(QStringLiteral("信息汇总表")).value();
    auto* basic = book.addSheet(QStringLiteral("发票基础信息"), QStringLiteral("信息汇总表")).value();
    std::vector<std::vector<Cell>> basicRows, itemRows;
    auto texts = [](const QStringList& t) {
        std::vector<Cell> row;
        for (const QString& s : t)
            row.push_back(Cell::fromText(s));
        return row;
    };
    basicRows.push_back(texts({"序号", "发票代码", "发票号码", "数电发票号码", "销方识别号", "销方名称",
                               "购方识别号", "购买方名称", "开票日期", "金额", "税额", "价税合计", "发票来源",
                               "发票票种", "发票状态", "是否正数发票", "发票风险等级", "开票人", "备注"}));
    itemRows.push_back(
        texts({"序号", "发票代码", "发票号码", "数电发票号码", "销方名称", "货物或应税劳务名称", "规格型号",
               "单位", "数量", "单价", "金额", "税率", "税额", "价税合计", "备注"}));
    for (int i = 0; i < invoices; ++i) {
        // the platform holds invoices n/2 .. 3n/2, the summary 0 .. n
        const QString number = digitalNumber(i + invoices / 2);
        const QString seller = QStringLiteral("昆明第%1贸易有限公司").arg(i % 300);
        std::vector<Cell> row =
            texts({QString::number(i + 1), QString(), QStringLiteral("--"), number,
                   QStringLiteral("91530100MA6K%1").arg(i % 300, 6, 10, QLatin1Char('0')), seller,
                   QStringLiteral("915300007194052520"), QStringLiteral("云南溯源科技有限公司"),
                   QStringLiteral("2026-01-12 10:20:30")});
        for (double v : {100.0 + i, 13.0, 113.0 + i})
            row.push_back(Cell::fromNumber(v));
        for (const Cell& t :
             texts({"电子发票服务平台", "数电发票（普通发票）", "正常", "是", "正常", "张三"}))
            row.push_back(t);
        basicRows.push_back(row);
        std::vector<Cell> item =
            texts({QString::number(i + 1), QString(), QStringLiteral("--"), number, seller,
                   QStringLiteral("*办公用品*打印纸"), QString(), QStringLiteral("箱"), QStringLiteral("1")});
        for (double v : {100.0 + i, 100.0 + i})
            item.push_back(Cell::fromNumber(v));
        item.push_back(Cell::fromText(QStringLiteral("13%")));
        item.push_back(Cell::fromNumber(13));
        item.push_back(Cell::fromNumber(113.0 + i));
        itemRows.push_back(item);
    }
    basic->replaceContent(basicRows);
    items->replaceContent(itemRows);
    book.save(path);
}

void writeSummary(const QString& path, int invoices)
{
    wb::Table rows;
    for (int i = 0; i < invoices; ++i) {
        wb::Row row(wb::kColumnCount, Cell::fromText(QString()));
        row[wb::ColSerial] = Cell::fromText(QStringLiteral("2026010001"));
        row[wb::ColKind] = Cell::fromText(QStringLiteral("数电普票"));
        row[wb::ColNumber] = Cell::fromText(digitalNumber(i));
        row[wb::ColSeller] = Cell::fromText(QStringLiteral("昆明第%1贸易有限公司").arg(i % 300));
        row[wb::ColContent] = Cell::fromText(QStringLiteral("*办公用品*打印纸"));
        row[wb::ColAmount] = Cell::fromText(QString::number(100 + i));
        row[wb::ColRate] = Cell::fromText(QStringLiteral("13%"));
        row[wb::ColTax] = Cell::fromText(QStringLiteral("13"));
        row[wb::ColTotal] = Cell::fromText(QString::number(113 + i));
        row[wb::ColDate] = Cell::fromText(QStringLiteral("2026-01-12"));
        row[wb::ColBuyer] = Cell::fromText(QStringLiteral("云南溯源科技有限公司"));
        row[wb::ColBuyerId] = Cell::fromText(QStringLiteral("915300007194052520"));
        rows.push_back(row);
    }
    wb::SummaryFile file;
    file.path = path;
    wb::write_to_myexcel(file, rows,
                         {QStringLiteral("云南溯源科技有限公司"), QStringLiteral("915300007194052520")});
}

// The two workbooks of `n` invoices each, made once per size.
const Files& files(int n)
{
    static std::map<int, std::unique_ptr<Files>> made;
    std::unique_ptr<Files>& f = made[n];
    if (!f) {
        f = std::make_unique<Files>();
        f->exportPath = f->dir.path() + QStringLiteral("/全量发票查询导出结果.xlsx");
        f->summaryPath = f->dir.path() + QStringLiteral("/2026-01_00_发票汇总_260120.xlsx");
        writeExport(f->exportPath, n);
        writeSummary(f->summaryPath, n);
    }
    return *f;
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Reading the two sheets the comparison needs with the xlsx layer.
size_t readSheets(const Files& f)
{
    size_t cells = 0;
    auto platform = landuo::xlsx::Workbook::openSheets(f.exportPath, {QStringLiteral("发票基础信息")});
    for (const QStringList& row : platform->sheet(QStringLiteral("发票基础信息"))->textRows())
        cells += size_t(row.size());
    auto summary = landuo::xlsx::Workbook::openSheets(f.summaryPath, {});
    std::vector<landuo::xlsx::LeanRow> kept;
    const landuo::Status read =
        summary->readRows(QStringLiteral("00_总表"), [&](int, landuo::xlsx::LeanRow& r) {
            cells += r.size();
            kept.push_back(std::move(r));
            return true;
        });
    if (!read)
        std::abort();
    return cells;
}

// Both workbooks opened whole and the two sheets read as text.
size_t readInMemory(const Files& f)
{
    size_t cells = 0;
    for (const auto& [path, sheet] : {std::pair {f.exportPath, QStringLiteral("发票基础信息")},
                                      std::pair {f.summaryPath, QStringLiteral("00_总表")}}) {
        auto book = landuo::xlsx::Workbook::open(path);
        for (const QStringList& row : book->sheet(sheet)->textRows(Cell::FormulaAs::CachedValue))
            cells += size_t(row.size());
    }
    return cells;
}

// The comparison and the text of its result.
size_t compare(const Files& f, int n)
{
    const auto result = rc::compare_with_platform({f.exportPath, f.summaryPath, QString()});
    if (!result.ok() || int(result->platformOnly.size()) != n / 2 || int(result->summaryOnly.size()) != n / 2)
        std::abort();
    return size_t(rc::display_diff_lines(result.value()).join(QLatin1Char('\n')).size());
}

template <typename F> double cpuMsOf(F f)
{
    const double start = threadCpuMs();
    benchmark::DoNotOptimize(f());
    return threadCpuMs() - start;
}

void BM_Paired(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Files& f = files(n);
    double read = 0, comparing = 0, inMemory = 0;
    for (auto _ : state) {
        read += cpuMsOf([&] { return readSheets(f); });
        const double c = cpuMsOf([&] { return compare(f, n); });
        comparing += c;
        inMemory += cpuMsOf([&] { return readInMemory(f); });
        state.SetIterationTime(c / 1e3);
    }
    const double k = double(state.iterations());
    state.counters["read_ms"] = read / k;
    state.counters["compare_ms"] = comparing / k;
    state.counters["in_memory_ms"] = inMemory / k;
    state.counters["ratio"] = comparing / read;
}

// 10,000 and 100,000 invoices; a million when LANDUO_BENCH_MILLION is set (minutes).
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        b->Arg(1000000);
}
BENCHMARK(BM_Paired)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
