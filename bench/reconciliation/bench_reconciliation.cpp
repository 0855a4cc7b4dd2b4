// Comparing a 10,000-invoice platform export with a 10,000-row summary
// workbook (the comparison of "仅比对" and the text of its result) against
// reading both workbooks with the xlsx layer (open, and every cell of
// "发票基础信息" and "00_总表" as text). Half of the invoices stand on both
// sides. The paired benchmark reports both times and their ratio.
#include "reconciliation/comparison.h"
#include "workbook/summary_writer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace rc = landuo::reconciliation;
namespace wb = landuo::workbook;
using landuo::xlsx::Cell;

namespace {

constexpr int kInvoices = 10000;

QString digitalNumber(int i) { return QStringLiteral("2653200000%1").arg(i, 10, 10, QLatin1Char('0')); }

struct Files {
    QTemporaryDir dir;
    QString exportPath, summaryPath;
};

void writeExport(const QString& path)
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
    for (int i = 0; i < kInvoices; ++i) {
        // the platform holds invoices 5000..14999, the summary 0..9999
        const QString number = digitalNumber(i + kInvoices / 2);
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

void writeSummary(const QString& path)
{
    wb::Table rows;
    for (int i = 0; i < kInvoices; ++i) {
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

Files& files()
{
    static Files* f = [] {
        auto* f = new Files;
        f->exportPath = f->dir.path() + QStringLiteral("/全量发票查询导出结果.xlsx");
        f->summaryPath = f->dir.path() + QStringLiteral("/2026-01_00_发票汇总_260120.xlsx");
        writeExport(f->exportPath);
        writeSummary(f->summaryPath);
        return f;
    }();
    return *f;
}

// Reading both workbooks with the xlsx layer.
size_t readBoth()
{
    size_t cells = 0;
    for (const auto& [path, sheet] : {std::pair {files().exportPath, QStringLiteral("发票基础信息")},
                                      std::pair {files().summaryPath, QStringLiteral("00_总表")}}) {
        auto book = landuo::xlsx::Workbook::open(path);
        for (const QStringList& row : book->sheet(sheet)->textRows(Cell::FormulaAs::CachedValue))
            cells += size_t(row.size());
    }
    return cells;
}

// The comparison and the text of its result.
size_t compare()
{
    const auto result = rc::compare_with_platform({files().exportPath, files().summaryPath, QString()});
    if (!result.ok() || result->platformOnly.size() != kInvoices / 2 ||
        result->summaryOnly.size() != kInvoices / 2)
        std::abort();
    return size_t(rc::display_diff_lines(result.value()).join(QLatin1Char('\n')).size());
}

double msOf(size_t (*f)())
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadBothWorkbooks(benchmark::State& state)
{
    files();
    for (auto _ : state)
        benchmark::DoNotOptimize(readBoth());
}
BENCHMARK(BM_ReadBothWorkbooks)->Unit(benchmark::kMillisecond);

void BM_Compare(benchmark::State& state)
{
    files();
    for (auto _ : state)
        benchmark::DoNotOptimize(compare());
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration; counters read_ms, compare_ms and their ratio.
void BM_Paired(benchmark::State& state)
{
    files();
    double read = 0, comparing = 0;
    for (auto _ : state) {
        read += msOf(readBoth);
        comparing += msOf(compare);
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["compare_ms"] = comparing / n;
    state.counters["ratio"] = comparing / read;
}
BENCHMARK(BM_Paired)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
