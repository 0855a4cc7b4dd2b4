/*
 * Sorts invoice files by extension into PDF, OFD and XML, tells whether two records describe one
 * invoice, and supplies the pages a merge can use. Forms go by the file name alone, ignoring case,
 * and whatever is neither OFD nor XML counts as PDF, image invoices included. The functions share
 * no state and work from their arguments, apart from the pages drawn into the scratch folder.
 */
#include "batch/invoice_forms.h"

#include "ofd/ofd_render.h"

#include <QFileInfo>

#include <algorithm>

namespace landuo::batch {
namespace {

bool endsWith(const QString& name, const char* ext)
{
    return name.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

QString withoutBlanks(QString s) { return s.remove(QLatin1Char(' ')); }

}  // namespace

bool isOtherInvoiceForm(const QString& fileName)
{
    return endsWith(fileName, ".ofd") || endsWith(fileName, ".xml");
}

QString formOf(const QString& fileName)
{
    if (endsWith(fileName, ".ofd"))
        return QStringLiteral("ofd");
    if (endsWith(fileName, ".xml"))
        return QStringLiteral("xml");
    return QStringLiteral("pdf");
}

QStringList runOrder(const QStringList& pdfs, const QStringList& otherForms)
{
    QStringList order = pdfs;
    // Extension outside, names inside: every OFD comes before the first XML, while each group
    // keeps its listing order.
    for (const char* ext : {".ofd", ".xml"})
        for (const QString& name : otherForms)
            if (endsWith(name, ext))
                order << name;
    return order;
}

QStringList otherFormCounts(const QStringList& otherForms, const QString& prefix, const QString& noun)
{
    QStringList out;
    for (const auto& [ext, label] : {std::pair {".ofd", "OFD"}, std::pair {".xml", "XML"}}) {
        const auto n = std::count_if(otherForms.begin(), otherForms.end(),
                                     [ext = ext](const QString& name) { return endsWith(name, ext); });
        if (n > 0)
            out << prefix + QLatin1String(label) + noun + QStringLiteral("：") + QString::number(n);
    }
    return out;
}

bool sameInvoice(const records::InvoiceRecord& a, const records::InvoiceRecord& b)
{
    using F = records::InvoiceRecord::Field;
    // A record without a number matches nothing, not even another one without a number; two empty
    // strings would otherwise compare equal.
    const QString na = withoutBlanks(a[F::Number].display());
    if (na.isEmpty() || na != withoutBlanks(b[F::Number].display()))
        return false;
    const auto code = [](const records::InvoiceRecord& r) {
        const QString c = withoutBlanks(r[F::Code].display());
        return c == QLatin1String("---") ? QString() : c;
    };
    const QString ca = code(a);
    const QString cb = code(b);
    // A missing code on either side matches any code, so the relation is not transitive: under one
    // number, codes A and B differ, yet both match a record carrying "---".
    return ca.isEmpty() || cb.isEmpty() || ca == cb;
}

Result<QStringList> pagesForMerging(const QStringList& bookedFiles, const QString& scratchFolder,
                                    QStringList& notMerged)
{
    QStringList withPage;
    for (const QString& file : bookedFiles) {
        if (formOf(file) == QLatin1String("xml"))
            notMerged << QFileInfo(file).fileName();
        else
            withPage << file;
    }
    return ofd::withOfdAsPdf(withPage, scratchFolder);
}

}  // namespace landuo::batch
