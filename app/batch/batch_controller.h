#pragma once
// The main window's batch controls: "选择文件夹" (get_folder) and "开始处理"
// (read_text), the folder line, the file count, the message area and a
// progress bar of the files handled. The run itself is batch::BatchRun;
// this class only drives the widgets, the company window and the chart, and
// runs the OCR of pages without usable text off the window's thread.
//
// The main window owns the widgets and the program-wide values; it hands
// them over at construction and calls get_folder() and read_text() from its
// slots.

#include "core/reporter.h"
#include "state/program_values.h"
#include "batch/batch_run.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QWidget;

namespace landuo::windows {
class ChartWindow;
}

namespace landuo::batch {

// The central controls of the main window (object names as in its form).
struct BatchWidgets {
    QLineEdit* lineEdit_folder = nullptr;
    QPushButton* pushButton_selectfolder = nullptr;
    QPushButton* pushButton_starttorun = nullptr;
    QCheckBox* checkBox_rename = nullptr;
    QCheckBox* checkBox_merge = nullptr;
    QLineEdit* lineEdit_totalqty = nullptr;
    QTextBrowser* textBrowser = nullptr;
    // When null, a progress bar is made and put right below the message area.
    QProgressBar* progressBar = nullptr;
    // "每页两张"; null: merged pages as they are.
    QCheckBox* checkBox_two_per_page = nullptr;
};

// The program-wide values the run reads and sets.
struct BatchSharedValues {
    // The working folder, the working summary file and the current summary
    // file are read and set here.
    state::ProgramValues* values = nullptr;
    // The main window's summary-file dialog (specify_curr_mon_summary_file)
    // titled "请选择【发票汇总文件】"; true when a file was chosen.
    std::function<bool()> chooseSummaryFile;
};

class BatchController : public QObject {
    Q_OBJECT
public:
    // `reporter`: where messages go (nullptr: the standard message windows).
    BatchController(const BatchWidgets& widgets, const BatchSharedValues& values, QObject* parent,
                    Reporter* reporter = nullptr);
    ~BatchController() override;

    QProgressBar* progressBar() const { return widgets_.progressBar; }
    // listofinvoices and listofExcelfiles of the chosen folder.
    const batch::FolderListing& listing() const { return listing_; }
    const batch::BatchRun& run() const { return *run_; }

    QPointer<QWidget> companyWindow() const { return company_; }
    QPointer<landuo::windows::ChartWindow> chartWindow() const { return chart_; }

public slots:
    void get_folder();
    // Takes `folder` as the chosen folder of invoices (as get_folder does
    // after its dialog).
    void open_folder(const QString& folder);
    void read_text();
    // The statistics chart of the working summary file ("打印统计图").
    void prepare_to_plot();

private:
    class Hooks;
    // "开始处理" enabled and green.
    void enableStart();
    void appendLine(const QString& line);
    void keepPainted();
    // Page 1 of a file without usable text read by OCR on a worker thread.
    Result<QStringList> ocrOffThread(const QString& path);

    BatchWidgets widgets_;
    BatchSharedValues values_;
    std::unique_ptr<Reporter> ownReporter_;
    Reporter* messages_ = nullptr;        // the messages' reporter
    std::unique_ptr<Reporter> reporter_;  // the run's: messages_ plus the message area
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<batch::BatchRun> run_;
    batch::FolderListing listing_;
    QPointer<QWidget> company_;
    QPointer<landuo::windows::ChartWindow> chart_;
};

}  // namespace landuo::batch
