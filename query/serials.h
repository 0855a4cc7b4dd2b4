#pragma once
// Reference serials (参考序号) in one form, and the period filter on them.
// Widget-free.

#include "query/query_table.h"

#include <QString>

namespace landuo::query {

// One serial unified to YYYYMMNNNN: "2024-4_12" -> "2024040012", digits
// left-padded with "0" to ten ("202401001" -> "0202401001"). An empty text
// when the serial is missing or has neither form.
QString unify_serial(const QString& serial);

// The table with every "参考序号" unified (missing serials become empty
// cells). `missing` receives the number of missing serials.
Table unify_reference_number(const Table& table, int* missing = nullptr);

// The rows whose serial month (its first six characters, the new column
// "prefix") lies between the months of start and end (YYYYMMDD texts),
// compared as texts; rows without a serial drop out. The days do not count.
Table filter_reference_numbers(const Table& table, const QString& start, const QString& end);

}  // namespace landuo::query
