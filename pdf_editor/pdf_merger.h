#pragma once
// The PDF editor window: a list of PDF files (and images) to put in order,
// a page preview, deleting the previewed page, inserting a PDF before it,
// merging the list into one PDF, turning the listed images into PDF pages and
// stamping a watermark on the previewed PDF.
//
// The page work itself lives in the PDF layer (rendering, page rewriting,
// merging, overlays) and in landuo_pdfedit_core (images, watermark page); this
// class holds the list and the preview state and talks to the user. Every
// rewrite of a listed file is atomic: a failure leaves the file as it was and
// is shown in the standard message window.

#include "core/job.h"
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class WatermarkInputWindow;

namespace landuo {
class Reporter;
}

class PDFMergerApp : public QWidget {
    Q_OBJECT
public:
    // Messages go to `reporter`; without one, to the standard message window.
    // The window is deleted once closed; the opener shows it.
    explicit PDFMergerApp(landuo::Reporter* reporter = nullptr);
    ~PDFMergerApp() override;

    // A path counts as a PDF when it contains ".pdf" (in any case).
    static bool is_pdf_path(const QString& path);
    // The PDF an OFD is converted to: its name with ".pdf", or "_1.pdf", "_2.pdf"
    // ... when that is taken.

    const QStringList& files() const { return files_; }
    const QString& current_file() const { return currentFile_; }
    int current_page() const { return currentPage_; }
    int page_count() const { return pageCount_; }
    WatermarkInputWindow* watermark_window() const { return watermarkWindow_.get(); }

    // The right-click menu: its one entry "Delete/删除" removes the selected entry.
    QMenu* make_context_menu();

public slots:
    void add_pdf_files();
    void add_png_files();
    void move_up();
    void move_down();
    void remove_selected_entry();
    void delete_current_page();
    void insert_pdf_file();
    void convert_png_to_pdf();
    // "OFD转PDF": every listed OFD file as a PDF beside it.
    void convert_ofd_to_pdf();
    void merge_pdf_files();
    void input_for_watermark_to_pdf();
    void previous_page();
    void next_page();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void initUI();
    void slot_function_buttons();

    void refresh_list();
    void preview_row(int row);
    void render_page();
    void show_preview_failure(const QString& error);
    void add_watermark();
    // Shows a job's messages; true when it was done.
    bool show_result(const landuo::JobResult& result);
    void warn(const QString& text);
    void tell(const QString& title, const QString& text, int width, int height);

    landuo::Reporter* reporter_;
    std::unique_ptr<landuo::Reporter> ownReporter_;

    QStringList files_;
    QString currentFile_;
    int currentPage_ = 0;
    int pageCount_ = 0;
    QSize renderedSize_;

    QListWidget* listWidget_ = nullptr;
    QLabel* labelPreview_ = nullptr;
    QLabel* labelPage_ = nullptr;
    QPushButton* buttonPrevious_ = nullptr;
    QPushButton* buttonNext_ = nullptr;
    QCheckBox* twoPerPage_ = nullptr;  // "每页两张"

    std::unique_ptr<WatermarkInputWindow> watermarkWindow_;
};
