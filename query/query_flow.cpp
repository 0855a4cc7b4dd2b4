#include "query/query_flow.h"

#include "query/keyword_search.h"
#include "query/serials.h"
#include "query/sorted_by_cities_250823.h"

#include <QHash>

namespace landuo::query {

QueryParameters make_query_parameters(const QDate& start, const QDate& end, const QString& object,
                                      const QString& condition)
{
    QueryParameters p;
    p.start = start.toString(QStringLiteral("yyyyMMdd"));
    p.end = end.toString(QStringLiteral("yyyyMMdd"));
    p.sheets = sheets_of_object(object);
    p.condition = condition;
    p.object = object;
    return p;
}

std::optional<Message> check_query_dates(const QueryParameters& p)
{
    if (p.end > p.start)
        return std::nullopt;
    return standardMessage(500, 200, QStringLiteral("Warning"),
                           QStringLiteral("日期错误！开始日期必须早于结束日期，请重新选择"));
}

Message no_data_message()
{
    return standardMessage(
        500, 200, QStringLiteral("提示"),
        QStringLiteral(
            "未读取到任何数据，【综合汇总文件】不正确。\n请点击菜单【设置】->【综合汇总文件】指定文件！"));
}

Message no_total_summary_file_message()
{
    return standardMessage(800, 300, QStringLiteral("Warning"),
                           QStringLiteral("1)【综合汇总文件】不存在或未指定，请先指定文件路径！\n\n"
                                          "2)点击【OK】指定【综合汇总文件】，右上角【X】取消！"));
}

Prepared preprocess_data(const std::vector<SheetTable>& sheets, const QString& start, const QString& end)
{
    // Per sheet: the serial unified, the period's rows kept with their
    // "prefix", the seller's place appended.
    Prepared out;
    for (const SheetTable& sheet : sheets) {
        const auto fail = [&](const QString& reason) {
            out.notes.push_back(
                {standardMessage(500, 200, QStringLiteral("数据预处理错误"),
                                 QStringLiteral("%1表单处理失败：%2").arg(sheet.name, reason)),
                 QStringLiteral("%1表单预处理异常：%2").arg(sheet.name, reason)});
        };
        const Table& in = sheet.table;
        if (in.rows.empty()) {
            fail(QStringLiteral("%1表单：统一序列号后无数据").arg(sheet.name));
            continue;
        }
        if (in.column(QStringLiteral("参考序号")) < 0) {
            fail(QStringLiteral("缺少必要的列“参考序号”"));
            continue;
        }
        int missing = 0;
        const Table period = filter_reference_numbers(unify_reference_number(in, &missing), start, end);
        if (missing > 0)
            out.outputLines.append(
                QStringLiteral("警告：有 %1 行参考序号格式无法识别，已标记为NaN").arg(missing));
        if (period.rows.empty()) {
            out.notes.push_back({standardMessage(500, 200, QStringLiteral("提示"),
                                                 QStringLiteral("%1表单在查询期限内无数据").arg(sheet.name)),
                                 QString()});
            continue;
        }
        Result<Table> placed = add_city_column(period);
        if (!placed) {
            fail(placed.error());
            continue;
        }
        out.tables.push_back({sheet.name, std::move(placed.value())});
    }
    return out;
}

SearchOutcome search_with_keyword(const std::vector<SheetTable>& prepared, const QString& keywordInput,
                                  const QString& start, const QString& end, const QString& object,
                                  const QString& financialBookPath)
{
    const QString keyword = keywordInput.trimmed();
    SearchOutcome out;
    const Table found = search_in_tables(prepared, keyword);
    if (!found.rows.empty()) {
        out.kind = SearchOutcome::Kind::FirstPass;
        out.table = add_summarization_row(
            found, {QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("价税合计")});
        return out;
    }
    auto second = financialBookPath.isEmpty()
                      ? Result<Table>::success(Table())
                      : summarize_product_model_and_qty(financialBookPath, start, end, keyword, object);
    if (!second) {
        out.kind = SearchOutcome::Kind::BookFailed;
        out.message = standardMessage(500, 200, QStringLiteral("Warning"), second.error());
        return out;
    }
    if (second->rows.empty()) {
        out.kind = SearchOutcome::Kind::NotFound;
        out.message = standardMessage(500, 200, QStringLiteral("Warning"),
                                      QStringLiteral("关键字(%1)未找到任何匹配！").arg(keyword));
        return out;
    }
    out.kind = SearchOutcome::Kind::SecondPass;
    out.table = std::move(second).value();
    return out;
}

QString table_as_text(const Table& table)
{
    QStringList lines;
    lines.append(table.columns.join(QLatin1Char('\t')));
    for (size_t i = 0; i < table.rows.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < table.columns.size(); ++c)
            cells.append(viewer_text(table.at(i, c)));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace landuo::query
