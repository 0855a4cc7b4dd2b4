/*
 * Builds and shows a two-button message window whose contents the caller fills in.
 */
#include "windows/msgwindow.h"

#include "windows/window_icon.h"

namespace landuo::windows {

MessageWindow::MessageWindow(int width, int height)
{
    setupUi(this);
    make_family_window(this);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
