/*
 * Runs the screening as a chain of steps: the month selection calls back with the chosen month's
 * rows, these are matched against the keywords, and a match opens the review window. A step that
 * has nothing to pass on ends the chain with a return, after a message to the user.
 */
#include "classification/screening_flow.h"

#include "classification/accountant_eyeing.h"
#include "classification/non_business_screening.h"
#include "workbook/summary_writer.h"

#include <cstdio>

namespace landuo::classification {

// The lambda given to selection_ reads values_ and showInMessageArea_ through this. Both are
// declared before selection_, so they are initialised earlier and destroyed later than it; keep
// that order.
ScreeningFlow::ScreeningFlow(state::ProgramValues& values, Reporter& reporter,
                             std::function<void(const QString&)> showInMessageArea, QObject* parent,
                             Reporter* reviewReporter)
    : QObject(parent),
      values_(values),
      reporter_(reporter),
      reviewReporter_(reviewReporter),
      showInMessageArea_(std::move(showInMessageArea)),
      selection_(
          values, reporter,
          [this] { return windows::specify_total_summary_file(values_, showInMessageArea_); }, this)
{
}

void ScreeningFlow::pre_irrevelat_checking()
{
    selection_.start(
        [this](const QString& month, const std::vector<workbook::ValueRow>& rows,
               const workbook::TotalSummaryInput& input) { irrelevant_checking(month, rows, input); });
}

void ScreeningFlow::irrelevant_checking(const QString& month,
                                        const std::vector<workbook::ValueRow>& monthRows,
                                        const workbook::TotalSummaryInput& input)
{
    // The keywords are read again on each run, so an edit saved in between counts. The namespace
    // qualifier is needed because the member function of the same name hides the free one.
    std::optional<std::vector<workbook::ValueRow>> found =
        classification::irrelevant_checking(reading_keywords(), monthRows, reporter_);
    if (!found)
        return;
    Result<QStringList> header = review_header(input.path);
    if (!header) {
        // The workbook changed or went away since the month was chosen.
        std::fprintf(stderr, "%s\n", header.error().toLocal8Bit().constData());
        reporter_.message(
            workbook::warning(800, 400,
                              QStringLiteral("文件") + input.path +
                                  QStringLiteral("打开失败，无法统计！\n请重新指定【综合汇总文件】")));
        return;
    }
    // review_ is a QPointer: it does not own the window, and a new assignment only redirects it
    // without closing the window it pointed to before.
    review_ = new AccountantEyeing(*found, header.value(), month, input.path, reviewReporter_);
}

}  // namespace landuo::classification
