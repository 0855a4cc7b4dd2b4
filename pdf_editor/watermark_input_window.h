#pragma once
// The watermark window: text, height, rows, columns, rotation and depth of the
// watermark. A parentless window that shows itself when constructed; "取消"
// closes it, and the opener connects its own handler to "确定".

#include "pdf_editor/watermark.h"
#include "ui_ui_watermark_input_window.h"

#include <QWidget>

class WatermarkInputWindow : public QWidget, public Ui::widgetWatermark {
    Q_OBJECT
public:
    WatermarkInputWindow();

    // The values of the inputs as they stand.
    landuo::pdfedit::WatermarkSettings settings() const;
};
