#pragma once
// Settlement methods kept in the "结算方式" column of the TotalSummaryWorkbook,
// and the titles of its two added columns.

#include <QString>
#include <QStringList>

namespace landuo::records {

inline const QString kSettlementColumn = QStringLiteral("结算方式");
inline const QString kSettlementDateColumn = QStringLiteral("结算日期");

// Purchases and expenses.
inline const QString kCashPaid = QStringLiteral("现金已付");
inline const QString kAccountPaid = QStringLiteral("公账已付");
inline const QString kAccountToPay = QStringLiteral("公账待付");
// Sales.
inline const QString kCashReceived = QStringLiteral("现金已收");
inline const QString kAccountReceived = QStringLiteral("公账已收");
inline const QString kAccountToReceive = QStringLiteral("公账待收");
// Written by the non-business review: settled off the books.
inline const QString kOffTheBooks = QStringLiteral("账外结算");

inline const QStringList& purchaseSettlementMethods()
{
    static const QStringList methods = {kCashPaid, kAccountPaid, kAccountToPay};
    return methods;
}
inline const QStringList& salesSettlementMethods()
{
    static const QStringList methods = {kCashReceived, kAccountReceived, kAccountToReceive};
    return methods;
}

}  // namespace landuo::records
