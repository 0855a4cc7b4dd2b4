/*
 * Lays out a text browser above one centred button and does everything in the constructor, ending
 * with show(), so whatever a caller connects or appends afterwards acts on a window already shown.
 */
#include "windows/LmsgBox.h"

#include "windows/window_icon.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace landuo::windows {

Information::Information(int width, int height, const QString& title, const QString& text,
                         const QString& buttonText, const QString& fontFamily, int fontSize)
{
    setObjectName(QStringLiteral("widget_preview"));
    make_family_window(this);

    auto* layout = new QVBoxLayout(this);
    textBrowser_preview = new QTextBrowser(this);
    textBrowser_preview->setObjectName(QStringLiteral("textBrowser_preview"));
    textBrowser_preview->setFont(QFont(fontFamily, fontSize));
    layout->addWidget(textBrowser_preview, 20);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // addItem takes no stretch factor, so the spacer gets its own by index: it is item 1, and
    // anything inserted above it would shift that number.
    layout->setStretch(1, 1);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 7);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_return = new QPushButton(buttonText, this);
    pushButton_return->setObjectName(QStringLiteral("pushButton_return"));
    QFont buttonFont = pushButton_return->font();
    buttonFont.setPointSize(12);
    buttonFont.setBold(true);
    pushButton_return->setFont(buttonFont);
    row->addWidget(pushButton_return);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // With factors 20, 1 and 2 the text area gets about 20/23 of the height, as far as minimum
    // sizes allow.
    layout->addLayout(row, 2);

    // Connected first, so that the callers' handlers run after the close.
    connect(pushButton_return, &QPushButton::clicked, this, &QWidget::close);

    // Plain text, so that angle brackets in a message show literally.
    textBrowser_preview->setPlainText(text);
    setWindowTitle(title);
    resize(width, height);
    show();
}

}  // namespace landuo::windows
