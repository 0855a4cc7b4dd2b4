#pragma once
// A fresh program folder for each GUI test of the shell: the current
// directory is an empty temporary folder (so supdata.dat and mylib/ are the
// test's own), the clock is pinned, dialogs answer from a script, and every
// window left open is closed and deleted afterwards.

#include "tests/support/scripted_dialogs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace landuo::test {

class AppSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QByteArray readBytes(const QString& name) const;
    void writeBytes(const QString& name, const QByteArray& bytes) const;
    void pinClock(const QDateTime& at);

    // Visible top-level windows with the given object name.
    static QList<QWidget*> openWindows(const QString& objectName);
    // The one visible window with the object name and title (fails the test
    // when there is not exactly one).
    static QWidget* onlyWindow(const QString& objectName, const QString& title);
    // Closes every top-level window and deletes those that delete themselves.
    static void closeAllWindows();

    ScriptedDialogs dialogs;

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

}  // namespace landuo::test
