#pragma once
// The reconciliation window Compare_with_platform: three path fields (received
// export, issued export, month summary), the comparison "仅比对" and the three
// book-keeping operations "添加纸质发票", "复制备注" and "复制明细". The window
// only reads its fields, asks through the dialog interface and shows what the
// widget-free operations return; it keeps no invoice data between presses.

#include "reconciliation/comparison.h"
#include "reconciliation/platform_export.h"
#include "reconciliation/platform_jobs.h"

#include "ui_ui_compare_with_platform.h"

#include <QWidget>

#include <memory>

namespace landuo {
class Reporter;
}

namespace landuo::reconciliation {

class Compare_with_platform : public QWidget, public Ui_widget_compare {
    Q_OBJECT
public:
    // Messages go to `reporter`; without one, to the standard message window.
    // Shows itself; deleted once closed.
    explicit Compare_with_platform(Reporter* reporter = nullptr);
    ~Compare_with_platform() override;

public slots:
    void start_to_compare();
    void add_paper_vat_to_sum_file();
    void add_remark_info_from_platform();
    void add_details_into_financial_book();
    // Saves the lists shown in the comparison's table beside the summary they came from.
    void save_comparison();

private:
    void start_initialization();
    void slot_functions();
    // The field's file dialog: the first chosen path goes into `field`.
    void choose_into(QLineEdit* field, const QString& title);
    // The job's inputs from the three path fields.
    PlatformJob platform_job() const;
    // The job's messages, then its output lines (after clearing the browser when asked).
    void show_result(const JobResult& result, bool clearFirst);
    // The comparison's lists in the three tables (the browser gives way to them);
    // without lists, the browser again.
    void show_comparison(const Comparison* lists);

    Reporter* reporter_;
    // The lists the tables show and the summary they were compared with.
    Comparison shown_;
    QString shownSummary_;
    std::unique_ptr<Reporter> ownReporter_;
};

}  // namespace landuo::reconciliation
