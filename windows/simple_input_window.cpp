/*
 * Shows the company form and, on confirmation, hands the typed texts to store_company_entry,
 * closing the window only when that succeeds.
 */
#include "windows/simple_input_window.h"

#include "state/own_company.h"
#include "windows/window_icon.h"

namespace landuo::windows {

CompanyWindow::CompanyWindow()
{
    setupUi(this);
    make_family_window(this);
    show();
}

bool write_company_name(CompanyWindow& window, const QString& workingFolder, Reporter& reporter)
{
    const Status stored = state::store_company_entry(
        window.lineEdi_cmpy_nm->text(), window.lineEdit_cmpy_id->text(), workingFolder, reporter);
    if (!stored.ok())
        return false;
    // Closing schedules the window's deletion, so callers must not keep using the reference once
    // control is back in the event loop.
    window.close();
    return true;
}

QPointer<CompanyWindow> input_company_name(QObject* context, std::function<QString()> workingFolder,
                                           Reporter& reporter)
{
    auto* window = new CompanyWindow;
    // The folder callback is moved into the handler, while the reporter is held by reference.
    QObject::connect(window->pushButton_ok, &QPushButton::clicked, context,
                     [window, workingFolder = std::move(workingFolder), &reporter] {
                         write_company_name(*window, workingFolder ? workingFolder() : QString(), reporter);
                     });
    return window;
}

}  // namespace landuo::windows
