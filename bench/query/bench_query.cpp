// The query over a TotalSummaryWorkbook of 100,000 rows (five years of a busy
// company: 40,000 input, 20,000 output and 40,000 expense invoices) against
// reading the same workbook with the xlsx layer. "First" clears the kept
// tables before every query, so it reads the file; "Again" is the second
// query over the unchanged file.
#include "state/expense_class_dict.h"
#include "query/keyword_search.h"
#include "query/query_flow.h"
#include "query/total_summary_reader.h"
#include "xlsx/xlsx.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace landuo;

const QStringList kColumns =
    QStringLiteral("参考序号 发票种类 发票号码 卖方公司 发票内容 金额 税率 税额 价税合计 发票日期 买方公司 "
                   "买方ID 卖方ID 发票名称 发票代码 录入日期 结算方式 结算日期")
        .split(QLatin1Char(' '));

QString workbook_path()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath(QStringLiteral("综合汇总.xlsx"));
    const QStringList places = {"北京", "上海", "杭州", "广州", "成都", "南京", "苏州市姑苏区", "某某"};
    const QStringList contents = {"*餐饮服务*餐饮费",   "*运输服务*客运服务费", "*信息技术服务*软件维护",
                                  "*现代服务*专利咨询", "*电子元件*伺服电机",   "*住宿服务*住宿费",
                                  "*成品油*92号汽油",   "*办公用品*打印纸"};
    xlsx::Workbook book = xlsx::Workbook::create();
    const std::pair<const char*, int> sheets[] = {
        {"00_总表", 0}, {"01_进项", 40000}, {"02_销项", 20000}, {"03_费用", 40000}};
    int serial = 0;
    for (const auto& [name, count] : sheets) {
        xlsx::Sheet* sheet = book.addSheet(QString::fromUtf8(name)).value();
        std::vector<std::vector<xlsx::Cell>> rows;
        rows.reserve(size_t(count) + 1);
        std::vector<xlsx::Cell> titles;
        for (const QString& c : kColumns)
            titles.push_back(xlsx::Cell::fromText(c));
        rows.push_back(titles);
        for (int i = 0; i < count; ++i, ++serial) {
            const int month = i * 60 / std::max(count, 1);
            const QString ym =
                QStringLiteral("%1%2").arg(2021 + month / 12).arg(month % 12 + 1, 2, 10, QLatin1Char('0'));
            const double amount = 10 + (serial * 7919 % 100000) / 100.0;
            const QString seller =
                places[serial % places.size()] + QStringLiteral("第%1商贸有限公司").arg(serial % 500);
            rows.push_back(
                {xlsx::Cell::fromText(ym + QStringLiteral("%1").arg(i % 9999 + 1, 4, 10, QLatin1Char('0'))),
                 xlsx::Cell::fromText(QStringLiteral("数电普票")),
                 xlsx::Cell::fromText(QStringLiteral("2511200000%1").arg(serial, 10, 10, QLatin1Char('0'))),
                 xlsx::Cell::fromText(seller), xlsx::Cell::fromText(contents[serial % contents.size()]),
                 xlsx::Cell::fromNumber(amount), xlsx::Cell::fromText(QStringLiteral("6%")),
                 xlsx::Cell::fromNumber(amount * 0.06), xlsx::Cell::fromNumber(amount * 1.06),
                 xlsx::Cell::fromText(ym.left(4) + "-" + ym.mid(4) + "-05"),
                 xlsx::Cell::fromText(QStringLiteral("本公司有限公司")),
                 xlsx::Cell::fromText(QStringLiteral("91110000MA00000001")),
                 xlsx::Cell::fromText(
                     QStringLiteral("91310000MA%1").arg(serial % 500, 8, 10, QLatin1Char('0'))),
                 xlsx::Cell::fromText(QStringLiteral("电子发票（普通发票）")),
                 xlsx::Cell::fromText(QStringLiteral("---")),
                 xlsx::Cell::fromText(ym.left(4) + "-" + ym.mid(4) + "-20"),
                 xlsx::Cell::fromText(QStringLiteral("公账已付")),
                 xlsx::Cell::fromText(ym.left(4) + "-" + ym.mid(4) + "-25")});
        }
        sheet->replaceContent(rows);
    }
    book.save(path);
    return path;
}

void BM_ReadWithXlsxLayer(benchmark::State& state)
{
    const QString path = workbook_path();
    for (auto _ : state) {
        auto book = xlsx::Workbook::open(path);
        size_t cells = 0;
        for (const QString& s : query::query_sheet_names())
            for (const auto& row : book->sheet(s)->rows())
                cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_ReadWithXlsxLayer)->Unit(benchmark::kMillisecond);

// One query from loading to its result; cond 0..5: 全部/一般分类统计,
// 费用/按城市分类统计, 进项/显示全部统计汇总, 费用/显示详细清单, 全部/关键字
// as a plain word, 全部/关键字 as a regular expression.
void run_query(int cond)
{
    static const std::pair<const char*, const char*> queries[] = {
        {"全部", "一般分类统计"}, {"费用", "按城市分类统计"}, {"进项", "显示全部统计汇总"},
        {"费用", "显示详细清单"}, {"全部", "按照关键字查找"}, {"全部", "按照关键字查找"}};
    const auto& [object, condition] = queries[cond];
    const query::QueryParameters p = query::make_query_parameters(
        QDate(2021, 1, 1), QDate(2025, 12, 31), QString::fromUtf8(object), QString::fromUtf8(condition));
    auto sheets = query::read_total_summary_sheets(workbook_path(), p.sheets);
    const query::Prepared prepared = query::preprocess_data(sheets.value(), p.start, p.end);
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

void BM_QueryFirst(benchmark::State& state)
{
    workbook_path();
    for (auto _ : state) {
        query::clear_total_summary_cache();
        run_query(int(state.range(0)));
    }
}
BENCHMARK(BM_QueryFirst)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_QueryAgain(benchmark::State& state)
{
    run_query(int(state.range(0)));
    const int reads = query::total_summary_file_reads();
    for (auto _ : state)
        run_query(int(state.range(0)));
    if (query::total_summary_file_reads() != reads)
        state.SkipWithError("the unchanged workbook was read again");
}
BENCHMARK(BM_QueryAgain)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
