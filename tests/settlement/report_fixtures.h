#pragma once
// Workbooks for the Word document tests: a TotalSummaryWorkbook (the summary columns
// followed by "结算方式" and "结算日期", no total rows) or a SummaryWorkbook (with
// total rows), built with the xlsx layer.

#include "xlsx/xlsx.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace landuo::test {

struct Invoice {
    QString serial;
    QString kind = QStringLiteral("数电普票");
    QString number;
    QString seller = QStringLiteral("北京某某餐饮有限公司");
    QString content = QStringLiteral("*餐饮服务*餐费");
    double amount = 100;
    double total = 106;
    QString buyer = QStringLiteral("上海岚朵科技有限公司");
    QString code = QStringLiteral("---");
    QString settlement;  // empty: none written
    double tax() const { return total - amount; }
};

// Sheets by name ("01_进项", …); the four sheets are always there.
using SheetRows = std::map<QString, std::vector<Invoice>>;

// Writes the workbook; with `settlementColumns` the two settlement columns follow
// the summary columns, otherwise every sheet ends with a total row.
void writeSummaryBook(const QString& path, const SheetRows& sheets, bool settlementColumns);

}  // namespace landuo::test
