/*
 * Looks a relative path up in three folders in a fixed order and returns the first hit, or an
 * empty string. data_folders() builds the list; the lookups for files and for folders share
 * first_existing() and differ only in the test they hand it.
 */
#include "core/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace landuo {

namespace {

// `exists` decides what counts as a hit: a folder that bears the wanted file's name is passed over
// and the search goes on.
template <class Exists>
QString first_existing(const QString& relative, const QString& programFolder, Exists exists)
{
    for (const QString& folder : data_folders(programFolder)) {
        const QString candidate = QDir(folder).absoluteFilePath(relative);
        if (exists(QFileInfo(candidate)))
            return QDir::cleanPath(candidate);
    }
    return {};
}

}  // namespace

QStringList shipped_data_files()
{
    return {QStringLiteral("mylib/岚朵发票管理软件使用说明.pdf"), QStringLiteral("mylib/std_template_a.docx"),
            QStringLiteral("mylib/std_template_b.docx")};
}

QString installed_data_folder(const QString& programFolder)
{
    const QString program = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // LANDUO_DATA_FROM_BIN: the installed data folder relative to the
    // installed program folder ("../share/landuo").
    return QDir::cleanPath(QDir(program).absoluteFilePath(QStringLiteral(LANDUO_DATA_FROM_BIN)));
}

QStringList data_folders(const QString& programFolder)
{
    const QString program = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    // The current folder is read at each call, so a change of working directory changes what is
    // found first.
    return {QDir::currentPath(), QDir(program).absolutePath(), installed_data_folder(program)};
}

QString find_data_file(const QString& relative, const QString& programFolder)
{
    return first_existing(relative, programFolder, [](const QFileInfo& info) { return info.isFile(); });
}

QString find_data_folder(const QString& relative, const QString& programFolder)
{
    return first_existing(relative, programFolder, [](const QFileInfo& info) { return info.isDir(); });
}

}  // namespace landuo
