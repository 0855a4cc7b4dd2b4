/*
 * Runs category edits, keyword edits and the screening of one month without a window, and returns
 * lines, counts, messages and written files in a JobResult. Both edit functions load the stored
 * setting, change their own copy and pass it to store(), so a refused edit never reaches the save.
 * Screening reads the month's rows, keeps those the keyword list picks out and turns each into a
 * row of texts. That table goes to save_review only when marks were given and each of them was
 * found.
 */
#include "classification/classification_jobs.h"

#include "classification/expense_class_editing.h"
#include "classification/input_text.h"
#include "classification/non_business_keywords.h"
#include "classification/non_business_screening.h"
#include "state/expense_class_dict.h"
#include "state/state_file.h"
#include "workbook/summary_writer.h"
#include "workbook/total_summary_months.h"

#include <QFileInfo>

namespace landuo::classification {

namespace {

// The invoice number's place in a review row.
constexpr int kNumberColumn = 2;

Message warning(const QString& text)
{
    Message m = standardMessage(500, 200, QStringLiteral("Warning"), text);
    return m;
}

// Stores a changed setting: the save function's messages, the state file as written.
template <class Save> JobResult store(Save save)
{
    // Success and writing are separate answers: a save that finds nothing to change succeeds with
    // saved still false, which gives a count of 0 and no written file.
    JobResult result;
    JobReporter reporter(result);
    bool saved = false;
    if (const Status s = save(reporter, &saved); !s) {
        result.refuse(warning(s.error()));
        return result;
    }
    result.count(QStringLiteral("saved"), saved ? 1 : 0);
    if (saved)
        result.wrote(QFileInfo(state::stateFilePath()).absoluteFilePath());
    return result;
}

}  // namespace

JobResult run_category_edit(const CategoryEdit& edit)
{
    using A = CategoryEdit::Action;
    ExpenseClassDict dict = state::read_the_dct();
    if (edit.action == A::Show) {
        JobResult result;
        for (const auto& entry : dict)
            result.say(entry.first + QStringLiteral("：") + entry.second.join(QStringLiteral("、")));
        result.count(QStringLiteral("categories"), dict.size());
        return result;
    }
    const int index = category_index(dict, edit.category);
    // Add is the one action that may name an unknown category. The others need a real index:
    // rename_category and add_keywords answer a bad one with success, and dict.at(index) below
    // would be out of range.
    if (edit.action != A::Add && index < 0)
        return JobResult::refused(warning(QStringLiteral("没有分类“%1”").arg(edit.category)));
    Status changed = Status::success();
    switch (edit.action) {
    case A::Show:
        break;
    case A::Add:
        changed = add_category(dict, edit.text);
        break;
    case A::Remove:
        remove_category(dict, index);
        break;
    case A::Rename:
        changed = rename_category(dict, index, edit.text);
        break;
    case A::AddKeywords:
        changed = add_keywords(dict, index, edit.text);
        break;
    case A::RemoveKeyword:
        if (!remove_keyword(dict, index, edit.text))
            changed =
                Status::failure(QStringLiteral("分类“%1”中没有关键词“%2”").arg(edit.category, edit.text));
        break;
    case A::RenameKeyword: {
        // A missing keyword has to be caught here, because rename_keyword treats an index of -1 as
        // nothing to do and reports success.
        const int k = dict.at(index).second.indexOf(edit.text);
        changed =
            k < 0 ? Status::failure(QStringLiteral("分类“%1”中没有关键词“%2”").arg(edit.category, edit.text))
                  : rename_keyword(dict, index, k, edit.newText);
        break;
    }
    }
    if (!changed)
        return JobResult::refused(warning(changed.error()));
    return store([&](Reporter& r, bool* saved) { return state::save_the_dct(dict, r, saved); });
}

JobResult run_keyword_edit(const KeywordEdit& edit)
{
    using A = KeywordEdit::Action;
    NonBusinessKeywordList list = reading_keywords();
    if (edit.action == A::Show) {
        JobResult result;
        for (const auto& entry : list)
            result.say((is_switched_on(entry) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                       entry.first);
        result.count(QStringLiteral("keywords"), list.size());
        result.count(QStringLiteral("switched_on"), active_keywords(list).size());
        return result;
    }
    if (is_blank(edit.keyword) || (edit.action == A::Rename && is_blank(edit.newKeyword)))
        return JobResult::refused(warning(QStringLiteral("项目名称不能为空！")));
    // The loop ends as soon as row leaves -1, so the first entry with exactly this text is the one
    // edited. For Add a row of -1 is fine, since row is not used there.
    int row = -1;
    for (int i = 0; i < list.size() && row < 0; ++i)
        if (list.at(i).first == edit.keyword)
            row = i;
    if (edit.action != A::Add && row < 0)
        return JobResult::refused(warning(QStringLiteral("没有关键词“%1”").arg(edit.keyword)));
    switch (edit.action) {
    case A::Show:
        break;
    case A::Add:
        // A new keyword goes to the end of the list and starts switched on.
        list.append({edit.keyword, kFlagOn});
        break;
    case A::Remove:
        list.removeAt(row);
        break;
    case A::Rename:
        list[row].first = edit.newKeyword;
        break;
    case A::SwitchOn:
    case A::SwitchOff:
        list[row].second = flag_for(edit.action == A::SwitchOn);
        break;
    }
    return store([&](Reporter& r, bool* saved) { return save_irrevelant_keywords_list(list, r, saved); });
}

JobResult run_screening(const ScreenJob& job)
{
    JobResult result;
    const auto read = workbook::read_month_of_total_summary(job.totalFile, job.month, result);
    if (!read)
        return result;
    const workbook::TotalSummaryInput* input = &read->input;
    JobReporter reporter(result);
    const auto found = irrelevant_checking(reading_keywords(), read->rows, reporter);
    // Counted before the branch, so that a month without suspects still reports 0.
    result.count(QStringLiteral("suspects"), found ? qint64(found->size()) : 0);
    // Finding nothing is a normal outcome when only listing, but a refusal when marks were given,
    // since no row could take them.
    if (!found) {
        if (!job.marks.isEmpty())
            result.refuse(warning(QStringLiteral("没有可标记的发票")));
        return result;
    }
    // The header is needed to locate the two columns by title, and it is read for a plain listing
    // too, so an unreadable header also refuses a run without marks.
    const Result<QStringList> header = review_header(input->path);
    if (!header) {
        result.refuse(
            workbook::warning(800, 400,
                              QStringLiteral("文件") + input->path +
                                  QStringLiteral("打开失败，无法统计！\n请重新指定【综合汇总文件】")));
        return result;
    }
    const ReviewColumns columns = review_columns(header.value());
    std::vector<QStringList> table;
    // Starts with every mark and loses those met in the loop. With marks 101 and 102 and only 101
    // among the found rows, 102 is left over and the whole run is refused.
    QStringList unmatched = job.marks;
    for (const workbook::ValueRow& row : *found) {
        QStringList texts;
        for (const workbook::Value& v : row)
            texts.append(review_text(v));
        // value() gives an empty text for a cell the row does not have, so a short row is still
        // listed.
        result.say(
            QStringList {texts.value(0), texts.value(kNumberColumn), texts.value(3), texts.value(4)}.join(
                QLatin1Char(' ')));
        if (job.marks.contains(texts.value(kNumberColumn))) {
            unmatched.removeAll(texts.value(kNumberColumn));
            // A column index may be negative, and a row may be shorter than the header. Both are
            // tested before writing: with 8 texts, index 7 is the last one accepted.
            if (columns.settlement >= 0 && columns.settlement < texts.size())
                texts[columns.settlement] = kOffTheBooks;
            if (job.settlementDate.isValid() && columns.settlementDate >= 0 &&
                columns.settlementDate < texts.size())
                texts[columns.settlementDate] = job.settlementDate.toString(QStringLiteral("yyyy-MM-dd"));
        }
        // Unmarked rows go into the table as well, so the save receives all found rows in their
        // order.
        table.push_back(texts);
    }
    if (job.marks.isEmpty())
        return result;
    // Tested after the loop and before the save, so one unknown number keeps the workbook from
    // being written, even for the marks that did match.
    if (!unmatched.isEmpty()) {
        result.refuse(
            warning(QStringLiteral("这些发票号码不在筛选结果中：") + unmatched.join(QStringLiteral("、"))));
        return result;
    }
    const JobResult saved = save_review(table, input->path);
    // Passed on before the success test, so the messages of a failed save reach the caller too.
    for (const Message& m : saved.messages())
        result.tell(m);
    if (!saved.isDone()) {
        result.refuse();
        return result;
    }
    result.count(QStringLiteral("marked"), job.marks.size());
    result.wrote(input->path);
    return result;
}

JobResult save_review(const std::vector<QStringList>& tableRows, const QString& workbookPath)
{
    JobResult result;
    JobReporter reporter(result);
    // An empty table can succeed, but then no workbook is named as written.
    if (!save_irrelevant_confirmation(tableRows, workbookPath, reporter))
        result.refuse();
    else if (!tableRows.empty())
        result.wrote(workbookPath);
    return result;
}

}  // namespace landuo::classification
