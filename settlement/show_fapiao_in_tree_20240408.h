#pragma once
// The settlement window ShowFapiaoInTree ("选择结算方式"): loads one sheet of
// the month's SummaryWorkbook into a tree with a check box per invoice, and
// saves the ticked invoices with a settlement method and date into the
// TotalSummaryWorkbook; it can also mark contracts as invoiced. The work is
// done by the widget-free settlement core; this class only shows it.

#include "settlement/settlement_change.h"
#include "settlement/settlement_save.h"
#include "state/program_values.h"
#include "windows/form_support.h"

#include <QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <optional>
#include <utility>

namespace landuo::ui_show_fapiao_in_tree_20240408 {
#include "ui_show_fapiao_in_tree_20240408.h"
}

namespace landuo::settlement {

class ShowFapiaoInTree : public QWidget,
                         public ui_show_fapiao_in_tree_20240408::Ui_widget_show_fapiao_in_tree {
    Q_OBJECT
public:
    explicit ShowFapiaoInTree(state::ProgramValues& values);

    // Hands a file to the application the system associates with its type;
    // false when it cannot. Tests replace it (empty: the system's).
    using FileOpener = std::function<bool(const QString& path)>;
    static void set_file_opener(FileOpener opener);

    // Loads the sheet chosen in comboBox_fiscal_mon (called on a change).
    void load_sheet(const QString& sheet);
    // Rebuilds the tree from the source list.
    void show_rows_in_tree();
    // "保存结算方式".
    void save_the_checked_fapiao();
    // "同步合同记录".
    void update_purchasing_and_sales_contr();
    // "Excel打开".
    void open_in_excel();
    // "全选/反选": inverts the check state of every invoice row not yet settled.
    void invert_all();
    // "修改结算": the current settled invoice gets the chosen method and date.
    void change_settlement();
    // "撤销结算": the current settled invoice leaves the TotalSummaryWorkbook.
    void take_back_settlement();

    QPushButton* pushButton_change_settlement = nullptr;
    QPushButton* pushButton_take_back = nullptr;
    // Item data of a row already in the TotalSummaryWorkbook (column 0).
    static constexpr int kSettledRole = Qt::UserRole + 1;

    // The source list: the loaded rows, header first.
    const Rows& source_rows() const { return source_; }
    QString loaded_sheet() const { return loaded_; }

    // The message window shown last (standard or two-button), for callers
    // and tests that answer it.
    QPointer<QWidget> msg_window;

private:
    void start_initialization();
    void slot_functions();
    void refill_methods();
    void show_message(int width, int height, const QString& title, const QString& text,
                      std::function<void()> onOk = {});
    // A workbook chosen in the file dialog (forward slashes); empty when cancelled.
    QString choose_workbook(const QString& title) const;
    void ask_month_file();
    void show_load_failure();
    void ask_total_file();
    void choose_total_summary_file();
    void duplicate_curr_summary_file();
    void modify_curr_summaryfile_to_total_one(const QString& target);
    // Makes the path this run's and the stored cumulative workbook; false
    // when it could not be stored (the reason has been shown).
    bool remember_total_summary(const QString& path);
    QString contract_book_for(const QString& sheet);
    QStringList ticked_serials() const;
    // The chosen method; empty while the prompt shows.
    QString chosen_method() const;
    // The settled invoices of the loaded sheet, from the TotalSummaryWorkbook.
    void refresh_settled();
    // The serial and invoice number of the current row when it is settled; else says so.
    std::optional<std::pair<QString, QString>> current_settled();

    state::ProgramValues& values_;
    Rows source_;
    QString loaded_;
    std::map<QString, Settled> settled_;
};

}  // namespace landuo::settlement
