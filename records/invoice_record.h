#pragma once
// The shared invoice types: InvoiceRecord (the fifteen fields of a summary
// workbook row after the reference serial, in column order, as recognition,
// manual entry and the paper-invoice import produce it) and the invoice kinds.

#include "records/field_value.h"

#include <QStringList>
#include <array>

namespace landuo::records {

// The seven kinds of recognised documents.
namespace kind {
inline const QString kOrdinaryVat = QStringLiteral("电子普票");      // older layout, with invoice code
inline const QString kDigitalOrdinary = QStringLiteral("数电普票");  // fully digital, ordinary
inline const QString kDigitalSpecial = QStringLiteral("数电专票");   // fully digital, special VAT
inline const QString kPatent = QStringLiteral("专利发票");           // patent office non-tax receipt
inline const QString kSpecialVat = QStringLiteral("电子专票");       // older layout special VAT
inline const QString kAir = QStringLiteral("航空专票");              // air ticket itinerary
inline const QString kRailway = QStringLiteral("铁客专票");          // railway e-ticket
inline const QString kUnknown = QStringLiteral("unknown");           // internal: none of the seven
}  // namespace kind

// Prefix of the air itinerary's fee note in the code field.
inline const QString NON_TAXED_FEES = QStringLiteral("非税费用");

struct InvoiceRecord {
    enum Field {
        Kind,
        Number,
        Seller,
        Content,
        Amount,
        Rate,
        Tax,
        Total,
        Date,
        Buyer,
        BuyerId,
        SellerId,
        Title,
        Code,
        RecordingDate,
        FieldCount
    };

    std::array<FieldValue, FieldCount> fields;

    FieldValue& operator[](Field f) { return fields[f]; }
    const FieldValue& operator[](Field f) const { return fields[f]; }

    // "发票种类", "发票号码", … "录入日期": the column titles of the fifteen fields.
    static const QStringList& columnTitles();

    friend bool operator==(const InvoiceRecord& a, const InvoiceRecord& b) { return a.fields == b.fields; }
    friend bool operator!=(const InvoiceRecord& a, const InvoiceRecord& b) { return !(a == b); }
};

}  // namespace landuo::records

namespace landuo::recognition {
using records::FieldValue;
using records::InvoiceRecord;
namespace kind = records::kind;
using records::NON_TAXED_FEES;
}  // namespace landuo::recognition
