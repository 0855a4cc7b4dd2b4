// Child process of the crash test: books invoices into a summary workbook
// again and again, printing "saved N" (N = invoice rows of "00_总表") after
// each save, until it is killed.
#include "workbook/summary_writer.h"

#include <QCoreApplication>
#include <QTextStream>

namespace lw = landuo::workbook;
using landuo::xlsx::Cell;

// The exit code tells failures apart: 2 for a wrong argument count, 3 when the workbook cannot be
// opened, 4 when a write fails. The loop has no normal end.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const QString path = app.arguments().at(1);
    const lw::OwnCompany own {QStringLiteral("岚朵科技有限公司"), QStringLiteral("91110108MA01ABCD5X")};
    QTextStream out(stdout);
    for (;;) {
        // Reopening on each pass makes the row count include the batch saved before it, also after
        // a restart of the process.
        auto file = lw::openSummaryFile(path);
        if (!file)
            return 3;
        lw::Table rows;
        for (int i = 0; i < 10; ++i) {
            // With 30 rows already booked, the batch gets N30 to N39, so a number is not repeated.
            const QString number = QStringLiteral("N%1").arg(file.value().general.rows.size() + i);
            rows.push_back(
                {Cell::fromText(QStringLiteral("2024050001")), Cell::fromText(QStringLiteral("数电普票")),
                 Cell::fromText(number), Cell::fromText(QStringLiteral("北京某某科技有限公司")),
                 Cell::fromText(QStringLiteral("*办公用品*打印纸")), Cell::fromNumber(100),
                 Cell::fromText(QStringLiteral("13%")), Cell::fromNumber(13), Cell::fromNumber(113),
                 Cell::fromText(QStringLiteral("2024-05-06")), Cell::fromText(own.name),
                 Cell::fromText(own.id), Cell::fromText(QStringLiteral("91310000132211111A")),
                 Cell::fromText(QStringLiteral("电子发票（普通发票）")),
                 Cell::fromText(QStringLiteral("---")), Cell::fromText(QStringLiteral("2024-05-20"))});
        }
        const lw::WriteResult o = lw::write_to_myexcel(file.value(), rows, own);
        if (!o)
            return 4;
        // Qt::endl flushes the line; left in the buffer, it would be lost when the process is
        // killed. The count is the rows read at opening plus the ten just written.
        out << "saved " << file.value().general.rows.size() + rows.size() << Qt::endl;
    }
}
