#pragma once
// The classified reports: for one accounting month, the invoices of "01_进项",
// "02_销项" and "03_费用" each in a Word report made from mylib/std_template_a.docx,
// with a total row, a title and the company and month line. Rows settled
// "账外结算" are left out. Widget-free.

#include "core/decimal.h"
#include "core/result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::settlement {

struct SheetResult {
    QString sheet;
    // The month rows in report columns (10, or 11 with "结算方式"); empty cells " ".
    std::vector<QStringList> rows;
    // Exact sums of 金额, 税额 and 价税合计, each rounded to two decimals by the money rule.
    Decimal amount, tax, total;
    bool none() const { return rows.empty(); }  // the mark "无"
};

struct ReportData {
    std::vector<SheetResult> sheets;  // in the order asked
    QString company;                  // the own company's name (the longest text)
};

// The month texts offered: the first seven characters of the serials of "00_总表",
// cut to six unless they hold "-", distinct, in descending order. Failure when the
// workbook or the sheet cannot be read.
Result<QStringList> report_months(const QString& summaryPath);

// read_data_first: the sheet results and the own company name for `month`. Failure
// for an unreadable workbook, a missing sheet or column, a sheet without any data
// row, and an amount that is no number after removing the currency sign.
Result<ReportData> read_data_first(const QString& sourcePath, const QStringList& sheets,
                                   const QString& month);

struct ReportPeriod {
    QString prefix;     // 2024-05
    QString yearPart;   // 2024-
    QString monthPart;  // 05
};
// The prefix and period from the first row of the first sheet whose 金额 sum is
// above 0; nothing when there is none.
std::optional<ReportPeriod> report_period(const ReportData& data);

// The report of a sheet in `folder`: "2024-05_00_01_进项汇总.docx".
QString report_file_path(const QString& folder, const QString& prefix, const QString& sheet);

enum class ReportAnswer { Done, TemplateMissing, NoData, Failed };

// write_to_template: writes the three reports, each atomically (an existing report
// of the same name is replaced only by a complete one). `prefix` receives the name
// prefix, `error` the description of a failure.
ReportAnswer write_to_template(const ReportData& data, const QString& company, const QString& folder,
                               const QString& templatePath, QString* prefix = nullptr,
                               QString* error = nullptr);

}  // namespace landuo::settlement
