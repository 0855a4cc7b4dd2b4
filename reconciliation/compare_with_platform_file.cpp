/*
 * Runs the reconciliation window: it gathers the three paths into a PlatformJob, hands that to the
 * run_ functions and shows what they return. Output goes to one of two views, a text browser for
 * the lines of a job or three tables for a comparison, and show_comparison switches between them.
 * The last successful comparison stays in shown_ together with the summary path it was made from,
 * and saving works from that pair rather than from the fields. Messages of a job reach the
 * reporter before the view changes.
 */
#include "reconciliation/compare_with_platform_file.h"

#include "core/dialogs.h"
#include "reconciliation/comparison.h"
#include "state/program_values.h"
#include "windows/window_icon.h"
#include "windows/window_reporter.h"

#include <QHeaderView>
#include <QTableWidget>

namespace landuo::reconciliation {

Compare_with_platform::Compare_with_platform(Reporter* reporter) : reporter_(reporter)
{
    // A reporter passed in is not owned and has to outlive the window. Without one, the window
    // creates its own and reporter_ points into ownReporter_, so the rest of the class uses
    // reporter_ alone.
    if (!reporter_) {
        ownReporter_ = std::make_unique<windows::WindowReporter>();
        reporter_ = ownReporter_.get();
    }
    // This has to run before start_initialization and slot_functions, which both use the widgets
    // it creates.
    setupUi(this);
    // Closing the window deletes it, so it must be created with new and no pointer to it may be
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(this);
    start_initialization();
    slot_functions();
    show();
}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// Reporter type, which the header only declares.
Compare_with_platform::~Compare_with_platform() = default;

void Compare_with_platform::start_initialization()
{
    resize(943, 600);
    textBrowser->clear();
    show_comparison(nullptr);
}

void Compare_with_platform::slot_functions()
{
    connect(pushButton_sel_folder, &QPushButton::clicked, this,
            [this] { choose_into(lineEdit_folder, QStringLiteral("请选择文件")); });
    connect(pushButton_pltfm_out, &QPushButton::clicked, this,
            [this] { choose_into(lineEdit_pltfm_out, QStringLiteral("请选择开具发票的下载文件")); });
    connect(pushButton_sum_folder, &QPushButton::clicked, this,
            [this] { choose_into(lineEdit, QStringLiteral("请选择文件")); });
    connect(pushButton_return, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_comp_only, &QPushButton::clicked, this, &Compare_with_platform::start_to_compare);
    connect(pushButton_add_to_sum, &QPushButton::clicked, this,
            &Compare_with_platform::add_paper_vat_to_sum_file);
    connect(pushButton_copy_remark, &QPushButton::clicked, this,
            &Compare_with_platform::add_remark_info_from_platform);
    connect(pushButton_cp_detail, &QPushButton::clicked, this,
            &Compare_with_platform::add_details_into_financial_book);
    connect(pushButton_save_compare, &QPushButton::clicked, this, &Compare_with_platform::save_comparison);
}

void Compare_with_platform::choose_into(QLineEdit* field, const QString& title)
{
    // A cancelled dialog gives an empty path, and the field then keeps what it held.
    const QString path =
        dialogs().openFileName(title, state::program_values().pathandfile, QStringLiteral("excel(*.xlsx)"));
    if (!path.isEmpty())
        field->setText(path);
}

void Compare_with_platform::start_to_compare()
{
    // Messages are reported whether or not the run succeeded. After a failed run the earlier lists
    // and their summary path both stay, so the tables and a later save still belong together.
    ComparisonRun run = run_comparison(platform_job());
    for (const Message& m : run.result.messages())
        reporter_->message(m);
    if (!run.result.isDone())
        return;  // what is shown stays
    shown_ = std::move(run.lists);
    // Remembered now because the user may edit the field before saving; the lists must still be
    // saved beside the summary they were compared with.
    shownSummary_ = lineEdit->text().trimmed();
    show_comparison(&shown_);
}

namespace {

void fillTable(QTableWidget* table, const std::vector<DiffEntry>& entries)
{
    // clear() drops the headers as well as the items but keeps the table's dimensions, which is
    // why labels and row count are set again on each fill.
    table->clear();
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("发票号码"), QStringLiteral("公司名称")});
    table->verticalHeader()->setVisible(false);
    table->setRowCount(int(entries.size()));
    for (int r = 0; r < int(entries.size()); ++r) {
        const DiffEntry& e = entries[size_t(r)];
        auto* n = new QTableWidgetItem(QString::number(e.n));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the items it is given, so nothing here deletes them.
        table->setItem(r, 0, n);
        table->setItem(r, 1, new QTableWidgetItem(e.number));
        auto* seller = new QTableWidgetItem(e.seller);
        seller->setToolTip(e.seller);
        table->setItem(r, 2, seller);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// A null pointer means no comparison to show: browser visible, tables hidden, saving disabled.
// With lists, the tab at index 2 opens only if platformOnly is empty and summaryOnly is not; 0 and
// 4 entries give index 2, while 0 and 0 give index 1.
void Compare_with_platform::show_comparison(const Comparison* lists)
{
    textBrowser->setVisible(lists == nullptr);
    tabWidget_compare->setVisible(lists != nullptr);
    pushButton_save_compare->setEnabled(lists != nullptr);
    if (!lists)
        return;
    const struct {
        QTableWidget* table;
        const std::vector<DiffEntry>& entries;
        QString title;
    } tabs[] = {
        {tableWidget_matched, lists->matched, QStringLiteral("已匹配")},
        {tableWidget_platform_only, lists->platformOnly, QStringLiteral("仅在平台文件中")},
        {tableWidget_summary_only, lists->summaryOnly, QStringLiteral("仅在汇总文件中")},
    };
    for (const auto& tab : tabs) {
        fillTable(tab.table, tab.entries);
        // The tab is found through the table's parent, so each table has to be a direct child of
        // its tab page.
        const int index = tabWidget_compare->indexOf(tab.table->parentWidget());
        tabWidget_compare->setTabText(index, tab.title + QStringLiteral("（%1张）").arg(tab.entries.size()));
    }
    // what needs attention first
    tabWidget_compare->setCurrentIndex(lists->platformOnly.empty() && !lists->summaryOnly.empty() ? 2 : 1);
}

void Compare_with_platform::save_comparison()
{
    show_result(run_comparison_save(shown_, shownSummary_), false);
}

PlatformJob Compare_with_platform::platform_job() const
{
    PlatformJob job;
    job.received = lineEdit_folder->text();
    job.issued = lineEdit_pltfm_out->text();
    job.summary = lineEdit->text();
    return job;
}

void Compare_with_platform::show_result(const JobResult& result, bool clearFirst)
{
    for (const Message& m : result.messages())
        reporter_->message(m);
    // A job without output lines leaves the current view alone, so a comparison on screen survives
    // a job that only reported messages.
    if (result.lines().isEmpty())
        return;
    // Going back to the browser also disables the save button until the next successful
    // comparison.
    show_comparison(nullptr);
    if (clearFirst)
        textBrowser->clear();
    for (const QString& line : result.lines())
        textBrowser->append(line);
}

void Compare_with_platform::add_paper_vat_to_sum_file()
{
    show_result(run_paper_import(platform_job()), true);
}

void Compare_with_platform::add_remark_info_from_platform()
{
    show_result(run_remark_copy(platform_job()), true);
}

void Compare_with_platform::add_details_into_financial_book()
{
    PlatformJob job = platform_job();
    job.financialBook = dialogs().openFileName(QStringLiteral("请选择【Financial Book Detailed】"),
                                               state::program_values().pathandfile, QStringLiteral("*.xlsx"));
    // Cancelling the choice of the book ends here, before any job has run.
    if (job.financialBook.isEmpty())
        return;
    // The browser is not cleared, so the output of repeated copies is added below the earlier
    // text.
    show_result(run_detail_copy(job), false);
}

}  // namespace landuo::reconciliation
