#pragma once
// The form of the query window (Ui_widget_lookup, 560 x 240, "综合查询").
#include "windows/form_support.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QRadioButton>

namespace landuo::ui_lookup_general_20250820 {
#include "ui_ui_lookup_general_20250820.h"
}
