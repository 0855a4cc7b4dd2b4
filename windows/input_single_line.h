#pragma once
// The single-line input window: a prompt, the line edit lineEdit_input and
// "取消" / "确定". It makes no connections: the caller connects both buttons
// (and, where wanted, the line edit's returnPressed) and reads the line edit
// in its handler. Parentless, non-modal, shown at once, deleted once closed.

#include "windows/form_support.h"

namespace landuo::ui_input_single_line {
#include "ui_ui_input_single_line.h"
}

namespace landuo::windows {

class SingleLineInputWindow : public QWidget, public ui_input_single_line::Ui_widget {
    Q_OBJECT
public:
    // buttonText, fontFamily and fontSize are accepted for the callers' sake and not used.
    SingleLineInputWindow(int width, int height, const QString& title, const QString& prompt,
                          const QString& buttonText = QStringLiteral("Ok"),
                          const QString& fontFamily = QStringLiteral("宋体"), int fontSize = 11);
};

}  // namespace landuo::windows
