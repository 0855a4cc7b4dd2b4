/*
 * Builds and shows an input window in one constructor; callers add the connections and read the
 * typed text later.
 */
#include "windows/input_single_line.h"

#include "windows/window_icon.h"

namespace landuo::windows {

SingleLineInputWindow::SingleLineInputWindow(int width, int height, const QString& title,
                                             const QString& prompt, const QString& /*buttonText*/,
                                             const QString& /*fontFamily*/, int /*fontSize*/)
{
    setupUi(this);
    make_family_window(this);
    // Follows setupUi, which creates the label and applies the form's own texts.
    label_prompt->setText(prompt);
    setWindowTitle(title);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
