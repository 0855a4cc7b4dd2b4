#pragma once
// The company window (form ui_simple_input_window), in which the user enters
// the own company's name and 18-character tax ID once. 400 x 200,
// "首次需配置公司信息". The window itself makes no connections;
// input_company_name() opens it with "确定" connected to write_company_name().
// Parentless, non-modal, shown at once, deleted once closed.

#include "windows/form_support.h"
#include "core/reporter.h"

#include <QPointer>
#include <functional>

namespace landuo::ui_simple_input_window {
#include "ui_ui_simple_input_window.h"
}

namespace landuo::windows {

class CompanyWindow : public QWidget, public ui_simple_input_window::Ui_widget {
    Q_OBJECT
public:
    CompanyWindow();
};

// The "确定" handler: takes the name and the ID exactly as typed. A valid
// entry appends the company record and the working folder (an empty line
// when none has been chosen) to the state file and closes the window. An
// invalid one shows "公司名称或税号不正确，请重新输入！" and keeps the window
// open with its texts, as does an entry that cannot be stored. True when stored.
bool write_company_name(CompanyWindow& window, const QString& workingFolder, Reporter& reporter);

// Opens the company window with "确定" connected to write_company_name. The
// working folder is asked for when "确定" is pressed. The connection ends with
// `context` (the opener), which must also outlive its use of `reporter`.
QPointer<CompanyWindow> input_company_name(QObject* context, std::function<QString()> workingFolder,
                                           Reporter& reporter);

}  // namespace landuo::windows
