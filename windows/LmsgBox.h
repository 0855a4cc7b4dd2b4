#pragma once
// The standard message window: nearly every message of the program is shown
// here. A parentless, non-modal window that shows itself when constructed;
// nothing waits for it.
//
// Create it with new: it deletes itself once closed (keep a QPointer when you
// need to reach it later). "pushButton_return" closes it; handlers that a
// caller connects to its clicked signal run after the close. Callers may
// append lines to textBrowser_preview.

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace landuo::windows {

class Information : public QWidget {
    Q_OBJECT
public:
    Information(int width, int height, const QString& title, const QString& text,
                const QString& buttonText = QStringLiteral("Ok"),
                const QString& fontFamily = QStringLiteral("宋体"), int fontSize = 11);

    QTextBrowser* textBrowser_preview = nullptr;
    QPushButton* pushButton_return = nullptr;
};

}  // namespace landuo::windows
