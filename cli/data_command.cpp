#include "cli/data_command.h"

#include "core/data_files.h"

#include <QDir>
#include <QLibraryInfo>

namespace landuo::cli {

int runDataCommand(const QStringList& args, Io& io)
{
    if (!args.isEmpty()) {
        io.err << "usage: landuo-cli data\n";
        return kBadUsage;
    }
    bool complete = true;
    for (const QString& file : shipped_data_files()) {
        const QString found = find_data_file(file);
        complete = complete && !found.isEmpty();
        io.out << file << '\t' << (found.isEmpty() ? QStringLiteral("缺失") : QDir::toNativeSeparators(found))
               << '\n';
    }
    const QString translations = find_data_folder(QStringLiteral("translations"));
    io.out << "translations\t"
           << QDir::toNativeSeparators(translations.isEmpty()
                                           ? QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                                           : translations)
           << '\n';
    if (!complete)
        io.err << "landuo-cli: 缺少随程序安装的文件，搜索过的文件夹："
               << data_folders().join(QStringLiteral("；")) << '\n';
    return complete ? 0 : 1;
}

}  // namespace landuo::cli
