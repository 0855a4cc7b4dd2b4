// Benchmarks of the xlsx layer on a summary-like workbook of 50,000 rows x 18
// columns: the whole task "open, change one cell, save", and its steps.
//
//   bench_xlsx [--workbook=PATH] [Google Benchmark flags]
//
// Without --workbook the workbook is made first by the layer itself (texts and
// numbers); compare_openpyxl.py passes one written by openpyxl. The peak resident
// memory of the process is reported as the counter "peak_MB".

#include "xlsx/xlsx.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <iostream>

using namespace landuo::xlsx;
using landuo::Status;

namespace {

// Both paths are set in main before the benchmarks run. Saves go to g_output, so the input stays
// the same from one iteration to the next.
QString g_workbook;
QString g_output;

// The value is the high-water mark since the process started, so it cannot fall: a later benchmark
// also carries the peak of the earlier ones and of making the workbook. Without Linux's status
// file the result is 0.
double peakMegabytes()
{
#ifdef __linux__
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // The kernel gives the size of this file as 0, so it is read whole. A line "VmHWM: 204800
        // kB" loses its first 6 characters and the padding, the part before the blank is 204800,
        // and dividing by 1024 gives 200 MB.
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
#endif
    return 0;
}

// 18 columns as in the cumulative summary workbook: texts, three amounts.
bool makeWorkbook(const QString& path, int rows)
{
    Workbook wb = Workbook::create();
    Sheet* s = wb.addSheet(QStringLiteral("00_总表")).value();
    const QStringList headers = {"参考序号", "发票种类", "发票号码", "卖方公司", "发票内容", "金额",
                                 "税率",     "税额",     "价税合计", "发票日期", "买方公司", "买方ID",
                                 "卖方ID",   "发票名称", "发票代码", "录入日期", "结算方式", "结算日期"};
    std::vector<Cell> row;
    for (const QString& h : headers)
        row.push_back(Cell::fromText(h));
    s->appendRow(row);
    for (int r = 1; r <= rows; ++r) {
        // The amounts repeat after 9973 rows: row 1 gets 1 * 1.37 + 10 = 11.37, with tax 1.4781
        // and total 12.8481.
        double amount = (r % 9973) * 1.37 + 10;
        // Row 1 starts with "2026020001": month 1 % 12 + 1 = 02, then the row number padded to
        // four digits. Invoice numbers differ from row to row, while supplier names come round
        // after 500 rows, so the sheet mixes unique and repeated texts.
        row = {Cell::fromText(QStringLiteral("2026%1%2")
                                  .arg(r % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(r % 10000, 4, 10, QLatin1Char('0'))),
               Cell::fromText(QStringLiteral("数电专票")),
               Cell::fromText(QStringLiteral("2653791197010%1").arg(r, 7, 10, QLatin1Char('0'))),
               Cell::fromText(QStringLiteral("云南某某供应商%1有限公司").arg(r % 500)),
               Cell::fromText(QStringLiteral("*经营租赁*通行费")),
               Cell::fromNumber(amount),
               Cell::fromText(QStringLiteral("13%")),
               Cell::fromNumber(amount * 0.13),
               Cell::fromNumber(amount * 1.13),
               Cell::fromText(QStringLiteral("2026-01-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))),
               Cell::fromText(QStringLiteral("云南溯源科技有限公司")),
               Cell::fromText(QStringLiteral("915300007194052520")),
               Cell::fromText(QStringLiteral("91530000291993%1P").arg(r % 1000, 3, 10, QLatin1Char('0'))),
               Cell::fromText(QStringLiteral("电子发票（增值税专用发票）")),
               Cell::fromText(QStringLiteral("---")),
               Cell::fromText(QStringLiteral("2026-02-01")),
               Cell::fromText(QStringLiteral("公账已付")),
               Cell::fromText(QStringLiteral("2026-02-10"))};
        s->appendRow(row);
    }
    return wb.save(path).ok();
}

void BM_OpenChangeSave(benchmark::State& state)
{
    for (auto _ : state) {
        auto opened = Workbook::open(g_workbook);
        if (!opened.ok()) {
            state.SkipWithError(opened.error().toUtf8().constData());
            return;
        }
        Workbook wb = std::move(opened).value();
        Sheet* s = wb.sheetAt(0);
        s->setText(2, 2, QStringLiteral("已改"));
        Status saved = wb.save(g_output);
        if (!saved.ok()) {
            state.SkipWithError(saved.error().toUtf8().constData());
            return;
        }
    }
    state.counters["peak_MB"] = peakMegabytes();
}
// UseRealTime bases the measurement on wall-clock time, so that waiting for the disk counts too.
BENCHMARK(BM_OpenChangeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open(benchmark::State& state)
{
    for (auto _ : state) {
        // The result goes out of scope at the end of the loop body, so freeing the workbook is
        // part of the measured time.
        auto opened = Workbook::open(g_workbook);
        benchmark::DoNotOptimize(opened.ok());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAllAsText(benchmark::State& state)
{
    // Opened once ahead of the loop: what is timed is building the text rows and freeing them.
    auto opened = Workbook::open(g_workbook);
    Workbook wb = std::move(opened).value();
    for (auto _ : state) {
        auto rows = wb.sheetAt(0)->textRows();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_ReadAllAsText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEdited(benchmark::State& state)
{
    auto opened = Workbook::open(g_workbook);
    Workbook wb = std::move(opened).value();
    // The edit is made once, before timing starts; the loop then saves the same changed workbook
    // over g_output again and again.
    wb.sheetAt(0)->setNumber(3, 6, 1.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(wb.save(g_output).ok());
}
BENCHMARK(BM_SaveEdited)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // 11 is the length of "--workbook=". If the flag is given twice, the last one wins; with
        // nothing after the sign the path is empty and a workbook is made below.
        if (std::strncmp(argv[i], "--workbook=", 11) == 0)
            g_workbook = QString::fromLocal8Bit(argv[i] + 11);
        else
            rest.push_back(argv[i]);
    }
    // Has to outlive the benchmark run: its destructor removes the directory with the files in it.
    QTemporaryDir dir;
    if (g_workbook.isEmpty()) {
        g_workbook = dir.filePath(QStringLiteral("summary-50000x18.xlsx"));
        if (!makeWorkbook(g_workbook, 50000)) {
            std::cerr << "cannot write the benchmark workbook\n";
            return 1;
        }
    }
    g_output = dir.filePath(QStringLiteral("saved.xlsx"));
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
