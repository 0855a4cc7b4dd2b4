#pragma once
// What an OFD invoice says about itself, source by source, as the file holds
// it: the attached invoice XML, the CustomData entries of OFD.xml, the page
// objects that the custom tags point to, and the characters of page 1. Which
// source wins for which field is recognition's business.

#include "core/result.h"
#include "ofd/ofd_text.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace landuo::ofd {

struct InvoiceSources {
    QString what;  // names the file in messages
    int pageCount = 0;
    // Leaf elements of the attached invoice XML (original_invoice.xml, or an
    // XBRL attachment), by local name; the first of each name (so the first
    // item line's Item and TaxScheme).
    QHash<QString, QString> attachment;
    std::vector<std::pair<QString, QString>> customData;
    // Texts of the page-1 objects each custom tag points to, by the tag's
    // local name ("InvoiceNo", "SellerName", "TaxInclusiveTotalAmount", ...);
    // several objects are joined in their order ("¥" and "526.00").
    QHash<QString, QString> tagged;
    std::vector<PlacedChar> pageChars;  // page 1
    // The image file (PNG, JBIG2, ...) of the QR code: the largest square
    // image in page 1's upper-left corner, where invoices place the code;
    // empty when there is none.
    QByteArray codeImage;
    // Sources that were there but could not be read, each naming the part.
    QStringList damaged;
};

// Reads the sources of the OFD at `path`. Fails, naming the file, when the
// file is no OFD, is refused by the package limits, or has no readable page 1;
// a damaged attachment or tag file only loses that source (see `damaged`).
Result<InvoiceSources> readInvoiceSources(const QString& path);

// The leaf elements of an XML document by local name, the first of each.
// Tolerates nothing: `bytes` must be well-formed foreign XML.
Result<QHash<QString, QString>> leafTexts(const QByteArray& bytes, const QString& what, const QString& part);

}  // namespace landuo::ofd
