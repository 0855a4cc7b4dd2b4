/*
 * Gets a month and its rows from the total summary workbook to a waiting callback, through
 * non-modal windows. start() returns before the user has answered, so the rest of the work lives
 * in button handlers that carry the callback with them. The workbook path in the shared
 * ProgramValues links the two parts: specify_total_summary_file writes it and start() reads it
 * again on each run. The callback runs only after a month with rows is confirmed; the other ways
 * out end without calling it.
 */
#include "windows/month_selection_flow.h"

#include "windows/LmsgBox.h"
#include "workbook/summary_writer.h"
#include "windows/select_month_window.h"

#include "core/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace landuo::windows {

bool specify_total_summary_file(state::ProgramValues& values,
                                const std::function<void(const QString&)>& showInMessageArea)
{
    QString start = values.pathandfile;
    if (start.isEmpty()) {
#ifdef Q_OS_WIN
        start = QStringLiteral("C:\\");
#else
        start = QDir::rootPath();
#endif
    }
    const QStringList files = dialogs().openFileNames(QString(), start, QStringLiteral("excel文件(*.xlsx)"));
    if (files.isEmpty())
        return false;
    // The dialog allows several files, but only the first counts. The path is stored with forward
    // slashes and turned back for display, so C:\data\a.xlsx is kept as C:/data/a.xlsx with
    // C:/data as the working folder.
    const QString chosen = QDir::fromNativeSeparators(files.first());
    values.total_summary_file_path = chosen;
    values.pathandfile = QFileInfo(chosen).path();
    if (showInMessageArea)
        showInMessageArea(QStringLiteral("所指定的综合汇总文件的路径及名称是：\n") +
                          QDir::toNativeSeparators(chosen));
    return true;
}

TotalSummaryMonthSelection::TotalSummaryMonthSelection(state::ProgramValues& values, Reporter& reporter,
                                                       std::function<bool()> specifyTotalSummaryFile,
                                                       QObject* parent)
    : QObject(parent), values_(values), reporter_(reporter), specify_(std::move(specifyTotalSummaryFile))
{
}

void TotalSummaryMonthSelection::start(OnMonth onMonth)
{
    const QString path = values_.total_summary_file_path;
    // A stored path whose file has since gone, or that names a folder, is treated like no path.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        auto* box = new windows::Information(
            500, 200, QStringLiteral("Warning"),
            QStringLiteral("1)【综合汇总文件】未指定，请先指定！\n\n2)点击【OK】键继续，右上角【X】取消！"));
        message_ = box;
        // Choosing a file runs start() again from the top, so the new path passes the same check;
        // a cancelled choice ends the selection.
        connect(box->pushButton_return, &QPushButton::clicked, this, [this, onMonth] {
            if (specify_ && specify_())
                start(onMonth);
        });
        return;
    }
    std::optional<workbook::TotalSummaryInput> input =
        workbook::fisical_month_frm_total_summary(path, values_, reporter_);
    if (!input)
        return;
    auto* window = new windows::MonthSelectionWindow();
    monthWindow_ = window;
    window->comboBox_mon->addItems(input->months);
    connect(window->pushButton_cancel, &QPushButton::clicked, window, &QWidget::close);
    // The handler runs after start() has returned, so it holds its own copy of the input and the
    // callback.
    connect(window->pushButton_ok, &QPushButton::clicked, this, [this, window, onMonth, data = *input] {
        // The month is read before close(), which also sets the window's deletion going.
        const QString month = window->comboBox_mon->currentText();
        window->close();
        std::vector<workbook::ValueRow> rows = workbook::rows_of_month(data, month);
        if (rows.empty()) {
            reporter_.message(workbook::warning(500, 200, QStringLiteral("No Data Available!")));
            return;
        }
        onMonth(month, rows, data);
    });
}

}  // namespace landuo::windows
