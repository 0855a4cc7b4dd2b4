#pragma once
// The widget implementation of the program's modal questions: Qt's file
// dialogs, a QMessageBox with the given buttons and QInputDialog. The program
// installs it at start-up with install_widget_dialogs().

#include "core/dialogs.h"

namespace landuo::windows {

class WidgetDialogs final : public Dialogs {
public:
    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList openFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& title, const QString& dir) override;
    int question(const QString& title, const QString& text, const QStringList& buttons,
                 int defaultButton = 0) override;
    std::optional<QString> getText(const QString& title, const QString& label,
                                   const QString& initial = QString()) override;
};

// Installs one program-wide WidgetDialogs as landuo::dialogs().
void install_widget_dialogs();

}  // namespace landuo::windows
