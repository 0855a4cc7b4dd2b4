// Benchmarks of the settlement window, its saving and the Word reports.
//
//  BM_LoadSheetIntoTree/N      loading a month sheet of N rows into the
//                              settlement window's tree, with a cumulative
//                              workbook of N rows whose settled rows the tree
//                              shows, against the xlsx layer streaming the two
//                              sheets the load reads into lean rows, kept. Counters "core_ratio"
//                              (the window's widget-free load: the month rows
//                              and the settled rows) and "window_ratio" (the
//                              whole load into the tree and the repaint that
//                              follows it; up to 100,000 rows).
//  BM_SaveLaterMonth/N         saving 500 ticked rows into a TotalSummaryWorkbook
//                              that holds N rows in the month sheet and in
//                              "00_总表", against the xlsx layer opening that
//                              workbook, appending the 500 rows to both sheets
//                              and saving it. Counter "ratio".
//  BM_SaveEarlierMonth/N       the same with rows of months the sheet holds
//                              already, placed among its rows.
//  BM_MonthSelection/N         the month selection of the reimbursement list
//                              and the screening over a TotalSummaryWorkbook
//                              of N rows in "01_进项" (its rows and months),
//                              against the xlsx layer opening "01_进项" and
//                              "03_费用" into memory and taking their rows.
//  BM_Reports/N                the three classified reports of a month of N
//                              rows in "01_进项" (Word tables of N rows),
//                              against the xlsx layer streaming the three
//                              sheets they read. Counter "cpu_ratio".
//  BM_ReimbursementList/N      the reimbursement list of the same month (all
//                              N rows cash-paid), against streaming "01_进项"
//                              and "03_费用".
//
// N is 10,000 and 100,000 (the reports also 40,000), and a million with
// LANDUO_BENCH_MILLION=1. Each iteration times both sides on the same files.
// The ratios are given for wall time ("ratio") and for the CPU time of the
// thread ("cpu_ratio"), the second being the steadier one on a loaded machine.
#include "settlement/report_jobs.h"
#include "settlement/settlement_change.h"
#include "settlement/settlement_save.h"
#include "settlement/show_fapiao_in_tree_20240408.h"
#include "workbook/summary_format.h"
#include "workbook/total_summary_format.h"
#include "workbook/total_summary_months.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <ctime>
#include <iostream>
#include <map>
#include <memory>

namespace ls = landuo::settlement;
namespace lw = landuo::workbook;
using landuo::xlsx::Cell;
using landuo::xlsx::Workbook;

namespace {

QString g_month;  // 2,000 rows in 01_进项
QString g_total;  // 50,000 rows in 01_进项 and 00_总表
QString g_work;   // the copy each iteration writes

// A month row as the batch run books it: texts, amounts as numbers.
std::vector<Cell> bookedRow(const QString& serial, int n)
{
    std::vector<Cell> r;
    auto t = [&](const QString& s) { r.push_back(Cell::fromText(s)); };
    t(serial);
    t(QStringLiteral("数电专票"));
    t(QStringLiteral("24%1").arg(n, 8, 10, QLatin1Char('0')));
    t(QStringLiteral("供应商%1有限公司").arg(n % 97));
    t(QStringLiteral("*办公用品*打印纸"));
    r.push_back(Cell::fromNumber(100 + n % 1000));
    t(QStringLiteral("13%"));
    r.push_back(Cell::fromNumber(13));
    r.push_back(Cell::fromNumber(113 + n % 1000));
    t(QStringLiteral("2024-05-20"));
    t(QStringLiteral("岚朵科技有限公司"));
    t(QStringLiteral("91110108MA01ABCD5X"));
    t(QStringLiteral("91310000132211111A"));
    t(QStringLiteral("电子发票（增值税专用发票）"));
    t(QStringLiteral("---"));
    t(QStringLiteral("2024-06-06"));
    return r;
}

QString serialOf(int year, int month, int counter)
{
    return QStringLiteral("%1%2%3")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(counter, 4, 10, QLatin1Char('0'));
}

bool makeMonth(const QString& path, int rows)
{
    Workbook wb = Workbook::create();
    for (int s = 0; s < 4; ++s) {
        auto sheet = wb.addSheet(lw::sheetNames()[s]);
        if (!sheet)
            return false;
        const QStringList header = lw::headerOf(lw::SheetIndex(s));
        std::vector<Cell> h;
        for (const QString& title : header)
            h.push_back(Cell::fromText(title));
        sheet.value()->appendRow(h);
        if (s == 1) {
            for (int i = 1; i <= rows; ++i)
                sheet.value()->appendRow(bookedRow(serialOf(2024, 5, i), i));
        }
        sheet.value()->appendRow(lw::totalRow({"1", "2", "3"}));
        sheet.value()->setColumnWidths(
            std::vector<double>(lw::columnWidths().begin(), lw::columnWidths().end()));
    }
    return bool(wb.save(path));
}

bool makeTotal(const QString& month, const QString& path, int rows)
{
    if (!lw::createTotalSummaryWorkbook(month, path))
        return false;
    auto wb = Workbook::open(path);
    if (!wb)
        return false;
    for (const char* name : {"01_进项", "00_总表"}) {
        landuo::xlsx::Sheet* s = wb.value().sheet(QString::fromUtf8(name));
        for (int i = 0; i < rows; ++i) {
            // earlier months, 5,000 rows each
            std::vector<Cell> r =
                bookedRow(serialOf(2020 + i / 60000, 1 + (i / 5000) % 12, 1 + i % 5000), 100000 + i);
            r.push_back(Cell::fromText(QStringLiteral("公账已付")));
            r.push_back(Cell::fromText(QStringLiteral("2024-01-31")));
            s->appendRow(r);
        }
    }
    return bool(wb.value().save(path));
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool copyFresh(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The cumulative workbook with `rows` rows in 01_进项 and in 00_总表, made once
// per size.
QString totalOf(int rows)
{
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    const QString path = QFileInfo(g_total).dir().filePath(QStringLiteral("综合_%1.xlsx").arg(rows));
    if (!makeTotal(g_month, path, rows))
        return QString();
    return made[rows] = path;
}

// A month workbook with `rows` rows in 01_进项, made once per size.
QString monthOf(int rows)
{
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    const QString path =
        QFileInfo(g_total).dir().filePath(QStringLiteral("2024-05_00_发票汇总_%1.xlsx").arg(rows));
    if (!makeMonth(path, rows))
        return QString();
    return made[rows] = path;
}

// Streams the sheets with the xlsx layer into lean rows, kept (as the query's
// benchmark reads its sheets); the rows read.
size_t streamSheets(const QString& path, const QStringList& sheets)
{
    std::vector<landuo::xlsx::LeanRow> kept;
    auto wb = Workbook::openSheets(path, {});
    for (const QString& sheet : sheets)
        if (!wb || !wb.value().readRows(sheet, [&](int, landuo::xlsx::LeanRow& r) {
                kept.push_back(std::move(r));
                return true;
            }))
            return 0;
    return kept.size();
}

// Loading a month sheet of N rows into the tree, the settled rows of a
// cumulative workbook of N rows shown beside them.
void BM_LoadSheetIntoTree(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString month = monthOf(n);
    const QString total = totalOf(n);
    if (month.isEmpty() || total.isEmpty()) {
        state.SkipWithError("cannot write the workbooks");
        return;
    }
    const QString sheet = QStringLiteral("01_进项");
    landuo::state::ProgramValues values;
    values.curr_summary_file_path = month;
    values.total_summary_file_path = total;
    // The tree of a million rows is left out: its items alone take gigabytes.
    std::unique_ptr<ls::ShowFapiaoInTree> window;
    if (n <= 100000)
        window = std::make_unique<ls::ShowFapiaoInTree>(values);
    double readCpu = 0, coreCpu = 0, windowCpu = 0, windowMs = 0;
    for (auto _ : state) {
        double c0 = threadCpuMs();
        benchmark::DoNotOptimize(streamSheets(month, {sheet}) + streamSheets(total, {sheet}));
        readCpu += threadCpuMs() - c0;
        c0 = threadCpuMs();
        {
            auto rows = ls::load_month_sheet(month, sheet);
            auto settled = ls::settled_invoices(total, sheet);
            if (!rows || rows->size() != size_t(n) + 1 || !settled || settled->size() != size_t(n))
                state.SkipWithError("the rows were not read");
        }
        const double core = threadCpuMs() - c0;
        coreCpu += core;
        state.SetIterationTime(core / 1e3);
        if (window) {
            QElapsedTimer t;
            t.start();
            c0 = threadCpuMs();
            window->load_sheet(sheet);
            QApplication::processEvents();
            windowCpu += threadCpuMs() - c0;
            windowMs += t.nsecsElapsed() / 1e6;
            if (window->source_rows().size() != size_t(n) + 1)
                state.SkipWithError("the tree did not get every row");
        }
    }
    const double k = double(state.iterations());
    state.counters["read_ms"] = readCpu / k;
    state.counters["core_ms"] = coreCpu / k;
    state.counters["core_ratio"] = coreCpu / readCpu;
    if (window) {
        state.counters["window_ms"] = windowCpu / k;
        state.counters["window_wall_ms"] = windowMs / k;
        state.counters["window_ratio"] = windowCpu / readCpu;
    }
}

// A cumulative workbook whose 01_进项 holds `rows` rows of 2024-05, all paid
// in cash, made once per size.
QString reportBookOf(int rows)
{
    static std::map<int, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    const QString path = QFileInfo(g_total).dir().filePath(QStringLiteral("报告_%1.xlsx").arg(rows));
    if (!lw::createTotalSummaryWorkbook(g_month, path))
        return QString();
    auto wb = Workbook::open(path);
    if (!wb)
        return QString();
    landuo::xlsx::Sheet* s = wb.value().sheet(QStringLiteral("01_进项"));
    for (int i = 1; i <= rows; ++i) {
        std::vector<Cell> r = bookedRow(serialOf(2024, 5, i), i);
        r.push_back(Cell::fromText(QStringLiteral("现金已付")));
        r.push_back(Cell::fromText(QStringLiteral("2024-05-31")));
        s->appendRow(r);
    }
    if (!wb.value().save(path))
        return QString();
    return made[rows] = path;
}

// One Word job over a month of N rows against streaming the sheets it reads.
template <typename Job> void wordJob(benchmark::State& state, const QStringList& sheets, Job job)
{
    const QString book = reportBookOf(int(state.range(0)));
    if (book.isEmpty()) {
        state.SkipWithError("cannot write the cumulative workbook");
        return;
    }
    QTemporaryDir out;
    double readCpu = 0, jobCpu = 0, jobMs = 0;
    for (auto _ : state) {
        double c0 = threadCpuMs();
        benchmark::DoNotOptimize(streamSheets(book, sheets));
        readCpu += threadCpuMs() - c0;
        QElapsedTimer t;
        t.start();
        c0 = threadCpuMs();
        const landuo::JobResult result = job(book, out.path());
        const double cpu = threadCpuMs() - c0;
        jobMs += t.nsecsElapsed() / 1e6;
        jobCpu += cpu;
        state.SetIterationTime(cpu / 1e3);
        if (!result.isDone())
            state.SkipWithError("the document was not written");
    }
    const double k = double(state.iterations());
    state.counters["read_ms"] = readCpu / k;
    state.counters["job_ms"] = jobCpu / k;
    state.counters["job_wall_ms"] = jobMs / k;
    state.counters["cpu_ratio"] = jobCpu / readCpu;
}

void BM_Reports(benchmark::State& state)
{
    wordJob(state, {QStringLiteral("01_进项"), QStringLiteral("02_销项"), QStringLiteral("03_费用")},
            [](const QString& book, const QString& folder) {
                return ls::run_reports({book, QStringLiteral("202405"), folder,
                                        ls::template_path(QStringLiteral("std_template_a.docx"))});
            });
}

void BM_ReimbursementList(benchmark::State& state)
{
    wordJob(state, {QStringLiteral("01_进项"), QStringLiteral("03_费用")},
            [](const QString& book, const QString& folder) {
                return ls::run_reimbursement_list({book, QStringLiteral("202405"), folder, QDate(2024, 6, 6),
                                                   ls::template_path(QStringLiteral("std_template_b.docx"))});
            });
}

// Saving 500 ticked rows into a cumulative workbook of state.range(0) rows, against
// the xlsx layer opening it, appending the rows to both sheets and saving. With
// `earlier`, the rows belong to a month the sheet holds already (invoices paid
// late): they are placed among its rows instead of after them.
void saveInto(benchmark::State& state, bool earlier)
{
    const QString total = totalOf(int(state.range(0)));
    if (total.isEmpty()) {
        state.SkipWithError("cannot write the cumulative workbook");
        return;
    }
    // 500 ticked rows of the new month, as the window passes them on.
    auto month = ls::load_month_sheet(g_month, QStringLiteral("01_进项"));
    QStringList ticked;
    for (int i = 1; i <= 500; ++i)
        ticked << ls::cellText(month.value()[i * 4 - 3][0]);
    ls::Rows rows = ls::rows_to_save(month.value(), ticked, QStringLiteral("公账已付"), QDate(2024, 6, 10));
    // Months the sheet holds (5,000 rows a month from 2020-01), all but the last.
    const int months = std::max(1, std::min(12, int(state.range(0)) / 5000 - 1));
    if (earlier)
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i][0] = Cell::fromText(serialOf(2020, 1 + int(i) % months, 9000 + int(i)));

    double layerMs = 0, saveMs = 0, layerCpu = 0, saveCpu = 0;
    for (auto _ : state) {
        copyFresh(total, g_work);
        QElapsedTimer t;
        double c0 = threadCpuMs();
        t.start();
        {
            auto wb = Workbook::open(g_work);
            for (const char* name : {"01_进项", "00_总表"}) {
                landuo::xlsx::Sheet* s = wb.value().sheet(QString::fromUtf8(name));
                for (const auto& r : rows)
                    s->appendRow(r);
            }
            benchmark::DoNotOptimize(wb.value().save(g_work).ok());
        }
        const qint64 a = t.nsecsElapsed();
        layerCpu += threadCpuMs() - c0;
        copyFresh(total, g_work);
        c0 = threadCpuMs();
        t.restart();
        const ls::SaveOutcome out = ls::save_rows(rows, g_work, QStringLiteral("01_进项"));
        const qint64 b = t.nsecsElapsed();
        saveCpu += threadCpuMs() - c0;
        if (out.kind != ls::SaveOutcome::Kind::Saved)
            state.SkipWithError("the rows were not saved");
        layerMs += a / 1e6;
        saveMs += b / 1e6;
        state.SetIterationTime(b / 1e9);
    }
    state.counters["xlsx_edit_save_ms"] = layerMs / state.iterations();
    state.counters["save_ms"] = saveMs / state.iterations();
    state.counters["ratio"] = saveMs / layerMs;
    state.counters["cpu_ratio"] = saveCpu / layerCpu;
}

void BM_SaveLaterMonth(benchmark::State& state) { saveInto(state, false); }
void BM_SaveEarlierMonth(benchmark::State& state) { saveInto(state, true); }

// The month selection streams the two sheets it reads; the layer's side opens
// them into memory, which is what the selection did before.
void BM_MonthSelection(benchmark::State& state)
{
    const QString total = totalOf(int(state.range(0)));
    if (total.isEmpty()) {
        state.SkipWithError("cannot write the cumulative workbook");
        return;
    }
    double layerMs = 0, readMs = 0, layerCpu = 0, readCpu = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        double c0 = threadCpuMs();
        t.start();
        {
            auto wb = Workbook::openSheets(total, {QStringLiteral("01_进项"), QStringLiteral("03_费用")});
            size_t rows = 0;
            for (const char* name : {"01_进项", "03_费用"})
                rows += wb.value().sheet(QString::fromUtf8(name))->rows().size();
            benchmark::DoNotOptimize(rows);
        }
        const qint64 a = t.nsecsElapsed();
        layerCpu += threadCpuMs() - c0;
        c0 = threadCpuMs();
        t.restart();
        landuo::state::ProgramValues values;
        landuo::RecordingReporter reporter;
        const auto input = lw::fisical_month_frm_total_summary(total, values, reporter);
        const qint64 b = t.nsecsElapsed();
        readCpu += threadCpuMs() - c0;
        if (!input || input->rows.empty())
            state.SkipWithError("the rows were not read");
        layerMs += a / 1e6;
        readMs += b / 1e6;
        state.SetIterationTime(b / 1e9);
    }
    state.counters["xlsx_open_ms"] = layerMs / state.iterations();
    state.counters["select_ms"] = readMs / state.iterations();
    state.counters["ratio"] = readMs / layerMs;
    state.counters["cpu_ratio"] = readCpu / layerCpu;
}

// 10,000 and 100,000 rows; a million when LANDUO_BENCH_MILLION is set (minutes).
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        b->Arg(1000000);
}
// The Word jobs also at 40,000 rows, where a table that walked its rows for
// every new one used to show.
void wordSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(40000)->Arg(100000);
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        b->Arg(1000000);
}
BENCHMARK(BM_LoadSheetIntoTree)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Reports)->Apply(wordSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ReimbursementList)
    ->Apply(wordSizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_MonthSelection)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SaveLaterMonth)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SaveEarlierMonth)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_month = dir.filePath(QStringLiteral("2024-05_00_发票汇总_240606.xlsx"));
    g_total = dir.filePath(QStringLiteral("综合.xlsx"));
    g_work = dir.filePath(QStringLiteral("work.xlsx"));
    if (!makeMonth(g_month, 2000)) {
        std::cerr << "cannot write the benchmark workbooks\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
