#pragma once
// The manual entry window ManualInputInvoice: one paper ticket or invoice
// typed in by hand, booked into the month's summary workbook (the current
// summary file) in "00_总表" and in "01_进项" or "03_费用".
//
// The window computes tax and total from amount and rate, proposes a default
// invoice number and code from the workbook's last serial, previews the
// record and books it with the workbook task "write_to_summary_file": nothing
// is written unless the whole record is valid and the task succeeds. What is
// booked and checked is decided in manual_record.h; this class moves values
// between the widgets and those functions and shows the answers.
//
// A parentless main window that shows itself when constructed and is deleted
// once closed; the opener keeps it in a QPointer.

#include "manual_entry/manual_record.h"
#include "state/program_values.h"
#include "windows/window_reporter.h"

#include "manual_entry/manual_job.h"
#include "ui_ui_manual_input_20240405.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

namespace landuo::windows {
class Information;
class SingleLineInputWindow;
class MessageWindow;
}  // namespace landuo::windows

namespace landuo::manual_entry {

class ManualInputInvoice : public QMainWindow, public Ui_manual_input {
    Q_OBJECT
public:
    explicit ManualInputInvoice(state::ProgramValues& values = state::program_values());
    ~ManualInputInvoice() override;

    // The buyer names the window knows, with their tax IDs: the own company
    // and the companies entered by hand while the window is open.
    const QMap<QString, QString>& buyer_map() const { return buyer_map_; }
    // The standard message window shown last (null once closed).
    QPointer<windows::Information> message_window() const { return message_window_; }
    // The single-line input window of a hand-typed kind or buyer (null once closed).
    QPointer<windows::SingleLineInputWindow> input_window() const { return input_window_; }
    // The question shown before booking an invoice the workbook holds already.
    QPointer<windows::MessageWindow> confirm_window() const { return confirm_window_; }

public slots:
    // Amount edited or rate changed: tax and total.
    void cal_tax_and_total_amnt();
    // Amount edited: the default invoice number and code.
    void make_invoice_no();
    // Kind changed: the placeholder content of tickets, or the name of a new kind.
    void content_for_train_or_taxi(const QString& kind);
    // Buyer changed: its tax ID, or a new buyer typed by hand.
    void input_buyer_name_by_hand(int index);
    // "预览", "保存", "清零".
    void preview_content();
    void save_all_input();
    void clear_all_input();

private:
    void start_initialization();
    void slot_functions();

    ManualRecord collect_all_input();
    // The fields as typed.
    ManualInput manual_input() const;
    // True when a current summary file is set; otherwise says so and lets
    // the user choose one once the message is closed.
    bool check_file_and_path();
    void specify_summary_file();
    void input_name_by_hand(const QString& prompt);
    void add_in_new_name();
    void updating_buyer_id();
    void default_buyer_name_restore();

    void book(const ManualJob& job);
    void tell(const Message& m);
    void tell(int width, int height, const QString& title, const QString& text);

    state::ProgramValues& values_;
    QMap<QString, QString> buyer_map_;
    windows::WindowReporter reporter_;
    QPointer<windows::Information> message_window_;
    QPointer<windows::SingleLineInputWindow> input_window_;
    QPointer<windows::MessageWindow> confirm_window_;
};

}  // namespace landuo::manual_entry

using landuo::manual_entry::ManualInputInvoice;
