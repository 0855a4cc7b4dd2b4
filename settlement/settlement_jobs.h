#pragma once
// The jobs of the settlement window: saving invoices with their settlement
// method and date into the TotalSummaryWorkbook, creating that workbook from a
// month's workbook, and marking the contract books. The window "指定结算方式"
// and the commands `settle`, `cumulative` and `contracts` fill these inputs and
// show the result.

#include "core/job.h"

#include <QDate>
#include <QString>

#include <vector>

namespace landuo::settlement {

// One invoice of the month sheet, by its serial, with its method and date.
struct SettleEntry {
    QString serial;
    QString method;
    QDate date;
};

struct SettleJob {
    QString monthFile;  // the month's SummaryWorkbook
    QString sheet;      // "01_进项", "02_销项" or "03_费用"
    QString totalFile;  // the TotalSummaryWorkbook
    std::vector<SettleEntry> entries;
};

// Saves every entry's row into the sheet and "00_总表" of the total workbook
// ("saved"), all or nothing: an unknown serial, a method the sheet does not
// offer, an invoice already in the total workbook or a failed save refuses.
JobResult run_settle_job(const SettleJob& job);

struct CumulativeJob {
    QString monthFile;
    QString target;  // empty: the name derived from the month's workbook
};

// Creates the TotalSummaryWorkbook from the month's workbook; an existing file
// is never overwritten.
JobResult run_cumulative_job(const CumulativeJob& job);

struct ContractsJob {
    QString monthFile;
    QString sheet;  // "01_进项" (purchase contracts) or "02_销项" (sales contracts)
    QString book;   // the contract book
};

// Marks the contracts the sheet's invoices match as invoiced ("contracts").
JobResult run_contracts_job(const ContractsJob& job);

}  // namespace landuo::settlement
