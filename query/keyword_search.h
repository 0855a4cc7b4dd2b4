#pragma once
// The keyword search of the query: first in the prepared sheet tables, then
// in the item lines of the FinancialBook. Widget-free.

#include "core/result.h"
#include "query/query_table.h"
#include "query/total_summary_reader.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::query {

// The keyword as a Perl-style regular expression; a keyword that is not a
// valid one is searched as plain text.
QRegularExpression keyword_expression(const QString& keyword, bool ignoreCase);

// Appends the total row: in each given column the table has, every cell read
// as a number ("¥", "￥", "," removed; other texts 0) and the sum rounded to
// 2 decimals; "合计：" in "发票内容", else "货物或应税劳务名称", else "发票种类".
Table add_summarization_row(Table table, const QStringList& columns);

// First pass: the rows of all tables, in order, with a cell containing a
// match of the keyword (case-sensitive); the columns are the union of the
// tables' columns in order of first appearance. No total row.
Table search_in_tables(const std::vector<SheetTable>& prepared, const QString& keyword);

// The sheets of the FinancialBook the object's second pass reads.
QStringList financial_book_sheets(const QString& object);

// Second pass over the FinancialBook at `bookPath`: the rows whose cell text
// contains a match of the keyword (ignoring case) and whose "开票日期" lies in
// [start 00:00, end 00:00] (YYYYMMDD texts); each sheet that keeps rows is
// followed by its own total row. Fails, with "文件打开时发生错误，文件不存在或
// 已损坏！", for a missing or unreadable book, a missing sheet or column, or a
// "开票日期" that is not a date.
Result<Table> summarize_product_model_and_qty(const QString& bookPath, const QString& start,
                                              const QString& end, const QString& keyword,
                                              const QString& object);

}  // namespace landuo::query
