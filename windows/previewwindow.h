#pragma once
// The preview window: a text browser (textBrowser_preview) and "返回"
// (pushButton_return), titled "岚朵—预览" unless the caller retitles it. It
// makes no connections: the caller connects "返回" to closing. Parentless,
// non-modal, shown at once, deleted once closed.

#include "windows/form_support.h"

namespace landuo::ui_previewwindow {
#include "ui_previewwindow.h"
}

namespace landuo::windows {

class PreviewWindow : public QWidget, public ui_previewwindow::Ui_widget_preview {
    Q_OBJECT
public:
    PreviewWindow(int width, int height);
};

}  // namespace landuo::windows
