#include "reconciliation/paper_invoices.h"

#include <QDir>

#include "workbook/summary_writer.h"
#include "core/clock.h"
#include "records/amount.h"
#include "records/reference_serial.h"

#include <QHash>
#include <QSet>

namespace landuo::reconciliation {

namespace wb = workbook;
using wb::Cell;
using wb::Row;

QString paperRate(const Decimal& tax, const Decimal& amount)
{
    const auto share = tax.divide(amount);
    if (!share)
        return QStringLiteral("0");
    // The form every other writer uses: "6%", "13%", "33.33%".
    return records::amountTextShortest(records::roundedMoney(*share * Decimal::fromInt(100))) +
           QLatin1Char('%');
}

std::optional<QString> resort_for_new_items(const QString& greatest, int k)
{
    const QString tail = greatest.right(4);
    bool ok = false;
    const long long counter = tail.trimmed().toLongLong(&ok);
    if (!ok || tail.size() < 4)
        return std::nullopt;
    return greatest.left(greatest.size() - 4) +
           QString::number(counter + k).rightJustified(4, QLatin1Char('0'));
}

namespace {

// Columns of "发票基础信息" taken by their place in the row.
enum BasicColumn {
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

// The sheet's old total row goes; the new rows and the new total row follow
// the last invoice row. Existing rows are not touched.
Status appendWithTotal(xlsx::Sheet& sheet, const wb::SheetSummary& before, wb::SheetIndex index,
                       const wb::Table& fresh, const Row& total)
{
    int next = before.lastRow + 1;
    if (before.endsWithTotal) {
        next = before.lastRow;
        if (Status s = sheet.deleteRows(before.lastRow); !s)
            return s;
    } else if (before.lastRow == 0) {
        Row header;
        for (const QString& title : wb::headerOf(index))
            header.push_back(Cell::fromText(title));
        if (Status s = sheet.setRow(1, header); !s)
            return s;
        next = 2;
    }
    std::vector<const Row*> rows;
    for (const Row& r : fresh)
        rows.push_back(&r);
    rows.push_back(&total);
    for (const Row* r : rows) {
        if (Status s = sheet.setRow(next++, *r); !s)
            return s;
    }
    return Status::success();
}

}  // namespace

std::optional<records::InvoiceRecord> paperInvoiceRecord(const QStringList& basic, const QString& content)
{
    using records::FieldValue;
    using records::InvoiceRecord;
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
    text(InvoiceRecord::Kind, at(BKind) == kSpecialPaper ? kSpecialPaperKind : kOrdinaryPaperKind);
    text(InvoiceRecord::Number, at(BNumber));
    text(InvoiceRecord::Seller, at(BSeller));
    text(InvoiceRecord::Content, content);
    r[InvoiceRecord::Amount] = FieldValue::number(*amount);
    text(InvoiceRecord::Rate, paperRate(*tax, *amount));
    r[InvoiceRecord::Tax] = FieldValue::number(*tax);
    r[InvoiceRecord::Total] = FieldValue::number(*total);
    text(InvoiceRecord::Date, at(BDate).left(10));
    text(InvoiceRecord::Buyer, at(BBuyer));
    text(InvoiceRecord::BuyerId, at(BBuyerId));
    text(InvoiceRecord::SellerId, at(BSellerId));
    text(InvoiceRecord::Title, at(BKind));
    text(InvoiceRecord::Code, at(BCode));
    text(InvoiceRecord::RecordingDate, today().toString(QStringLiteral("yyyy-MM-dd")));
    return r;
}

std::optional<Row> paperInvoiceRow(const QStringList& basic, const QString& content)
{
    const auto record = paperInvoiceRecord(basic, content);
    if (!record)
        return std::nullopt;
    Row row {Cell::fromText(QString())};
    const Row cells = wb::recordCells(*record);
    row.insert(row.end(), cells.begin(), cells.end());
    return row;
}

std::optional<BrowserText> add_paper_vat_to_sum_file(const PlatformPaths& paths, Reporter& reporter)
{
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
    for (const Result<int>* c : {&kindColumn, &statusColumn, &itemNumber, &itemName}) {
        if (!*c)
            return fail(c->error());
    }

    // The summary.
    auto summaryBook = openWorkbook(paths.summary);
    if (!summaryBook)
        return fail(summaryBook.error());
    xlsx::Workbook& book = summaryBook.value();
    const wb::SheetIndex targets[3] = {wb::General, wb::Input, wb::Expense};
    xlsx::Sheet* sheets[3] = {nullptr, nullptr, nullptr};
    wb::SheetSummary before[3];
    for (int k = 0; k < 3; ++k) {
        const QString name = wb::sheetNames()[targets[k]];
        sheets[k] = book.sheet(name);
        if (!sheets[k])
            return fail(
                QStringLiteral("【%1】中没有工作表“%2”").arg(QDir::toNativeSeparators(paths.summary), name));
        before[k] = wb::readSheetSummary(*sheets[k]);
    }

    // Candidates: valid special invoices, then valid ordinary ones; the new ones
    // are those whose number "00_总表" does not hold.
    QSet<QString> booked;
    for (const wb::SheetSummary::Invoice& row : before[0].rows)
        booked.insert(wb::cellText(row.number));
    std::vector<const QStringList*> fresh;
    int paperCount = 0;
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
        if (!contentOf.contains(n))
            contentOf.insert(n, TextSheet::at(item, itemName.value()));
    }
    wb::Table records;
    for (const QStringList* row : fresh) {
        auto record = paperInvoiceRow(*row, contentOf.value(TextSheet::at(*row, BNumber)));
        if (!record) {
            reporter.message(workbook::warning(500, 200, kTotalFailure));
            return std::nullopt;
        }
        records.push_back(std::move(*record));
    }

    // Distribution and numbering, sheet by sheet.
    wb::Table rows[3];
    for (const Row& r : records) {
        rows[0].push_back(r);
        rows[wb::cellText(r[wb::ColKind]) == kSpecialPaperKind ? 1 : 2].push_back(r);
    }
    Row totals[3];
    // The serials the batch run would give: the current fiscal month,
    // counted on from that month's last serial in the sheet (an empty sheet
    // starts at 0001 of the month, which the query's periods hold).
    const records::AccountingMonth month = records::currentFiscalMonth();
    for (int k = 0; k < 3; ++k) {
        QStringList serials;
        for (const wb::SheetSummary::Invoice& r : before[k].rows)
            serials << wb::cellText(r.serial);
        const QString last = records::ReferenceSerial::lastOfMonth(month, serials);
        for (int j = 0; j < int(rows[k].size()); ++j) {
            const auto serial = records::ReferenceSerial::next(month, j, last);
            if (!serial) {
                reporter.message(workbook::warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
                return std::nullopt;
            }
            rows[k][size_t(j)][wb::ColSerial] = Cell::fromText(serial->text());
        }
        wb::TotalAccumulator sums;
        for (const wb::SheetSummary::Invoice& r : before[k].rows)
            sums.add(r.amounts[0], r.amounts[1], r.amounts[2]);
        for (const Row& r : rows[k])
            sums.add(r[wb::ColAmount], r[wb::ColTax], r[wb::ColTotal]);
        if (sums.failed()) {
            reporter.message(workbook::warning(500, 200, kTotalFailure));
            return std::nullopt;
        }
        totals[k] = wb::totalRow(sums.sums());
    }

    // Writing: everything is known; the file changes only when saved whole.
    const auto& w = wb::columnWidths();
    const std::vector<double> widths(w.begin(), w.end());
    auto writeFailure = [&](const QString& error) -> std::optional<BrowserText> {
        reporter.message(
            workbook::warning(500, 200,
                              QStringLiteral("【%1】保存失败，汇总文件保持原样！错误提示词（%2）")
                                  .arg(QDir::toNativeSeparators(paths.summary), error)));
        return std::nullopt;
    };
    for (int k = 0; k < 3; ++k) {
        if (Status s = appendWithTotal(*sheets[k], before[k], targets[k], rows[k], totals[k]); !s)
            return writeFailure(s.error());
    }
    for (const QString& name : wb::sheetNames()) {
        if (xlsx::Sheet* s = book.sheet(name)) {
            if (Status st = s->setColumnWidths(widths); !st)
                return writeFailure(st.error());
        }
    }
    if (Status s = book.save(paths.summary); !s)
        return writeFailure(s.error());

    BrowserText out;
    out.clearFirst = true;
    out.lines << QStringLiteral("===下列发票已经添加到汇总文件（00_发票汇总)内===");
    for (int i = 0; i < int(records.size()); ++i) {
        const Row& r = records[size_t(i)];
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
