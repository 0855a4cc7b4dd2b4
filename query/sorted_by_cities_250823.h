#pragma once
// The place of an invoice's seller, from the seller's company name: the
// column "开票城市" of the query tables. Widget-free.

#include "core/result.h"
#include "query/query_table.h"

#include <QString>
#include <QStringList>

namespace landuo::query {

// The 88 places, in the order they are looked up.
const QStringList& place_list();

// "苏州" for a name containing "姑苏区"; otherwise the listed place whose
// first occurrence starts furthest to the right (the earlier in the list on
// a tie); "未知" when none occurs.
QString extract_city(const QString& companyName);

// The table with "开票城市" appended from each row's "卖方公司". Fails when
// the column is missing or a row's seller cell is empty.
Result<Table> add_city_column(const Table& table);
// The same on the table itself; on failure the table is left half done.
Status place_cities(Table& table);

}  // namespace landuo::query
