#pragma once
// SpecifyTotalSummaryFile (指定综合汇总文件路径): shows the remembered path
// of the TotalSummaryWorkbook and lets the user choose and store another.

#include "core/reporter.h"

#include <QMainWindow>
#include <QPointer>

namespace landuo::ui_specify_total_summary_fpath {
class Ui_widget;
}

namespace landuo::query {

class SpecifyTotalSummaryFile : public QMainWindow {
    Q_OBJECT
public:
    SpecifyTotalSummaryFile();
    ~SpecifyTotalSummaryFile() override;

    ui_specify_total_summary_fpath::Ui_widget* ui() const { return ui_; }
    QString f_path_before() const { return f_path_before_; }

public slots:
    void choose_file();  // "指定【综合汇总文件】"
    void confirm();      // "确认"

private:
    ui_specify_total_summary_fpath::Ui_widget* ui_;
    QString f_path_before_;
    QPointer<QWidget> message_;
};

}  // namespace landuo::query
