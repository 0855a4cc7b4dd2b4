/*
 * Applies the traits shared by the program's windows.
 */
#include "windows/window_icon.h"

#include "resources/resources.h"

#include <QIcon>
#include <QWidget>

namespace landuo::windows {

QIcon program_icon() { return landuo::window_icon(); }

void apply_program_icon(QWidget* widget)
{
    const QIcon icon = program_icon();
    if (!icon.isNull())
        widget->setWindowIcon(icon);
}

void make_family_window(QWidget* widget)
{
    // Closing deletes the widget, so it must be created with new, and pointers kept to it should
    // be QPointers.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->setWindowModality(Qt::NonModal);
    apply_program_icon(widget);
}

}  // namespace landuo::windows
