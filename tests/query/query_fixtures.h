#pragma once
// TotalSummaryWorkbooks and FinancialBooks for the query tests, written with
// the xlsx layer: the sixteen summary columns plus 结算方式 and 结算日期.

#include "query/query_table.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

namespace landuo::test {

// One invoice row of a query sheet.
struct InvoiceRow {
    QVariant serial;  // text or number
    QString seller;
    QString content;
    QVariant amount;  // number or text ("¥100.00", "1,000.00")
    QString buyer = QStringLiteral("本公司有限公司");
    double tax = 0;
    QString settlement = QStringLiteral("公账已付");
};

// The column titles of a TotalSummaryWorkbook sheet.
QStringList total_summary_columns();

// A sheet table as the reader gives it.
query::Table sheet_table(const std::vector<InvoiceRow>& rows);

// Writes a TotalSummaryWorkbook: each of 00_总表 … 03_费用 with the title row
// and the given rows (sheets not named get the title row only). `omitSheet`
// leaves that sheet out, `omitColumn` that column out of every sheet.
void write_total_summary(const QString& path, const std::map<QString, std::vector<InvoiceRow>>& sheets,
                         const QString& omitSheet = QString(), const QString& omitColumn = QString());

// One FinancialBook item line.
struct ItemLine {
    QString date;  // "2025-01-05" or "2025-01-05 10:30:00"; written as a date cell
    QString goods;
    QString model;
    double quantity = 1;
    double amount = 0;
};

// Writes a FinancialBook with VAT_Special_Buy and VAT_Special_Sales.
void write_financial_book(const QString& path, const std::vector<ItemLine>& buy,
                          const std::vector<ItemLine>& sales);

}  // namespace landuo::test
