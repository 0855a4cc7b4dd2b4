#pragma once
// The month selection over the TotalSummaryWorkbook, with its windows: asks for the
// workbook when none is set, reads it, offers its accounting months in the month
// selection window and hands the chosen month's rows to the task that asked (the
// reimbursement list, the non-business screening).

#include "core/reporter.h"
#include "workbook/total_summary_months.h"
#include "state/program_values.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace landuo::windows {

// specify_total_summary_file: the file dialog for the total summary path (filter
// "excel文件(*.xlsx)", starting in the working folder). A choice becomes the total
// summary file and its folder the working folder, `showInMessageArea` receives
// "所指定的综合汇总文件的路径及名称是：" and the path; true then, false when cancelled.
bool specify_total_summary_file(state::ProgramValues& values,
                                const std::function<void(const QString&)>& showInMessageArea);

class TotalSummaryMonthSelection : public QObject {
    Q_OBJECT
public:
    // The chosen month text, its rows, and what was read.
    using OnMonth = std::function<void(const QString& month, const std::vector<workbook::ValueRow>& monthRows,
                                       const workbook::TotalSummaryInput& input)>;
    // `specifyTotalSummaryFile` is the dialog for the total summary path: true when
    // the user chose a workbook.
    TotalSummaryMonthSelection(state::ProgramValues& values, Reporter& reporter,
                               std::function<bool()> specifyTotalSummaryFile, QObject* parent = nullptr);

    // expense_combination: runs the selection for a task; `onMonth` gets the month.
    void start(OnMonth onMonth);

    // The windows it opened last (null once closed), for tests.
    QWidget* messageWindow() const { return message_; }
    QWidget* monthWindow() const { return monthWindow_; }

private:
    state::ProgramValues& values_;
    Reporter& reporter_;
    std::function<bool()> specify_;
    QPointer<QWidget> message_;
    QPointer<QWidget> monthWindow_;
};

}  // namespace landuo::windows
