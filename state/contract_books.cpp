/*
 * Resolves where each contract book lies and appends a record only when a new choice differs from
 * that. Saving uses the same lookup as reading, so both sides are compared in forward-slash form.
 */
#include "state/contract_books.h"

#include "state/state_file.h"

#include <QDir>

namespace landuo::state {

namespace {

const QString& prefixOf(ContractBook book)
{
    return book == ContractBook::Purchase ? kPurchaseContractBookPrefix : kSalesContractBookPrefix;
}

// Paths in the program use forward slashes, whatever the system.
QString withSlashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

}  // namespace

QString default_contract_book_name(ContractBook book)
{
    return book == ContractBook::Purchase ? QStringLiteral("采购合同台账.xlsx")
                                          : QStringLiteral("销售合同台账.xlsx");
}

QString contract_book_path(ContractBook book, const ProgramValues& values)
{
    const auto stored = last_record_value(prefixOf(book));
    // A record that is blank after trimming counts as none, and the default below applies.
    if (stored && !stored->trimmed().isEmpty())
        return withSlashes(stored->trimmed());
    const QString folder = values.pathandfile.isEmpty() ? QDir::currentPath() : values.pathandfile;
    return withSlashes(folder) + QLatin1Char('/') + default_contract_book_name(book);
}

Status save_contract_book_path(ContractBook book, const QString& path, const ProgramValues& values,
                               Reporter& reporter)
{
    const QString clean = withSlashes(path.trimmed());
    // Without a record the default path is the current one, so saving it writes nothing and the
    // book keeps following the working folder.
    if (clean.isEmpty() || clean == contract_book_path(book, values))
        return Status::success();
    QString stored = clean;
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return append_record(prefixOf(book) + stored, reporter);
}

}  // namespace landuo::state
