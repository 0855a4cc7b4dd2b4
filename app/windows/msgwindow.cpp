/*
 * Builds the message window from its form, sizes it and shows it at once.
 */
#include "app/windows/msgwindow.h"

#include "app/windows/window_icon.h"

namespace landuo::windows {

MessageWindow::MessageWindow(int width, int height)
{
    setupUi(this);
    make_family_window(this);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
