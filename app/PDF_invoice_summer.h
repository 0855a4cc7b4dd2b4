#pragma once
// The main window MainPgm0909: the batch controls in its centre, the menus
// from which every tool is reached, and the status-bar clock.
//
// This class keeps to the window itself: start-up, clock, menus and the file
// and help menus' own operations. The batch run adds its slots in the marked
// section below; tools add their own handlers and enable their actions (see
// tools_not_yet_available()).

#include "ui_PDF_invoice_summer_0909.h"

#include <QAction>
#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace landuo {
class Reporter;
namespace batch {
class BatchController;
}
namespace settlement {
class ReimbursementFlow;
class ClassifiedReportFlow;
}  // namespace settlement
namespace classification {
class ScreeningFlow;
}

// The month's summary workbook for the tool windows (manual entry,
// settlement); set by the batch writer and the summary-file dialog. A view of
// the program-wide values.
extern QString& curr_summary_file_path;

class MainPgm0909 : public QMainWindow, public Ui_InvoicelWindow {
    Q_OBJECT

public:
    MainPgm0909();
    ~MainPgm0909() override;

    // Shared attributes: the working folder (forward slashes; empty until
    // one is chosen) and the working summary file. Views of the program-wide
    // values.
    static QString& pathandfile;
    static QString& summaryfilename;

    // Opens a file with the application the system associates with its type;
    // false when the system cannot. Tests replace it.
    using FileOpener = std::function<bool(const QString& path)>;
    static void set_file_opener(FileOpener opener);  // empty: the system's
    static bool open_with_associated_application(const QString& path);

    // The folder the program file lies in, where mylib/ ships. Tests replace
    // it (empty: the program's own folder).
    static void set_program_folder(const QString& folder);
    // Opens a folder of invoices as "选择文件夹" does; for a file, its folder.
    void open_path(const QString& path);

    // The user manual: mylib/ in the current folder first, then beside the
    // program, then in the installed data folder; empty when none holds it.
    static QString operation_manual_path();

    // The time stamp yymmddHHMMSS of the current local time.
    static QString get_time_suffix();
    // The status bar's clock text for a time.
    static QString clock_text(const QTime& time);
    // The folder file dialogs start in: the working folder, or the root of
    // the system drive before one is chosen.
    static QString dialog_start_folder();

    // Lets the user pick the working summary file; false when cancelled.
    bool specify_curr_mon_summary_file(const QString& title = QStringLiteral("请选择资源文件"));

    // Clock and hover rule. Not slots: their names would be taken for
    // auto-connections by the form.
    void show_current_time();
    void on_menu_hovered(const QString& tip);
    void on_menu_left();

    bool is_menu_hovered = false;
    QTimer* timer = nullptr;

    // The menu actions whose tools are not in the program yet; they are shown
    // disabled. Each tool takes its action off this list when it arrives.
    QList<QAction*> tools_not_yet_available() const;

public slots:
    // File menu.
    void menufile_action_open();
    void menufile_action_save();
    void menufile_action_preview();
    void menufile_action_print();
    // Help menu.
    void menuhelp_action_userguide();
    void show_operation_manual();
    void menuhelp_action_version();
    void menuhelp_action_contact();
    // Tools menu.
    void open_pdf_editor();
    void open_manual_input();
    void open_expense_classified();
    void open_non_business_editor();
    void menutool_action_choose_payment_method();
    void open_platform_comparison();
    // "生成报销汇总清单" and "生成进销费三个报告".
    void pre_reimbursement_report();
    void menutool_action_report();
    // "无关票筛选": the non-business screening of a month.
    void pre_irrevelat_checking();

    // Batch run: "选择文件夹" and "开始处理", driven by the batch controller.
    void get_folder();
    void read_text();

private:
    void start_initialization();
    void slot_functions();
    void set_status_tips();
    // Keeps a window opened by this one alive while it is open; it is
    // deleted when the user closes it.
    template <class W> W* keep(QPointer<W>& member, W* window);

    // Windows opened from the main window (one member each).
    QPointer<QWidget> msg_window;
    QPointer<QWidget> preview_window;
    QPointer<QWidget> userguide_window;
    QPointer<QWidget> contact_window;
    QPointer<QWidget> pdf_editor_window;
    QPointer<QWidget> manual_input_window;
    QPointer<QWidget> expense_classified_window;
    QPointer<QWidget> non_business_window;
    QPointer<QWidget> payment_method_window;
    QPointer<QWidget> platform_comparison_window;
    QPointer<QWidget> lookup_window;
    QPointer<QWidget> total_summary_path_window;
    QPointer<QWidget> contract_books_window;

    batch::BatchController* batch_controller = nullptr;  // child of this window

    // The Word documents' flows (children of this window) and their messages.
    std::unique_ptr<Reporter> report_reporter;
    settlement::ReimbursementFlow* reimbursement_flow = nullptr;
    settlement::ClassifiedReportFlow* report_flow = nullptr;
    classification::ScreeningFlow* screening_flow = nullptr;
};

}  // namespace landuo
