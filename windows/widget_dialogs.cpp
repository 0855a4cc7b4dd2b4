/*
 * Answers the program's modal questions with Qt's own dialogs, each blocking until the user is
 * done. Every dialog takes the window active at that moment as its parent. Cancelling gives an
 * empty string or list from the file dialogs and an empty optional from getText; question()
 * answers with an index into the caller's button list, or -1.
 */
#include "windows/widget_dialogs.h"

#include "windows/window_icon.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace landuo::windows {

// File dialogs get the active window as parent so they stay above it.
QString WidgetDialogs::openFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
}

QStringList WidgetDialogs::openFileNames(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, dir, filter);
}

QString WidgetDialogs::saveFileName(const QString& title, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter);
}

QString WidgetDialogs::existingDirectory(const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, dir);
}

int WidgetDialogs::question(const QString& title, const QString& text, const QStringList& buttons,
                            int defaultButton)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    apply_program_icon(&box);
    // The answers Qt knows are its standard buttons, so they read in the
    // program's language ("是", "否") like every other text.
    struct Standard {
        const char* label;
        QMessageBox::StandardButton button;
    };
    static const Standard standard[] = {{"Yes", QMessageBox::Yes},
                                        {"No", QMessageBox::No},
                                        {"Ok", QMessageBox::Ok},
                                        {"OK", QMessageBox::Ok},
                                        {"Cancel", QMessageBox::Cancel}};
    // One entry per label in the caller's order, because the position found here is the answer.
    std::vector<QPushButton*> added;
    for (const QString& label : buttons) {
        QPushButton* button = nullptr;
        for (const Standard& s : standard) {
            // Matching is case-sensitive. A standard button already in the box is not used twice:
            // with "Ok" and "OK" the second becomes a plain button, so each label keeps a pointer
            // of its own.
            if (label == QLatin1String(s.label) && !box.button(s.button))
                button = box.addButton(s.button);
        }
        added.push_back(button ? button : box.addButton(label, QMessageBox::AcceptRole));
    }
    // An index outside the list leaves the default to Qt.
    if (defaultButton >= 0 && defaultButton < int(added.size()))
        box.setDefaultButton(added[defaultButton]);
    box.exec();
    // Escape counts as the button Qt takes for escape, such as Cancel, and gives its index. With
    // an empty list Qt adds its own OK button, which is not in the list, so the answer is -1.
    const auto* clicked = box.clickedButton();
    for (int i = 0; i < int(added.size()); ++i) {
        if (added[i] == clicked)
            return i;
    }
    return -1;
}

std::optional<QString> WidgetDialogs::getText(const QString& title, const QString& label,
                                              const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, label, QLineEdit::Normal, initial, &ok);
    // The flag tells a cancelled dialog from an empty text that was accepted, which is returned as
    // an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

void install_widget_dialogs()
{
    // Static, because the pointer handed on must stay valid for later questions.
    static WidgetDialogs instance;
    setDialogs(&instance);
}

}  // namespace landuo::windows
