/*
 * Builds the text by which invoices are compared: the trimmed number, or all the given fields when
 * isKeyNumber turns the number down.
 */
#include "records/invoice_key.h"

namespace landuo::records {

bool isKeyNumber(const QString& number)
{
    const QString n = number.trimmed();
    return !n.isEmpty() && n != QLatin1String("/") && n != QStringLiteral("无") &&
           !n.contains(QStringLiteral("默认"));
}

QString invoiceKey(const QString& number, const QStringList& kindToCode)
{
    if (isKeyNumber(number))
        return number.trimmed();
    QStringList fields;
    fields.reserve(kindToCode.size());
    for (const QString& f : kindToCode)
        fields << f.trimmed();
    // The control character keeps field borders apart: "ab", "c" and "a", "bc" give different
    // keys. Empty fields keep their place.
    return fields.join(QChar(0x1F));
}

}  // namespace landuo::records
