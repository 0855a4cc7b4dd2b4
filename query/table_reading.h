#pragma once
// A worksheet read into the query's table as its rows stream in: row 1 gives
// the column titles, each later row with a cell is one row, its cells the
// query's values (numbers as exact decimals, date cells as date-times,
// formulas as their cached values). Widget-free.

#include "core/result.h"
#include "query/query_table.h"

#include <QString>
#include <QStringList>

namespace landuo::workbook {
class SummaryReader;
}

namespace landuo::query {

// The amount a number cell holds, from the exact decimal its XML writes: the
// shortest decimal that reads back as the stored binary number
// (records::amountOfStoredNumber), "1.50" -> 1.5, "0.10000000000000001" -> 0.1.
Value stored_number(const Decimal& written);

// The sheet `sheet` of an opened workbook. With `columns` empty every column
// is kept and every row is as wide as the sheet's widest row (columns without
// a title have an empty one); else only the columns whose titles are named,
// in the sheet's order. Each row has room for `room` more cells, so that
// columns appended later take no new block per row. Fails as
// SummaryReader::readRows.
Result<Table> read_table(workbook::SummaryReader& book, const QString& sheet, const QStringList& columns,
                         int room = 0);

}  // namespace landuo::query
