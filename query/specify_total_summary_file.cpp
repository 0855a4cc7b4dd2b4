/*
 * Lets the user pick the 综合汇总文件 in a window and stores its path. The constructor fills the window
 * with the stored path and wires the three buttons; choose_file only puts a new path into the line
 * edit, and confirm reads that line edit, checks the file and saves. So the line edit carries the
 * choice between the two slots, and nothing is stored before confirm.
 */
#include "query/specify_total_summary_file.h"

#include "query/lookup_general_20250820.h"
#include "state/total_summary.h"
#include "windows/LmsgBox.h"
#include "windows/specify_total_summary_fpath_form.h"
#include "windows/window_icon.h"
#include "workbook/total_summary_format.h"

#include <QFileInfo>

namespace landuo::query {

namespace {
class WindowMessages final : public Reporter {
public:
    explicit WindowMessages(QPointer<QWidget>* last) : last_(last) { }
    // The newest message window replaces the previous one in the caller's QPointer, which turns
    // null by itself once that window is deleted.
    void message(const Message& m) override
    {
        *last_ =
            new windows::Information(m.width, m.height, m.title, m.text, m.button, m.fontFamily, m.fontSize);
    }
    void progress(const QString&) override { }

private:
    QPointer<QWidget>* last_;
};
}  // namespace

SpecifyTotalSummaryFile::SpecifyTotalSummaryFile() : ui_(new ui_specify_total_summary_fpath::Ui_widget)
{
    auto* central = new QWidget(this);
    ui_->setupUi(central);
    setCentralWidget(central);
    setWindowTitle(central->windowTitle());
    resize(central->size());
    // Closing deletes the object, so it must be created with new and not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(this);
    show();

    ui_->label_2->setText(QStringLiteral("当前路径"));
    ui_->pushButton_return->setText(QStringLiteral("取消"));
    f_path_before_ = state::read_the_file_path_of_total_summary_frm_file();
    // The notice stands in the line edit itself, so confirm reads it as a path; its existence test
    // is what turns it away.
    ui_->lineEdit->setText(f_path_before_.isEmpty() ? QStringLiteral("综合汇总文件未指定！")
                                                    : f_path_before_);

    connect(ui_->pushButton_return, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->pushButton_sel_folder, &QPushButton::clicked, this, &SpecifyTotalSummaryFile::choose_file);
    connect(ui_->pushButton_confirm, &QPushButton::clicked, this, &SpecifyTotalSummaryFile::confirm);
}

SpecifyTotalSummaryFile::~SpecifyTotalSummaryFile() { delete ui_; }

void SpecifyTotalSummaryFile::choose_file()
{
    const auto path =
        specify_total_summary_file([this](const Message& m) { WindowMessages(&message_).message(m); });
    if (!path)
        return;
    ui_->label_2->setText(QStringLiteral("指定路径"));
    ui_->lineEdit->setText(*path);
}

void SpecifyTotalSummaryFile::confirm()
{
    const QString path = ui_->lineEdit->text();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    WindowMessages reporter(&message_);
    // Only a cumulative workbook is taken: a folder or any other file would
    // be stored and make every later settlement fail.
    const Status checked = workbook::checkTotalSummaryFile(path);
    if (!checked) {
        Message m;
        m.width = 500;
        m.height = 200;
        m.title = QStringLiteral("Warning");
        m.text = checked.error() + QStringLiteral("\n【综合汇总文件】未更改。");
        reporter.message(m);
        return;
    }
    // The path read at construction goes along as the previous one, beside the new path.
    state::save_the_file_path_of_total_summary(path, f_path_before_, reporter);
    close();
}

}  // namespace landuo::query
