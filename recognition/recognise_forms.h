#pragma once
// The two other forms an invoice comes in, read into the same InvoiceRecord as
// a PDF's page 1: OFD files and the XML of fully digital invoices.
//
// An OFD invoice's fields come, most trusted first, from its attached invoice
// XML, the CustomData entries of OFD.xml, the page text the custom tags point
// to, and last the page's text put into lines and read by the PDF rules. A
// field that no source gives stays empty and is listed in `missing`; an
// invoice without a number is not recognised (the number is what keeps it
// from being booked twice).

#include "recognition/recognise_file.h"

namespace landuo::recognition {

enum class InvoiceForm { Pdf, Ofd, Xml };

// By the file name's extension (any case); everything else counts as PDF.
InvoiceForm invoiceFormOf(const QString& fileName);

FileRecognition recognise_ofd(const QString& path, const RecognitionEnv& env);
FileRecognition recognise_einvoice_xml(const QString& path);

// "2020年07月23日", "2020-07-23", "20200723" and "2020-07-23 09:38:46" as
// YYYY-MM-DD; empty when the text is no such date.
QString normaliseInvoiceDate(const QString& text);
// An amount as an invoice file writes it ("¥ 526.00", "526.00") as plain
// decimal text; "***" (tax-exempt) as "0"; empty when it is no amount.
QString normaliseAmount(const QString& text);

}  // namespace landuo::recognition
