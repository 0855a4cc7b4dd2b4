/*
 * Gives each GUI test a program folder of its own and resets the process-wide values that tests
 * change. SetUp makes a temporary folder the current directory and empties the static paths;
 * TearDown closes the windows while the replaced opener and clock are still in place, and only
 * then takes these away. Windows are looked up among the visible top-level widgets, so a closed
 * one no longer counts.
 */
#include "tests/app/app_sandbox.h"

#include "app/PDF_invoice_summer.h"
#include "state/state_file.h"
#include "core/clock.h"
#include "resources/resources.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace landuo::test {

void AppSandbox::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    init_resources();
    // Read before the switch; TearDown has to leave the temporary folder before dir_ deletes it.
    previousDir_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    state::setStateFilePath(QString());
    MainPgm0909::pathandfile.clear();
    MainPgm0909::summaryfilename.clear();
    curr_summary_file_path.clear();
}

void AppSandbox::TearDown()
{
    closeAllWindows();
    MainPgm0909::set_file_opener({});
    MainPgm0909::set_program_folder(QString());
    setClock({});
    QDir::setCurrent(previousDir_);
}

QByteArray AppSandbox::readBytes(const QString& name) const
{
    QFile f(QDir(dir_.path()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AppSandbox::writeBytes(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void AppSandbox::pinClock(const QDateTime& at)
{
    setClock([at] { return at; });
}

QList<QWidget*> AppSandbox::openWindows(const QString& objectName)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName)
            found << w;
    return found;
}

QWidget* AppSandbox::onlyWindow(const QString& objectName, const QString& title)
{
    QList<QWidget*> found;
    for (QWidget* w : openWindows(objectName))
        if (w->windowTitle() == title)
            found << w;
    EXPECT_EQ(found.size(), 1) << "windows " << objectName.toStdString() << " titled " << title.toStdString();
    return found.size() == 1 ? found.first() : nullptr;
}

void AppSandbox::closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // close() only posts the deletion of windows that delete themselves, so it is delivered here,
    // without waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace landuo::test
