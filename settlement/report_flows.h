#pragma once
// The two Word flows of the main window's tools menu, with their windows:
// "生成报销汇总清单" (ReimbursementFlow) and "生成进销费三个报告"
// (ClassifiedReportFlow). The work itself is widget-free (reimbursement_list.h,
// make_report_cover.h); these classes ask, choose and report.

#include "core/reporter.h"
#include "settlement/make_report_cover.h"
#include "settlement/report_jobs.h"
#include "windows/month_selection_flow.h"
#include "state/program_values.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace landuo::settlement {

class ReimbursementFlow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QDate()> recordingDate;                   // the main window's dateEdit
        std::function<void(const QString&)> showInMessageArea;  // replaces its content
        QString templatePath;                                   // std_template_b.docx
    };
    ReimbursementFlow(state::ProgramValues& values, Reporter& reporter, Hooks hooks,
                      QObject* parent = nullptr);

    // pre_reimbursement_report: the month selection, then the list.
    void pre_reimbursement_report();
    // specify_total_summary_file: the dialog for the total summary path; true when a
    // workbook was chosen (the caller then starts its task again).
    bool specify_total_summary_file();

    windows::TotalSummaryMonthSelection& monthSelection() { return selection_; }

private:
    void make_list(const QString& month, const std::vector<workbook::ValueRow>& rows,
                   const workbook::TotalSummaryInput& input);

    state::ProgramValues& values_;
    Reporter& reporter_;
    Hooks hooks_;
    windows::TotalSummaryMonthSelection selection_;
};

class ClassifiedReportFlow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A workbook chosen in a file dialog with this title (forward
        // slashes), empty when cancelled. The choice serves these reports
        // only: no program-wide path takes it over.
        std::function<QString(const QString& title)> chooseWorkbook;
        QString templatePath;  // std_template_a.docx
    };
    ClassifiedReportFlow(state::ProgramValues& values, Reporter& reporter, Hooks hooks,
                         QObject* parent = nullptr);

    // menutool_action_report: the introduction window; "继续" goes on.
    void menutool_action_report();
    void selecting_month();
    void to_get_summary_file();
    void make_report(const QString& month);

    // The window opened last (null once closed), for tests.
    QWidget* currentWindow() const { return window_; }

private:
    state::ProgramValues& values_;
    Reporter& reporter_;
    Hooks hooks_;
    QPointer<QWidget> window_;
    QString source_;  // the workbook the reports are made from
    QString folder_;  // where the documents go
};

}  // namespace landuo::settlement
