#pragma once
// Every modal question the program asks (file and folder dialogs, yes/no
// questions, single-line input) goes through this interface, so that tests can
// answer them. The GUI installs the widget implementation at start-up.

#include <QString>
#include <QStringList>
#include <optional>

namespace landuo {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // File dialogs: an empty result means the user cancelled.
    virtual QString openFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& title, const QString& dir) = 0;

    // A modal question with the given buttons; returns the index of the button
    // pressed, or -1 when the box was closed without a choice.
    virtual int question(const QString& title, const QString& text, const QStringList& buttons,
                         int defaultButton = 0) = 0;

    // Single-line text input; nullopt when cancelled.
    virtual std::optional<QString> getText(const QString& title, const QString& label,
                                           const QString& initial = QString()) = 0;
};

// A save dialog's answer with `extension` (".pdf") added when the chosen
// name has no extension of its own; an empty answer (cancelled) stays empty.
QString with_extension(const QString& chosen, const QString& extension);

// The installed implementation (never null once the program or a test has set one).
Dialogs& dialogs();
// Installs an implementation; the caller keeps ownership. Returns the previous one.
Dialogs* setDialogs(Dialogs* d);

}  // namespace landuo
