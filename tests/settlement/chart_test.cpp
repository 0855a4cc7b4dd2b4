/*
 * Checks the path from a booked summary workbook to the bar chart on screen, on disk and on paper.
 * The fixture fixes the clock and names a file in a temporary folder; each test then fills that
 * file through the real writer, spoils it, or leaves it out. prepare_to_plot() reads the file and
 * returns a window, or nullptr when it refuses or the user cancels. It takes the path by reference
 * and empties it after a chart as well as after a refusal, so the tests look at that variable
 * afterwards.
 */
#include "core/clock.h"
#include "windows/chart_window.h"
#include "tests/support/scripted_dialogs.h"
#include "workbook/summary_writer.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QValueAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;
namespace ls = landuo::windows;
using landuo::xlsx::Cell;
using namespace QtCharts;

namespace {

// Builds one summary row of sixteen cells in column order. Mind the IDs: the parameters pair each
// ID with its company, but in the row the buyer's ID stands before the seller's. The total is
// always amount + tax, so the three figures agree.
lw::Row row(const char* kind, const char* number, const char* seller, const char* sellerId, const char* buyer,
            const char* buyerId, double amount, double tax)
{
    auto t = [](const char* s) { return Cell::fromText(QString::fromUtf8(s)); };
    return {t("2024050001"),
            t(kind),
            t(number),
            t(seller),
            t("服务"),
            Cell::fromNumber(amount),
            t("13%"),
            Cell::fromNumber(tax),
            Cell::fromNumber(amount + tax),
            t("2024-05-06"),
            t(buyer),
            t(buyerId),
            t(sellerId),
            t("发票"),
            t("---"),
            t("2024-05-20")};
}

// Shared ground of the chart tests. The members are made anew for each test, so no workbook or
// reported message carries over from one test to the next.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only a name so far; no file exists here until a test writes one.
        path = dir.path() + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx");
    }
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 5, 20), QTime(9, 0))};

    // Input 1000 + 130, expenses 100.5 + 0.5; no output invoices.
    void book()
    {
        auto file = lw::openSummaryFile(path);
        ASSERT_TRUE(file.ok());
        // The own company is the buyer in both rows, so the kind of invoice separates them: 数电专票
        // counts as input, 数电普票 as expense.
        const lw::Table rows {row("数电专票", "1", "上海某某有限公司", "91310000132211111A",
                                  "岚朵科技有限公司", "91110108MA01ABCD5X", 1000, 130),
                              row("数电普票", "2", "北京某某有限公司", "91110000132211111B",
                                  "岚朵科技有限公司", "91110108MA01ABCD5X", 100.5, 0.5)};
        ASSERT_TRUE(
            lw::write_to_myexcel(file.value(), rows,
                                 {QStringLiteral("岚朵科技有限公司"), QStringLiteral("91110108MA01ABCD5X")})
                .ok());
    }

    QTemporaryDir dir;
    QString path;
    landuo::RecordingReporter reporter;
};

TEST_F(ChartTest, FiguresComeFromTheTotalRows)
{
    book();
    const landuo::workbook::ChartRead read = landuo::workbook::readChartData(path, reporter);
    ASSERT_EQ(read.status, landuo::workbook::ChartReadStatus::Ready);
    // The first index is the group (input, output, expenses), the second the figure (amount, tax,
    // total). Exact comparison of doubles works because whole numbers and halves have exact binary
    // forms.
    EXPECT_EQ(read.data.values[0], (std::array<double, 3> {1000, 130, 1130}));
    EXPECT_EQ(read.data.values[1], (std::array<double, 3> {0, 0, 0}));  // a sheet without invoices
    EXPECT_EQ(read.data.values[2], (std::array<double, 3> {100.5, 0.5, 101}));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ChartTest, WorkbookWithoutTotalRowsIsRefusedAndForgotten)
{
    landuo::xlsx::Workbook wb = landuo::xlsx::Workbook::create();
    QString after;
    // All the expected sheets are made, each with just a title cell, so the missing total rows are
    // the only thing wrong with this workbook.
    for (const QString& name : lw::sheetNames()) {
        auto s = wb.addSheet(name, after);
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.value()->setText(1, 1, QStringLiteral("参考序号")).ok());
        after = name;
    }
    ASSERT_TRUE(wb.save(path).ok());
    QString summary = path;
    // No chooser is passed: the path is already set, so there is nothing to ask.
    EXPECT_EQ(ls::prepare_to_plot(summary, {}, reporter), nullptr);
    EXPECT_TRUE(summary.isEmpty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("数据缺少合计行，无法绘制柱状图，请再次打开并重新指定【当月汇总文件】！"));
}

TEST_F(ChartTest, UnreadableWorkbookIsRefused)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name. It must be reported as a wrong format, not with the message
    // for missing total rows.
    f.write("garbage");
    f.close();
    QString summary = path;
    EXPECT_EQ(ls::prepare_to_plot(summary, {}, reporter), nullptr);
    EXPECT_TRUE(summary.isEmpty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("汇总文件格式不正确，无法绘制统计柱状图！"));
}

TEST_F(ChartTest, MissingFileAsksForOneAndStopsWhenCancelled)
{
    QString summary;
    int asked = 0;
    EXPECT_EQ(ls::prepare_to_plot(
                  summary,
                  [&] {
                      ++asked;
                      // Answering false means the user cancelled: there is no second question and
                      // no window.
                      return false;
                  },
                  reporter),
              nullptr);
    EXPECT_EQ(asked, 1);

    book();
    ls::ChartWindow* w = ls::prepare_to_plot(
        summary,
        [&] {
            // The chooser hands over its file by filling the caller's variable, the same one
            // prepare_to_plot() holds by reference; true says that it did.
            summary = path;
            return true;
        },
        reporter);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(summary.isEmpty());  // the next chart asks again
    w->close();
}

TEST_F(ChartTest, NoInvoiceOfTheOwnCompanyGivesAMessageInsteadOfAnEmptyChart)
{
    // Neither buyer nor seller is the own company: every group total is 0.
    auto file = lw::openSummaryFile(path);
    ASSERT_TRUE(file.ok());
    const lw::Table rows {row("数电普票", "1", "上海某某有限公司", "91310000132211111A", "北京某某有限公司",
                              "91110000132211111B", 1000, 130)};
    ASSERT_TRUE(
        lw::write_to_myexcel(file.value(), rows,
                             {QStringLiteral("岚朵科技有限公司"), QStringLiteral("91110108MA01ABCD5X")})
            .ok());
    // From here on only messages of the chart itself are counted.
    reporter.messages.clear();

    QString summary = path;
    EXPECT_EQ(ls::prepare_to_plot(summary, {}, reporter), nullptr);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(reporter.messages[0].text.startsWith(
        QStringLiteral("汇总文件【2024-05_00_发票汇总_240520.xlsx】中没有进项、销项或费用发票")))
        << reporter.messages[0].text.toStdString();
    EXPECT_TRUE(summary.isEmpty());  // refused: the next chart asks for a file
    // A returned nullptr alone would not show that no window was built; topLevelWidgets() lists
    // hidden windows too.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("widget_chart"));
}

TEST_F(ChartTest, WindowShowsGroupedBarsWithLegendAndSavesAndPrints)
{
    book();
    QString summary = path;
    // A QPointer turns null when the window is destroyed, which the last check of this test relies
    // on.
    QPointer<ls::ChartWindow> w = ls::prepare_to_plot(summary, {}, reporter);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parent(), nullptr);
    // Which workbook it charts, with the program's icon like every window.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("统计图 - 2024-05_00_发票汇总_240520.xlsx"));
    EXPECT_EQ(w->chart()->title(), QStringLiteral("2024-05_00_发票汇总_240520.xlsx"));
    EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull());
    // Checked before first(), which needs a list that is not empty.
    ASSERT_EQ(w->chart()->series().size(), 1);
    auto* series = qobject_cast<QBarSeries*>(w->chart()->series().first());
    ASSERT_TRUE(series);
    EXPECT_DOUBLE_EQ(series->barWidth(), 0.6);
    ASSERT_EQ(series->count(), 3);
    EXPECT_EQ(series->barSets()[0]->label(), "金额");
    EXPECT_EQ(series->barSets()[1]->label(), "税额");
    EXPECT_EQ(series->barSets()[2]->label(), "价税合计");
    // Each bar set is one figure and its positions are the groups, so position 0 is input (1000 +
    // 130) and position 2 expenses (100.5 + 0.5).
    EXPECT_EQ(series->barSets()[2]->at(0), 1130);
    EXPECT_EQ(series->barSets()[2]->at(2), 101);
    auto* axis = qobject_cast<QBarCategoryAxis*>(w->chart()->axes(Qt::Horizontal).first());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->categories(), QStringList({"进项", "销项", "费用"}));
    auto* values = qobject_cast<QValueAxis*>(w->chart()->axes(Qt::Vertical).first());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->labelFormat(), "%.0f");  // whole yuan, not "1200.0"
    EXPECT_TRUE(w->chart()->legend()->isVisible());
    EXPECT_EQ(w->chart()->legend()->font().family(), "Microsoft YaHei");

    landuo::test::ScriptedDialogs dialogs;
    const QString png = dir.path() + "/chart.png";
    // The path must be queued before the click, since the save button asks for its file during the
    // click.
    dialogs.files.enqueue(png);
    w->saveButton()->click();
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_GT(reader.size().width(), 0);

    const QString pdf = dir.path() + "/chart.pdf";
    // Stands in for the print dialog and returns a printer that writes a PDF file, so the test
    // needs neither a user nor a real printer.
    ls::ChartWindow::setPrinterChooser([&](QWidget*) {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    w->printButton()->click();
    // The chooser above refers to the local variable pdf and is set for the whole class, so it has
    // to be replaced before this test returns.
    ls::ChartWindow::setPrinterChooser([](QWidget*) { return std::unique_ptr<QPrinter>(); });
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");

    w->close();
    // Closing only schedules the deletion. No event loop runs here, so the pending delete events
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
