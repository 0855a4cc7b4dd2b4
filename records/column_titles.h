#pragma once
// The titles of the books' columns, as row 1 of every sheet of the month
// workbook and of the cumulative workbook spells them. Readers find a column
// by its title, never by its position; these are the names they find it by.
// The two columns the cumulative workbook adds ("结算方式", "结算日期") are
// named with the settlement values (records/settlement_values.h).

#include "records/settlement_values.h"

#include <QString>

namespace landuo::records {

inline const QString kSerialTitle = QStringLiteral("参考序号");
inline const QString kKindTitle = QStringLiteral("发票种类");
inline const QString kNumberTitle = QStringLiteral("发票号码");
inline const QString kSellerTitle = QStringLiteral("卖方公司");
inline const QString kContentTitle = QStringLiteral("发票内容");
inline const QString kAmountTitle = QStringLiteral("金额");
inline const QString kRateTitle = QStringLiteral("税率");
inline const QString kTaxTitle = QStringLiteral("税额");
inline const QString kTotalTitle = QStringLiteral("价税合计");
inline const QString kDateTitle = QStringLiteral("发票日期");
inline const QString kBuyerTitle = QStringLiteral("买方公司");
inline const QString kBuyerIdTitle = QStringLiteral("买方ID");
inline const QString kSellerIdTitle = QStringLiteral("卖方ID");
inline const QString kTitleTitle = QStringLiteral("发票名称");
inline const QString kCodeTitle = QStringLiteral("发票代码");
inline const QString kRecordingDateTitle = QStringLiteral("录入日期");

}  // namespace landuo::records
