#pragma once
// What the screening tests share: invoices for a TotalSummaryWorkbook and a look at
// the settlement cells and bytes of the workbook afterwards.

#include "tests/settlement/report_fixtures.h"

#include <QByteArray>
#include <QString>

namespace landuo::test {

// An input or expense invoice with its content and settlement ("" for none).
Invoice screenedInvoice(const QString& serial, const QString& number, const QString& content,
                        const QString& settlement);

// The stored "结算方式" cell (column Q; or another column, 18 for "结算日期") of an
// invoice in a sheet, as text; "<missing>" when the sheet has no such invoice,
// "<unreadable>" when the workbook cannot be opened.
QString settlementIn(const QString& workbookPath, const QString& sheetName, const QString& number,
                     int column = 17);

// A digest of the file's bytes (empty when it cannot be read).
QByteArray fileDigest(const QString& path);

}  // namespace landuo::test
