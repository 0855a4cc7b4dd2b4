#pragma once
// The QR code of an e-invoice: what it says, and whether the page agrees.
//
// Two layouts, comma-separated:
//   older e-invoices  01,<kind>,<code>,<8-digit number>,<amount before tax>,<YYYYMMDD>,<check code>,<4 hex>,
//   fully digital     01,<31 专票|32 普票>,,<20-digit number>,<total including tax>,<YYYYMMDD>,,<4 hex>
// (amounts may have no decimals: "759", "51.2"), and the web address of the
// Shenzhen blockchain invoice, which carries `bill_num` and `total_amount`
// in fen and no date.

#include "core/decimal.h"
#include "records/invoice_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace landuo::recognition {

struct QrFields {
    QString kindCode;  // "10", "31", "32", …; empty for the Shenzhen address
    QString code;      // invoice code; empty for fully digital invoices
    QString number;
    QString amount;              // decimal text: before tax, or the total when amountIsTotal
    bool amountIsTotal = false;  // fully digital kinds and the Shenzhen address
    QString date;                // YYYY-MM-DD; empty when the code has none
};

// The fields of a QR code's text; nothing when it is none of the layouts.
std::optional<QrFields> parseQrCode(const QString& text);

// The InvoiceKind the code's kind stands for (kind 10 and the Shenzhen
// address 电子普票, 08 电子专票, 31 数电专票, 32 数电普票); kind::kUnknown otherwise.
QString kindOfQrCode(const QrFields& qr);

// One field on which the page and the code differ.
struct QrDifference {
    QString field;  // the column title: "发票号码", "发票日期", "金额" or "价税合计"
    QString read;   // what recognition read from the page
    QString qr;     // what the code says
};

// The second witness for one invoice.
struct QrCheck {
    enum class Verdict {
        NoCode,      // no readable QR code on the page
        OtherCode,   // a code of none of the layouts: nothing to compare
        Agrees,      // number, date and amount as the page reads them
        Disagrees,   // see `differences`
        NotChecked,  // the page was not recognised: the code's fields only
    };
    Verdict verdict = Verdict::NoCode;
    QString text;  // the code's text as read
    std::optional<QrFields> fields;
    std::vector<QrDifference> differences;
};

// Compares the number, the date and the amount (before tax, or the total for
// fully digital invoices) that recognition read with the code's. A field the
// page did not give is not compared. An empty `qrText` is NoCode.
QrCheck crossCheck(const QString& qrText, const records::InvoiceRecord& record);

// The code's text and fields, for a page that was not recognised.
QrCheck qrWithoutCheck(const QString& qrText);

// "一致", "不一致", "无二维码", "二维码格式未知", "未核对".
QString verdictText(QrCheck::Verdict verdict);

// An amount of a record (text with or without currency sign, or number) as
// an exact decimal; nothing when it is absent or no number.
std::optional<Decimal> amountOf(const FieldValue& value);

}  // namespace landuo::recognition
