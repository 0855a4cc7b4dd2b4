#pragma once
// The non-business screening from the main window's "无关票筛选": the month
// selection over the TotalSummaryWorkbook (shared with the reimbursement list),
// the screening of the chosen month and the review window AccountantEyeing.

#include "classification/accountant_eyeing.h"
#include "core/reporter.h"
#include "windows/month_selection_flow.h"
#include "state/program_values.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace landuo::classification {

class ScreeningFlow : public QObject {
    Q_OBJECT
public:
    // `showInMessageArea` replaces the main window's message area (the dialog for
    // the total summary path reports its choice there). The review window gets
    // `reviewReporter` (null: the standard message window).
    ScreeningFlow(state::ProgramValues& values, Reporter& reporter,
                  std::function<void(const QString&)> showInMessageArea, QObject* parent = nullptr,
                  Reporter* reviewReporter = nullptr);

    // pre_irrevelat_checking: the month selection, then the screening.
    void pre_irrevelat_checking();
    // irrelevant_checking: screens the chosen month; opens the review window when
    // something is found.
    void irrelevant_checking(const QString& month, const std::vector<workbook::ValueRow>& monthRows,
                             const workbook::TotalSummaryInput& input);

    windows::TotalSummaryMonthSelection& monthSelection() { return selection_; }
    // The review window opened last (null once closed).
    AccountantEyeing* reviewWindow() const { return review_; }

private:
    state::ProgramValues& values_;
    Reporter& reporter_;
    Reporter* reviewReporter_;
    std::function<void(const QString&)> showInMessageArea_;
    windows::TotalSummaryMonthSelection selection_;
    QPointer<AccountantEyeing> review_;
};

}  // namespace landuo::classification
