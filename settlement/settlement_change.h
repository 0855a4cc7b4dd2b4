#pragma once
// Correcting the settlements already in the TotalSummaryWorkbook: which
// invoices of a sheet are settled (their method and date), changing an
// invoice's method and date (a "公账待付" now paid, an invoice wrongly moved to
// "账外结算"), and taking a settlement back. Each change is made in the sheet
// and in "00_总表" together and saved through the workbook's atomic save; no
// other row changes, no serial is renumbered. Widget-free.

#include "core/result.h"

#include <QDate>
#include <QString>

#include <map>

namespace landuo::settlement {

struct Settled {
    QString number;  // 发票号码
    QString method;
    QString date;  // as the workbook holds it ("2025-03-31")
};

// The settled invoices of `sheet` by reference serial ("参考序号"), the key the
// save finds ticked rows by: invoice numbers need not be unique ("/" tickets).
Result<std::map<QString, Settled>> settled_invoices(const QString& totalFile, const QString& sheet);

// Gives the invoice of serial `serial` in `sheet` a new method and date.
Status change_settlement(const QString& totalFile, const QString& sheet, const QString& serial,
                         const QString& method, const QDate& date);

// Removes the invoice of serial `serial` from `sheet` and "00_总表".
Status take_back_settlement(const QString& totalFile, const QString& sheet, const QString& serial);

}  // namespace landuo::settlement
