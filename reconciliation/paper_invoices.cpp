/*
 * Converts rows of the received export into summary rows and books them into the month's workbook.
 * add_paper_vat_to_sum_file drives the work: it reads both export sheets, keeps the paper invoices
 * whose number the general sheet lacks, and has paperInvoiceRow build each row from
 * paperInvoiceRecord, which takes its rate text from paperRate. The finished rows are booked into
 * the workbook in memory, which is then saved under the path it was opened from. Each early exit
 * of the driver sends one message to the reporter and returns nothing, and none of them comes
 * after a successful save.
 */
#include "reconciliation/paper_invoices.h"

#include <QDir>

#include "workbook/summary_writer.h"
#include "core/clock.h"
#include "records/amount.h"
#include "records/reference_serial.h"
#include "workbook/booking.h"

#include <QHash>
#include <QSet>

namespace landuo::reconciliation {

namespace wb = workbook;
using wb::Cell;
using wb::Row;

QString paperRate(const Decimal& tax, const Decimal& amount)
{
    // A division without a result, as with an amount of zero, gives a bare "0" without the percent
    // sign. Otherwise the share is scaled to a percentage before it is rounded, so two places of
    // the percentage survive: tax 1 on amount 3 gives 0.3333..., then 33.33, then "33.33%".
    const auto share = tax.divide(amount);
    if (!share)
        return QStringLiteral("0");
    // The form every other writer uses: "6%", "13%", "33.33%".
    return records::amountTextShortest(records::roundedMoney(*share * Decimal::fromInt(100))) +
           QLatin1Char('%');
}

namespace {

// Columns of "发票基础信息" taken by their place in the row.
enum BasicColumn {
    // The places count from zero because TextSheet::at indexes the row list directly, so BNumber =
    // 2 is the third column. They are tied to the export's column order; a changed layout needs
    // new numbers here.
    BCode = 1,
    BNumber = 2,
    BSellerId = 4,
    BSeller = 5,
    BBuyerId = 6,
    BBuyer = 7,
    BDate = 8,
    BAmount = 9,
    BTax = 10,
    BTotal = 11,
    BKind = 13
};

const QString kTotalFailure = QStringLiteral("Error Occurred in L1466!");

}  // namespace

std::optional<records::InvoiceRecord> paperInvoiceRecord(const QStringList& basic, const QString& content)
{
    using records::FieldValue;
    using records::InvoiceRecord;
    // A cell beyond the end of a short row reads as empty text, so a short row causes no
    // out-of-range access here.
    auto at = [&](int c) { return TextSheet::at(basic, c); };
    // The strict reading: a paper invoice whose amounts are not all plain
    // numbers is not imported.
    const auto amount = records::readAmount(at(BAmount));
    const auto tax = records::readAmount(at(BTax));
    const auto total = records::readAmount(at(BTotal));
    if (!amount || !tax || !total)
        return std::nullopt;
    InvoiceRecord r;
    auto text = [&](InvoiceRecord::Field f, const QString& t) { r[f] = FieldValue::text(t); };
    // Any text other than kSpecialPaper ends up as the ordinary kind. The caller therefore has to
    // filter the kinds first, as add_paper_vat_to_sum_file does.
    text(InvoiceRecord::Kind, at(BKind) == kSpecialPaper ? kSpecialPaperKind : kOrdinaryPaperKind);
    text(InvoiceRecord::Number, at(BNumber));
    text(InvoiceRecord::Seller, at(BSeller));
    text(InvoiceRecord::Content, content);
    r[InvoiceRecord::Amount] = FieldValue::number(*amount);
    text(InvoiceRecord::Rate, paperRate(*tax, *amount));
    r[InvoiceRecord::Tax] = FieldValue::number(*tax);
    r[InvoiceRecord::Total] = FieldValue::number(*total);
    // Keeps the day and drops a time of day behind it: "2024-05-03 10:20:30" becomes "2024-05-03".
    text(InvoiceRecord::Date, at(BDate).left(10));
    text(InvoiceRecord::Buyer, at(BBuyer));
    text(InvoiceRecord::BuyerId, at(BBuyerId));
    text(InvoiceRecord::SellerId, at(BSellerId));
    text(InvoiceRecord::Title, at(BKind));
    text(InvoiceRecord::Code, at(BCode));
    // The day of the import, not a date from the export; the same invoice imported tomorrow would
    // carry another value.
    text(InvoiceRecord::RecordingDate, today().toString(QStringLiteral("yyyy-MM-dd")));
    return r;
}

std::optional<Row> paperInvoiceRow(const QStringList& basic, const QString& content)
{
    const auto record = paperInvoiceRecord(basic, content);
    if (!record)
        return std::nullopt;
    // The blank first cell holds the place of the serial, which is given out only at booking.
    // Without it every record cell would sit one column too far left.
    Row row {Cell::fromText(QString())};
    const Row cells = wb::recordCells(*record);
    row.insert(row.end(), cells.begin(), cells.end());
    return row;
}

std::optional<BrowserText> add_paper_vat_to_sum_file(const PlatformPaths& paths, Reporter& reporter)
{
    // Lets each read failure below report itself and leave the function in a single return
    // statement.
    auto fail = [&](const QString& description) -> std::optional<BrowserText> {
        reporter.message(readFailure(description));
        return std::nullopt;
    };

    // The received export.
    auto exportBook = openWorkbook(paths.received);
    if (!exportBook)
        return fail(exportBook.error());
    auto basic = readTextSheet(exportBook.value(), paths.received, kBasicSheet);
    if (!basic)
        return fail(basic.error());
    auto items = readTextSheet(exportBook.value(), paths.received, kItemSheet);
    if (!items)
        return fail(items.error());
    auto kindColumn = basic->requireColumn(kKindTitle);
    auto statusColumn = basic->requireColumn(kStatusTitle);
    auto itemNumber = items->requireColumn(kNumberTitle);
    auto itemName = items->requireColumn(QStringLiteral("货物或应税劳务名称"));
    // All four lookups are checked here, before any value() is taken from them; the first one
    // missing in this order is the one reported.
    for (const Result<int>* c : {&kindColumn, &statusColumn, &itemNumber, &itemName}) {
        if (!*c)
            return fail(c->error());
    }

    // The summary.
    auto summaryBook = openWorkbook(paths.summary);
    if (!summaryBook)
        return fail(summaryBook.error());
    xlsx::Workbook& book = summaryBook.value();
    // All three target sheets must exist before any row is built, even if the new invoices would
    // need only two of them.
    const wb::SheetIndex targets[3] = {wb::General, wb::Input, wb::Expense};
    for (const wb::SheetIndex k : targets) {
        const QString name = wb::sheetNames()[k];
        if (!book.sheet(name))
            return fail(
                QStringLiteral("【%1】中没有工作表“%2”").arg(QDir::toNativeSeparators(paths.summary), name));
    }
    const wb::SheetSummary general = wb::readSheetSummary(*book.sheet(wb::sheetNames()[wb::General]));

    // Candidates: valid special invoices, then valid ordinary ones; the new ones
    // are those whose number "00_总表" does not hold.
    QSet<QString> booked;
    for (const wb::SheetSummary::Invoice& row : general.rows)
        booked.insert(wb::cellText(row.number));
    // Holds pointers into basic->rows, so that vector must neither change nor go away until the
    // records are built.
    std::vector<const QStringList*> fresh;
    // Counts the valid paper invoices whether or not they are booked already. It serves only to
    // tell the two reasons for an empty result apart: none in the export, or none that is new.
    int paperCount = 0;
    // The outer loop over the kinds puts all special invoices ahead of the ordinary ones, whatever
    // their order in the export. That order carries through to the booked rows and the browser
    // list.
    for (const QString& paperKind : {kSpecialPaper, kOrdinaryPaper}) {
        for (const QStringList& row : basic->rows) {
            if (TextSheet::at(row, kindColumn.value()) != paperKind ||
                TextSheet::at(row, statusColumn.value()) != QStringLiteral("正常"))
                continue;
            ++paperCount;
            if (!booked.contains(TextSheet::at(row, BNumber)))
                fresh.push_back(&row);
        }
    }
    if (fresh.empty()) {
        Message m = workbook::warning(
            300, 100,
            paperCount == 0 ? QStringLiteral("平台文件中没有纸质发票")
                            : QStringLiteral("平台文件内的纸质发票信息已经存在汇总文件内，无需重复添加！"));
        m.title = QStringLiteral("Warning!");
        reporter.message(m);
        return std::nullopt;
    }

    // The records, each with the name of its first item.
    QHash<QString, QString> contentOf;
    for (const QStringList& item : items->rows) {
        const QString n = TextSheet::at(item, itemNumber.value());
        // The first item line of a number wins: lines "paper" and "pens" under one invoice give
        // the content "paper". An invoice without item lines gets empty content from the lookup
        // below.
        if (!contentOf.contains(n))
            contentOf.insert(n, TextSheet::at(item, itemName.value()));
    }
    wb::Table records;
    for (const QStringList* row : fresh) {
        auto record = paperInvoiceRow(*row, contentOf.value(TextSheet::at(*row, BNumber)));
        // One invoice with an unreadable amount stops the whole import, including the invoices
        // converted before it.
        if (!record) {
            reporter.message(workbook::warning(500, 200, kTotalFailure));
            return std::nullopt;
        }
        records.push_back(std::move(*record));
    }

    // Special invoices go to "01_进项", ordinary ones to "03_费用"; both to
    // "00_总表". Each sheet numbers them on from its own greatest serial of the
    // current fiscal month, as the batch run would.
    std::vector<wb::SheetRows> parts = {
        {wb::General, {}, false}, {wb::Input, {}, false}, {wb::Expense, {}, false}};
    for (const Row& r : records) {
        // The indexes 0, 1 and 2 rely on the order in which parts was filled just above. Each
        // record lands in two parts, the general one and the one of its kind.
        parts[0].rows.push_back(r);
        parts[wb::cellText(r[wb::ColKind]) == kSpecialPaperKind ? 1 : 2].rows.push_back(r);
    }
    auto writeFailure = [&](const QString& error) -> std::optional<BrowserText> {
        reporter.message(
            workbook::warning(500, 200,
                              QStringLiteral("【%1】保存失败，汇总文件保持原样！错误提示词（%2）")
                                  .arg(QDir::toNativeSeparators(paths.summary), error)));
        return std::nullopt;
    };
    // Everything is checked before a cell is written; the file changes only
    // when saved whole.
    if (const auto booked = wb::bookIntoMonthSheets(book, parts, records::currentFiscalMonth()); !booked) {
        const wb::BookingFailure& f = booked.error();
        // Serial and amount failures have fixed texts, a failed write shares its message with a
        // failed save, and everything else is shown as a read failure.
        switch (f.kind) {
        case wb::BookingFailure::Kind::SerialNotContinued:
            reporter.message(workbook::warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
            return std::nullopt;
        case wb::BookingFailure::Kind::AmountNotNumber:
            reporter.message(workbook::warning(500, 200, kTotalFailure));
            return std::nullopt;
        case wb::BookingFailure::Kind::Write:
            return writeFailure(f.detail);
        default:
            return fail(wb::bookingFailureText(f));
        }
    }
    // The booking above changed only the workbook in memory; this is the one step that touches the
    // file.
    if (Status s = book.save(paths.summary); !s)
        return writeFailure(s.error());

    BrowserText out;
    out.clearFirst = true;
    // runOnSummary takes the number of added invoices as the line count minus one, so exactly one
    // heading line must precede the invoice lines.
    out.lines << QStringLiteral("===下列发票已经添加到汇总文件（00_发票汇总)内===");
    for (int i = 0; i < int(records.size()); ++i) {
        const Row& r = records[size_t(i)];
        // The leading number counts within this list and is not the serial in the sheet.
        out.lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(i + 1)
                         .arg(wb::cellText(r[wb::ColKind]), wb::cellText(r[wb::ColNumber]),
                              wb::cellText(r[wb::ColSeller]));
    }
    Message done;
    done.width = 800;
    done.height = 300;
    done.title = QStringLiteral("添加完成");
    done.text = QStringLiteral("纸质发票的数据已经添加到了汇总文件") +
                QDir::toNativeSeparators(paths.summary) + QStringLiteral("！");
    reporter.message(done);
    return out;
}

}  // namespace landuo::reconciliation
