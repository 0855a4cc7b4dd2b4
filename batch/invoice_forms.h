#pragma once
// One invoice in several forms: the batch run takes OFD and XML invoices
// beside the PDFs, books each invoice once, and treats its other forms as
// companions of the booked one (same unified name, own extension; the merged
// PDF takes the PDF form's page, else the OFD's, and an XML-only invoice has
// no page to merge).

#include "core/reporter.h"
#include "core/result.h"
#include "records/invoice_record.h"

#include <QString>
#include <QStringList>

namespace landuo::batch {

// ".ofd" or ".xml" at the end of the name, in any case.
bool isOtherInvoiceForm(const QString& fileName);
// The form of an invoice file by its name: "ofd", "xml", else "pdf".
QString formOf(const QString& fileName);

// The order in which a run reads the folder's invoices: the PDFs as listed,
// then the OFD files, then the XML files. So the first form of an invoice
// that is read is the one booked: its PDF where there is one.
QStringList runOrder(const QStringList& pdfs, const QStringList& otherForms);

// The counts of the OFD and XML files, each as prefix + "OFD" or "XML" +
// noun + "：" + count ("OFD文件数量：2", "原XML数量：1"); a form without files
// gives no entry.
QStringList otherFormCounts(const QStringList& otherForms, const QString& prefix, const QString& noun);

// Whether two records are one invoice: the same number (blanks removed), and
// the same code where both carry one ("---" is none).
bool sameInvoice(const records::InvoiceRecord& a, const records::InvoiceRecord& b);

// The page of each booked invoice for the merged PDF, in the order given: a
// PDF as it is, an OFD drawn into a PDF in `scratchFolder`; an XML has no
// page and goes to `notMerged` (its file name). The failure names the file.
Result<QStringList> pagesForMerging(const QStringList& bookedFiles, const QString& scratchFolder,
                                    QStringList& notMerged);

}  // namespace landuo::batch
