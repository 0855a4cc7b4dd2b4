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
    QDir folder(QDir::fromNativeSeparators(workingFolder));
    if (!folder.cdUp())  // a drive or the root: the book sits in it
        return folder.absoluteFilePath(kFinancialBookFileName);
    return folder.absoluteFilePath(kFinancialBookFileName);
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
    if (clean == financial_book_path())
        return Status::success();
    return state::append_record(kFinancialBookPrefix + QDir::toNativeSeparators(clean), reporter);
}

}  // namespace landuo::query
