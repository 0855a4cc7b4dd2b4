/*
 * Runs a query on a summary workbook and shows or stores the path of the financial book. A query
 * passes through fixed stages: parsing, checks of dates, object and condition, reading the sheets,
 * preparing the tables, then either a keyword search or a summary. A failing stage ends the run,
 * so later stages can rely on the earlier checks. Answers go to `io.out`, notes and errors to
 * `io.err`, which keeps the answer usable in a pipe. The keyword search is handed the same book
 * path that the second command prints.
 */
#include "cli/query_command.h"

#include "state/expense_class_dict.h"
#include "query/financial_book.h"
#include "query/query_flow.h"

#include <QDate>
#include <QFileInfo>

namespace landuo::cli {

namespace {

void print(QTextStream& err, const Message& m) { err << m.title << ": " << m.text << '\n'; }

}  // namespace

int runQueryCommand(const QStringList& args, Io& io)
{
    const char* usage =
        "usage: landuo-cli query WORKBOOK --from YYYY-MM-DD --to YYYY-MM-DD --object 全部|进项|销项|费用 "
        "--condition TEXT [--keyword TEXT]\n";
    QString workbook, from, to, object, condition, keyword;
    bool hasKeyword = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves `i` onto the value so that the loop does not read it again as an argument.
        // Whatever follows is taken, even text starting with "--"; false means the line ended
        // first.
        auto value = [&](QString* target) {
            if (i + 1 >= args.size())
                return false;
            *target = args[++i];
            return true;
        };
        // The first bare word becomes the workbook; a second one, or an unknown option, matches no
        // branch and ends in the usage text.
        bool ok = true;
        if (a == QLatin1String("--from"))
            ok = value(&from);
        else if (a == QLatin1String("--to"))
            ok = value(&to);
        else if (a == QLatin1String("--object"))
            ok = value(&object);
        else if (a == QLatin1String("--condition"))
            ok = value(&condition);
        else if (a == QLatin1String("--keyword"))
            ok = hasKeyword = value(&keyword);
        else if (workbook.isEmpty() && !a.startsWith(QLatin1String("--")))
            workbook = a;
        else
            ok = false;
        if (!ok) {
            io.err << QString::fromUtf8(usage);
            return kBadUsage;
        }
    }
    if (workbook.isEmpty() || from.isEmpty() || to.isEmpty() || object.isEmpty() || condition.isEmpty()) {
        io.err << QString::fromUtf8(usage);
        return kBadUsage;
    }
    // From here on the command line is well formed, so failures return 1 instead of kBadUsage.
    const auto fail = [&](const QString& text) {
        io.err << text << '\n';
        io.err.flush();
        return 1;
    };
    const QDate start = QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid() || !end.isValid())
        return fail(QStringLiteral("日期错误：请按 YYYY-MM-DD 给出开始和结束日期"));
    if (!query::query_objects().contains(object))
        return fail(QStringLiteral("查询对象错误：%1（可选：全部、进项、销项、费用）").arg(object));
    // Asked only after the object is known to be valid, since the permitted conditions depend on
    // it.
    if (!query::conditions_of_object(object).contains(condition))
        return fail(
            QStringLiteral("查询对象“%1”没有条件“%2”（可选：%3）")
                .arg(object, condition, query::conditions_of_object(object).join(QStringLiteral("、"))));
    // The rule is one-sided: a keyword search without --keyword is let through and searches with
    // an empty keyword.
    if (hasKeyword && condition != query::CONDITION_KEYWORD_SEARCH)
        return fail(QStringLiteral("--keyword 只用于条件“%1”").arg(query::CONDITION_KEYWORD_SEARCH));

    const query::QueryParameters p = query::make_query_parameters(start, end, object, condition);
    if (auto wrong = query::check_query_dates(p))
        return fail(wrong->text);
    // Only the first line of the message is kept, as section() cuts at the first line break.
    if (!QFileInfo::exists(workbook))
        return fail(query::no_total_summary_file_message().text.section(QLatin1Char('\n'), 0, 0));
    auto sheets = query::read_total_summary_sheets(workbook, p.sheets);
    if (!sheets) {
        io.err << sheets.error() << '\n';
        return fail(query::no_data_message().text);
    }
    const query::Prepared prepared = query::preprocess_data(sheets.value(), p.start, p.end);
    // Printed before the test for empty tables, so the reasons are already shown when that test
    // ends the run.
    for (const QString& line : prepared.outputLines)
        io.err << line << '\n';
    for (const query::PreparationNote& note : prepared.notes)
        print(io.err, note.message);
    if (prepared.tables.empty()) {
        io.err.flush();
        return 1;
    }
    if (condition == query::CONDITION_KEYWORD_SEARCH) {
        const query::SearchOutcome found = query::search_with_keyword(
            prepared.tables, keyword, p.start, p.end, object, query::financial_book_path());
        switch (found.kind) {
        case query::SearchOutcome::Kind::FirstPass:
        case query::SearchOutcome::Kind::SecondPass:
            io.out << query::table_as_text(found.table);
            return 0;
        // Finding nothing is a completed search: exit status 0, with the message on standard error
        // and nothing on standard output. A failure with the book returns 1.
        case query::SearchOutcome::Kind::NotFound:
            print(io.err, found.message);
            io.err.flush();
            return 0;
        case query::SearchOutcome::Kind::BookFailed:
            print(io.err, found.message);
            io.err.flush();
            return 1;
        }
    }
    state::ExpenseClassDict dict;
    // The dictionary is loaded only if the sheet with the third query name is among the tables;
    // otherwise the summary gets an empty one.
    for (const query::SheetTable& s : prepared.tables)
        if (s.name == query::query_sheet_names()[2])
            dict = state::read_the_dct();
    const query::SummaryOutcome outcome = query::calculate_summary(prepared.tables, condition, dict);
    for (const QString& line : outcome.diagnostics)
        io.err << line << '\n';
    // A summary comes either as a table or as main and detail text, and only one form is printed.
    if (outcome.viewerTable)
        io.out << query::table_as_text(*outcome.viewerTable);
    else
        io.out << query::output_window_text(outcome.mainText, outcome.detailText);
    io.err.flush();
    return 0;
}

int runFinancialBookCommand(const QStringList& args, Io& io)
{
    if (args.size() > 1) {
        io.err << "usage: landuo-cli financial-book [PATH]\n";
        return kBadUsage;
    }
    if (args.size() == 1) {
        RecordingReporter reporter;
        const Status stored = query::save_financial_book_path(args[0], reporter);
        // The reporter's messages are shown whether or not storing worked, ahead of the error
        // itself.
        for (const Message& m : reporter.messages)
            print(io.err, m);
        if (!stored) {
            io.err << stored.error() << '\n';
            io.err.flush();
            return 1;
        }
    }
    // Asks for the path afresh, so after storing, the output shows what is now in effect rather
    // than echoing the argument.
    io.out << query::financial_book_path() << '\n';
    return 0;
}

}  // namespace landuo::cli
