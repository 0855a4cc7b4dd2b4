/*
 * Shows the form for the watermark and gathers its inputs into a WatermarkSettings.
 */
#include "pdf_editor/watermark_input_window.h"

#include "windows/window_icon.h"

WatermarkInputWindow::WatermarkInputWindow()
{
    // Creates the widgets, so it must come before the connection to the cancel button.
    setupUi(this);
    landuo::windows::apply_program_icon(this);
    connect(pushButton_cancel, &QPushButton::clicked, this, &QWidget::close);
    show();
}

// Reads the widgets anew on each call.
landuo::pdfedit::WatermarkSettings WatermarkInputWindow::settings() const
{
    landuo::pdfedit::WatermarkSettings s;
    s.text = lineEdit_watermark_text->text();
    s.fontSize = spinBox_font_height->value();
    s.rows = spinBox_rowcount->value();
    s.columns = spinBox_colcount->value();
    s.rotation = spinBox_rotation_angle->value();
    s.depth = horizontalSlider->value();
    return s;
}
