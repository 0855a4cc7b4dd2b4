#pragma once
// "复制明细": the item lines of the month's digitized invoices into the
// user's FinancialBook. Items of received invoices ("01_进项" with the
// received export) go below the last used row of "VAT_Special_Buy", items of
// issued invoices ("02_销项" with the issued export) below that of
// "VAT_Special_Sales". Everything else of the book, formulas included, stays as
// it was; the book is saved atomically and only when both passes went through.

#include "reconciliation/platform_export.h"

#include <QString>

namespace landuo::reconciliation {

inline const QString kBuySheet = QStringLiteral("VAT_Special_Buy");
inline const QString kSalesSheet = QStringLiteral("VAT_Special_Sales");

// The nine item columns of "信息汇总表", in the order they are copied.
const QStringList& itemColumnTitles();

// add_details_into_financial_book after the book was chosen and the path
// check passed: the lines for the browser (appended, never cleared); the last
// says "复制完成！" or, after "复制失败：", why (no issued export chosen, no
// invoice in "01_进项" and "02_销项" of the summary, the book not saved with
// the cause); the line before it counts the lines copied. Stop messages go to the reporter. `detailLines`
// receives the number of lines appended to the book.
BrowserText add_details_into_financial_book(const QString& bookPath, const PlatformPaths& paths,
                                            Reporter& reporter, int* detailLines = nullptr);

}  // namespace landuo::reconciliation
