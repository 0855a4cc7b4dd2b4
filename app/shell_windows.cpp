/*
 * Creates the small windows on the heap, fills in their texts and hands them back as plain QWidget
 * pointers, so callers need not include the window classes. The reporter and the dialog
 * installation are passed on in the same way.
 */
#include "app/shell_windows.h"

#include "app/shared_variables_landuo.h"
#include "windows/LmsgBox.h"
#include "windows/contactuswindow.h"
#include "windows/previewwindow.h"
#include "windows/widget_dialogs.h"
#include "windows/window_reporter.h"

#include <QFont>

namespace landuo::shell {

QWidget* show_information(int width, int height, const QString& title, const QString& text,
                          const QString& button, const QString& fontFamily, int fontSize)
{
    return new windows::Information(width, height, title, text, button, fontFamily, fontSize);
}

QWidget* show_preview(int width, int height, const QString& title, const QString& text)
{
    auto* preview = new windows::PreviewWindow(width, height);
    if (!title.isEmpty())
        preview->setWindowTitle(title);
    preview->textBrowser_preview->setFont(QFont(QStringLiteral("宋体"), 11));
    // Plain text, so characters such as < and & are shown as they are and not read as markup.
    preview->textBrowser_preview->setPlainText(text);
    // The window is its own receiver, so the connection ends with it.
    QObject::connect(preview->pushButton_return, &QPushButton::clicked, preview, &QWidget::close);
    return preview;
}

QWidget* show_contact(const QString& firstLine)
{
    auto* contact = new windows::ContactWindow();
    contact->label_contact_1->setText(firstLine);
    // The second line is fixed; the caller chooses the first alone.
    contact->label_conctact_2->setText(QString::fromUtf8(contact_line_2));
    QObject::connect(contact->pushButton_cancel, &QPushButton::clicked, contact, &QWidget::close);
    return contact;
}

std::unique_ptr<Reporter> make_reporter() { return std::make_unique<windows::WindowReporter>(); }

void install_widget_dialogs() { windows::install_widget_dialogs(); }

}  // namespace landuo::shell
