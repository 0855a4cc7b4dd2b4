/*
 * Turns the choices of the query form into prepared tables and searches them by keyword. After the
 * date check the caller loads the sheets with the columns named here; the preparation then unifies
 * the serials, cuts the rows to the months of the period and adds the city. Its tables feed the
 * summary or search_with_keyword(), which turns to the FinancialBook only when they hold no match.
 * No state is kept between calls, and failures come back as messages or notes for the caller to
 * show.
 */
#include "query/query_flow.h"

#include "query/keyword_search.h"
#include "query/sorted_by_cities_250823.h"
#include "records/column_titles.h"
#include "records/reference_serial.h"

#include <QHash>

namespace landuo::query {

QueryParameters make_query_parameters(const QDate& start, const QDate& end, const QString& object,
                                      const QString& condition)
{
    QueryParameters p;
    // Fixed-width texts in the order year, month, day sort as the dates do, so later steps can
    // compare and cut them as plain strings.
    p.start = start.toString(QStringLiteral("yyyyMMdd"));
    p.end = end.toString(QStringLiteral("yyyyMMdd"));
    p.sheets = sheets_of_object(object);
    p.condition = condition;
    p.object = object;
    return p;
}

std::optional<Message> check_query_dates(const QueryParameters& p)
{
    // Equal days are refused too: 20250820 to 20250820 gives the message, 20250819 to 20250820
    // passes.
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

QStringList columns_of_condition(const QString& condition)
{
    if (condition == CONDITION_DETAILS || condition == CONDITION_KEYWORD_SEARCH)
        return {};
    // What the preparation and the monthly sums read, and the columns the
    // preparation appends (a sheet's own column of that title comes first).
    QStringList columns = {records::kSerialTitle,    records::kSellerTitle,     records::kAmountTitle,
                           records::kTaxTitle,       records::kTotalTitle,      records::kSettlementColumn,
                           QStringLiteral("prefix"), QStringLiteral("开票城市")};
    // The expense categories read the content; the ranking of the sales the buyer.
    if (condition == CONDITION_GENERAL || condition == EXPENSE_CONDITION_CITY)
        columns.append(records::kContentTitle);
    else
        columns.append(records::kBuyerTitle);
    return columns;
}

namespace {

using records::kSerialTitle;

// The serial of a cell in the ten-digit form; empty when it holds none.
QString unified_serial(const Value& cell)
{
    const auto serial = records::ReferenceSerial::parse(cell.toText());
    return serial ? serial->text() : QString();
}

// A row of the period: copied from a table that stays, moved from one that
// is taken apart.
Row taken(const Row& r) { return r; }
// Chosen for a non-const row: its cells move into the result, and the source table no longer holds
// usable data.
Row taken(Row& r) { return std::move(r); }
void release(const Table&) { }
void release(Table& t) { t = Table(); }

// The rows of `in` whose serial month lies between the months of start and
// end, the serial unified, "prefix" appended and room for "开票城市";
// `missing` counts the rows without a serial. unify_reference_number, then
// filter_reference_numbers, in one pass and without copying the table.
template <typename Source> Table period_of(Source& in, const QString& start, const QString& end, int* missing)
{
    Table out;
    out.columns = in.columns;
    out.columns.append(QStringLiteral("prefix"));
    const int col = in.column(kSerialTitle);
    const size_t width = size_t(out.columns.size());
    // Only year and month count: 20250715 to 20250803 becomes 202507 to 202508, so a row with
    // serial 2025070001 is kept.
    const QString from = start.left(6);
    const QString to = end.left(6);
    QHash<QString, Value> months;  // one text per month
    int n = 0;
    for (auto& r : in.rows) {
        static const Value none;
        const Value& cell = col >= 0 && size_t(col) < r.size() ? r[size_t(col)] : none;
        const QString serial = unified_serial(cell);
        if (serial.isEmpty()) {
            ++n;
            continue;
        }
        const QString prefix = serial.left(6);
        if (!(from <= prefix && prefix <= to))
            continue;
        // Must be settled before the next line, since `cell` refers into `r`, whose contents may
        // move away there. A cell that already holds the unified text keeps its Value.
        const bool same = cell.isText() && cell.textValue() == serial;
        Row kept = taken(r);
        // The resize pads a short row so that its last cell is the "prefix" column. The one extra
        // reserved place lets the city be appended without another allocation.
        kept.reserve(width + 1);
        kept.resize(width);
        if (!same)
            kept[size_t(col)] = Value::text(serial);
        auto month = months.constFind(prefix);
        if (month == months.constEnd())
            month = months.insert(prefix, Value::text(prefix));
        kept.back() = month.value();
        out.rows.push_back(std::move(kept));
    }
    if (missing)
        *missing = n;
    return out;
}

// The constness of `Sheets` selects the overloads of taken() and release(): const tables have
// their rows copied and stay whole, others have their rows moved out and are emptied.
template <typename Sheets> Prepared prepare(Sheets& sheets, const QString& start, const QString& end)
{
    // Per sheet: the serial unified, the period's rows kept with their
    // "prefix", the seller's place appended.
    Prepared out;
    for (auto& sheet : sheets) {
        // A failure costs only its own sheet: it leaves a note with a diagnostic line, and the
        // loop goes on with the next one.
        const auto fail = [&](const QString& reason) {
            out.notes.push_back(
                {standardMessage(500, 200, QStringLiteral("数据预处理错误"),
                                 QStringLiteral("%1表单处理失败：%2").arg(sheet.name, reason)),
                 QStringLiteral("%1表单预处理异常：%2").arg(sheet.name, reason)});
        };
        // Tested before the serial column, so a sheet with neither rows nor that column is
        // reported as having no data.
        if (sheet.table.rows.empty()) {
            fail(QStringLiteral("%1表单：统一序列号后无数据").arg(sheet.name));
            continue;
        }
        if (sheet.table.column(kSerialTitle) < 0) {
            fail(QStringLiteral("缺少必要的列“参考序号”"));
            continue;
        }
        int missing = 0;
        Table period = period_of(sheet.table, start, end, &missing);
        // From here on only the sheet's name and `period` may be used; the source rows may be
        // gone.
        release(sheet.table);
        if (missing > 0)
            out.outputLines.append(
                QStringLiteral("警告：有 %1 行参考序号格式无法识别，已标记为NaN").arg(missing));
        // An empty period is an ordinary outcome and not an error, so the note's diagnostic stays
        // empty and the caller writes nothing to standard error.
        if (period.rows.empty()) {
            out.notes.push_back({standardMessage(500, 200, QStringLiteral("提示"),
                                                 QStringLiteral("%1表单在查询期限内无数据").arg(sheet.name)),
                                 QString()});
            continue;
        }
        const Status placed = place_cities(period);
        if (!placed) {
            fail(placed.error());
            continue;
        }
        out.tables.push_back({sheet.name, std::move(period)});
    }
    return out;
}

}  // namespace

// Works on a copy. Without a serial column the table comes back unchanged and every row counts as
// missing.
Table unify_reference_number(const Table& table, int* missing)
{
    Table out = table;
    int n = 0;
    const int col = out.column(kSerialTitle);
    for (Row& r : out.rows) {
        QString unified;
        if (col >= 0 && size_t(col) < r.size())
            unified = unified_serial(r[size_t(col)]);
        if (unified.isEmpty())
            ++n;
        if (col >= 0) {
            if (size_t(col) >= r.size())
                r.resize(size_t(out.columns.size()));
            r[size_t(col)] = unified.isEmpty() ? Value() : Value::text(unified);
        }
    }
    if (missing)
        *missing = n;
    return out;
}

// Expects serials already unified, because the first six characters are taken as the month without
// parsing. For 20250715 to 20250803 it keeps 2025080012 and drops 2025090001.
Table filter_reference_numbers(const Table& table, const QString& start, const QString& end)
{
    Table out;
    out.columns = table.columns;
    out.columns.append(QStringLiteral("prefix"));
    const int col = table.column(kSerialTitle);
    const QString from = start.left(6);
    const QString to = end.left(6);
    for (const Row& r : table.rows) {
        // The row index is derived from the address of `r` inside table.rows, so the loop variable
        // has to stay a reference; a copy would give a meaningless index.
        const QString serial = col >= 0 ? table.at(size_t(&r - table.rows.data()), col).toText() : QString();
        if (serial.isEmpty())
            continue;
        const QString prefix = serial.left(6);
        if (from <= prefix && prefix <= to) {
            Row kept = r;
            kept.resize(size_t(out.columns.size()));
            kept.back() = Value::text(prefix);
            out.rows.push_back(std::move(kept));
        }
    }
    return out;
}

Prepared preprocess_data(const std::vector<SheetTable>& sheets, const QString& start, const QString& end)
{
    return prepare(sheets, start, end);
}

Prepared preprocess_data(std::vector<SheetTable>&& sheets, const QString& start, const QString& end)
{
    // As a named parameter `sheets` is an lvalue, so prepare() deduces a non-const vector and
    // takes the moving path. The caller's tables are used up afterwards.
    return prepare(sheets, start, end);
}

SearchOutcome search_with_keyword(const std::vector<SheetTable>& prepared, const QString& keywordInput,
                                  const QString& start, const QString& end, const QString& object,
                                  const QString& financialBookPath)
{
    const QString keyword = keywordInput.trimmed();
    SearchOutcome out;
    Table found = search_in_tables(prepared, keyword);
    if (!found.rows.empty()) {
        out.kind = SearchOutcome::Kind::FirstPass;
        out.table = add_summarization_row(std::move(found),
                                          {records::kAmountTitle, records::kTaxTitle, records::kTotalTitle});
        return out;
    }
    // Without a book an empty table stands in for the second pass, which leads to NotFound below
    // and not to BookFailed.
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
    // These rows already carry a total row per sheet, so none is added here, unlike in the first
    // pass.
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
    // The last line ends with a break as well; a table without rows gives the title line alone.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace landuo::query
