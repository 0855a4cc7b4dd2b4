#pragma once
// The statistics chart in a window of its own: grouped bars of 金额, 税额 and
// 价税合计 for 进项, 销项 and 费用, with a legend, and buttons to save the chart
// as an image or print it.

#include "core/reporter.h"
#include "workbook/chart_data.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;
class QPushButton;

namespace QtCharts {
class QChart;
class QChartView;
}  // namespace QtCharts

namespace landuo::windows {

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    // A parentless window that deletes itself when closed; shows itself.
    ChartWindow(const workbook::ChartData& data, Reporter& reporter);
    ~ChartWindow() override;

    QtCharts::QChart* chart() const { return chart_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* printButton() const { return print_; }

    // The chart as an image of the view's size.
    QImage image() const;

    // How printing gets its printer: the default shows the print dialog and
    // gives nullptr when it is cancelled. Tests replace it.
    using PrinterChooser = std::function<std::unique_ptr<QPrinter>(QWidget* parent)>;
    static void setPrinterChooser(PrinterChooser chooser);

public slots:
    // Asks for a file name (PNG or JPEG) through landuo::dialogs() and writes
    // the image there, replacing the file only when the new one is complete.
    bool saveImage();
    // Prints the chart on one page.
    bool printChart();

private:
    Reporter& reporter_;
    QtCharts::QChart* chart_ = nullptr;
    QtCharts::QChartView* view_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
};

// bar_plot: draws and shows the chart.
ChartWindow* bar_plot(const workbook::ChartData& data, Reporter& reporter);

// prepare_to_plot. `summaryFile` is the working summary file. When it does
// not exist, `chooseFile` asks for one (the main window's summary-file dialog
// titled "请选择【发票汇总文件】", which sets `summaryFile` and returns true when
// a file was chosen). The working summary file is cleared after the chart is
// drawn or refused. The window is returned (nullptr when none was drawn).
ChartWindow* prepare_to_plot(QString& summaryFile, const std::function<bool()>& chooseFile,
                             Reporter& reporter);

}  // namespace landuo::windows
