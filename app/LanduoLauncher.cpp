#include "app/LanduoLauncher.h"

#include "app/PDF_invoice_summer.h"
#include "app/shared_variables_landuo.h"
#include "app/shell_windows.h"
#include "state/state_file.h"
#include "resources/resources.h"

#include <QScrollBar>
#include <QTextCursor>

#include <utility>

namespace landuo {

KickOff::KickOff(QString openPath) : reporter_(shell::make_reporter()), open_path_(std::move(openPath))
{
    init_resources();
    if (!whether_display_debute_window()) {
        operation_window();
        return;
    }
    setupUi(this);
    resize(1000, 800);
    setWindowTitle(QStringLiteral("岚朵-发票管理(") + QString::fromUtf8(software_version) +
                   QStringLiteral(")"));
    show();
    pushButton_cancel->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0);"));
    pushButton_ok->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
    show_introduction_message();
    radioButton_agree->setChecked(true);
    my_slot_functions();
}

KickOff::~KickOff() = default;

bool KickOff::whether_display_debute_window()
{
    // A state file that cannot be created has been reported; the welcome
    // window shows as on a first start.
    state::ensureStateFile(*reporter_);
    return !state::welcome_switched_off();
}

void KickOff::show_introduction_message()
{
    textBrowser->setFont(QFont(QStringLiteral("宋体"), 11));
    textBrowser->append(QString::fromUtf8(userguidetext));
    textBrowser->moveCursor(QTextCursor::Start);
    // The window may not have its final size yet; the view starts at the top
    // whatever the cursor move scrolled.
    textBrowser->verticalScrollBar()->setValue(0);
}

void KickOff::my_slot_functions()
{
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(pushButton_ok, &QPushButton::clicked, this, &KickOff::start_to_run);
}

void KickOff::start_to_run()
{
    const bool agreed = radioButton_agree->isChecked();
    if (checkBox->isChecked())
        state::switch_welcome_off(*reporter_);
    if (agreed)
        operation_window();
    close();
}

void KickOff::operation_window()
{
    main_window_ = std::make_unique<MainPgm0909>();
    if (!open_path_.isEmpty())
        main_window_->open_path(open_path_);
}

}  // namespace landuo
