/*
 * Puts itself in place of the current dialogs for as long as the object lives, and notes each
 * title before taking an answer.
 */
#include "scripted_dialogs.h"

namespace landuo::test {

ScriptedDialogs::ScriptedDialogs() : previous_(setDialogs(this)) { }
// Nested objects must be destroyed in reverse order, or an outdated pointer is put back.
ScriptedDialogs::~ScriptedDialogs() { setDialogs(previous_); }

QString ScriptedDialogs::openFileName(const QString& title, const QString&, const QString&)
{
    asked << title;
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedDialogs::openFileNames(const QString& title, const QString&, const QString&)
{
    asked << title;
    return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString&, const QString&)
{
    asked << title;
    // The queue is shared with openFileName() and existingDirectory(), so a script lists its paths
    // in the order of the calls, whatever their kind.
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedDialogs::existingDirectory(const QString& title, const QString&)
{
    asked << title;
    return files.isEmpty() ? QString() : files.dequeue();
}

int ScriptedDialogs::question(const QString& title, const QString&, const QStringList&, int)
{
    asked << title;
    // -1 is no button index, so it can stand for "cancel".
    return answers.isEmpty() ? -1 : answers.dequeue();
}

std::optional<QString> ScriptedDialogs::getText(const QString& title, const QString&, const QString&)
{
    asked << title;
    if (texts.isEmpty())
        return std::nullopt;
    return texts.dequeue();
}

}  // namespace landuo::test
