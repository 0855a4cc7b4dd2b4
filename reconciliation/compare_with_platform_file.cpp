#include "reconciliation/compare_with_platform_file.h"

#include "core/dialogs.h"
#include "reconciliation/comparison.h"
#include "state/program_values.h"
#include "windows/window_icon.h"
#include "windows/window_reporter.h"

namespace landuo::reconciliation {

Compare_with_platform::Compare_with_platform(Reporter* reporter) : reporter_(reporter)
{
    if (!reporter_) {
        ownReporter_ = std::make_unique<windows::WindowReporter>();
        reporter_ = ownReporter_.get();
    }
    setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(this);
    start_initialization();
    slot_functions();
    show();
}

Compare_with_platform::~Compare_with_platform() = default;

void Compare_with_platform::start_initialization()
{
    resize(943, 600);
    textBrowser->clear();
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
}

void Compare_with_platform::choose_into(QLineEdit* field, const QString& title)
{
    const QString path =
        dialogs().openFileName(title, state::program_values().pathandfile, QStringLiteral("excel(*.xlsx)"));
    if (!path.isEmpty())
        field->setText(path);
}

std::optional<PlatformPaths> Compare_with_platform::check_path_if_right()
{
    return reconciliation::check_path_if_right(lineEdit_folder->text(), lineEdit_pltfm_out->text(),
                                               lineEdit->text(), *reporter_);
}

void Compare_with_platform::start_to_compare() { show_result(run_comparison(platform_job()), true); }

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
    if (result.lines().isEmpty())
        return;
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
    if (job.financialBook.isEmpty())
        return;
    show_result(run_detail_copy(job), false);
}

}  // namespace landuo::reconciliation
