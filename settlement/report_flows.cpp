#include "settlement/report_flows.h"

#include "classification/expense_class_dict.h"
#include "core/dialogs.h"
#include "settlement/reimbursement_list.h"
#include "windows/LmsgBoxPD.h"
#include "windows/msgwindow.h"
#include "windows/select_month_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cstdio>

namespace landuo::settlement {

namespace {

void diagnose(const QString& what) { std::fprintf(stderr, "%s\n", what.toLocal8Bit().constData()); }

const QStringList kReportSheets = {QStringLiteral("01_进项"), QStringLiteral("02_销项"),
                                   QStringLiteral("03_费用")};

}  // namespace

QString template_path(const QString& fileName)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/mylib/") + fileName;
}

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
    selection_.start([this](const QString& month, const std::vector<workbook::ValueRow>& rows,
                            const TotalSummaryInput& input) { make_list(month, rows, input); });
}

bool ReimbursementFlow::specify_total_summary_file()
{
    return settlement::specify_total_summary_file(values_, hooks_.showInMessageArea);
}

void ReimbursementFlow::make_list(const QString& month, const std::vector<workbook::ValueRow>& rows,
                                  const TotalSummaryInput& input)
{
    const QString date =
        recording_date_text(hooks_.recordingDate ? hooks_.recordingDate() : QDate::currentDate());
    const classification::ExpenseClassDict dict = classification::read_the_dct();
    if (dict.isEmpty()) {
        reporter_.message(standardMessage(500, 200, QStringLiteral("Warning"),
                                          QStringLiteral("分类字典读取失败，统计终止！")));
        return;
    }
    auto sorted = sorting_data(dict, rows, input.settlementColumn);
    if (!sorted) {
        reporter_.message(standardMessage(500, 200, QStringLiteral("Warning"), sorted.error()));
        return;
    }
    if (!sorted.value()) {
        values_.summaryfilename.clear();
        values_.total_summary_file_path.clear();
        reporter_.message(standardMessage(
            500, 200, QStringLiteral("Warning"),
            QStringLiteral(
                "所指定的文件内没有找到【现金已付】付款方式，请确认所指定的【综合汇总文件】是否正确！")));
        return;
    }
    const SortedData& data = *sorted.value();
    Status written = write_to_table(month, data.categoryLines, values_.pathandfile, date, data.numberLines,
                                    data.company, hooks_.templatePath);
    if (!written) {
        diagnose(written.error());
        reporter_.message(standardMessage(500, 200, QStringLiteral("Warning"),
                                          QStringLiteral("费用汇总报销文件生成失败！")));
        return;
    }
    reporter_.message(
        standardMessage(500, 200, QStringLiteral("保存成功"), QStringLiteral("费用报销汇总文件生成成功！")));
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
    const bool both = !values_.total_summary_file_path.isEmpty() &&
                      QFileInfo(values_.total_summary_file_path).isFile() &&
                      !values_.summaryfilename.isEmpty() && QFileInfo(values_.summaryfilename).isFile();
    if (both) {
        source_ = values_.total_summary_file_path;
        folder_ = values_.pathandfile.isEmpty() ? QFileInfo(source_).path() : values_.pathandfile;
    } else {
        const QString chosen = hooks_.chooseWorkbook
                                   ? hooks_.chooseWorkbook(QStringLiteral("请选择【综合汇总文件】"))
                                   : QString();
        if (chosen.isEmpty())
            return;
        source_ = chosen;
        folder_ = QFileInfo(chosen).path();
    }
    auto months = report_months(source_);
    if (!months) {
        diagnose(months.error());
        reporter_.message(standardMessage(500, 100, QStringLiteral("文件不正确"),
                                          QStringLiteral("所指定的汇总文件：") +
                                              QFileInfo(source_).fileName() +
                                              QStringLiteral(" 不正确，无法进行统计！")));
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
        const QString month = window->comboBox_mon->currentText();
        window->close();
        make_report(month);
    });
}

void ClassifiedReportFlow::make_report(const QString& month)
{
    if (source_.isEmpty())
        return;
    auto data = read_data_first(source_, kReportSheets, month);
    if (!data) {
        diagnose(data.error());
        reporter_.message(standardMessage(
            500, 200, QStringLiteral("Warning"),
            QStringLiteral("读取数据失败!\n1）请检查所指定的excel汇总文件是否正确？\n"
                           "2）数据列'金额、税额和价税合计'是否包含了货币符号以外的非数字符号？")));
        return;
    }
    QString prefix, error;
    switch (write_to_template(data.value(), data.value().company, folder_, hooks_.templatePath, &prefix,
                              &error)) {
    case ReportAnswer::Done:
        reporter_.message(standardMessage(800, 300, QStringLiteral("汇总报告创建完成"),
                                          QStringLiteral("1）Word格式的三个汇总报告已完成，文件名以\"") +
                                              prefix + QStringLiteral("_00_0X\"开头；\n\n2）文件保存路径：") +
                                              QDir::toNativeSeparators(folder_)));
        break;
    case ReportAnswer::Failed:
        diagnose(error);
        reporter_.message(standardMessage(500, 100, QStringLiteral("模板写入错误"),
                                          QStringLiteral("写入模板文件时发生错误，操作终止！")));
        break;
    case ReportAnswer::TemplateMissing:
        reporter_.message(standardMessage(300, 100, QStringLiteral("模板文件不存在"),
                                          QStringLiteral("模板文件查找失败，操作终止！")));
        break;
    case ReportAnswer::NoData:
        reporter_.message(standardMessage(300, 100, QStringLiteral("汇总文件无数据"),
                                          QStringLiteral("汇总文件内表单没有数据，操作终止！")));
        break;
    }
}

}  // namespace landuo::settlement
