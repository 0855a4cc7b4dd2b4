/*
 * Builds invoices for the screening tests and inspects the workbook file afterwards. Both
 * inspectors go back to the file on disk, and they report failure through their return value
 * instead of stopping the test.
 */
#include "tests/classification/screening_fixtures.h"

#include "xlsx/xlsx.h"

#include <QCryptographicHash>
#include <QFile>

namespace landuo::test {

Invoice screenedInvoice(const QString& serial, const QString& number, const QString& content,
                        const QString& settlement)
{
    Invoice inv;
    inv.serial = serial;
    inv.number = number;
    inv.content = content;
    inv.settlement = settlement;
    inv.total = 1234.5;
    inv.amount = 1164.62;
    return inv;
}

QString settlementIn(const QString& workbookPath, const QString& sheetName, const QString& number, int column)
{
    auto book = xlsx::Workbook::open(workbookPath);
    if (!book)
        return QStringLiteral("<unreadable>");
    const xlsx::Sheet* sheet = book.value().sheet(sheetName);
    // Row 1 holds the titles. The first row whose third cell equals the number wins; a missing
    // sheet skips the loop and ends as "<missing>".
    for (int row = 2; sheet && row <= sheet->lastRow(); ++row)
        if (sheet->cell(row, 3).toText() == number)
            return sheet->cell(row, column).toText();
    return QStringLiteral("<missing>");
}

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

}  // namespace landuo::test
