/*
 * Runs one query from start to end: the parameters are checked first, then the sheets are read and
 * prepared, and the prepared tables go either to the keyword search or to the summary. A failed
 * check returns at once, before any sheet is read. From the reading on, one JobResult collects
 * lines, messages and counts, so a later refusal still carries what was said before it. The found
 * table or text goes to the caller's QueryAnswer, which may be null; the row count is reported
 * either way.
 */
#include "query/query_job.h"

#include "query/query_flow.h"
#include "state/expense_class_dict.h"

#include <QFileInfo>

namespace landuo::query {

namespace {

Message inputError(const QString& text)
{
    Message m;
    m.title = QStringLiteral("Warning");
    m.text = text;
    return m;
}

}  // namespace

JobResult run_query(const QueryJob& job, QueryAnswer* answer)
{
    if (!job.start.isValid() || !job.end.isValid())
        return JobResult::refused(inputError(QStringLiteral("日期错误：请按 YYYY-MM-DD 给出开始和结束日期")));
    if (!query_objects().contains(job.object))
        return JobResult::refused(
            inputError(QStringLiteral("查询对象错误：%1（可选：全部、进项、销项、费用）").arg(job.object)));
    // The object must be known before its conditions are asked for, because the list of allowed
    // conditions depends on it.
    const QStringList conditions = conditions_of_object(job.object);
    if (!conditions.contains(job.condition))
        return JobResult::refused(
            inputError(QStringLiteral("查询对象“%1”没有条件“%2”（可选：%3）")
                           .arg(job.object, job.condition, conditions.join(QStringLiteral("、")))));
    const bool search = job.condition == CONDITION_KEYWORD_SEARCH;
    // A keyword with another condition is refused rather than ignored. The reverse, a search
    // without a keyword, passes and searches with an empty text.
    if (job.keyword && !search)
        return JobResult::refused(
            inputError(QStringLiteral("--keyword 只用于条件“%1”").arg(CONDITION_KEYWORD_SEARCH)));

    const QueryParameters p = make_query_parameters(job.start, job.end, job.object, job.condition);
    if (auto wrong = check_query_dates(p))
        return JobResult::refused(*wrong);
    if (!QFileInfo::exists(job.workbook)) {
        Message m = no_total_summary_file_message();
        // Only the first line of the message text is kept.
        m.text = m.text.section(QLatin1Char('\n'), 0, 0);
        return JobResult::refused(m);
    }
    JobResult result;
    // One query, then the process or the caller moves on: the tables are read
    // for it alone, with only the columns it needs, and taken apart as they
    // are prepared.
    auto sheets = take_total_summary_sheets(job.workbook, p.sheets, columns_of_condition(job.condition));
    if (!sheets) {
        result.say(sheets.error());
        result.refuse(no_data_message());
        return result;
    }
    // The tables are moved into the preparation, so sheets must not be used after this line.
    const Prepared prepared = preprocess_data(std::move(sheets).value(), p.start, p.end);
    result.say(prepared.outputLines);
    for (const PreparationNote& note : prepared.notes)
        result.tell(note.message);
    result.count(QStringLiteral("sheets"), qint64(prepared.tables.size()));
    if (prepared.tables.empty()) {
        // No message is given here: the preparation's lines and notes are already in the result.
        result.refuse();
        return result;
    }
    if (search) {
        SearchOutcome found = search_with_keyword(prepared.tables, job.keyword.value_or(QString()), p.start,
                                                  p.end, job.object, job.financialBook);
        switch (found.kind) {
        case SearchOutcome::Kind::FirstPass:
        case SearchOutcome::Kind::SecondPass:
            // Count the rows before the table is moved into the answer; afterwards found.table no
            // longer holds them.
            result.count(QStringLiteral("rows"), qint64(found.table.rows.size()));
            if (answer)
                answer->table = std::move(found.table);
            break;
        case SearchOutcome::Kind::NotFound:
            result.tell(found.message);
            result.count(QStringLiteral("rows"), 0);
            break;
        case SearchOutcome::Kind::BookFailed:
            result.refuse(found.message);
            break;
        }
        return result;
    }
    // The dictionary is read only when a prepared table bears the third sheet name; for other
    // queries it stays empty.
    state::ExpenseClassDict dict;
    for (const SheetTable& s : prepared.tables)
        if (s.name == query_sheet_names()[2])
            dict = state::read_the_dct();
    SummaryOutcome outcome = calculate_summary(prepared.tables, job.condition, dict);
    result.say(outcome.diagnostics);
    if (outcome.viewerTable)
        result.count(QStringLiteral("rows"), qint64(outcome.viewerTable->rows.size()));
    if (answer) {
        // A summary gives either a table for the viewer or, without one, the text made from its
        // main and detail parts.
        if (outcome.viewerTable)
            answer->table = std::move(outcome.viewerTable);
        else
            answer->text = output_window_text(outcome.mainText, outcome.detailText);
    }
    return result;
}

}  // namespace landuo::query
