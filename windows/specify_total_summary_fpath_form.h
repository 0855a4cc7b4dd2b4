#pragma once
// The form of the total summary path window (505 x 150, "指定综合汇总文件路径"):
// pushButton_sel_folder, label_2, lineEdit, label, pushButton_return and
// pushButton_confirm. The window that uses it is built elsewhere; use it as
//   landuo::ui_specify_total_summary_fpath::Ui_widget ui; ui.setupUi(widget);

#include "windows/form_support.h"

namespace landuo::ui_specify_total_summary_fpath {
#include "ui_ui_specify_total_summary_fpath.h"
}
