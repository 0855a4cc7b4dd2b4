#pragma once
// The program's window icon, shared by every window.

class QWidget;
class QIcon;

namespace landuo::windows {

// The compiled-in window icon.
QIcon program_icon();
// Gives the widget the program's window icon (when there is one).
void apply_program_icon(QWidget* widget);

// Every window of the message and input family: top level without a parent,
// non-modal, deleted once it is closed, with the program's window icon.
void make_family_window(QWidget* widget);

}  // namespace landuo::windows
