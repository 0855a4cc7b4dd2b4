#pragma once
// The month selection window, 452 x 164, "选择年月": the combo box
// comboBox_mon and "取消" / "确定". It makes no connections: the caller fills
// the combo box and connects both buttons. Parentless, non-modal, shown at
// once, deleted once closed.

#include "windows/form_support.h"

namespace landuo::ui_select_month_window {
#include "ui_ui_select_month_window.h"
}

namespace landuo::windows {

class MonthSelectionWindow : public QWidget, public ui_select_month_window::Ui_widget_fiscal_mon {
    Q_OBJECT
public:
    MonthSelectionWindow();
};

}  // namespace landuo::windows
