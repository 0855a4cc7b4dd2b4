#include "records/invoice_record.h"

#include "records/amount.h"

namespace landuo::records {

QString FieldValue::display() const
{
    if (isText())
        return asText();
    if (isNumber())
        return amountTextShortest(asNumber());
    return QString();
}

const QStringList& InvoiceRecord::columnTitles()
{
    static const QStringList titles = {
        QStringLiteral("发票种类"), QStringLiteral("发票号码"), QStringLiteral("卖方公司"),
        QStringLiteral("发票内容"), QStringLiteral("金额"),     QStringLiteral("税率"),
        QStringLiteral("税额"),     QStringLiteral("价税合计"), QStringLiteral("发票日期"),
        QStringLiteral("买方公司"), QStringLiteral("买方ID"),   QStringLiteral("卖方ID"),
        QStringLiteral("发票名称"), QStringLiteral("发票代码"), QStringLiteral("录入日期"),
    };
    return titles;
}

}  // namespace landuo::records
