#pragma once
// landuo-cli query WORKBOOK --from YYYY-MM-DD --to YYYY-MM-DD
//                  --object 全部|进项|销项|费用 --condition TEXT [--keyword TEXT]

#include "cli/command.h"

namespace landuo::cli {

// The query of the 综合查询 window over a TotalSummaryWorkbook: prints the
// text of the output window, or the table the viewer would show (titles and
// rows, cells as the viewer shows them, separated by tabs). Messages of the
// query go to standard error. Exit status 0 with a result, 1 on bad input
// (dates, object, condition, workbook) or when nothing could be computed, 2
// on bad usage. The workbook is only read; the FinancialBook of the keyword
// search is the one of the state file in the working directory.
int runQueryCommand(const QStringList& args, Io& io);

// landuo-cli financial-book [PATH]: prints FinancialBookPath, the FinancialBook
// the keyword search reads; with PATH, stores it first (in supdata.dat of the
// working directory). Exit status 1 when it cannot be stored.
int runFinancialBookCommand(const QStringList& args, Io& io);

}  // namespace landuo::cli
