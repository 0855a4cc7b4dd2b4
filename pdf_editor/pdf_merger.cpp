/*
 * Shows a list of files beside a preview of one page and runs the PDF jobs on them. `files_` is
 * the real list and the widget mirrors it row by row; a change of the current row sets
 * `currentFile_` and page 0, and render_page draws from there. Page changes rewrite the previewed
 * file and draw it again, while merging, converting and stamping make new files. Job results and
 * warnings go through one reporter, except a successful merge, which is announced in the preview
 * area.
 */
#include "pdf_editor/pdf_merger.h"

#include "windows/window_icon.h"
#include "pdf_editor/pdf_jobs.h"
#include "windows/window_reporter.h"
#include "core/dialogs.h"
#include "core/reporter.h"
#include "ofd/ofd_render.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "pdf/image_pdf.h"
#include "pdf_editor/image_report.h"
#include "pdf_editor/watermark.h"
#include "pdf_editor/watermark_input_window.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
// Adding files also takes OFD invoices, which are previewed, merged and
// converted through their own pages.
const QString kPdfOrOfdFilter = QStringLiteral("PDF 文件 (*.pdf);;OFD 文件 (*.ofd)");
const QString kImageFilter = QStringLiteral("JPG或PNG 文件 (*.jpg *.jpeg *.png)");

// The object name matters beyond styling: slot_function_buttons finds most of the buttons by it.
// The button has no parent until its layout is installed on the window.
QPushButton* makeButton(const QString& objectName, const QString& text, const QString& style)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setStyleSheet(style);
    return button;
}

}  // namespace

PDFMergerApp::PDFMergerApp(landuo::Reporter* reporter) : reporter_(reporter)
{
    // A reporter passed in stays the caller's and must outlive the window; without one the window
    // makes and owns its own.
    if (!reporter_) {
        ownReporter_ = std::make_unique<landuo::windows::WindowReporter>();
        reporter_ = ownReporter_.get();
    }
    // The widgets must exist first, because the connections look them up.
    initUI();
    slot_function_buttons();
}

// The unique_ptr members need the full types of what they own here, and the includes above supply
// them.
PDFMergerApp::~PDFMergerApp() = default;

bool PDFMergerApp::is_pdf_path(const QString& path) { return landuo::pdfedit::is_pdf_path(path); }

void PDFMergerApp::initUI()
{
    setObjectName(QStringLiteral("PDFMergerApp"));
    setWindowTitle(QStringLiteral("PDF 文件合并工具"));
    setGeometry(100, 100, 800, 600);
    // The window must therefore be created with new, and no pointer to it may be used after it
    // closes.
    setAttribute(Qt::WA_DeleteOnClose);  // closing discards the list
    landuo::windows::apply_program_icon(this);

    auto* left = new QVBoxLayout;
    auto* labelFiles = new QLabel(QStringLiteral("文件列表："));
    labelFiles->setObjectName(QStringLiteral("label_file_list"));
    left->addWidget(labelFiles);

    listWidget_ = new QListWidget;
    listWidget_->setObjectName(QStringLiteral("listWidget_files"));
    // Moving, removing and stamping all work on the one current row.
    listWidget_->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(listWidget_);

    auto* addPdf = makeButton(QStringLiteral("pushButton_add_pdf"), QStringLiteral("添加 PDF 文件"),
                              QStringLiteral("background-color: gray; color: black;"));
    addPdf->setToolTip(QStringLiteral("选择需要合并的PDF文件。选择顺序就是合并顺序！"));
    left->addWidget(addPdf);
    left->addWidget(makeButton(QStringLiteral("pushButton_add_png"), QStringLiteral("添加 PNG 文件"),
                               QStringLiteral("background-color: pink; color: black;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_move_up"), QStringLiteral("上移↑"),
                               QStringLiteral("background-color: #FFFFF0;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_move_down"), QStringLiteral("下移↓"),
                               QStringLiteral("background-color: #F5F5DC;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_delete_page"), QStringLiteral("删除当前页"),
                               QStringLiteral("background-color: yellow; color: red;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_insert_pdf"), QStringLiteral("插入 PDF 文件"),
                               QStringLiteral("background-color: #F5F5DC;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_png_to_pdf"), QStringLiteral("PNG/JPG 转 PDF"),
                               QStringLiteral("background-color: blue; color: white;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_ofd_to_pdf"), QStringLiteral("OFD转PDF"),
                               QStringLiteral("background-color: teal; color: white;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_merge"), QStringLiteral("合并 PDF 文件"),
                               QStringLiteral("background-color: green; color: white;")));
    twoPerPage_ = new QCheckBox(QStringLiteral("每页两张"));
    twoPerPage_->setObjectName(QStringLiteral("checkBox_two_per_page"));
    twoPerPage_->setToolTip(QStringLiteral("合并时每张A4纸放两张发票（上下排列，中间有裁切线），便于打印"));
    left->addWidget(twoPerPage_);
    left->addWidget(makeButton(QStringLiteral("pushButton_watermark"), QStringLiteral("PDF 文件 添加水印"),
                               QStringLiteral("background-color: orange; color: black;")));
    left->addWidget(makeButton(QStringLiteral("pushButton_return"), QStringLiteral("返回"),
                               QStringLiteral("background-color: brown; color: white;")));

    auto* right = new QVBoxLayout;
    labelPreview_ = new QLabel(QStringLiteral("PDF 预览"));
    labelPreview_->setObjectName(QStringLiteral("label_preview"));
    labelPreview_->setAlignment(Qt::AlignCenter);
    labelPreview_->setStyleSheet(QStringLiteral("border: 1px solid black;"));
    // The page image is scaled to the label, never the label to the image:
    // otherwise every render would let the window grow by the frame.
    labelPreview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    labelPreview_->setMinimumSize(1, 1);
    labelPreview_->setWordWrap(true);  // messages in place of a page
    right->addWidget(labelPreview_, 1);

    labelPage_ = new QLabel(QStringLiteral("页码：0/0"));
    labelPage_->setObjectName(QStringLiteral("label_page"));
    labelPage_->setAlignment(Qt::AlignCenter);
    right->addWidget(labelPage_);

    auto* paging = new QHBoxLayout;
    buttonPrevious_ = makeButton(QStringLiteral("pushButton_previous_page"), QStringLiteral("上一页"),
                                 QStringLiteral("background-color: #ADD8E6;"));
    buttonNext_ = makeButton(QStringLiteral("pushButton_next_page"), QStringLiteral("下一页"),
                             QStringLiteral("background-color: #FFFFF0;"));
    // Paging stays off until render_page knows how many pages there are.
    buttonPrevious_->setEnabled(false);
    buttonNext_->setEnabled(false);
    paging->addWidget(buttonPrevious_);
    paging->addWidget(buttonNext_);
    right->addLayout(paging);

    // Giving the layout `this` installs it on the window, and adding the two columns then makes
    // their widgets children of the window. findChild in slot_function_buttons depends on that.
    // The preview side gets two thirds of the stretch.
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);
}

void PDFMergerApp::slot_function_buttons()
{
    // The names are checked only at run time: a misspelt one gives a null button, and connect then
    // prints a warning and connects nothing. Change a name here and in initUI together.
    auto button = [this](const char* name) { return findChild<QPushButton*>(QLatin1String(name)); };
    // The signal also comes when the program changes the row, so code that wants another entry
    // previewed need only call setCurrentRow.
    connect(listWidget_, &QListWidget::currentRowChanged, this, &PDFMergerApp::preview_row);
    connect(button("pushButton_add_pdf"), &QPushButton::clicked, this, &PDFMergerApp::add_pdf_files);
    connect(button("pushButton_add_png"), &QPushButton::clicked, this, &PDFMergerApp::add_png_files);
    connect(button("pushButton_move_up"), &QPushButton::clicked, this, &PDFMergerApp::move_up);
    connect(button("pushButton_move_down"), &QPushButton::clicked, this, &PDFMergerApp::move_down);
    connect(button("pushButton_delete_page"), &QPushButton::clicked, this,
            &PDFMergerApp::delete_current_page);
    connect(button("pushButton_insert_pdf"), &QPushButton::clicked, this, &PDFMergerApp::insert_pdf_file);
    connect(button("pushButton_png_to_pdf"), &QPushButton::clicked, this, &PDFMergerApp::convert_png_to_pdf);
    connect(button("pushButton_ofd_to_pdf"), &QPushButton::clicked, this, &PDFMergerApp::convert_ofd_to_pdf);
    connect(button("pushButton_merge"), &QPushButton::clicked, this, &PDFMergerApp::merge_pdf_files);
    connect(button("pushButton_watermark"), &QPushButton::clicked, this,
            &PDFMergerApp::input_for_watermark_to_pdf);
    connect(button("pushButton_return"), &QPushButton::clicked, this, &QWidget::close);
    connect(buttonPrevious_, &QPushButton::clicked, this, &PDFMergerApp::previous_page);
    connect(buttonNext_, &QPushButton::clicked, this, &PDFMergerApp::next_page);
}

// ---- the list ---------------------------------------------------------------

void PDFMergerApp::add_pdf_files()
{
    const QStringList chosen =
        landuo::dialogs().openFileNames(QStringLiteral("选择 PDF 文件"), QString(), kPdfOrOfdFilter);
    if (chosen.isEmpty())
        return;
    // New files go to the end in the order the dialog returns them. The same file may be listed
    // more than once, and each entry is handled by its row.
    files_ << chosen;
    refresh_list();
}

void PDFMergerApp::add_png_files()
{
    const QStringList chosen =
        landuo::dialogs().openFileNames(QStringLiteral("选择 JPG或PNG 文件"), QString(), kImageFilter);
    if (chosen.isEmpty())
        return;
    files_ << chosen;
    refresh_list();
}

void PDFMergerApp::refresh_list()
{
    // The widget is rebuilt from `files_`, so row n again stands for files_[n]. A row of -1
    // reported while clearing is ignored by preview_row.
    listWidget_->clear();
    for (const QString& path : files_)
        listWidget_->addItem(QFileInfo(path).fileName());
    // Selecting the first row also previews it. Callers that want another row current must set it
    // after this call.
    if (!files_.isEmpty())
        listWidget_->setCurrentRow(0);
}

void PDFMergerApp::move_up()
{
    const int row = listWidget_->currentRow();
    // Covers both the top row and -1, which means no current row.
    if (row <= 0)
        return;
    files_.swapItemsAt(row, row - 1);
    refresh_list();
    // refresh_list has just selected row 0, so the moved entry is selected again. Moving up from
    // row 2 goes to 0 and then to 1, and pressing the button again carries the same file further.
    listWidget_->setCurrentRow(row - 1);
}

void PDFMergerApp::move_down()
{
    const int row = listWidget_->currentRow();
    // The last row cannot move down: with three files, row 2 stops here.
    if (row < 0 || row >= files_.size() - 1)
        return;
    files_.swapItemsAt(row, row + 1);
    refresh_list();
    // As in move_up, this must follow refresh_list, which would otherwise leave the first row
    // selected.
    listWidget_->setCurrentRow(row + 1);
}

void PDFMergerApp::remove_selected_entry()
{
    const int row = listWidget_->currentRow();
    if (row < 0 || row >= files_.size())
        return;
    // Taking the item moves the current row, but without a signal when the
    // row number stays; so the preview is told which entry is current now.
    files_.removeAt(row);
    {
        const QSignalBlocker quiet(listWidget_);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete listWidget_->takeItem(row);
    }
    preview_row(listWidget_->currentRow());
}

QMenu* PDFMergerApp::make_context_menu()
{
    // The menu deletes itself on closing, so each request for a context menu builds a new one.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* remove = menu->addAction(QStringLiteral("Delete/删除"));
    connect(remove, &QAction::triggered, this, &PDFMergerApp::remove_selected_entry);
    return menu;
}

void PDFMergerApp::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, while the menu is still open, so the menu could not be a local object
    // of this function.
    make_context_menu()->popup(event->globalPos());
}

void PDFMergerApp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        remove_selected_entry();
        return;
    }
    // Keys not handled here keep their usual effect through the base class.
    QWidget::keyPressEvent(event);
}

// ---- the preview ------------------------------------------------------------

void PDFMergerApp::preview_row(int row)
{
    // An invalid row leaves the present preview as it is.
    if (row < 0 || row >= files_.size())
        return;
    currentFile_ = files_.at(row);
    // The page number belongs to the file shown before, so it starts again from the first page.
    currentPage_ = 0;
    render_page();
}

void PDFMergerApp::render_page()
{
    if (currentFile_.isEmpty())
        return;

    // Images open as one-page documents; OFD files are drawn from their pages.
    const bool ofd = landuo::ofd::isOfdPath(currentFile_);
    // The count is read anew for each drawing, because deleting or inserting pages changes the
    // file under the preview.
    const landuo::Result<int> count =
        ofd ? landuo::ofd::pageCount(currentFile_) : landuo::pdf::pageCount(currentFile_);
    // A file that is neither PDF nor OFD by name may still be a readable image when counting
    // fails, so it is taken as one page and the drawing below decides. For a PDF or an OFD, a
    // failed count ends the preview.
    if (count.ok())
        pageCount_ = count.value();
    else if (!is_pdf_path(currentFile_) && !ofd)
        pageCount_ = 1;
    else
        return show_preview_failure(count.error());
    // Pulls a page number beyond the end back to the last page: 4 in a file of three pages becomes
    // 2. The inner max keeps the upper bound from being -1 for a file without pages, since
    // std::clamp needs its bounds in order.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, pageCount_ - 1));

    const landuo::Result<QImage> image = ofd ? landuo::ofd::renderPage(currentFile_, currentPage_, 72.0)
                                             : landuo::pdf::renderPage(currentFile_, currentPage_, 72.0);
    if (!image.ok())
        return show_preview_failure(image.error());

    // The contents rectangle leaves out the label's border, so the picture fits inside the frame.
    const QSize area = labelPreview_->contentsRect().size();
    labelPreview_->setPixmap(
        QPixmap::fromImage(image.value()).scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Pages are counted from 0 inside and shown from 1.
    labelPage_->setText(QStringLiteral("页码：%1/%2").arg(currentPage_ + 1).arg(pageCount_));
    buttonPrevious_->setEnabled(currentPage_ > 0);
    buttonNext_->setEnabled(currentPage_ < pageCount_ - 1);
}

void PDFMergerApp::show_preview_failure(const QString& error)
{
    // The layer's description may carry the reader's own (English) words:
    // they go to standard error; the user reads ours.
    fprintf(stderr, "preview: %s\n", qPrintable(error));
    // The reason shown is worked out from the file itself, in an order that matters: a missing
    // file also has size 0 and must not be reported as empty.
    const QFileInfo file(currentFile_);
    QString why;
    if (!file.exists())
        why = QStringLiteral("文件不存在，可能已被移动、改名或删除。");
    else if (file.size() == 0)
        why = QStringLiteral("文件是空的（0字节）。");
    else
        why = landuo::ofd::isOfdPath(currentFile_)
                  ? QStringLiteral("文件已损坏或不是OFD文件，无法读取其页面。")
                  : QStringLiteral("文件已损坏、已加密或不是PDF文件，无法读取其页面。");
    // With both at 0, paging and delete_current_page do nothing. `currentFile_` is kept, so
    // resizing the window tries the file again.
    pageCount_ = 0;
    currentPage_ = 0;
    labelPreview_->setText(QStringLiteral("无法预览【%1】：\n%2").arg(file.fileName(), why));
    labelPage_->setText(QStringLiteral("页码：0/0"));
    buttonPrevious_->setEnabled(false);
    buttonNext_->setEnabled(false);
}

void PDFMergerApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Skips a second drawing at a size already handled; each drawing reads the file again.
    if (size() == renderedSize_)
        return;
    renderedSize_ = size();
    if (!currentFile_.isEmpty())
        render_page();
}

void PDFMergerApp::previous_page()
{
    // The check is repeated here although the button is disabled on the first page, so a direct
    // call cannot go below 0.
    if (currentPage_ > 0) {
        --currentPage_;
        render_page();
    }
}

void PDFMergerApp::next_page()
{
    // With no pages the right side is -1, so nothing moves.
    if (currentPage_ < pageCount_ - 1) {
        ++currentPage_;
        render_page();
    }
}

// ---- rewriting the previewed file -------------------------------------------

void PDFMergerApp::delete_current_page()
{
    // A single page cannot be deleted; run_delete_page keeps the same rule with a message, while
    // here the click is simply ignored.
    if (currentFile_.isEmpty() || pageCount_ <= 1)
        return;
    if (landuo::ofd::isOfdPath(currentFile_)) {
        warn(QStringLiteral("OFD文件不可删除页面，请先用“OFD转PDF”转为PDF文件！"));
        return;
    }
    const int answer =
        landuo::dialogs().question(QStringLiteral("确认删除"), QStringLiteral("确定要删除当前页吗？"),
                                   {QStringLiteral("Yes"), QStringLiteral("No")}, 0);
    // The answer is compared with 0, the place of "Yes" in the list of choices; any other value
    // keeps the page.
    if (answer != 0)
        return;
    // The result is shown in either case; after a refusal the page number and preview stay as they
    // were.
    if (!show_result(landuo::pdfedit::run_delete_page({currentFile_, currentPage_})))
        return;
    // `pageCount_` still holds the count from before the deletion, so the last valid page is now
    // pageCount_ - 2. Deleting page 4 of five (counted from 0) moves to 3; deleting page 1 stays
    // at 1, where the following page now stands.
    currentPage_ = std::min(currentPage_, pageCount_ - 2);
    render_page();
}

void PDFMergerApp::insert_pdf_file()
{
    // OFDs are tested first because the next check would turn them away as well, but with the text
    // about images.
    if (!currentFile_.isEmpty() && landuo::ofd::isOfdPath(currentFile_)) {
        warn(QStringLiteral("当前文件为OFD格式不可插入PDF文件，请先用“OFD转PDF”转为PDF文件！"));
        return;
    }
    // Having no current file ends here too, with the same message.
    if (currentFile_.isEmpty() || !is_pdf_path(currentFile_)) {
        warn(QStringLiteral("当前文件为图像格式不可插入PDF文件！"));
        return;
    }
    const QString inserted =
        landuo::dialogs().openFileName(QStringLiteral("选择要插入的 PDF 文件"), QString(), kPdfFilter);
    if (inserted.isEmpty())
        return;
    if (!show_result(landuo::pdfedit::run_insert({currentFile_, currentPage_, inserted})))
        return;
    // The page number is unchanged and the new pages went in before it, so the preview now shows
    // the first inserted page.
    render_page();
}

// ---- new files from the list ------------------------------------------------

void PDFMergerApp::merge_pdf_files()
{
    if (files_.isEmpty())
        return;
    const auto pdfOrOfd = [](const QString& f) { return is_pdf_path(f) || landuo::ofd::isOfdPath(f); };
    // run_merge makes the same check; doing it here spares the user from choosing a target for a
    // list that cannot be merged.
    if (!std::all_of(files_.cbegin(), files_.cend(), pdfOrOfd)) {
        warn(QStringLiteral("清单内含有非 PDF 格式文件，无法合并！"));
        return;
    }
    // The dialog starts in the folder of the first listed file.
    const QString target =
        landuo::with_extension(landuo::dialogs().saveFileName(QStringLiteral("保存合并后的 PDF 文件"),
                                                              QFileInfo(files_.first()).path(), kPdfFilter),
                               QStringLiteral(".pdf"));
    if (target.isEmpty())
        return;
    // The files are merged in list order, which the move buttons set; the check box decides the
    // layout.
    const landuo::JobResult merged =
        landuo::pdfedit::run_merge({files_, target,
                                    twoPerPage_->isChecked() ? landuo::pdf::MergeLayout::TwoPerPage
                                                             : landuo::pdf::MergeLayout::AsTheyAre});
    // Only a refusal goes to the reporter. Success is told in the preview label below, so no
    // message box appears for it.
    if (!merged.isDone()) {
        show_result(merged);
        return;
    }
    // The preview no longer shows a listed file: no page, no paging, and no
    // selection, so that choosing any entry previews it again.
    currentFile_.clear();
    currentPage_ = 0;
    pageCount_ = 0;
    {
        const QSignalBlocker quiet(listWidget_);
        listWidget_->setCurrentRow(-1);
    }
    labelPreview_->setText(QStringLiteral("合并完成！\n合并后的文件：\n") + QDir::toNativeSeparators(target));
    labelPage_->setText(QStringLiteral("页码：0/0"));
    buttonPrevious_->setEnabled(false);
    buttonNext_->setEnabled(false);
}

void PDFMergerApp::convert_png_to_pdf()
{
    if (files_.isEmpty())
        return;
    // The job refuses such a list too; here the warning comes before any work starts.
    if (std::any_of(files_.cbegin(), files_.cend(), is_pdf_path)) {
        warn(QStringLiteral("请去除文件清单内的PDF文件！"));
        return;
    }
    // The whole list is converted, not just the selected entry, and the new PDFs are not added to
    // the list.
    show_result(landuo::pdfedit::run_images({files_}));
}

// No check is needed first: the job picks the OFDs out of a mixed list and refuses one that has
// none, an empty list included.
void PDFMergerApp::convert_ofd_to_pdf() { show_result(landuo::pdfedit::run_ofd_to_pdf({files_})); }

void PDFMergerApp::input_for_watermark_to_pdf()
{
    if (currentFile_.isEmpty() || !is_pdf_path(currentFile_)) {
        warn(QStringLiteral("非 PDF 文件不可添加水印！"));
        return;
    }
    // Assigning a new window destroys an earlier one together with its connection. This function
    // returns without waiting for input; the work goes on in add_watermark when the OK button is
    // clicked.
    watermarkWindow_ = std::make_unique<WatermarkInputWindow>();
    connect(watermarkWindow_->pushButton_ok, &QPushButton::clicked, this, &PDFMergerApp::add_watermark);
}

void PDFMergerApp::add_watermark()
{
    // Kept as a value of its own, so it stays usable after the input window closes.
    const landuo::pdfedit::WatermarkSettings settings = watermarkWindow_->settings();
    // Returning before the window is closed lets the user add the missing text and press OK again.
    if (settings.text.trimmed().isEmpty()) {
        warn(QStringLiteral("请输入水印内容！"));
        return;
    }
    watermarkWindow_->close();

    // The selected entry is the file to stamp (it is also the previewed one).
    const int row = listWidget_->currentRow();
    // The row is read when OK is pressed, not when the window was opened, and the list may have
    // changed or lost its selection in between.
    if (row < 0 || row >= files_.size())
        return;
    const QString input = files_.at(row);
    // The empty output path makes run_watermark choose the name beside the input. The temporary
    // watermark page goes to the program's current folder.
    show_result(landuo::pdfedit::run_watermark({input, settings, QString(), QDir::currentPath()}));
}

// ---- messages ---------------------------------------------------------------

bool PDFMergerApp::show_result(const landuo::JobResult& result)
{
    // Done and refused results are both reported here, so callers need only the returned value to
    // decide whether to go on.
    landuo::showJobResult(result, *reporter_);
    return result.isDone();
}

void PDFMergerApp::warn(const QString& text) { tell(QStringLiteral("Warning"), text, 500, 200); }

void PDFMergerApp::tell(const QString& title, const QString& text, int width, int height)
{
    // Going through the reporter lets whoever supplied it to the constructor decide how warnings
    // are shown.
    reporter_->message(landuo::standardMessage(width, height, title, text));
}
