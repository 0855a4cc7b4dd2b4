#pragma once
// The small windows as the launcher and the main window use them: the
// standard message window, the preview and contact windows, the GUI
// Reporter and the widget dialogs. Each window returned is top-level and
// shown, and is deleted when the user closes it.

#include <QString>
#include <memory>

class QWidget;

namespace landuo {
class Reporter;
}

namespace landuo::shell {

// The standard message window.
QWidget* show_information(int width, int height, const QString& title, const QString& text,
                          const QString& button = QStringLiteral("Ok"),
                          const QString& fontFamily = QStringLiteral("宋体"), int fontSize = 11);

// A preview window showing plain text in "宋体" 11 pt; "返回" closes it. An
// empty title keeps the window's own.
QWidget* show_preview(int width, int height, const QString& title, const QString& text);

// The contact window with its first contact line; "返回" closes it.
QWidget* show_contact(const QString& firstLine);

// A Reporter that shows messages in the standard message window.
std::unique_ptr<Reporter> make_reporter();

// Installs the widget implementation of the modal dialogs (program start).
void install_widget_dialogs();

}  // namespace landuo::shell
