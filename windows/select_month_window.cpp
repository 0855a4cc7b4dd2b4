/*
 * Builds and shows the month window with its combo box unfilled.
 */
#include "windows/select_month_window.h"

#include "windows/window_icon.h"

namespace landuo::windows {

MonthSelectionWindow::MonthSelectionWindow()
{
    setupUi(this);
    make_family_window(this);
    show();
}

}  // namespace landuo::windows
