#pragma once
// AccountantEyeing: the review window of the non-business screening. It lists the
// suspicious invoices of one month; "账外结算确认" marks the selected rows
// "账外结算" in the table, "保存" writes the settlement column of every table row
// into the TotalSummaryWorkbook (one save; a failure leaves it as it was).
//
// Parentless, non-modal, shown at once, deleted once closed; stays open after
// saving. Messages go through the Reporter.

#include "core/reporter.h"
#include "workbook/work_with_summary_file.h"

#include "ui_ui_accountant_eyeing.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class AccountantEyeing : public QMainWindow, public Ui_AccountantEyeing {
    Q_OBJECT
public:
    // `rows`: the suspicious rows (not empty); `header`: the first row of
    // "01_进项"; `path`: the TotalSummaryWorkbook. Messages go to `reporter`,
    // without one to the standard message window.
    AccountantEyeing(const std::vector<landuo::workbook::ValueRow>& rows, const QStringList& header,
                     const QString& month, const QString& path, landuo::Reporter* reporter = nullptr);
    ~AccountantEyeing() override;

    const QString& workbook_path() const { return path_; }

    // read_data_from_tale: the texts of every row with a non-blank cell, a missing
    // cell as empty text.
    std::vector<QStringList> read_data_from_tale() const;

public slots:
    // Marks the rows that hold a selected cell "账外结算", and the other rows of
    // the same invoices (an invoice listed under two keywords).
    void on_confirm_clicked();
    // Writes the table's settlement column into the workbook.
    void save_irrelevant_confirmation();

private:
    void start_initialization(const std::vector<landuo::workbook::ValueRow>& rows, const QStringList& header,
                              const QString& month);
    void slot_functions();
    void mark_off_the_books(int row);

    QString path_;
    int settlementColumn_ = -1;
    int settlementDateColumn_ = -1;
    std::unique_ptr<landuo::Reporter> ownReporter_;  // before reporter_, which may point to it
    landuo::Reporter* reporter_;
};
