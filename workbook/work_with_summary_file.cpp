/*
 * Carries out the named tasks on a summary workbook: booking a record, reading headers or rows,
 * adding settlement rows, marking contracts and recording reviewed marks. The work is done in
 * memory on the listed sheets and reported as a WorkResult; the writing tasks end in saved(), so
 * an earlier return leaves the file on disk as it was. work_with_file picks the task by its text
 * and unpacks the variant for it. The settlement and review tasks match rows through invoiceKey,
 * and invoiceKeyAt has to give the same key for a row still in a sheet.
 */
#include "workbook/work_with_summary_file.h"

#include "records/column_titles.h"
#include "records/invoice_key.h"
#include "workbook/booking.h"
#include "workbook/summary_format.h"
#include "workbook/summary_writer.h"

#include <QSet>

namespace landuo::workbook {

namespace {

using xlsx::CellType;
using xlsx::Sheet;
using xlsx::Workbook;

// A failure; `why` is the cause the system gave (a full disk, a file held
// open, a damaged workbook), shown to the user after the task's own words.
WorkResult failure(const QString& why = QString())
{
    WorkResult r;
    r.text = why;
    return r;
}

WorkResult success()
{
    WorkResult r;
    r.status = WorkResult::Status::Success;
    return r;
}

// The workbook with only the sheets a routine works on read into memory; the
// others are carried over as they are when it is saved.
Result<Workbook> openBook(const QString& path, const QStringList& sheets)
{
    return Workbook::openSheets(path, sheets);
}

// Returns `r` only once the save went through; a failed save replaces it, so its columns and count
// are lost too.
WorkResult saved(Workbook& wb, const QString& path, WorkResult r)
{
    if (const Status st = wb.save(path); !st)
        return failure(st.error());
    return r;
}

}  // namespace

WorkResult write_to_summary_file(const ValueRow& fields, const QString& filepath, const QStringList& wksheet,
                                 Reporter& reporter)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    // The record comes without a serial: an empty cell takes column A, so field 0 moves to
    // position 1. The resize then pads a short record with empty cells or cuts a long one to
    // kColumnCount.
    ValueRow row {Value()};
    row.insert(row.end(), fields.begin(), fields.end());
    row.resize(kColumnCount);
    std::vector<SheetRows> parts;
    for (const QString& name : wksheet) {
        // The position in sheetNames() is cast straight to SheetIndex, so both must keep the same
        // order. An unknown name stops the task before anything is booked.
        const int index = sheetNames().indexOf(name);
        if (index < 0)
            return failure();
        parts.push_back({SheetIndex(index), {row}, false});
    }
    const auto booked = bookIntoMonthSheets(wb.value(), parts, records::currentFiscalMonth());
    if (!booked) {
        const BookingFailure& f = booked.error();
        switch (f.kind) {
        case BookingFailure::Kind::AmountNotNumber: {
            WorkResult r;
            r.status = WorkResult::Status::DataAnomaly;
            r.text = QString::fromUtf8(kDataAnomaly);
            return r;
        }
        case BookingFailure::Kind::SerialNotContinued:
            if (f.serial.nonNumeric)
                reporter.message(warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
            return failure();
        case BookingFailure::Kind::MissingColumn:
        case BookingFailure::Kind::Write:
            return failure(f.detail);
        default:
            return failure();
        }
    }
    return saved(wb.value(), filepath, success());
}

WorkResult get_file_columns(const QString& filepath, const QStringList& wksheet)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb || wksheet.isEmpty())
        return failure();
    const Sheet* sheet = wb->sheet(wksheet.first());
    if (!sheet)
        return failure();
    WorkResult r = success();
    for (const Value& c : sheet->row(1))
        r.columns << c.toText();
    return r;
}

namespace {

// Empty becomes 无, a date loses its time, and formulas and errors become plain text. Half-width
// brackets become full-width, so "(a)" reads "（a）". Other types keep their value and only drop
// their style. Writing such cells back would lose the formulas.
Value forDisplay(const Value& c)
{
    if (c.isEmpty())
        return Value::fromText(QStringLiteral("无"));
    if (c.type() == CellType::Date)
        return Value::fromText(c.date().toString(QStringLiteral("yyyy-MM-dd")));
    if (c.type() == CellType::Text || c.type() == CellType::Formula || c.type() == CellType::Error) {
        QString t = c.type() == CellType::Text ? c.text() : c.toText();
        t.replace(QLatin1Char('('), QChar(0xFF08)).replace(QLatin1Char(')'), QChar(0xFF09));
        return Value::fromText(t);
    }
    return c.withStyle(-1);
}

}  // namespace

WorkResult get_all_data(const QString& filepath, const QStringList& wksheet)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    WorkResult r = success();
    // Rows of all sheets go into one list in the order of `wksheet`, with no mark of where a sheet
    // begins; a missing sheet drops the rows gathered so far.
    for (const QString& name : wksheet) {
        const Sheet* sheet = wb->sheet(name);
        if (!sheet)
            return failure();
        for (std::vector<Value>& row : sheet->rows()) {
            for (Value& c : row)
                c = forDisplay(c);
            r.rows.push_back(std::move(row));
        }
    }
    return r;
}

namespace {

QString serialOf(const ValueRow& row) { return row.empty() ? QString() : cellText(row[0]); }

// Rows may be shorter than the table, and a position past the end reads as empty. Only the upper
// end is checked, so `i` must not be negative.
Value at(const ValueRow& row, int i) { return i < int(row.size()) ? row[i] : Value(); }

}  // namespace

namespace {

// The key of a sheet's row; the whole row is read only when its number is no key.
QString invoiceKeyAt(const Sheet& sheet, int row)
{
    const QString number = cellText(sheet.cell(row, ColNumber + 1));
    // Has to agree with invoiceKey(row) in both branches, since keys from the sheet are compared
    // with keys of incoming rows.
    return records::isKeyNumber(number) ? number.trimmed() : invoiceKey(sheet.row(row));
}

}  // namespace

QString invoiceKey(const ValueRow& row)
{
    const QString number = cellText(at(row, ColNumber));
    if (records::isKeyNumber(number))
        return number.trimmed();
    QStringList kindToCode;
    for (int c = ColKind; c <= ColCode; ++c)
        kindToCode << cellText(at(row, c));
    return records::invoiceKey(number, kindToCode);
}

WorkResult write_updated_data(const std::vector<ValueRow>& rows, const QString& filepath,
                              const QStringList& wksheet)
{
    if (wksheet.size() < 2)
        return failure();
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    return write_updated_data(rows, wb.value(), filepath, wksheet);
}

// Changes `book` in place. A failure after placeBySerial can leave the rows in the first sheet
// only, so the caller must not save or reuse the book then.
WorkResult write_updated_data(const std::vector<ValueRow>& rowsIn, Workbook& book, const QString& filepath,
                              const QStringList& wksheet)
{
    if (wksheet.size() < 2)
        return failure();
    Sheet* s = book.sheet(wksheet[0]);
    Sheet* g = book.sheet(wksheet[1]);
    if (!s || !g)
        return failure();

    // Every row of the sheet is looked at, whatever its serial: an invoice
    // already there (saved on an earlier day, or from another month's file)
    // is not written again, and is named.
    QSet<QString> held;
    for (int scan = 2; scan <= s->lastRow(); ++scan)
        held.insert(invoiceKeyAt(*s, scan));
    std::vector<ValueRow> rows;
    QStringList repeated;
    for (const ValueRow& r : rowsIn) {
        const QString key = invoiceKey(r);
        // Keys accepted from this batch join `held`, so a repeat inside the batch is caught too.
        // With 123 in the sheet and rows 123, 456, 456, one 456 is written and the serials of the
        // first and third rows land in `repeated`.
        if (held.contains(key)) {
            repeated << serialOf(r);
            continue;
        }
        held.insert(key);
        rows.push_back(r);
    }
    // Nothing new to write, so nothing is saved. An empty `rowsIn` ends here as well, with an
    // empty text because value(0) of an empty list is an empty string.
    if (rows.empty()) {
        WorkResult rep;
        rep.status = WorkResult::Status::Repetition;
        rep.text = repeated.value(0);
        rep.columns = repeated;
        return rep;
    }
    if (Status placed = placeBySerial(*s, rows); !placed)
        return failure(placed.error());
    // `rows` is moved away here, so the placing in the first sheet has to come before.
    if (auto numbered = numberOnBySerialMonth(*g, std::move(rows)); !numbered)
        return failure(bookingFailureText(numbered.error()));
    WorkResult done = success();
    done.columns = repeated;  // the serials of the rows not written again
    return saved(book, filepath, done);
}

WorkResult write_to_contract_file_kaipiao(const ContractGroups& groups, const QString& filepath,
                                          const QStringList& wksheet)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb || wksheet.isEmpty())
        return failure();
    Sheet* sheet = wb->sheet(wksheet.first());
    if (!sheet)
        return failure();
    // Column of 开票 counted from 1; 0 means the header has none, which fails the task only when a
    // contract number is found in the sheet.
    int invoiced = 0;
    const std::vector<Value> header = sheet->row(1);
    for (int c = 0; c < int(header.size()); ++c) {
        if (header[c].isText() && header[c].text() == QStringLiteral("开票")) {
            invoiced = c + 1;
            break;
        }
    }
    int count = 0;
    const int last = sheet->lastRow();
    for (const auto& group : groups) {
        for (const ContractItem& item : group) {
            for (const QString& number : item.contractNumbers) {
                // Counts the contract numbers asked for, not the rows marked: two numbers of which
                // one is in column B give 2.
                ++count;
                const Value key = Value::fromText(number);
                for (int r = 1; r <= last; ++r) {
                    if (sheet->cell(r, 2) != key)
                        continue;
                    if (invoiced == 0 || !sheet->setText(r, invoiced, QStringLiteral("已开") + item.text))
                        return failure();
                }
            }
        }
    }
    WorkResult r = success();
    r.count = count;
    return saved(wb.value(), filepath, r);
}

WorkResult write_irrelevant_record(const std::vector<ValueRow>& rows, const QString& filepath,
                                   const QStringList& wksheet)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    // Every row must land in the first sheet ("00_总表") and in one of the
    // others, or nothing is saved: a review is kept whole or not at all.
    std::vector<bool> inFirst(rows.size(), false), inOther(rows.size(), false);
    for (int k = 0; k < wksheet.size(); ++k) {
        Sheet* sheet = wb->sheet(wksheet[k]);
        if (!sheet)
            return failure();
        const QStringList header = sheet->headers();
        // Positions are looked up anew for each sheet, since its columns may stand elsewhere. The
        // settlement column is required, the date column optional.
        const int settle = header.indexOf(records::kSettlementColumn);
        const int settleDate = header.indexOf(records::kSettlementDateColumn);
        if (settle < 0)
            return failure();
        // Rows are found by the invoice key: an invoice number is not
        // unique ("/" tickets), and the first row holding it may be another
        // invoice.
        const int last = sheet->lastRow();
        for (size_t i = 0; i < rows.size(); ++i) {
            const ValueRow& r = rows[i];
            const QString key = invoiceKey(r);
            for (int row = 2; row <= last; ++row) {
                if (invoiceKeyAt(*sheet, row) != key)
                    continue;
                // The same position serves for reading `r` and for writing the sheet, so the
                // incoming rows must have the sheet's column order.
                if (!sheet->setCell(row, settle + 1, at(r, settle)))
                    return failure();
                if (settleDate >= 0 && !sheet->setCell(row, settleDate + 1, at(r, settleDate)))
                    return failure();
                (k == 0 ? inFirst : inOther)[i] = true;
                break;
            }
        }
    }
    // With a single listed sheet `inOther` stays false and any row fails here, so the call needs
    // at least two sheets.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!inFirst[i] || !inOther[i])
            return failure(
                QStringLiteral("发票%1在汇总文件中没有找到").arg(cellText(at(rows[i], ColNumber))));
    }
    WorkResult result = success();
    result.count = int(rows.size());
    return saved(wb.value(), filepath, result);
}

WorkResult work_with_file(const DataList& datalist, const QString& filepath, const QStringList& wksheet,
                          const QString& tasktype, Reporter& reporter)
{
    // Static empties stand in when `datalist` holds another kind. Both branches of the
    // conditionals below are const lvalues, so the data is passed by reference without a copy.
    static const ValueRow noRow;
    static const std::vector<ValueRow> noRows;
    static const ContractGroups noGroups;
    const ValueRow* row = std::get_if<ValueRow>(&datalist);
    const std::vector<ValueRow>* rows = std::get_if<std::vector<ValueRow>>(&datalist);
    const ContractGroups* groups = std::get_if<ContractGroups>(&datalist);

    if (tasktype == QLatin1String("write_to_summary_file"))
        return write_to_summary_file(row ? *row : noRow, filepath, wksheet, reporter);
    if (tasktype == QLatin1String("get_file_columns"))
        return get_file_columns(filepath, wksheet);
    if (tasktype == QLatin1String("get_all_data"))
        return get_all_data(filepath, wksheet);
    if (tasktype == QLatin1String("write_updated_data"))
        return write_updated_data(rows ? *rows : noRows, filepath, wksheet);
    if (tasktype == QLatin1String("write_to_contract_file_kaipiao"))
        return write_to_contract_file_kaipiao(groups ? *groups : noGroups, filepath, wksheet);
    if (tasktype == QLatin1String("write_irrelevant_record"))
        return write_irrelevant_record(rows ? *rows : noRows, filepath, wksheet);
    return failure();
}

}  // namespace landuo::workbook
