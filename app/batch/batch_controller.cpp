/*
 * Drives batch runs from the main window's controls. Choosing a folder lists its files and stores
 * the listing; starting hands a copy of it, with the ticked options, to the batch run, which
 * reports back through the Hooks object. The run occupies the GUI thread, so progress is painted
 * by explicit repaints and by processing events other than user input, while OCR gets a thread of
 * its own. The folder and the summary file live in the shared values, where the rest of the
 * program sees them.
 */
#include "app/batch/batch_controller.h"

#include "batch/invoice_forms.h"

#include "state/own_company.h"
#include "state/state_file.h"
#include "windows/LmsgBox.h"
#include "windows/simple_input_window.h"
#include "windows/window_reporter.h"
#include "core/dialogs.h"
#include "windows/chart_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QProgressBar>

#include <chrono>
#include <future>
#include <QPushButton>
#include <QTextBrowser>

namespace landuo::batch {

namespace {

const QString kCyan = QStringLiteral("background-color: rgb(0, 255, 255);");
const QString kGreen = QStringLiteral("background-color: rgb(0, 255, 0);");

// The box layout that holds `widget`, searched from `layout` down through box
// layouts only (a main window's own layout answers count() with a warning).
QBoxLayout* boxLayoutOf(QLayout* layout, QWidget* widget, int* index)
{
    // The cast also yields null for a null layout, which ends the recursion at items that hold a
    // widget or a spacer.
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box)
        return nullptr;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        // The index is written only on a match and counts within the returned box, which may be
        // nested deep inside the layout first passed in.
        if (item->widget() == widget) {
            *index = i;
            return box;
        }
        if (QBoxLayout* found = boxLayoutOf(item->layout(), widget, index))
            return found;
    }
    return nullptr;
}

// Progress lines go to the message area; messages to the given reporter.
class AreaReporter final : public Reporter {
public:
    // Keeps only a reference to the message reporter, which therefore has to outlive this object.
    AreaReporter(Reporter& messages, std::function<void(const QString&)> lines)
        : messages_(messages), lines_(std::move(lines))
    {
    }
    void message(const Message& m) override { messages_.message(m); }
    void progress(const QString& line) override { lines_(line); }

private:
    Reporter& messages_;
    std::function<void(const QString&)> lines_;
};

}  // namespace

// Receives the batch run's callbacks and turns them into changes of the controls and shared
// values. As a nested class it may use the controller's private members.
class BatchController::Hooks final : public batch::BatchHooks {
public:
    explicit Hooks(BatchController& c) : c_(c) { }

    void clearMessages() override
    {
        // Reset together with the text, so that the hint about a missing company does not carry
        // over into a later report.
        companyMissing_ = false;
        c_.widgets_.textBrowser->clear();
    }
    void showReport(const QString& report) override
    {
        QString text = report;
        // The report replaces the whole message area, so the hint has to be part of the text set
        // here; lines added earlier would be lost.
        if (companyMissing_)
            text += QStringLiteral("\n请在“首次需配置公司信息”窗口中输入本公司名称和税号并点击“确定”，"
                                   "然后再次点击“开始处理”。");
        c_.widgets_.textBrowser->setPlainText(text);
        c_.widgets_.textBrowser->repaint();
    }
    void ownCompanyMissing() override
    {
        companyMissing_ = true;
        BatchController& c = c_;
        // The folder is passed as a callback, so the window can read the value current at the time
        // it asks.
        c.company_ = windows::input_company_name(
            &c, [&c] { return c.values_.values->pathandfile; }, *c.reporter_);
        // Once the company is stored the same folder can be run again. This
        // runs after the window's own handler has stored it.
        if (c.company_) {
            QObject::connect(c.company_->findChild<QPushButton*>(QStringLiteral("pushButton_ok")),
                             &QPushButton::clicked, &c, [&c] {
                                 // Starting is possible again only if the company can now be read
                                 // back; otherwise the button keeps its present state.
                                 if (state::read_own_company())
                                     c.enableStart();
                             });
        }
    }
    void summaryFileChosen(const QString& path) override
    {
        // Both names are set so that charts, which use the first, and tool windows, which use the
        // second, work on the same workbook.
        c_.values_.values->summaryfilename = path;
        c_.values_.values->curr_summary_file_path = path;
    }
    void filesDone(int done, int total) override
    {
        // The maximum goes first because the bar ignores a value outside its range: with a maximum
        // of 1, setting 3 of 5 would have no effect.
        c_.widgets_.progressBar->setMaximum(total);
        c_.widgets_.progressBar->setValue(done);
        c_.widgets_.progressBar->repaint();
        c_.keepPainted();
    }
    // The path is not used: the chart comes from the shared summary file name, which
    // summaryFileChosen() sets.
    void showChart(const QString&) override { c_.prepare_to_plot(); }

private:
    BatchController& c_;
    bool companyMissing_ = false;
};

BatchController::BatchController(const BatchWidgets& widgets, const BatchSharedValues& values,
                                 QObject* parent, Reporter* reporter)
    : QObject(parent), widgets_(widgets), values_(values)
{
    if (!values_.values)
        values_.values = &state::program_values();
    if (!reporter) {
        // Created only when the caller passes no reporter. One that is passed in is not owned and
        // has to outlive the controller.
        ownReporter_ = std::make_unique<windows::WindowReporter>();
        reporter = ownReporter_.get();
    }
    // The run's reporter: messages to the windows, progress lines to the area.
    messages_ = reporter;
    reporter_ = std::make_unique<AreaReporter>(*messages_, [this](const QString& l) { appendLine(l); });

    if (!widgets_.progressBar) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("progressBar_batch"));
        bar->setFormat(QStringLiteral("%v/%m"));
        // A range of 0 to 0 would turn the bar into a moving busy indicator.
        bar->setRange(0, 1);
        bar->setValue(0);
        // Shown from the first run on; its place is kept so the layout does not jump.
        QSizePolicy policy = bar->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(policy);
        bar->hide();
        QWidget* window = widgets_.textBrowser->window();
        int index = -1;
        // In a main window the top layout is not a box layout, so this search finds nothing and
        // the next one starts at the message area's parent. If that fails too, the bar becomes a
        // plain child without a layout position.
        QBoxLayout* box = boxLayoutOf(window->layout(), widgets_.textBrowser, &index);
        if (!box && widgets_.textBrowser->parentWidget())
            box = boxLayoutOf(widgets_.textBrowser->parentWidget()->layout(), widgets_.textBrowser, &index);
        if (box)
            box->insertWidget(index + 1, bar);
        else
            bar->setParent(widgets_.textBrowser->parentWidget());
        widgets_.progressBar = bar;
    }
    hooks_ = std::make_unique<Hooks>(*this);
    // Takes references to the reporter and the hooks, so both have to exist before it is created.
    run_ = std::make_unique<batch::BatchRun>(
        *reporter_, *hooks_,
        [this](const QString& folder, const QString& name, const recognition::RecognitionEnv& env) {
            // The environment arrives as const, so a copy is changed: only the OCR step is
            // replaced, the rest stays as the run set it.
            recognition::RecognitionEnv withOcr = env;
            withOcr.ocrPage = [this](const QString& path) { return ocrOffThread(path); };
            return recognition::recognise_file(folder, name, withOcr);
        });
}

Result<QStringList> BatchController::ocrOffThread(const QString& path)
{
    // OCR takes seconds a page: it runs on a thread of its own while this
    // one keeps the window painted (never taking user input, as the run does).
    appendLine(QStringLiteral("正在识别图像文字:") + QFileInfo(path).fileName());
    // The async policy is essential: a deferred task would never report ready and the loop below
    // would not end. The path is captured by value for the other thread.
    std::future<Result<QStringList>> lines =
        std::async(std::launch::async, [path] { return recognition::ocrFirstPage(path); });
    while (lines.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        // Keeps the loop from spinning at full speed when no events are pending, and returns early
        // once the result is there.
        lines.wait_for(std::chrono::milliseconds(20));
    }
    // Also rethrows here an exception that left the OCR function.
    return lines.get();
}

BatchController::~BatchController() = default;

void BatchController::appendLine(const QString& line)
{
    widgets_.textBrowser->append(line);
    widgets_.textBrowser->repaint();
    keepPainted();
}

void BatchController::keepPainted()
{
    // The run holds the GUI thread: let the window repaint (never user input).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Undoes the disabling done by read_text(). It is called when a folder is about to be chosen and
// once the company has been stored.
void BatchController::enableStart()
{
    widgets_.pushButton_starttorun->setStyleSheet(kGreen);
    widgets_.pushButton_starttorun->setEnabled(true);
}

void BatchController::get_folder()
{
    widgets_.pushButton_selectfolder->setStyleSheet(QString());
    // Emptied before the dialog opens, so the lists stay empty when the user cancels.
    listing_.pdfs.clear();
    listing_.otherForms.clear();
    listing_.workbooks.clear();
    enableStart();
    // The bar belongs to the previous run (or folder): gone until the next run.
    widgets_.progressBar->hide();
    widgets_.progressBar->setRange(0, 1);
    widgets_.progressBar->setValue(0);

    const QString start = state::last_working_folder().value_or(QDir::currentPath());
    const QString chosen = QDir::fromNativeSeparators(
        dialogs().existingDirectory(QStringLiteral("请选择存放PDF发票的文件夹"), start));
    widgets_.pushButton_selectfolder->setStyleSheet(kCyan);
    // An empty path means the dialog was cancelled; the root of drive C is refused. In both cases
    // the shared working folder keeps its value. Paths given straight to open_folder() skip this
    // check.
    if (chosen.isEmpty() || chosen == QLatin1String("C:/"))
        return;
    open_folder(chosen);
}

void BatchController::open_folder(const QString& chosen)
{
    // Expects forward slashes, the form used in the shared values; only the text field shows the
    // system's own separators.
    values_.values->pathandfile = chosen;
    widgets_.lineEdit_folder->setText(QDir::toNativeSeparators(chosen));
    listing_ = batch::listFolder(chosen);
    listing_.folder = chosen;
    QStringList counts {QStringLiteral("PDF文件数量：%1").arg(listing_.pdfs.size())};
    counts << batch::otherFormCounts(listing_.otherForms, QString(), QStringLiteral("文件数量"));
    widgets_.lineEdit_totalqty->setText(counts.join(QStringLiteral("；")));
    widgets_.textBrowser->clear();
}

void BatchController::read_text()
{
    widgets_.pushButton_starttorun->setStyleSheet(QString());
    // Prevents a second start. The button stays disabled after the run, and also after the message
    // below, until enableStart() is called.
    widgets_.pushButton_starttorun->setEnabled(false);
    const QString folder = values_.values->pathandfile;
    if (folder.isEmpty()) {
        Message m;
        m.width = 300;
        m.height = 100;
        m.title = QStringLiteral("Warning");
        m.text = QStringLiteral("尚未选择存放PDF发票的文件夹，请先选择！");
        messages_->message(m);
        return;
    }
    widgets_.pushButton_selectfolder->setEnabled(false);
    // A folder without invoice files has no progress to show.
    const int files = int(listing_.pdfs.size() + listing_.otherForms.size());
    // Three PDFs and two other files give 0 to 5; an empty folder gives 0 to 1, which avoids the
    // busy indicator.
    widgets_.progressBar->setRange(0, std::max(1, files));
    widgets_.progressBar->setValue(0);
    widgets_.progressBar->setVisible(files > 0);

    // The run works on a copy with the current shared folder, so the stored listing is not
    // altered.
    batch::FolderListing listing = listing_;
    listing.folder = folder;
    batch::BatchOptions options;
    options.rename = widgets_.checkBox_rename->isChecked();
    options.merge = widgets_.checkBox_merge->isChecked();
    options.twoPerPage = widgets_.checkBox_two_per_page && widgets_.checkBox_two_per_page->isChecked();
    // Returns only when the run has ended, which is why the folder button can be enabled right
    // after it.
    run_->read_text(listing, options);

    widgets_.pushButton_selectfolder->setEnabled(true);
}

void BatchController::prepare_to_plot()
{
    QString& summary = values_.values->summaryfilename;
    // A null result means no chart window was opened; the one remembered before is then kept.
    if (landuo::windows::ChartWindow* w =
            landuo::windows::prepare_to_plot(summary, values_.chooseSummaryFile, *messages_))
        chart_ = w;
}

}  // namespace landuo::batch
