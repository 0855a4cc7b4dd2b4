#pragma once
// The locations of the two contract books, PurchaseContractBook and
// SalesContractBook: settings kept in the state file as
// "采购合同台账:" + path and "销售合同台账:" + path (the newest record counts).
//
// The path is stored with backslashes ("D:\账本\采购.xlsx"), the form the
// user sees, so that the record is never taken for a working-folder record;
// readers give it back with forward slashes.
//
// Without a record the book is expected in the working folder, under the
// names "采购合同台账.xlsx" and "销售合同台账.xlsx" (in the program's own
// folder before a working folder is chosen).

#include "core/reporter.h"
#include "core/result.h"
#include "state/program_values.h"

#include <QString>

namespace landuo::state {

enum class ContractBook { Purchase, Sales };

inline const QString kPurchaseContractBookPrefix = QStringLiteral("采购合同台账:");
inline const QString kSalesContractBookPrefix = QStringLiteral("销售合同台账:");

// The default file name of each book.
QString default_contract_book_name(ContractBook book);

// The path of the book: the newest record, else the default.
QString contract_book_path(ContractBook book, const ProgramValues& values);

// Records a new location when it differs from the current one; failures are
// reported (the state file's own messages).
Status save_contract_book_path(ContractBook book, const QString& path, const ProgramValues& values,
                               Reporter& reporter);

}  // namespace landuo::state
