/*
 * Supplies the display text of a field value and the titles that go with a record's fields.
 */
#include "records/invoice_record.h"

#include "records/amount.h"
#include "records/column_titles.h"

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
    // The order must stay that of InvoiceRecord::Field, so that titles[f] names fields[f]; a
    // change to one needs the same change in the other.
    static const QStringList titles = {
        kKindTitle,    kNumberTitle,   kSellerTitle, kContentTitle, kAmountTitle,
        kRateTitle,    kTaxTitle,      kTotalTitle,  kDateTitle,    kBuyerTitle,
        kBuyerIdTitle, kSellerIdTitle, kTitleTitle,  kCodeTitle,    kRecordingDateTitle,
    };
    return titles;
}

}  // namespace landuo::records
