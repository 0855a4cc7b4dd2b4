/*
 * Leads the user through windows to the two Word outputs and hands the collected choices to the
 * job functions. The reimbursement flow leaves choosing the month to its selection object and
 * receives rows already read. The classified flow goes from introduction to confirmation, workbook
 * and month, each step opening the next from a button. It keeps the workbook and target folder in
 * members between those steps, and an empty `source_` means there is nothing to report on. Both
 * flows end by showing a job result through the reporter.
 */
#include "settlement/report_flows.h"

#include "core/dialogs.h"
#include "settlement/make_report_cover.h"
#include "settlement/report_jobs.h"
#include "windows/LmsgBoxPD.h"
#include "windows/msgwindow.h"
#include "windows/select_month_window.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>

namespace landuo::settlement {

namespace {

// Receives the detailed reason that the message shown to the user leaves out.
void diagnose(const QString& what) { std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData()); }

}  // namespace

// ---- Reimbursement list ----------------------------------------------------------

ReimbursementFlow::ReimbursementFlow(state::ProgramValues& values, Reporter& reporter, Hooks hooks,
                                     QObject* parent)
    : QObject(parent),
      values_(values),
      reporter_(reporter),
      hooks_(std::move(hooks)),
      selection_(
          values, reporter, [this] { return specify_total_summary_file(); }, this)
{
}

void ReimbursementFlow::pre_reimbursement_report()
{
    // Nothing is made here: make_list runs when the selection calls back with the month, its rows
    // and the input they came from.
    selection_.start([this](const QString& month, const std::vector<workbook::ValueRow>& rows,
                            const workbook::TotalSummaryInput& input) { make_list(month, rows, input); });
}

bool ReimbursementFlow::specify_total_summary_file()
{
    // The namespace is needed: the bare name would find this method itself. The constructor gives
    // the same method to `selection_`, so both routes change the same program values.
    return windows::specify_total_summary_file(values_, hooks_.showInMessageArea);
}

void ReimbursementFlow::make_list(const QString& month, const std::vector<workbook::ValueRow>& rows,
                                  const workbook::TotalSummaryInput& input)
{
    // The workbook path of the job stays unset because the rows are already read; that is why this
    // calls make_reimbursement_list and not run_reimbursement_list.
    ReimbursementJob job;
    job.month = month;
    job.folder = values_.pathandfile;
    // Without the hook the document carries today's date.
    job.recordingDate = hooks_.recordingDate ? hooks_.recordingDate() : QDate::currentDate();
    job.templatePath = hooks_.templatePath;
    const JobResult result = make_reimbursement_list(job, rows, input.settlementColumn);
    const auto& counts = result.counts();
    // Among the refusals of make_reimbursement_list, the one for a month without cash-paid rows
    // carries a count (0 invoices), and that marks it here. Giving a count to another refusal
    // would make it clear the paths below too.
    const bool noCashPaid = !result.isDone() && !counts.empty();
    if (noCashPaid) {
        // Forgets the workbook that proved unsuitable. With these paths empty, to_get_summary_file
        // over the same values asks for a workbook instead of reusing this one.
        values_.summaryfilename.clear();
        values_.total_summary_file_path.clear();
    }
    showJobResult(result, reporter_);
}

// ---- Classified reports ----------------------------------------------------------

ClassifiedReportFlow::ClassifiedReportFlow(state::ProgramValues& values, Reporter& reporter, Hooks hooks,
                                           QObject* parent)
    : QObject(parent), values_(values), reporter_(reporter), hooks_(std::move(hooks))
{
}

void ClassifiedReportFlow::menutool_action_report()
{
    auto* intro = new windows::MessageWindow(800, 300);
    window_ = intro;
    intro->setWindowTitle(QStringLiteral("生成【进、销、费】三个汇总报告"));
    intro->textBrowser_preview->setFont(QFont(QStringLiteral("宋体"), 11));
    intro->textBrowser_preview->setText(
        QStringLiteral("1）本操作用来生成汇总报告。建议将需要统计的全部发票（包括纸质发票、高铁票、出租车票等"
                       "）已经录入到表格文件后执行本操作！"
                       "\n\n2）为每条记录指定了【结算方式】如现金已付、公账已付等（可选）"
                       "\n\n3）将要生成的汇总报告包括'进项、销项和费用'三个Word文件"));
    intro->pushButton_yes->setText(QStringLiteral("继续"));
    connect(intro->pushButton_no, &QPushButton::clicked, intro, &QWidget::close);
    // The lambda holds its own window pointer because `window_` moves on to the next window. The
    // flow is the context object, so the connection ends with it.
    connect(intro->pushButton_yes, &QPushButton::clicked, this, [this, intro] {
        intro->close();
        selecting_month();
    });
}

void ClassifiedReportFlow::selecting_month()
{
    auto* confirm = new windows::ConfirmationWindow(
        800, 300, QStringLiteral("选择【综合汇总文件】"), QStringLiteral("请手动选择"),
        QStringLiteral("请指定Excel格式的【综合汇总文件】。\n点击【确定】以继续；点击【取消】则返回"));
    window_ = confirm;
    connect(confirm->pushButton_ok, &QPushButton::clicked, this, [this, confirm] {
        confirm->close();
        to_get_summary_file();
    });
}

void ClassifiedReportFlow::to_get_summary_file()
{
    // The known workbook is used without asking only when both stored paths are set and both files
    // still exist; one missing file is enough to bring up the dialog.
    const bool both = !values_.total_summary_file_path.isEmpty() &&
                      QFileInfo(values_.total_summary_file_path).isFile() &&
                      !values_.summaryfilename.isEmpty() && QFileInfo(values_.summaryfilename).isFile();
    if (both) {
        source_ = values_.total_summary_file_path;
        // The working folder takes precedence here, while a workbook chosen by hand puts the
        // reports beside itself: "D:/a/b.xlsx" gives "D:/a".
        folder_ = values_.pathandfile.isEmpty() ? QFileInfo(source_).path() : values_.pathandfile;
    } else {
        // A missing hook has the same effect as a cancelled dialog.
        const QString chosen = hooks_.chooseWorkbook
                                   ? hooks_.chooseWorkbook(QStringLiteral("请选择【综合汇总文件】"))
                                   : QString();
        if (chosen.isEmpty())
            return;
        source_ = chosen;
        folder_ = QFileInfo(chosen).path();
    }
    // Reading the months first also tests the workbook, so a wrong file is refused before the
    // month window opens.
    auto months = report_months(source_);
    if (!months) {
        diagnose(months.error());
        reporter_.message(standardMessage(500, 100, QStringLiteral("文件不正确"),
                                          QStringLiteral("所指定的汇总文件：") +
                                              QFileInfo(source_).fileName() +
                                              QStringLiteral(" 不正确，无法进行统计！")));
        // Cleared after the message has used the file name; from then on make_report does nothing.
        source_.clear();
        return;
    }
    auto* window = new windows::MonthSelectionWindow();
    window_ = window;
    window->comboBox_mon->addItems(months.value());
    connect(window->pushButton_cancel, &QPushButton::clicked, this, [this, window] {
        window->close();
        source_.clear();
    });
    connect(window->pushButton_ok, &QPushButton::clicked, this, [this, window] {
        // The month is copied before the window closes, so the report does not depend on the combo
        // box still existing.
        const QString month = window->comboBox_mon->currentText();
        window->close();
        make_report(month);
    });
}

void ClassifiedReportFlow::make_report(const QString& month)
{
    // Empty after a cancelled month choice or an unreadable workbook. A finished report leaves it
    // set, so another call can make a different month from the same workbook.
    if (source_.isEmpty())
        return;
    ReportsJob job;
    job.source = source_;
    job.month = month;
    job.folder = folder_;
    job.templatePath = hooks_.templatePath;
    showJobResult(run_reports(job), reporter_);
}

}  // namespace landuo::settlement
