#pragma once
// One query over a TotalSummaryWorkbook as a job, without questions: the
// parameters checked, the sheets read and prepared, then the summary or the
// keyword search. landuo-cli query runs it; the query window runs the same
// steps (query_flow.h) with its questions in between (another FinancialBook,
// the table viewer). The workbook is only read.

#include "core/job.h"
#include "query/query_table.h"

#include <QDate>
#include <QString>

#include <optional>

namespace landuo::query {

struct QueryJob {
    QString workbook;  // the TotalSummaryWorkbook
    QDate start;
    QDate end;
    QString object;                  // 全部、进项、销项、费用
    QString condition;               // one of conditions_of_object(object)
    std::optional<QString> keyword;  // the keyword search's word (that condition only)
    QString financialBook;           // the FinancialBook of the keyword search (may be empty)
};

// What the query found: the table the viewer would show, or the output
// window's text.
struct QueryAnswer {
    std::optional<Table> table;
    QString text;
};

// Refused on bad parameters, an unreadable workbook, no rows in the period or
// an unreadable FinancialBook. The preparation's and the summary's diagnostic
// lines are the result's lines; the answer goes to `answer` when given. A
// keyword found nowhere is done, with the message and no answer.
JobResult run_query(const QueryJob& job, QueryAnswer* answer = nullptr);

}  // namespace landuo::query
