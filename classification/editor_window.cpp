/*
 * Gives the setting editors their message target and common window traits.
 */
#include "classification/editor_window.h"

#include "windows/window_icon.h"
#include "windows/window_reporter.h"

#include <QWidget>

namespace landuo::classification {

Reporter* reporter_or_windows(Reporter* given, std::unique_ptr<Reporter>& owned)
{
    if (given)
        return given;
    owned = std::make_unique<windows::WindowReporter>();
    return owned.get();
}

void make_tool_window(QWidget* window, int width, int height)
{
    // Closing deletes the object, so the window must be created with new and not used afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows::apply_program_icon(window);
    window->resize(width, height);
}

}  // namespace landuo::classification
