#pragma once
// Fixtures of the settlement tests: a month workbook booked by the batch run
// (real PDFs, a scripted recogniser), and contract books as users keep them
// (with formula columns).

#include "workbook/work_with_summary_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::test {

inline const QString kOwnName = QStringLiteral("岚朵科技有限公司");
inline const QString kOwnId = QStringLiteral("91110108MA01ABCD5X");

struct FixtureInvoice {
    enum Side { Purchase, Sale, Expense };
    Side side = Purchase;
    QString number;
    QString partner;  // seller of a purchase or expense, buyer of a sale
    QString amount = QStringLiteral("100.00");
    QString date = QStringLiteral("2024-05-20");
};

// Five invoices of May 2024: three purchases (24000001 and 24000002 from
// 上海甲材料有限公司, untaxed 100.00 and 250.00; 24000003 from 北京乙设备有限公司,
// 80.00), one sale to 广州丙贸易有限公司 (24000004, 500.00) and one expense
// (24000005, 60.00), all dated 2024-05-20.
std::vector<FixtureInvoice> mayInvoices();

// SHA-256 of a file's bytes (empty when it cannot be read): "left unchanged".
QByteArray fileDigest(const QString& path);

// Books the invoices with the batch run into a new month workbook in
// `folder` (fiscal May 2024) and returns its path; empty on failure. The
// state file is set to `folder`/supdata.dat with the own company.
QString bookMonthWorkbook(const QString& folder, const std::vector<FixtureInvoice>& invoices);

// One line of a contract book.
struct ContractLine {
    QString date;
    QString number;
    QString partner;
    QString amount;  // with tax, e.g. "¥113.00"
    QString rate = QStringLiteral("13%");
    QString status {};  // column V ("开票")
};

// A contract book with the sheet ("purchasing_contract_ledger" puts the
// partner into R, "sales_contract_ledger" into C), the status column V
// headed "开票", and a formula in column K of every line (the untaxed amount)
// and below the lines (the sum of J).
bool writeContractBook(const QString& path, const QString& sheet, const std::vector<ContractLine>& lines);

// Every cell of a sheet as text (formulas as formulas).
std::vector<QStringList> sheetText(const QString& path, const QString& sheet);

}  // namespace landuo::test
