#pragma once
// FinancialBookPath: where the keyword search finds the FinancialBook (the
// workbook of invoice item lines). Kept in the state file as a
// "财务记录簿@ " record holding the path in the system's own notation (so on
// Windows "D:\账务\Financial_Book_Detailed.xlsx": a record with ":/" would
// read as a working folder). Default: "Financial_Book_Detailed.xlsx" beside
// the working folder, that is in the folder that holds it; with no working
// folder, in the program's current folder. Widget-free.

#include "core/reporter.h"
#include "core/result.h"

#include <QString>

namespace landuo::query {

inline const QString kFinancialBookPrefix = QStringLiteral("财务记录簿@ ");
inline const QString kFinancialBookFileName = QStringLiteral("Financial_Book_Detailed.xlsx");

// The default for a working folder (forward slashes).
QString default_financial_book_path(const QString& workingFolder);
// The newest stored path, else the default for the working folder of this run.
QString financial_book_path();
// Stores the path when it differs from financial_book_path().
Status save_financial_book_path(const QString& path, Reporter& reporter);

}  // namespace landuo::query
