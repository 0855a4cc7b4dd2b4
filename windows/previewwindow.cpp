/*
 * Builds and shows a preview window at the caller's size.
 */
#include "windows/previewwindow.h"

#include "windows/window_icon.h"

namespace landuo::windows {

PreviewWindow::PreviewWindow(int width, int height)
{
    setupUi(this);
    make_family_window(this);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
