#pragma once
// LookUpGeneral (综合查询): queries over the TotalSummaryWorkbook for a
// period (monthly totals, expenses by category and city, detailed lists,
// rankings, keyword search). The window gathers the parameters and shows
// the results; the query itself runs in query_flow.h.
//
// It keeps one open window per role: a new window of a role closes the one
// before it.

#include "core/reporter.h"
#include "query/query_flow.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPushButton;
class QRadioButton;

namespace landuo::ui_lookup_general_20250820 {
class Ui_widget_lookup;
}

namespace landuo::query {

// The check of a TotalSummaryWorkbook the user chooses: a file dialog titled
// "指定【综合汇总文件】"; a file without the sheets or columns a query needs
// is refused with its message (shown through `show`). The path, or nothing
// when cancelled or refused. The file is only read.
std::optional<QString> specify_total_summary_file(const std::function<void(const Message&)>& show);

class LookUpGeneral : public QWidget {
    Q_OBJECT
public:
    LookUpGeneral();
    ~LookUpGeneral() override;

    // The roles of the windows the query opens.
    enum Role {
        RoleQuery,         // date message, period and preparation messages, output window
        RoleLoad,          // "未读取到任何数据", "不存在或未指定"
        RoleFile,          // file-check messages, the keyword input, the FinancialBook message
        RoleNotFound,      // "未找到任何匹配"
        RoleListViewer,    // viewer of a detailed list, a ranking or a second-pass search
        RoleSearchViewer,  // viewer of a first-pass search
        RoleSaved,         // "保存成功" of the stored path
        RoleCount
    };
    QWidget* window_of(Role role) const { return roles_[size_t(role)]; }

    ui_lookup_general_20250820::Ui_widget_lookup* ui() const { return ui_; }
    QPushButton* selected_object() const { return selected_; }
    QString file_path() const { return file_path_; }
    bool is_specified_manually() const { return is_specified_manually_; }

public slots:
    void confirm_button_clicked();

private:
    void initializing_dates();
    void slot_function_buttons();
    void on_button_clicked(QPushButton* button);
    void on_radio_button_clicked(QRadioButton* button, int monthsBack);
    void on_date_edit_clicked();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<SheetTable> get_data_from_total_summary_file(const QStringList& sheets,
                                                             const QStringList& columns, bool* noPath);
    void need_to_specify_manually();
    void ask_for_keyword(const std::vector<SheetTable>& prepared, const QueryParameters& p);
    void run_search(const std::vector<SheetTable>& prepared, const QueryParameters& p,
                    const QString& keyword);

    QWidget* show_message(Role role, const Message& m);
    void keep(Role role, QWidget* window);

    ui_lookup_general_20250820::Ui_widget_lookup* ui_;
    QDate opened_on_;
    QPushButton* selected_ = nullptr;
    QString file_path_;
    bool is_specified_manually_ = false;
    std::array<QPointer<QWidget>, RoleCount> roles_;
};

}  // namespace landuo::query
