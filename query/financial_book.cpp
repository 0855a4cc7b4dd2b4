/*
 * Finds the path of the financial book and stores a changed one. A stored record takes precedence
 * over the default derived from the working folder. Paths are handled with forward slashes and put
 * into the system's notation only for the record.
 */
#include "query/financial_book.h"

#include "state/program_values.h"
#include "state/state_file.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::query {

QString default_financial_book_path(const QString& workingFolder)
{
    if (workingFolder.isEmpty())
        return QDir::current().absoluteFilePath(kFinancialBookFileName);
    // The folder above, taken from the text (the folder need not exist here);
    // a drive or the root has none above: the book sits in it.
    QString folder = QDir::fromNativeSeparators(workingFolder);
    // Trailing slashes would hide the last folder name; those of "/" and "D:/" belong to the root
    // and stay.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1String(":/")))
        folder.chop(1);
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    // "D:/a/b" gives "D:/a" and "/a" gives "/". "D:/" is cut to "D:" and gets its slash back
    // below.
    QString parent = slash > 0 ? folder.left(slash) : slash == 0 ? QStringLiteral("/") : folder;
    if (parent.endsWith(QLatin1Char(':')))
        parent += QLatin1Char('/');
    return parent.endsWith(QLatin1Char('/')) ? parent + kFinancialBookFileName
                                             : parent + QLatin1Char('/') + kFinancialBookFileName;
}

QString financial_book_path()
{
    if (auto stored = state::last_record_value(kFinancialBookPrefix); stored && !stored->trimmed().isEmpty())
        return QDir::fromNativeSeparators(stored->trimmed());
    return default_financial_book_path(state::program_values().pathandfile);
}

Status save_financial_book_path(const QString& path, Reporter& reporter)
{
    const QString clean = QDir::fromNativeSeparators(path.trimmed());
    if (clean.isEmpty())
        return Status::failure(QStringLiteral("财务记录簿的路径为空"));
    // Compared with the path in effect, so entering the default while nothing is stored adds no
    // record.
    if (clean == financial_book_path())
        return Status::success();
    return state::append_record(kFinancialBookPrefix + QDir::toNativeSeparators(clean), reporter);
}

}  // namespace landuo::query
