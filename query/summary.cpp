/*
 * Turns prepared sheet tables into the sums, texts and lists that answer a query.
 * calculate_summary drives it: for each sheet it adds up months and totals and writes the main
 * text, and when a single sheet was prepared it also calls the classifier, detailed list or
 * ranking that the condition asks for. Amounts pass through read_amount and are added as Decimals,
 * with rounding to two or three places at points that differ between the statistics. Apart from
 * constant lists no state is kept, so each call depends on its arguments alone.
 */
#include "query/summary.h"

#include "records/column_titles.h"
#include "core/decimal.h"
#include "records/amount.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace landuo::query {

const QStringList& query_objects()
{
    static const QStringList objects = {QStringLiteral("全部"), QStringLiteral("进项"),
                                        QStringLiteral("销项"), QStringLiteral("费用")};
    return objects;
}

// The indexes rely on query_sheet_names() listing the input, output and expense sheets in that
// order. An unknown object gives an empty list.
QStringList sheets_of_object(const QString& object)
{
    const QStringList& all = query_sheet_names();
    if (object == QStringLiteral("全部"))
        return all;
    if (object == QStringLiteral("进项"))
        return {all[0]};
    if (object == QStringLiteral("销项"))
        return {all[1]};
    if (object == QStringLiteral("费用"))
        return {all[2]};
    return {};
}

// "全部" offers no list, ranking or city statistic, because calculate_summary gives those for a
// single sheet only. The keyword search has no branch there either and would yield just the main
// text.
QStringList conditions_of_object(const QString& object)
{
    if (object == QStringLiteral("全部"))
        return {CONDITION_GENERAL, CONDITION_KEYWORD_SEARCH};
    if (object == QStringLiteral("进项") || object == QStringLiteral("销项"))
        return {CONDITION_GENERAL, CONDITION_DETAILS, CONDITION_TOP5_STATISTIC_SUM,
                CONDITION_ALL_STATISTIC_SUM, CONDITION_KEYWORD_SEARCH};
    if (object == QStringLiteral("费用"))
        return {CONDITION_GENERAL,           EXPENSE_CONDITION_CITY,
                CONDITION_DETAILS,           CONDITION_TOP5_STATISTIC_SUM,
                CONDITION_ALL_STATISTIC_SUM, CONDITION_KEYWORD_SEARCH};
    return {};
}

Decimal read_amount(const Value& v)
{
    if (v.isNumeric())
        return v.numberValue();
    if (!v.isText())
        return Decimal();
    return records::readTypedAmount(v.textValue());
}

Table with_amounts(const Table& table, const QStringList& columns)
{
    Table out = table;
    for (const QString& name : columns) {
        const int c = out.column(name);
        if (c < 0)
            continue;
        for (Row& r : out.rows) {
            // A row may be shorter than the title list; it is widened to full width first so that
            // the index below is valid.
            if (size_t(c) >= r.size())
                r.resize(size_t(out.columns.size()));
            // Integers are rewritten through Value::number like texts and empty cells; other
            // numeric cells stay untouched.
            if (!r[size_t(c)].isNumeric() || r[size_t(c)].kind() == Value::Kind::Integer)
                r[size_t(c)] = Value::number(read_amount(r[size_t(c)]));
        }
    }
    return out;
}

namespace {

// The order is fixed: calculate_summary pairs position k here with totals[k], and position 0 must
// be 金额.
const QStringList kAmountColumns = {records::kAmountTitle, records::kTaxTitle, records::kTotalTitle};

Decimal round_scaled(const Decimal& v, int places) { return records::roundedMoney(v, places); }

// Digits after the decimal point as the text-table formatter counts them for
// aligning numbers: -1 for an integer.
int after_point(const QString& s)
{
    // "12.5" gives 4 - 2 - 1 = 1. Without a point the characters after an "e" count instead, so
    // "1e+06" gives 5 - 1 - 1 = 3.
    int at = s.lastIndexOf(QLatin1Char('.'));
    if (at < 0) {
        at = s.toLower().lastIndexOf(QLatin1Char('e'));
        if (at < 0)
            return -1;
    }
    return s.size() - at - 1;
}

// One column of numbers: padded so the points line up, right-aligned, at
// least two wider than its title.
QStringList number_column(QStringList cells, const QString& title, int* width)
{
    int maxAfter = -1;
    for (const QString& c : cells)
        maxAfter = std::max(maxAfter, after_point(c));
    // An integer counts as -1, so it is also padded for the missing point: beside "12.5" the cell
    // "3" gets 1 - (-1) = 2 spaces, and right-aligning both to one width then puts the 3 under the
    // 2.
    for (QString& c : cells) {
        const int after = after_point(c);
        if (after < maxAfter)
            c += QString(maxAfter - after, QLatin1Char(' '));
    }
    int w = title.size() + 2;
    for (const QString& c : cells)
        w = std::max(w, int(c.size()));
    for (QString& c : cells)
        c = c.rightJustified(w, QLatin1Char(' '));
    *width = w;
    return cells;
}

// The padding that aligns the points leaves spaces at the end of a line; they are needed while the
// columns are joined and dropped only afterwards.
QString trim_right(const QString& s)
{
    int n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

struct Group {
    QString key;
    Decimal sum;
};

// The category of a content: the first of the mapping with a keyword in it,
// else "其它".
QString category(const state::ExpenseClassDict& dict, const QString& content)
{
    // An empty answer means that no category fitted, and the replacement is a name that
    // category_order is sure to contain.
    const QString c = state::category_of(dict, content);
    return c.isEmpty() ? QStringLiteral("其它") : c;
}

// A category that occurs twice in the dictionary gets one place, its first. "其它" goes last unless
// the dictionary names it itself. Both classifiers use indexOf on this list without testing for
// -1, so it must hold every name that category() can return.
QStringList category_order(const state::ExpenseClassDict& dict)
{
    QStringList order;
    for (const auto& entry : dict)
        if (!order.contains(entry.first))
            order.append(entry.first);
    if (!order.contains(QStringLiteral("其它")))
        order.append(QStringLiteral("其它"));
    return order;
}

QString content_of(const Table& table, size_t row, int contentColumn)
{
    return table.at(row, contentColumn).toText();
}

}  // namespace

// Each column is formatted by itself and the lines are then joined by index, so the three lists
// must stay equally long. With no months the result is just the heading and the dashes, at the
// least widths of 2, 4 and 4.
QString monthly_table_text(const QVector<QPair<QString, Decimal>>& months)
{
    QStringList index, month, amount;
    for (int i = 0; i < months.size(); ++i) {
        index.append(QString::number(i + 1));
        month.append(months[i].first);
        amount.append(records::amountTextGeneral(months[i].second, 6));
    }
    int w1 = 0, w2 = 0, w3 = 0;
    index = number_column(index, QString(), &w1);
    month = number_column(month, QStringLiteral("月份"), &w2);
    amount = number_column(amount, records::kAmountTitle, &w3);
    const QString sep = QStringLiteral("  ");
    QStringList lines;
    lines.append(trim_right(QString(w1, QLatin1Char(' ')) + sep +
                            QStringLiteral("月份").rightJustified(w2, QLatin1Char(' ')) + sep +
                            records::kAmountTitle.rightJustified(w3, QLatin1Char(' '))));
    lines.append(QString(w1, QLatin1Char('-')) + sep + QString(w2, QLatin1Char('-')) + sep +
                 QString(w3, QLatin1Char('-')));
    for (int i = 0; i < months.size(); ++i)
        lines.append(trim_right(index[i] + sep + month[i] + sep + amount[i]));
    return lines.join(QLatin1Char('\n'));
}

CategorySums classify_invoices(const Table& table, const state::ExpenseClassDict& dict)
{
    const QStringList order = category_order(dict);
    // sums runs parallel to order: the position of a category in one is its position in the other.
    std::vector<Decimal> sums(size_t(order.size()));
    const int content = table.column(records::kContentTitle);
    const int amount = table.column(records::kAmountTitle);
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const int at = order.indexOf(category(dict, content_of(table, i, content)));
        sums[size_t(at)] += read_amount(table.at(i, amount));
    }
    CategorySums out;
    // The zero test comes before the rounding: a category whose invoices cancel out is dropped,
    // while one with a sum of 0.0004 stays and is listed as 0.
    for (int i = 0; i < order.size(); ++i)
        if (!sums[size_t(i)].isZero())
            out.append({order[i], round_scaled(sums[size_t(i)], 3)});
    return out;
}

// Groups first by category, then by trimmed city name, with cities in the order first seen. Unlike
// in classify_invoices, a category is left out only when no row falls into it, so one whose sum is
// zero still appears.
CitySums classify_by_content_and_city(const Table& table, const state::ExpenseClassDict& dict)
{
    const QStringList order = category_order(dict);
    std::vector<QVector<QPair<QString, Decimal>>> perCategory(size_t(order.size()));
    const int content = table.column(records::kContentTitle);
    const int amount = table.column(records::kAmountTitle);
    const int city = table.column(QStringLiteral("开票城市"));
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const int at = order.indexOf(category(dict, content_of(table, i, content)));
        // Each invoice is rounded before it is added, so two of 0.004 give 0 here, where
        // classify_invoices would give 0.008.
        const Decimal exact = round_scaled(read_amount(table.at(i, amount)), 2);
        const QString place = table.at(i, city).toText().trimmed();
        auto& cities = perCategory[size_t(at)];
        auto it = std::find_if(cities.begin(), cities.end(), [&](const auto& p) { return p.first == place; });
        if (it == cities.end())
            cities.append({place, exact});
        else
            it->second += exact;
    }
    CitySums out;
    for (int i = 0; i < order.size(); ++i) {
        const auto& cities = perCategory[size_t(i)];
        if (cities.isEmpty())
            continue;
        CategorySums sums;
        for (const auto& c : cities)
            sums.append({c.first, round_scaled(c.second, 2)});
        out.append({order[i], sort_dict_with_unknown_last(sums)});
    }
    return out;
}

// Nothing is ordered by amount: the entries keep their relative order and only those named "未知"
// move to the end.
CategorySums sort_dict_with_unknown_last(const CategorySums& sums)
{
    CategorySums out, unknown;
    for (const auto& e : sums)
        (e.first == QStringLiteral("未知") ? unknown : out).append(e);
    return out + unknown;
}

Result<Table> classified_by_id_and_summarization(const Table& table, const QString& companyColumn, int n)
{
    const int company = table.column(companyColumn);
    if (company < 0)
        return Result<Table>::failure(QStringLiteral("缺少列“%1”").arg(companyColumn));
    const int amount = table.column(records::kAmountTitle);
    if (amount < 0)
        return Result<Table>::failure(QStringLiteral("缺少列“金额”"));
    std::vector<Group> groups;
    // Maps a name to its index in groups, since references into the vector would not survive its
    // growth. The indexes hold only until the sort below.
    QHash<QString, size_t> where;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const QString name = table.at(i, company).toText();
        // Rows without a company are left out of the groups and so of the "合计：" row, which can
        // therefore be less than the sheet's total.
        if (name.isEmpty())
            continue;
        auto it = where.constFind(name);
        if (it == where.constEnd()) {
            it = where.insert(name, groups.size());
            groups.push_back({name, Decimal()});
        }
        groups[it.value()].sum += read_amount(table.at(i, amount));
    }
    // Rounding comes before sorting, so sums of 10.0001 and 10.0004 count as equal and keep their
    // first-seen order.
    for (Group& g : groups)
        g.sum = round_scaled(g.sum, 3);
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.sum > b.sum; });
    // A negative n keeps all groups. The cut precedes the adding up, so the total covers only the
    // companies listed: sums of 50, 30 and 20 with n = 2 give 80.
    if (n >= 0 && size_t(n) < groups.size())
        groups.resize(size_t(n));
    Table out;
    out.columns = QStringList {companyColumn, records::kAmountTitle};
    Decimal total;
    for (const Group& g : groups) {
        out.rows.push_back({Value::text(g.key), Value::number(g.sum)});
        total += g.sum;
    }
    out.rows.push_back({Value::text(QStringLiteral("合计：")), Value::number(total)});
    return Result<Table>::success(std::move(out));
}

// Works sheet by sheet: a sheet lacking a required column leaves its reason in the main text and
// the diagnostics, and the loop goes on with the next. One pass over the rows collects the months,
// the three totals and the part settled off the books; the text and any detail are built from
// these.
SummaryOutcome calculate_summary(const std::vector<SheetTable>& prepared, const QString& condition,
                                 const state::ExpenseClassDict& dict)
{
    SummaryOutcome result;
    const QString expenses = query_sheet_names()[2];
    for (const SheetTable& sheet : prepared) {
        auto fail = [&](const QString& reason) {
            result.mainText += QStringLiteral("【%1】计算失败：%2\n\n").arg(sheet.name, reason);
            result.diagnostics.append(QStringLiteral("%1表单汇总异常：%2").arg(sheet.name, reason));
        };
        const Table& table = sheet.table;  // amounts read as amounts where summed
        const int prefix = table.column(QStringLiteral("prefix"));
        const int amount = table.column(records::kAmountTitle);
        if (prefix < 0) {
            fail(QStringLiteral("缺少列“prefix”"));
            continue;
        }
        if (amount < 0) {
            fail(QStringLiteral("缺少列“金额”"));
            continue;
        }
        // QMap iterates in key order, so the months come out sorted as text whatever the order of
        // the rows: "2024-12" before "2025-01".
        QMap<QString, Decimal> byMonth;
        Decimal totals[3];
        const int amountColumn[3] = {amount, table.column(kAmountColumns[1]),
                                     table.column(kAmountColumns[2])};
        // The reports leave rows settled off the books out: the part of the
        // total they make is told, so the two can be matched.
        const int settlement = table.column(records::kSettlementColumn);
        Decimal offTheBooks;
        int offTheBooksCount = 0;
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const Decimal a = read_amount(table.at(i, amount));
            byMonth[table.at(i, prefix).textValue()] += a;
            totals[0] += a;
            for (int k = 1; k < 3; ++k)
                totals[k] += read_amount(table.at(i, amountColumn[k]));
            if (settlement >= 0 && table.at(i, settlement).toText().trimmed() == QStringLiteral("账外结算")) {
                offTheBooks += a;
                ++offTheBooksCount;
            }
        }
        QVector<QPair<QString, Decimal>> months;
        for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
            months.append({it.key(), round_scaled(it.value(), 3)});
        // Rounded after the adding up and apart from the months, which keep three places, so the
        // months as shown need not add up exactly to the total.
        for (Decimal& t : totals)
            t = round_scaled(t, 2);
        result.mainText += QStringLiteral("【%1】\n").arg(sheet.name) + monthly_table_text(months) +
                           QStringLiteral("\n合计：") + records::amountTextWithPoint(totals[0]);
        // The second figure is what remains for matching with the reports: a total of 1000 with
        // 250.50 settled off the books leaves 749.50.
        if (offTheBooksCount > 0)
            result.mainText +=
                QStringLiteral("\n其中账外结算：%1（%2张，汇总报告不含这部分；不含账外结算：%3）")
                    .arg(records::amountTextWithPoint(round_scaled(offTheBooks, 2)))
                    .arg(offTheBooksCount)
                    .arg(records::amountTextWithPoint(round_scaled(totals[0] - offTheBooks, 2)));
        result.mainText += QStringLiteral("\n\n");

        // Details are given for a lone sheet only. The size counts failed sheets too, so one good
        // sheet out of two still gets just its main text.
        if (prepared.size() != 1)
            continue;
        if (sheet.name == expenses && condition == CONDITION_GENERAL) {
            QStringList lines;
            for (const auto& e : classify_invoices(table, dict))
                lines.append(e.first + QLatin1Char('\t') + records::amountTextWithPoint(e.second));
            result.detailText = lines.join(QLatin1Char('\n'));
        } else if (sheet.name == expenses && condition == EXPENSE_CONDITION_CITY) {
            for (const auto& c : classify_by_content_and_city(table, dict)) {
                QStringList lines;
                for (const auto& city : c.second)
                    lines.append(city.first + QLatin1Char('\t') + records::amountTextWithPoint(city.second));
                // Each category opens with its own blank line and heading, so the blocks can
                // simply be appended.
                result.detailText +=
                    QStringLiteral("\n\n【%1】\n").arg(c.first) + lines.join(QLatin1Char('\n'));
            }
        } else if (condition == CONDITION_DETAILS) {
            // Works on a copy, so the prepared table keeps its cells as read and gains no total
            // row.
            Table list = with_amounts(table, kAmountColumns);
            Row total(size_t(list.columns.size()));
            const int content = list.column(records::kContentTitle);
            if (content >= 0)
                total[size_t(content)] = Value::text(QStringLiteral("合计："));
            // Only 金额 is sure to exist at this point; tax and total may be missing, and their
            // cells are then skipped.
            for (int k = 0; k < 3; ++k)
                if (list.column(kAmountColumns[k]) >= 0)
                    total[size_t(list.column(kAmountColumns[k]))] = Value::number(totals[k]);
            list.rows.push_back(std::move(total));
            result.viewerTable = std::move(list);
        } else if (condition == CONDITION_TOP5_STATISTIC_SUM || condition == CONDITION_ALL_STATISTIC_SUM) {
            // The output sheet is ranked by buyer, the other two by seller.
            const QString company =
                sheet.name == query_sheet_names()[1] ? records::kBuyerTitle : records::kSellerTitle;
            // Every group needs at least one row, so the row count as the limit cuts nothing off.
            const int n = condition == CONDITION_TOP5_STATISTIC_SUM ? 5 : int(table.rows.size());
            auto ranking = classified_by_id_and_summarization(table, company, n);
            if (!ranking) {
                // The monthly text of the sheet is already written by now, so the reason follows
                // below it.
                fail(ranking.error());
                continue;
            }
            result.viewerTable = std::move(ranking).value();
        }
    }
    return result;
}

QString output_window_text(const QString& mainText, const QString& detailText)
{
    if (detailText.isEmpty())
        return mainText;
    // A main text from calculate_summary already ends in a blank line, so the row of "=" stands
    // clear of the totals.
    return mainText + QLatin1Char('\n') + QString(50, QLatin1Char('=')) +
           QStringLiteral("\n【费用分类明细】\n") + detailText;
}

}  // namespace landuo::query
