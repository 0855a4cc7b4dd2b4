/*
 * Fills in the texts Qt itself draws by trying folders and catalogue names in turn until one
 * translator both loads and installs.
 */
#include "app/qt_translations.h"

#include "core/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace landuo {

bool install_qt_translations(QCoreApplication& app)
{
    QStringList folders;
    const QString shipped = find_data_folder(QStringLiteral("translations"));
    if (!shipped.isEmpty())
        folders << shipped;
    // Comes second, so a shipped catalogue wins over Qt's own.
    folders << QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // "qt_zh_CN" gathers the catalogues of every Qt module; "qtbase_zh_CN"
    // alone holds the dialogs' texts.
    for (const QString& folder : folders) {
        for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
            // The application is the parent, so an installed translator lives as long as the
            // application; one that fails is deleted at once.
            auto* translator = new QTranslator(&app);
            if (translator->load(QString::fromLatin1(name), folder) && app.installTranslator(translator))
                return true;
            delete translator;
        }
    }
    return false;
}

}  // namespace landuo
