#pragma once
// The contact window, 500 x 500, "联系我们—岚朵": the first contact line
// (label_contact_1), the QR image of the messaging-service account, the
// second contact line (label_conctact_2) and "返回" (pushButton_cancel). It
// makes no connections: the opener sets the contact lines and connects
// "返回" to closing. Parentless, non-modal, shown at once, deleted once closed.

#include "windows/form_support.h"

namespace landuo::ui_contactuswindow {
#include "ui_contactuswindow.h"
}

namespace landuo::windows {

class ContactWindow : public QWidget, public ui_contactuswindow::Ui_widget_contactus {
    Q_OBJECT
public:
    ContactWindow();
};

}  // namespace landuo::windows
