#pragma once
// The launcher KickOff: makes sure the state file exists, then shows the
// welcome window or, when the user switched it off, the main window at once.

#include "ui_welcomewindow.h"

#include <QWidget>
#include <memory>

namespace landuo {

class MainPgm0909;
class Reporter;

class KickOff : public QWidget, public Ui_widget_welcome {
    Q_OBJECT

public:
    // `openPath`: a folder of invoices, or an invoice whose folder is opened,
    // given on the command line ("打开方式"); empty for none.
    explicit KickOff(QString openPath = {});
    ~KickOff() override;

    // True when the welcome window is to be shown; creates the state file
    // when it is missing.
    bool whether_display_debute_window();
    void show_introduction_message();
    void my_slot_functions();
    // Constructs the main window (it shows itself) and keeps it.
    void operation_window();

    // The main window opened by the launcher, or null.
    MainPgm0909* main_window() const { return main_window_.get(); }

public slots:
    // "继续".
    void start_to_run();

private:
    std::unique_ptr<Reporter> reporter_;
    std::unique_ptr<MainPgm0909> main_window_;
    QString open_path_;
};

}  // namespace landuo
