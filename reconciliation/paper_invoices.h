#pragma once
// "添加纸质发票": the valid paper VAT invoices of the received export that the
// month's SummaryWorkbook lacks become new rows of "00_总表" and of "01_进项"
// (special invoices) or "03_费用" (ordinary ones), each sheet numbering its new
// rows on from its own greatest serial and ending with a fresh total row.
//
// Existing rows are not rewritten: in each of the three sheets the old total
// row goes, the new rows follow the last row, then the new total row; every
// existing cell keeps its value and type. New amounts are number cells.
// Everything is computed before the workbook is saved (atomically), so any
// failure leaves the file as it was.

#include "records/invoice_record.h"
#include "reconciliation/platform_export.h"
#include "workbook/summary_format.h"

#include <QString>

#include <optional>
#include <vector>

namespace landuo::reconciliation {

inline const QString kSpecialPaper = QStringLiteral("增值税专用发票");
inline const QString kOrdinaryPaper = QStringLiteral("增值税普通发票");
inline const QString kSpecialPaperKind = QStringLiteral("纸质专票");
inline const QString kOrdinaryPaperKind = QStringLiteral("纸质普票");

// The 税率 text of a paper invoice from its tax and amount: tax ÷ amount × 100
// rounded to two places by the money rule (records::roundedMoney), shortest text with
// at least one decimal, then "%" ("13.0%"); "0" when the amount is 0.
QString paperRate(const Decimal& tax, const Decimal& amount);

// One new paper invoice as a record, and as a general-sheet row (16 cells;
// serial still empty). Nothing when an amount is not a number.
std::optional<records::InvoiceRecord> paperInvoiceRecord(const QStringList& basicRow, const QString& content);
// `content` is the first item's name. Nothing when an amount is no number.
std::optional<workbook::Row> paperInvoiceRow(const QStringList& basicRow, const QString& content);

// add_paper_vat_to_sum_file after the path check: the browser text, or
// nothing after a message has gone to the reporter (nothing to add, a file
// that cannot be read, an amount that is no number, a failed save).
std::optional<BrowserText> add_paper_vat_to_sum_file(const PlatformPaths& paths, Reporter& reporter);

}  // namespace landuo::reconciliation
