// landuo-cli data: where the files shipped with the program are found.
#include "cli/job_command.h"
#include "core/data_files.h"

#include <QDir>
#include <QLibraryInfo>

namespace landuo::cli {

namespace {

// The result gathers one line per file while `complete` only remembers whether a lookup came back
// empty, so the listing goes on past a missing file.
JobResult data(JobArgs&)
{
    JobResult result;
    bool complete = true;
    for (const QString& file : shipped_data_files()) {
        const QString found = find_data_file(file);
        complete = complete && !found.isEmpty();
        result.say(file + QLatin1Char('\t') +
                   (found.isEmpty() ? QStringLiteral("缺失") : QDir::toNativeSeparators(found)));
    }
    // The fallback to Qt's own folder means that a missing translations folder leaves `complete`
    // untouched and is not refused.
    const QString translations = find_data_folder(QStringLiteral("translations"));
    result.say(QStringLiteral("translations\t") +
               QDir::toNativeSeparators(translations.isEmpty()
                                            ? QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                                            : translations));
    // The check waits until the listing is finished; refusing names the searched folders once,
    // however many files are missing.
    if (!complete) {
        Message m;
        m.title = QStringLiteral("landuo-cli");
        m.text = QStringLiteral("缺少随程序安装的文件，搜索过的文件夹：") +
                 data_folders().join(QStringLiteral("；"));
        result.refuse(m);
    }
    return result;
}

}  // namespace

void addDataCommands(std::vector<JobCommand>& out)
{
    // The empty arguments text makes runJobCommand turn down positional arguments.
    out.push_back({QStringLiteral("data"),
                   QString(),
                   QStringLiteral("列出用户手册和 Word 模板等随程序安装的文件在哪里"),
                   {},
                   data,
                   false});
}

}  // namespace landuo::cli
