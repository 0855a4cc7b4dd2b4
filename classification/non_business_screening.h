#pragma once
// The non-business screening, widget-free: the input and expense invoices of one
// month of the TotalSummaryWorkbook whose content holds a switched-on keyword of
// the NonBusinessKeywordList, and the save of the accountant's review, which marks
// the confirmed invoices "账外结算" in the settlement column.

#include "classification/non_business_keywords.h"
#include "core/reporter.h"
#include "core/result.h"
#include "workbook/work_with_summary_file.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::classification {

// The mark of an invoice settled outside the company's books.
inline const QString kOffTheBooks = QStringLiteral("账外结算");

// The sheets the review writes, in the order it writes them.
QStringList irrelevant_record_sheets();

// The keywords whose flag is exactly "on", in list order.
QStringList active_keywords(const NonBusinessKeywordList& list);

// checking_non_business_ralated: for each keyword in order, each row in order whose
// 5th cell ("发票内容") contains the keyword (plain, case-sensitive substring). A
// row holding several keywords is listed once under each.
std::vector<workbook::ValueRow> checking_non_business_ralated(const QStringList& keywords,
                                                              const std::vector<workbook::ValueRow>& rows);

// irrelevant_checking: the suspicious rows of the month, or nothing after a
// message: "No Data Available!" when no keyword is switched on or the month has
// no row, "检查结束，无发现！" when nothing matches.
std::optional<std::vector<workbook::ValueRow>>
irrelevant_checking(const NonBusinessKeywordList& list, const std::vector<workbook::ValueRow>& monthRows,
                    Reporter& reporter);

// The header row of the review: the first row of "01_进项" of the workbook.
Result<QStringList> review_header(const QString& workbookPath);

// A cell as the review table shows it: numbers in plain decimal notation.
QString review_text(const workbook::Value& value);

// Positions (from 0) of "结算方式" and "结算日期" in a header row, -1 when missing.
struct ReviewColumns {
    int settlement = -1;
    int settlementDate = -1;
};
ReviewColumns review_columns(const QStringList& header);

// save_irrelevant_confirmation: writes the "结算方式" and "结算日期" texts of every
// table row into the rows of the same invoice in "00_总表", "01_进项" and
// "03_费用", with one save; "文件保存成功！" only when every row was found and
// written, else "文件保存失败！" with the cause (the workbook then stays as it
// was). Nothing happens without rows.
Status save_irrelevant_confirmation(const std::vector<QStringList>& tableRows, const QString& workbookPath,
                                    Reporter& reporter);

}  // namespace landuo::classification
