/*
 * Wraps the reconciliation operations as jobs that return a JobResult with messages, output lines,
 * counts and written files. Apart from run_comparison_save, which works on lists already computed,
 * each job passes checkedPaths first and stops there if the paths are refused. A JobReporter bound
 * to the result collects what the operations report, so a caller needs to look at the result
 * alone.
 */
#include "reconciliation/platform_jobs.h"

#include "reconciliation/financial_book.h"
#include "reconciliation/paper_invoices.h"
#include "reconciliation/remarks.h"

#include <QDir>

namespace landuo::reconciliation {

namespace {

using Operation = std::optional<BrowserText> (*)(const PlatformPaths&, Reporter&);

// The checked paths; a failed check leaves its warning in the refused result.
std::optional<PlatformPaths> checkedPaths(const PlatformJob& job, JobResult& result)
{
    JobReporter reporter(result);
    auto paths = check_path_if_right(job.received, job.issued, job.summary, reporter);
    if (!paths)
        result.refuse();
    return paths;
}

// Checks the paths, runs the operation; its browser text becomes the output,
// the lines after the first heading line the count.
JobResult runOnSummary(const PlatformJob& job, Operation operation, const QString& countName)
{
    JobResult result;
    const auto paths = checkedPaths(job, result);
    if (!paths)
        return result;
    JobReporter reporter(result);
    const auto out = operation(*paths, reporter);
    // No browser text means the operation has already reported its reason, so the result is
    // refused without a further message.
    if (!out) {
        result.refuse();
        return result;
    }
    result.say(out->lines);
    // The first line is the heading: four lines give a count of 3. The lower bound of zero covers
    // an empty list.
    const qint64 n = std::max<qint64>(0, out->lines.size() - 1);
    result.count(countName, n);
    if (n > 0)
        result.wrote(paths->summary);
    return result;
}

}  // namespace

ComparisonRun run_comparison(const PlatformJob& job)
{
    ComparisonRun run;
    const auto paths = checkedPaths(job, run.result);
    if (!paths)
        return run;
    auto comparison = compare_with_platform(*paths);
    if (!comparison) {
        run.result.refuse(readFailure(comparison.error()));
        return run;
    }
    // The lists are moved out of the comparison here, so the counts and output lines below must
    // read run.lists.
    run.lists = std::move(comparison.value());
    run.result.count(QStringLiteral("matched"), qint64(run.lists.matched.size()));
    run.result.count(QStringLiteral("platform_only"), qint64(run.lists.platformOnly.size()));
    run.result.count(QStringLiteral("summary_only"), qint64(run.lists.summaryOnly.size()));
    run.result.say(display_diff_lines(run.lists));
    return run;
}

JobResult run_comparison_save(const Comparison& lists, const QString& summary)
{
    // The target path is derived from the summary's path, and the summary itself is not written.
    const QString path = comparison_file_for(summary);
    if (Status s = save_comparison(lists, path); !s)
        return JobResult::refused(standardMessage(500, 200, QStringLiteral("Warning"),
                                                  QStringLiteral("比对结果未保存：") + s.error()));
    JobResult result;
    result.wrote(path);
    result.tell(standardMessage(500, 200, QStringLiteral("消息框"),
                                QStringLiteral("比对结果已保存到：\n") + QDir::toNativeSeparators(path)));
    return result;
}

JobResult run_paper_import(const PlatformJob& job)
{
    return runOnSummary(job, &add_paper_vat_to_sum_file, QStringLiteral("added"));
}

JobResult run_remark_copy(const PlatformJob& job)
{
    return runOnSummary(job, &add_remark_info_from_platform, QStringLiteral("remarks"));
}

JobResult run_detail_copy(const PlatformJob& job)
{
    JobResult result;
    const auto paths = checkedPaths(job, result);
    if (!paths)
        return result;
    JobReporter reporter(result);
    int copied = 0;
    const BrowserText out = add_details_into_financial_book(job.financialBook, *paths, reporter, &copied);
    result.count(QStringLiteral("lines"), copied);
    result.say(out.lines);
    // Success is recognised by the wording of the last line. Whoever changes the closing line of
    // add_details_into_financial_book must change this test too, or finished copies would be
    // reported as refused.
    if (out.lines.isEmpty() || !out.lines.last().contains(QStringLiteral("复制完成"))) {
        // If the operation has already sent a message, that one stands. Otherwise the last browser
        // line, which gives the cause, becomes the message; value() yields empty text should there
        // be no line at all.
        if (result.messages().empty())
            result.refuse(
                standardMessage(500, 200, QStringLiteral("Warning"), out.lines.value(out.lines.size() - 1)));
        else
            result.refuse();
        return result;
    }
    // Reached only after a completed copy, so a refused job never lists the book as written.
    result.wrote(job.financialBook);
    return result;
}

}  // namespace landuo::reconciliation
