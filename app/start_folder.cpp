/*
 * Chooses the working folder from three given paths and moves the process there when it differs
 * from the current one.
 */
#include "app/start_folder.h"

#include "core/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace landuo::shell {

QString start_folder(const QString& current, const QString& programFolder, const QString& home)
{
    if (!QFileInfo(installed_data_folder(programFolder)).isDir())
        return current;
    // Both paths are made absolute and cleaned, so they can be compared as text.
    const QString here = QDir::cleanPath(QDir(current).absolutePath());
    // The installation's prefix: the folder above bin/.
    const QString prefix = QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral("..")));
    // The added slash keeps neighbours out: with the prefix /usr, /usr/share is inside, but /usr2
    // is not.
    const bool insideInstallation = here == prefix || here.startsWith(prefix + QLatin1Char('/'));
    const QFileInfo info(here);
    if (here == QDir::rootPath() || insideInstallation || !info.isDir() || !info.isWritable())
        return home;
    return current;
}

void enter_start_folder()
{
    const QString folder =
        start_folder(QDir::currentPath(), QCoreApplication::applicationDirPath(), QDir::homePath());
    if (folder != QDir::currentPath())
        QDir::setCurrent(folder);
}

}  // namespace landuo::shell
