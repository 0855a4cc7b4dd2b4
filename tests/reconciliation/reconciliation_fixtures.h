#pragma once
// Fixtures of the reconciliation tests: platform exports laid out as the real
// one (tests/data/samples/platform), month summaries made by the batch run, and
// a FinancialBook with formulas.

#include "records/invoice_record.h"
#include "xlsx/xlsx.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::test {

// The real export of January 2026 (120 invoices, an item sheet, extra sheets).
QString realExportPath();

// The own company of the real export's buyer side.
inline const QString kOwnName = QStringLiteral("云南溯源科技有限公司");
inline const QString kOwnId = QStringLiteral("915300007194052520");

struct PlatformItem {
    QString name = QStringLiteral("*办公用品*打印纸");
    QString model;  // 规格型号
    QString unit = QStringLiteral("箱");
    QString quantity = QStringLiteral("2");
    double price = 50;
    double amount = 100;
    QString rate = QStringLiteral("13%");
    double tax = 13;
    double total = 113;
};

// One invoice of an export: a row of "发票基础信息" and its rows of "信息汇总表".
struct PlatformInvoice {
    QString code;
    QString number = QStringLiteral("--");   // old-style number (paper invoices)
    QString digital = QStringLiteral("--");  // digitized number
    QString sellerId = QStringLiteral("91530100MA6KXXXX1A");
    QString seller = QStringLiteral("昆明办公用品有限公司");
    QString buyerId = kOwnId;
    QString buyer = kOwnName;
    QString issued = QStringLiteral("2026-01-12 10:20:30");
    double amount = 100;
    double tax = 13;
    double total = 113;
    QString kind = QStringLiteral("数电发票（普通发票）");
    QString status = QStringLiteral("正常");
    QString remark;
    std::vector<PlatformItem> items = {PlatformItem()};
};

struct ExportOptions {
    bool oldDigitalTitle = false;  // "数电票号码" instead of "数电发票号码"
    bool withItemSheet = true;
    bool withBasicSheet = true;
    bool totalRow = true;  // the platform's "合计行" below the invoices
};

// Writes an export with the real export's columns and sheet order.
void writeExport(const QString& path, const std::vector<PlatformInvoice>& invoices,
                 const ExportOptions& options = {});

// A record as the batch run books it (digitized invoices bought by the own company).
records::InvoiceRecord invoiceRecord(const QString& kind, const QString& number, const QString& seller,
                                     const QString& amount = QStringLiteral("100.00"),
                                     const QString& tax = QStringLiteral("13.00"),
                                     const QString& total = QStringLiteral("113.00"));

// Runs the batch run over a folder holding one fixture PDF per record (the
// recogniser answers with the records) and returns the summary workbook's
// path. The state file and the own company are set up in `folder`'s parent.
QString summaryByBatchRun(const QString& folder, const std::vector<records::InvoiceRecord>& records);

// Every cell of a sheet as text (formulas as formulas).
std::vector<QStringList> sheetText(const QString& path, const QString& sheet);
// Every cell of a sheet, typed.
std::vector<std::vector<xlsx::Cell>> sheetCells(const QString& path, const QString& sheet);

// A FinancialBook: "VAT_Special_Buy" and (unless told) "VAT_Special_Sales",
// each with a header and one earlier row, a "汇总" sheet whose formulas sum
// the two, and a formula in the earlier row.
void writeFinancialBook(const QString& path, bool withSalesSheet = true);

// The file's bytes.
QByteArray fileBytes(const QString& path);

}  // namespace landuo::test
