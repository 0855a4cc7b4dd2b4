#pragma once
// Invoices whose page text cannot be read: a PDF whose fonts map to no
// characters, an image-only PDF, a scan or a photo.
//
// The QR code gives the kind, number, code, date and the amount it carries;
// everything else comes from the OCR'd lines, read by the kind's rules, and is
// kept only as far as it can be checked:
//   * a tax ID only when it is a valid unified social credit code;
//   * the two amounts the code does not give only when amount + tax = total
//     with the code's amount as one of the three;
//   * the rate only when amount × rate, rounded to cents, is the tax;
//   * the buyer's or seller's name only as read, and always marked unconfirmed
//     unless it is the own company's name beside the own company's tax ID.
// A field that fails its check stays empty; every field not confirmed is named
// in `unconfirmed`, and the record's title ("发票名称") says that the invoice
// came from an image and which fields are unconfirmed.

#include "recognition/content_breakdown.h"
#include "recognition/qr_code.h"

#include <QStringList>

#include <optional>

namespace landuo::recognition {

// Fewer CJK characters than this on page 1 and the text layer is unusable...
inline constexpr int kMinCjkCharacters = 10;
// ...and so it is when this share (percent) of its characters or more map to
// no character (U+FFFD, or the private use area): the labels of a page whose
// fonts lack their character maps come out so, while some values still read.
inline constexpr int kMaxUnmappedPercent = 5;

// Whether page 1's text can be read by the rules: it holds at least
// kMinCjkCharacters CJK characters (an invoice's labels alone hold more), and
// hardly any characters without a mapping.
bool hasUsableText(const QStringList& lines);

struct ImageInvoice {
    QString kind;
    InvoiceRecord record;
    QStringList unconfirmed;  // column titles of the fields not confirmed
};

// The invoice from its QR code and its OCR'd lines; nothing when the code's
// kind is none of the invoice kinds.
std::optional<ImageInvoice> invoiceFromImage(const QrFields& qr, const QStringList& ocrLines,
                                             const RecognitionEnv& env);

// The title of such a record: "图像识别" or "图像识别，未确认：金额、税额".
QString imageMark(const QStringList& unconfirmed);

}  // namespace landuo::recognition
