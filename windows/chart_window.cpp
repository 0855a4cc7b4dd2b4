/*
 * Draws the totals of a summary workbook as a grouped bar chart that can be saved as an image or
 * printed. prepare_to_plot is the way in from a file: it gets a path, reads the figures, and hands
 * them to bar_plot only if there is something to draw. The window then keeps no link to the
 * workbook; saving and printing both work from a picture of the chart view as it currently looks.
 * Failures to save or to start printing go to the reporter.
 */
#include "windows/chart_window.h"

#include "core/atomic_file.h"
#include "core/dialogs.h"
#include "resources/resources.h"
#include "workbook/summary_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace landuo::windows {

using workbook::ChartData;
using workbook::ChartRead;
using workbook::ChartReadStatus;

namespace {

const QString kFontFamily = QStringLiteral("Microsoft YaHei");

// Returns a reference to one shared chooser, created on first use, so an assignment through
// setPrinterChooser affects every chart window. A chooser returns null to say that nothing is to
// be printed.
ChartWindow::PrinterChooser& printerChooser()
{
    static ChartWindow::PrinterChooser chooser = [](QWidget* parent) -> std::unique_ptr<QPrinter> {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrintDialog dialog(printer.get(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        return printer;
    };
    return chooser;
}

}  // namespace

void ChartWindow::setPrinterChooser(PrinterChooser chooser) { printerChooser() = std::move(chooser); }

ChartWindow::ChartWindow(const ChartData& data, Reporter& reporter) : QWidget(nullptr), reporter_(reporter)
{
    // The window frees itself on close, so it must be created with new, and a pointer from
    // bar_plot is valid only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("widget_chart"));
    const QString workbook = QFileInfo(data.workbookPath).fileName();
    setWindowTitle(workbook.isEmpty() ? QStringLiteral("统计图") : QStringLiteral("统计图 - ") + workbook);
    init_resources();
    setWindowIcon(window_icon());
    resize(800, 560);

    QFont font(kFontFamily);
    auto* series = new QBarSeries;
    // Values are stored by group, then series, while a QBarSet holds one series across the groups;
    // hence the swapped indices.
    for (int s = 0; s < 3; ++s) {
        auto* set = new QBarSet(data.seriesLabels.value(s));
        for (int g = 0; g < 3; ++g)
            *set << data.values[g][s];
        series->append(set);
    }
    // Three bars of 0.2 each per group: 0.6 of a group's width.
    series->setBarWidth(0.6);

    chart_ = new QChart;
    chart_->addSeries(series);
    chart_->setFont(font);
    QFont titleFont = font;
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    chart_->setTitleFont(titleFont);
    chart_->setTitle(workbook);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(data.groupLabels);
    axisX->setLabelsFont(font);
    auto* axisY = new QValueAxis;
    axisY->setLabelsFont(font);
    chart_->addAxis(axisX, Qt::AlignBottom);
    chart_->addAxis(axisY, Qt::AlignLeft);
    // An axis can be attached only after both it and the series have been added to the chart.
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    // Starting both at 0 keeps the zero line in view: values from 120 to 300 give 0 to 300, and
    // values from -50 to -10 give -50 to 0.
    double top = 0, bottom = 0;
    for (const auto& group : data.values)
        for (double v : group) {
            top = std::max(top, v);
            bottom = std::min(bottom, v);
        }
    // If every value is 0, top equals bottom and the range becomes 0 to 1 instead of having no
    // height.
    axisY->setRange(bottom, top > bottom ? top : bottom + 1);
    axisY->applyNiceNumbers();
    // Whole yuan on the axis ("15000", not "15000.0"), cents only when the steps are small.
    const double step = (axisY->max() - axisY->min()) / std::max(1, axisY->tickCount() - 1);
    // Five ticks make four steps: 0 to 20000 has a step of 5000 and no decimals, 0 to 2 a step of
    // 0.5 and two.
    axisY->setLabelFormat(step >= 1.0 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    chart_->legend()->setVisible(true);
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->legend()->setFont(font);

    view_ = new QChartView(chart_);
    view_->setRenderHint(QPainter::Antialiasing);

    save_ = new QPushButton(QStringLiteral("保存图片"));
    save_->setObjectName(QStringLiteral("pushButton_save"));
    save_->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 255);"));
    print_ = new QPushButton(QStringLiteral("打印"));
    print_->setObjectName(QStringLiteral("pushButton_print"));
    print_->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
    connect(save_, &QPushButton::clicked, this, &ChartWindow::saveImage);
    connect(print_, &QPushButton::clicked, this, &ChartWindow::printChart);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    // The view and buttons were created without a parent; installing this layout on the window
    // makes them its children, deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);

    show();
}

ChartWindow::~ChartWindow() = default;

// Grabs the widget at its present size, so enlarging the window gives a larger picture.
QImage ChartWindow::image() const { return view_->grab().toImage(); }

bool ChartWindow::saveImage()
{
    const QString path =
        with_extension(dialogs().saveFileName(QStringLiteral("保存统计图"), QDir::currentPath(),
                                              QStringLiteral("PNG图片(*.png);;JPEG图片(*.jpg)")),
                       QStringLiteral(".png"));
    if (path.isEmpty())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any suffix other than jpg or jpeg is written as PNG data.
    const char* format = (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "JPG" : "PNG";
    landuo::SaveFile file(path);
    // The chain stops at the first failure, so commit is reached only once the picture has been
    // encoded and flushed.
    if (!file.open(QIODevice::WriteOnly) || !image().save(&file, format) || !file.flush() || !file.commit()) {
        reporter_.message(
            workbook::warning(500, 200, QStringLiteral("统计图保存失败：") + QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool ChartWindow::printChart()
{
    std::unique_ptr<QPrinter> printer = printerChooser()(this);
    if (!printer)
        return false;
    // Declared after the printer, so that on every return the painter is destroyed before the
    // device it paints on.
    QPainter painter;
    if (!painter.begin(printer.get())) {
        reporter_.message(workbook::warning(500, 200, QStringLiteral("统计图打印失败！")));
        return false;
    }
    const QImage img = image();
    const QRect page = painter.viewport();
    QSize size = img.size();
    // Largest size that fits the page with the proportions kept: an 800x480 image on a 4000x6000
    // page becomes 4000x2400. The viewport takes that size in device pixels, and the window maps
    // image coordinates onto it.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(img.rect());
    painter.drawImage(0, 0, img);
    painter.end();
    return true;
}

ChartWindow* bar_plot(const ChartData& data, Reporter& reporter) { return new ChartWindow(data, reporter); }

// summaryFile is both input and output. chooseFile must store its choice there itself, because the
// loop tests the variable again and keeps asking until the file exists or chooseFile returns
// false.
ChartWindow* prepare_to_plot(QString& summaryFile, const std::function<bool()>& chooseFile,
                             Reporter& reporter)
{
    while (summaryFile.isEmpty() || !QFileInfo::exists(summaryFile)) {
        if (!chooseFile || !chooseFile())
            return nullptr;
    }
    const ChartRead read = workbook::readChartData(summaryFile, reporter);
    switch (read.status) {
    // Clearing the path makes the next call ask for a file again. NotANumber keeps it, so the next
    // call rereads the same workbook.
    case ChartReadStatus::Unreadable:
    case ChartReadStatus::NoTotalRows:
        summaryFile.clear();
        return nullptr;
    case ChartReadStatus::NotANumber:
        return nullptr;
    case ChartReadStatus::Ready:
        break;
    }
    if (read.data.empty()) {
        // Axes from 0 to 1 and no bars would say nothing.
        reporter.message(workbook::warning(
            500, 200,
            QStringLiteral("汇总文件【%1】中没有进项、销项或费用发票（各项合计均为0），无法绘制统计柱状图！\n"
                           "请核对本公司名称和税号是否与发票上的买方或卖方一致。")
                .arg(QFileInfo(summaryFile).fileName())));
        summaryFile.clear();
        return nullptr;
    }
    ChartWindow* window = bar_plot(read.data, reporter);
    // The path is dropped after success too, so each new chart starts with a choice of file.
    summaryFile.clear();
    return window;
}

}  // namespace landuo::windows
