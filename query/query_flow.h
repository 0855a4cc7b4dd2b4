#pragma once
// The steps of a query from "继续" to its result, without any window: the
// parameters and their date check, loading the sheets, preparing them, the
// summary and the keyword search. The query window and landuo-cli both run
// them. Widget-free.

#include "core/reporter.h"
#include "core/result.h"
#include "query/query_table.h"
#include "query/summary.h"
#include "query/total_summary_reader.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::query {

struct QueryParameters {
    QString start;  // YYYYMMDD
    QString end;    // YYYYMMDD
    QStringList sheets;
    QString condition;
    QString object;
};

QueryParameters make_query_parameters(const QDate& start, const QDate& end, const QString& object,
                                      const QString& condition);

// The date check: the end must be later than the start. The message
// ("Warning", 500 x 200) when it is not.
std::optional<Message> check_query_dates(const QueryParameters& p);

// The message when no sheet could be read ("提示", 500 x 200).
Message no_data_message();
// The message when there is no total summary file ("Warning", 800 x 300).
Message no_total_summary_file_message();

// One message of the preparation, with its diagnostic line for standard
// error (empty for the "no rows in the period" message).
struct PreparationNote {
    Message message;
    QString diagnostic;
};

struct Prepared {
    std::vector<SheetTable> tables;  // the sheets that remain, in order
    std::vector<PreparationNote> notes;
    QStringList outputLines;  // diagnostic lines for standard output
};

// The table with every "参考序号" written in the ten-digit form
// (records::ReferenceSerial); a cell that holds no serial becomes empty.
// `missing` receives the number of such cells.
Table unify_reference_number(const Table& table, int* missing = nullptr);

// The rows whose serial month (its first six characters, the new column
// "prefix") lies between the months of start and end (YYYYMMDD texts),
// compared as texts; rows without a serial drop out. The days do not count.
Table filter_reference_numbers(const Table& table, const QString& start, const QString& end);

// Serials unified, the period's rows kept (with "prefix"), "开票城市" added;
// a sheet without rows in the period or that fails is left out with a note.
Prepared preprocess_data(const std::vector<SheetTable>& sheets, const QString& start, const QString& end);
// The same, taking the tables apart as their rows are kept (no copy of a
// row), for a caller that needs them no more.
Prepared preprocess_data(std::vector<SheetTable>&& sheets, const QString& start, const QString& end);

// The columns a query of that condition reads (total_summary_reader.h): every
// column (an empty list) for the detailed list and the keyword search, which
// show whole rows; else those the preparation and the summary use.
QStringList columns_of_condition(const QString& condition);

// The result of the keyword search.
struct SearchOutcome {
    enum class Kind {
        FirstPass,   // rows of the prepared sheets, with a total row
        SecondPass,  // FinancialBook lines, with one total row per sheet
        NotFound,    // nothing anywhere: `message` is "关键字(…)未找到任何匹配！"
        BookFailed,  // the FinancialBook could not be read: `message`
    };
    Kind kind = Kind::NotFound;
    Table table;
    Message message;
};

// An empty financialBookPath means there is no FinancialBook: a keyword not
// in the prepared sheets is then not found.
SearchOutcome search_with_keyword(const std::vector<SheetTable>& prepared, const QString& keyword,
                                  const QString& start, const QString& end, const QString& object,
                                  const QString& financialBookPath);

// A table as text lines, as the table viewer shows its cells: the column
// titles, then one line per row; cells separated by a tab.
QString table_as_text(const Table& table);

}  // namespace landuo::query
