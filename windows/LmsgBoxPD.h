#pragma once
// The confirmation window: a headline, a text and "取消" / "确定". "取消"
// closes it; the caller connects "确定" (pushButton_ok) and closes the window
// itself when its handler is done. Parentless, non-modal, shown at once,
// deleted once closed (create it with new).

#include "windows/form_support.h"

namespace landuo::ui_LmsgBoxPD {
#include "ui_LmsgBoxPD.h"
}

namespace landuo::windows {

class ConfirmationWindow : public QWidget, public ui_LmsgBoxPD::Ui_widget_msg {
    Q_OBJECT
public:
    // buttonText is accepted for the callers' sake and not used.
    ConfirmationWindow(int width, int height, const QString& title, const QString& headline,
                       const QString& text, const QString& buttonText = QStringLiteral("Ok"),
                       const QString& fontFamily = QStringLiteral("宋体"), int fontSize = 11);
};

}  // namespace landuo::windows
