// The query over a TotalSummaryWorkbook of N rows in 00_总表 and as many again in
// the three sheets a query reads (40 % input, 20 % output and 40 % expense
// invoices), N = 10,000 and 100,000 (and 1,000,000 with LANDUO_BENCH_MILLION set),
// against reading the same three sheets with the xlsx layer: as a stream of rows
// (what the query does) and into memory. "First" clears the kept tables before
// every query, so it reads the file; "Again" is the second query over the
// unchanged file.
#include "state/expense_class_dict.h"
#include "query/keyword_search.h"
#include "query/query_flow.h"
#include "query/total_summary_reader.h"
#include "settlement/settlement_save.h"
#include "ooxml/package.h"
#include "xlsx/xlsx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <climits>
#include <map>
#include <memory>

namespace {

using namespace landuo;

const QStringList kColumns =
    QStringLiteral("参考序号 发票种类 发票号码 卖方公司 发票内容 金额 税率 税额 价税合计 发票日期 买方公司 "
                   "买方ID 卖方ID 发票名称 发票代码 录入日期 结算方式 结算日期")
        .split(QLatin1Char(' '));

// One invoice row as the layer writes it (inline texts, numbers as <v>).
void appendRow(QByteArray& xml, int r, int i, int count, int serial)
{
    static const QStringList places = {"北京", "上海", "杭州",         "广州",
                                       "成都", "南京", "苏州市姑苏区", "某某"};
    static const QStringList contents = {
        "*餐饮服务*餐饮费",   "*运输服务*客运服务费", "*信息技术服务*软件维护", "*现代服务*专利咨询",
        "*电子元件*伺服电机", "*住宿服务*住宿费",     "*成品油*92号汽油",       "*办公用品*打印纸"};
    const int month = int(qint64(i) * 60 / std::max(count, 1));
    const QString ym =
        QStringLiteral("%1%2").arg(2021 + month / 12).arg(month % 12 + 1, 2, 10, QLatin1Char('0'));
    const QString day = ym.left(4) + "-" + ym.mid(4) + "-";
    const double amount = 10 + (qint64(serial) * 7919 % 100000) / 100.0;
    const QStringList texts = {ym + QStringLiteral("%1").arg(i % 9999 + 1, 4, 10, QLatin1Char('0')),
                               QStringLiteral("数电普票"),
                               QStringLiteral("2511200000%1").arg(serial, 10, 10, QLatin1Char('0')),
                               places[serial % places.size()] +
                                   QStringLiteral("第%1商贸有限公司").arg(serial % 500),
                               contents[serial % contents.size()],
                               QString(),
                               QStringLiteral("6%"),
                               QString(),
                               QString(),
                               day + "05",
                               QStringLiteral("本公司有限公司"),
                               QStringLiteral("91110000MA00000001"),
                               QStringLiteral("91310000MA%1").arg(serial % 500, 8, 10, QLatin1Char('0')),
                               QStringLiteral("电子发票（普通发票）"),
                               QStringLiteral("---"),
                               day + "20",
                               QStringLiteral("公账已付"),
                               day + "25"};
    const QByteArray rn = QByteArray::number(r);
    xml += "<row r=\"" + rn + "\">";
    for (int c = 0; c < texts.size(); ++c) {
        const QByteArray ref = xlsx::columnName(c + 1).toLatin1() + rn;
        if (c == 5 || c == 7 || c == 8) {
            const double v = c == 5 ? amount : (c == 7 ? amount * 0.06 : amount * 1.06);
            xml += "<c r=\"" + ref + "\"><v>" + xlsx::numberToText(v).toLatin1() + "</v></c>";
        } else {
            xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + texts[c].toUtf8() + "</t></is></c>";
        }
    }
    xml += "</row>";
}

// A TotalSummaryWorkbook with `general` rows in 00_总表 and `total` rows over the
// three query sheets (40 %, 20 %, 40 %), written straight as the layer writes it
// (so that a million rows cost neither minutes nor gigabytes to make).
QString writeBook(const QString& path, int general, int total)
{
    const QString shell = path + QStringLiteral(".shell.xlsx");
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        for (const char* name : {"00_总表", "01_进项", "02_销项", "03_费用"}) {
            xlsx::Sheet* sheet = book.addSheet(QString::fromUtf8(name)).value();
            std::vector<xlsx::Cell> titles;
            for (const QString& c : kColumns)
                titles.push_back(xlsx::Cell::fromText(c));
            sheet->appendRow(titles);
        }
        book.save(shell);
    }
    const int counts[] = {general, total / 10 * 4, total / 10 * 2, total / 10 * 4};
    ooxml::Package package(QStringLiteral("xlsx"));
    package.open(shell);
    std::vector<QByteArray> parts;
    for (int k = 0; k < 4; ++k) {
        const QString name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(k + 1);
        QByteArray xml = package.readPart(name).value();
        QByteArray rows;
        rows.reserve(int(std::min<qint64>(qint64(counts[k]) * 1150, INT_MAX - 1)));
        for (int i = 0; i < counts[k]; ++i)
            appendRow(rows, i + 2, i, counts[k], k * 1000000 + i);
        const int end = xml.indexOf("</sheetData>");
        xml.insert(end, rows);
        parts.push_back(std::move(xml));
    }
    auto bytes = package.build(
        [&](ooxml::ZipWriter& writer, const QString& name, const QString&) -> std::optional<landuo::Status> {
            for (int k = 0; k < 4; ++k)
                if (name == QStringLiteral("xl/worksheets/sheet%1.xml").arg(k + 1))
                    return writer.add(name, parts[size_t(k)]);
            return std::nullopt;
        },
        {}, {});
    ooxml::savePackage(bytes.value(), path);
    QFile::remove(shell);
    return path;
}

QString workbook_path(int total)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static std::map<int, QString> made;
    if (made.count(total))
        return made[total];
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    return made[total] =
               writeBook(dir->filePath(QStringLiteral("综合汇总_%1.xlsx").arg(total)), total, total);
}

// 10,000 and 100,000 rows; a million when LANDUO_BENCH_MILLION is set.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        b->Arg(1000000);
}

// The three query sheets as the query reads them: a stream of lean rows, kept.
void BM_StreamQuerySheets(benchmark::State& state)
{
    const QString path = workbook_path(int(state.range(0)));
    for (auto _ : state) {
        auto book = xlsx::Workbook::openSheets(path, {});
        std::vector<xlsx::LeanRow> kept;
        for (const QString& s : query::query_sheet_names())
            book->readRows(s, [&](int, xlsx::LeanRow& cells) {
                kept.push_back(std::move(cells));
                return true;
            });
        benchmark::DoNotOptimize(kept.size());
    }
}
BENCHMARK(BM_StreamQuerySheets)->Apply(sizes)->Unit(benchmark::kMillisecond);

// The whole workbook opened into memory and the three sheets' rows read.
void BM_ReadWithXlsxLayer(benchmark::State& state)
{
    const QString path = workbook_path(int(state.range(0)));
    for (auto _ : state) {
        auto book = xlsx::Workbook::open(path);
        size_t cells = 0;
        for (const QString& s : query::query_sheet_names())
            for (const auto& row : book->sheet(s)->rows())
                cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_ReadWithXlsxLayer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One query from loading to its result; cond 0..5: 全部/一般分类统计,
// 费用/按城市分类统计, 进项/显示全部统计汇总, 费用/显示详细清单, 全部/关键字
// as a plain word, 全部/关键字 as a regular expression.
void run_query(int cond, int total, const QString& file = QString())
{
    static const std::pair<const char*, const char*> queries[] = {
        {"全部", "一般分类统计"}, {"费用", "按城市分类统计"}, {"进项", "显示全部统计汇总"},
        {"费用", "显示详细清单"}, {"全部", "按照关键字查找"}, {"全部", "按照关键字查找"}};
    const auto& [object, condition] = queries[cond];
    const query::QueryParameters p = query::make_query_parameters(
        QDate(2021, 1, 1), QDate(2025, 12, 31), QString::fromUtf8(object), QString::fromUtf8(condition));
    // As the query window reads: the columns the condition needs, kept for the next query.
    auto sheets = query::read_total_summary_sheets(file.isEmpty() ? workbook_path(total) : file, p.sheets,
                                                   query::columns_of_condition(p.condition));
    const query::Prepared prepared = query::preprocess_data(std::move(sheets).value(), p.start, p.end);
    if (p.condition == query::CONDITION_KEYWORD_SEARCH) {
        auto found = query::search_with_keyword(
            prepared.tables, cond == 4 ? QStringLiteral("伺服电机") : QStringLiteral("伺服电机|姑苏"),
            p.start, p.end, p.object, QString());
        benchmark::DoNotOptimize(found.table.rows.size());
        return;
    }
    auto out = query::calculate_summary(prepared.tables, p.condition, state::default_expense_class_dict());
    benchmark::DoNotOptimize(out.mainText.size());
}

// Queries 0..5 over N rows: range(0) is N, range(1) the query.
void queries(benchmark::internal::Benchmark* b)
{
    std::vector<int64_t> totals = {10000, 100000};
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        totals.push_back(1000000);
    for (int64_t total : totals)
        for (int64_t cond = 0; cond <= 5; ++cond)
            b->Args({total, cond});
}

void BM_QueryFirst(benchmark::State& state)
{
    workbook_path(int(state.range(0)));
    for (auto _ : state) {
        query::clear_total_summary_cache();
        run_query(int(state.range(1)), int(state.range(0)));
    }
}
BENCHMARK(BM_QueryFirst)->Apply(queries)->Unit(benchmark::kMillisecond);

void BM_QueryAgain(benchmark::State& state)
{
    run_query(int(state.range(1)), int(state.range(0)));
    const int reads = query::total_summary_file_reads();
    for (auto _ : state)
        run_query(int(state.range(1)), int(state.range(0)));
    if (query::total_summary_file_reads() != reads)
        state.SkipWithError("the unchanged workbook was read again");
}
BENCHMARK(BM_QueryAgain)->Apply(queries)->Unit(benchmark::kMillisecond);

// The largest cumulative workbook there can be: 1,048,575 rows in 00_总表 (the
// header and 1,048,574 invoices) and 600,000 in the query sheets. Opened and
// checked, queried, then one settled invoice appended to 01_进项 and 00_总表,
// which fills 00_总表 to Excel's last row. Minutes of work: registered only with
// LANDUO_BENCH_MILLION set. Counters: the seconds of each step and the peak memory.
void BM_FullCumulativeBook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path =
        writeBook(dir.filePath(QStringLiteral("综合汇总_满.xlsx")), xlsx::kMaxRows - 2, 600000);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!query::check_total_summary_workbook(path)) {
            state.SkipWithError("the workbook was refused");
            return;
        }
        const double checked = t.nsecsElapsed() / 1e9;
        query::clear_total_summary_cache();
        run_query(0, 0, path);
        const double queried = t.nsecsElapsed() / 1e9 - checked;
        std::vector<xlsx::Cell> row;
        for (const char* text :
             {"2026010001", "数电普票", "25112000009999999999", "北京新商贸有限公司", "*办公用品*打印纸", "",
              "6%", "", "", "2026-01-05", "本公司有限公司", "91110000MA00000001", "91310000MA00000001",
              "电子发票（普通发票）", "---", "2026-01-20", "公账已付", "2026-01-25"})
            row.push_back(xlsx::Cell::fromText(QString::fromUtf8(text)));
        row[5] = xlsx::Cell::fromNumber(100);
        row[7] = xlsx::Cell::fromNumber(6);
        row[8] = xlsx::Cell::fromNumber(106);
        const settlement::SaveOutcome saved = settlement::save_rows({row}, path, QStringLiteral("01_进项"));
        const double appended = t.nsecsElapsed() / 1e9 - checked - queried;
        if (saved.kind != settlement::SaveOutcome::Kind::Saved) {
            state.SkipWithError(("not saved: " + saved.reason).toStdString().c_str());
            return;
        }
        auto book = xlsx::Workbook::openSheets(path, {});
        int last = 0;
        book->readRows(QStringLiteral("00_总表"), [&](int r, xlsx::LeanRow&) {
            last = r;
            return true;
        });
        if (last != xlsx::kMaxRows)
            state.SkipWithError("00_总表 does not end at the last row");
        state.counters["check_s"] = checked;
        state.counters["query_s"] = queried;
        state.counters["append_s"] = appended;
        state.counters["last_row"] = last;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

[[maybe_unused]] const bool registered = [] {
    if (qEnvironmentVariableIsSet("LANDUO_BENCH_MILLION"))
        benchmark::RegisterBenchmark("BM_FullCumulativeBook", BM_FullCumulativeBook)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
