#pragma once
// The sheets of a SummaryWorkbook (and of the TotalSummaryWorkbook, which has
// the same ones), in workbook order.

#include <QString>
#include <QStringList>

namespace landuo::records {

inline const QString kGeneralSheet = QStringLiteral("00_总表");
inline const QString kInputSheet = QStringLiteral("01_进项");
inline const QString kOutputSheet = QStringLiteral("02_销项");
inline const QString kExpenseSheet = QStringLiteral("03_费用");

// "00_总表", "01_进项", "02_销项", "03_费用".
inline const QStringList& sheetNames()
{
    static const QStringList names = {kGeneralSheet, kInputSheet, kOutputSheet, kExpenseSheet};
    return names;
}

}  // namespace landuo::records
