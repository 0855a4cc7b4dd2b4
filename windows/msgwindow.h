#pragma once
// The two-button message window (form ui_msgwindow): a text browser and
// "取消" (pushButton_no) / "确定" (pushButton_yes). It makes no connections:
// the caller sets the text, font, title and button texts and connects both
// buttons. Parentless, non-modal, shown at once, deleted once closed.

#include "windows/form_support.h"

namespace landuo::ui_msgwindow {
#include "ui_ui_msgwindow.h"
}

namespace landuo::windows {

class MessageWindow : public QWidget, public ui_msgwindow::Ui_widget_msg {
    Q_OBJECT
public:
    MessageWindow(int width, int height);
};

}  // namespace landuo::windows
