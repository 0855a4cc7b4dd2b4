/*
 * Shows messages as windows and passes progress lines on. A modal message blocks the caller until
 * answered; other messages return at once.
 */
#include "windows/window_reporter.h"

#include "windows/LmsgBox.h"
#include "windows/window_icon.h"

#include <QMessageBox>
#include <QPushButton>

namespace landuo::windows {

WindowReporter::WindowReporter(ProgressSink progressSink) : progressSink_(std::move(progressSink)) { }

void WindowReporter::message(const Message& m)
{
    if (m.style == Message::Style::Modal) {
        QMessageBox box(QMessageBox::NoIcon, m.title, m.text);
        apply_program_icon(&box);
        QPushButton* ok =
            box.addButton(m.button.isEmpty() ? QStringLiteral("Ok") : m.button, QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // Escape and the close button act like the single button.
        box.setEscapeButton(ok);
        box.exec();
        return;
    }
    // Only the newest window is remembered; earlier ones stay open until the user closes them.
    last_ = new Information(m.width, m.height, m.title, m.text, m.button, m.fontFamily, m.fontSize);
}

void WindowReporter::progress(const QString& line)
{
    if (progressSink_)
        progressSink_(line);
}

}  // namespace landuo::windows
