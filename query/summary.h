#pragma once
// The statistics of the query over prepared sheet tables: monthly sums,
// sheet totals, expense categories (also by city), rankings and detailed
// lists, and the texts of the output window. Widget-free.

#include "state/expense_class_dict.h"
#include "core/result.h"
#include "query/query_table.h"
#include "query/total_summary_reader.h"

#include <QString>
#include <QVector>
#include <QPair>

#include <optional>
#include <vector>

namespace landuo::query {

// The query conditions (texts of the condition box).
inline const QString CONDITION_GENERAL = QStringLiteral("一般分类统计");
inline const QString EXPENSE_CONDITION_CITY = QStringLiteral("按城市分类统计");
inline const QString CONDITION_DETAILS = QStringLiteral("显示详细清单");
inline const QString CONDITION_TOP5_STATISTIC_SUM = QStringLiteral("显示前5家统计汇总");
inline const QString CONDITION_ALL_STATISTIC_SUM = QStringLiteral("显示全部统计汇总");
inline const QString CONDITION_KEYWORD_SEARCH = QStringLiteral("按照关键字查找");

// The query objects ("全部", "进项", "销项", "费用"), their sheets and conditions.
const QStringList& query_objects();
QStringList sheets_of_object(const QString& object);
QStringList conditions_of_object(const QString& object);

// An amount cell: numbers as they are, texts by records::readTypedAmount
// ("¥", "￥" and "," dropped; what is no number counts as 0); empty cells 0.
Decimal read_amount(const Value& v);
// The table with the given columns read as amounts (columns it lacks are skipped).
Table with_amounts(const Table& table, const QStringList& columns);

// The monthly table of one sheet as text (running number, 月份, 金额 with
// "%g" amounts, plain text-table style).
QString monthly_table_text(const QVector<QPair<QString, Decimal>>& months);

using CategorySums = QVector<QPair<QString, Decimal>>;
using CitySums = QVector<QPair<QString, CategorySums>>;  // category -> city -> sum

CategorySums classify_invoices(const Table& table, const state::ExpenseClassDict& dict);
CitySums classify_by_content_and_city(const Table& table, const state::ExpenseClassDict& dict);
CategorySums sort_dict_with_unknown_last(const CategorySums& sums);

// The N companies with the greatest "金额" sums (equal sums keep their first-seen
// order) and a "合计：" row; columns: the company column, "金额".
Result<Table> classified_by_id_and_summarization(const Table& table, const QString& companyColumn, int n);

// What the summary gives: the texts of the output window, or a table for the viewer.
struct SummaryOutcome {
    QString mainText;
    QString detailText;
    std::optional<Table> viewerTable;  // set: open a table viewer and nothing else
    QStringList diagnostics;           // error lines for standard error
};

SummaryOutcome calculate_summary(const std::vector<SheetTable>& prepared, const QString& condition,
                                 const state::ExpenseClassDict& dict);

// The text of the output window: the main text, and below it, when there is a
// detail text, 50 "=", "【费用分类明细】" and the detail text, one per line.
QString output_window_text(const QString& mainText, const QString& detailText);

}  // namespace landuo::query
