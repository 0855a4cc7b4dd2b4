#pragma once
// Support for the generated form classes. Several forms share a class name
// (three are Ui_widget, two Ui_widget_msg), so each generated header is
// included inside a namespace named after its form unit, e.g.
//   namespace landuo::ui_LmsgBoxPD {
//   #include "ui_LmsgBoxPD.h"
//   }
// The Qt headers the generated code includes are included here first, at
// global scope, so that their include guards keep them out of the namespace.

#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
