/*
 * Fills the generated form with the caller's texts and shows it, connecting only the cancel button
 * here.
 */
#include "windows/LmsgBoxPD.h"

#include "windows/window_icon.h"

namespace landuo::windows {

ConfirmationWindow::ConfirmationWindow(int width, int height, const QString& title, const QString& headline,
                                       const QString& text, const QString& /*buttonText*/,
                                       const QString& fontFamily, int fontSize)
{
    // Has to run before the lines below, because it creates the label, browser and buttons they
    // use.
    setupUi(this);
    make_family_window(this);
    label->setText(headline);
    QFont textFont(fontFamily, fontSize);
    textFont.setBold(false);
    textBrowser->setFont(textFont);
    textBrowser->setPlainText(text);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    setWindowTitle(title);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
