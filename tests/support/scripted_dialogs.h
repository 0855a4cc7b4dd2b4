#pragma once
// Dialogs that answer from a script, for tests. Each question takes the next
// queued answer of its kind; an empty queue answers "cancel". Every question
// asked is recorded.

#include "core/dialogs.h"

#include <QQueue>
#include <QStringList>

namespace landuo::test {

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;  // restores the previous implementation

    QQueue<QString> files;                 // openFileName, saveFileName, existingDirectory
    QQueue<QStringList> fileLists;         // openFileNames
    QQueue<int> answers;                   // question: button index
    QQueue<std::optional<QString>> texts;  // getText

    QStringList asked;  // titles of every question asked, in order

    QString openFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList openFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& title, const QString& dir) override;
    int question(const QString& title, const QString& text, const QStringList& buttons,
                 int defaultButton) override;
    std::optional<QString> getText(const QString& title, const QString& label,
                                   const QString& initial) override;

private:
    Dialogs* previous_;
};

}  // namespace landuo::test
