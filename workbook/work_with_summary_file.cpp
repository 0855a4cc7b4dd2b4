#include "workbook/work_with_summary_file.h"

#include "records/amount.h"
#include "records/reference_serial.h"
#include "workbook/summary_format.h"
#include "workbook/summary_writer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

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

WorkResult saved(Workbook& wb, const QString& path, WorkResult r)
{
    if (const Status st = wb.save(path); !st)
        return failure(st.error());
    return r;
}

// A whole number as Python's int() reads a text.
std::optional<long long> wholeNumber(const QString& text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool isBlankText(const Value& c) { return c.isText() && c.text().trimmed().isEmpty(); }

}  // namespace

ManualTotal recal_sum_bf_save_manual_input(const Sheet& sheet)
{
    ManualTotal t;
    std::vector<Value> row(kColumnCount, Value::fromText(QStringLiteral(" ")));
    row[ColContent] = Value::fromText(QString::fromUtf8(kTotalLabel));
    const int last = sheet.lastRow();
    for (int col : {ColAmount, ColTax, ColTotal}) {
        Decimal sum;
        for (int r = 2; r <= last; ++r) {
            const Value c = sheet.cell(r, col + 1);
            if (c.isEmpty()) {
                t.anomaly = true;
                return t;
            }
            // A formula is no amount of this writer's.
            const std::optional<Decimal> v = c.isFormula() ? std::nullopt : amountOf(c);
            if (!v)
                return t;
            sum += *v;
        }
        // The two-decimal value of the exact sum.
        row[col] = amountCell(records::roundedMoney(sum));
    }
    t.row = std::move(row);
    t.ok = true;
    return t;
}

namespace {

// The sheet's total row goes; the row above it is its last invoice row.
bool dropTotalRow(Sheet& sheet)
{
    const int last = sheet.lastRow();
    if (last >= 1 && isBlankText(sheet.cell(last, 1)))
        return bool(sheet.deleteRows(last));
    return true;
}

// The record with the serial that continues the fiscal month's last serial
// in the sheet (not the last row's: a row of another month may stand last).
std::optional<ValueRow> recordWithNextSerial(const Sheet& sheet, const ValueRow& fields, Reporter& reporter)
{
    const int last = sheet.lastRow();
    const Value lastSerial = last >= 1 ? sheet.cell(last, 1) : Value();
    if (!lastSerial.isText())
        return std::nullopt;
    QStringList serials;
    for (int r = 2; r <= last; ++r)
        serials << cellText(sheet.cell(r, 1));
    const records::AccountingMonth month = records::currentFiscalMonth();
    const auto serial =
        records::ReferenceSerial::next(month, 0, records::ReferenceSerial::lastOfMonth(month, serials));
    if (!serial && serial.error() == records::SerialError::NonNumericCounter)
        reporter.message(warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
    if (!serial)
        return std::nullopt;
    ValueRow row;
    row.reserve(fields.size() + 1);
    row.push_back(Value::fromText(serial->text()));
    row.insert(row.end(), fields.begin(), fields.end());
    return row;
}

}  // namespace

WorkResult write_to_summary_file(const ValueRow& fields, const QString& filepath, const QStringList& wksheet,
                                 Reporter& reporter)
{
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    for (const QString& name : wksheet) {
        Sheet* sheet = wb->sheet(name);
        if (!sheet || !dropTotalRow(*sheet))
            return failure();
        const auto row = recordWithNextSerial(*sheet, fields, reporter);
        if (!row || !sheet->appendRow(*row))
            return failure();
        const ManualTotal total = recal_sum_bf_save_manual_input(*sheet);
        if (total.anomaly) {
            WorkResult r;
            r.status = WorkResult::Status::DataAnomaly;
            r.text = QString::fromUtf8(kDataAnomaly);
            return r;
        }
        if (!total.ok || !sheet->appendRow(total.row))
            return failure();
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

Value at(const ValueRow& row, int i) { return i < int(row.size()) ? row[i] : Value(); }

}  // namespace

namespace {

bool bySerial(const ValueRow& a, const ValueRow& b) { return serialOf(a) < serialOf(b); }

}  // namespace

QString invoiceKey(const ValueRow& row)
{
    const QString number = cellText(at(row, 2)).trimmed();
    const bool numbered = !number.isEmpty() && number != QLatin1String("/") &&
                          number != QStringLiteral("无") && !number.contains(QStringLiteral("默认"));
    if (numbered)
        return number;
    QStringList fields;
    for (int c = 1; c <= 14; ++c)
        fields << cellText(at(row, c)).trimmed();
    return fields.join(QChar(0x1F));
}

namespace {

// Each row lands after the last row of the month sheet whose serial is not
// greater; rows landing in one place keep their serial order. The sheet is read
// once and all rows are placed in one pass.
bool placeInMonthSheet(Sheet& s, const std::vector<ValueRow>& rows)
{
    const int last = s.lastRow();
    // minFrom[i]: the smallest serial of rows i..last; it never falls as i grows,
    // so the last row whose serial is not greater is found by halving.
    std::vector<QString> minFrom(size_t(last) + 2);
    for (int i = last; i >= 2; --i) {
        const QString serial = cellText(s.cell(i, 1));
        minFrom[size_t(i)] = i == last || serial < minFrom[size_t(i) + 1] ? serial : minFrom[size_t(i) + 1];
    }
    std::vector<ValueRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), bySerial);
    std::vector<Sheet::NewRow> placed;
    placed.reserve(sorted.size());
    for (ValueRow& r : sorted) {
        const QString serial = serialOf(r);
        // First row from 2 on whose later rows are all greater.
        const auto firstGreater = std::partition_point(minFrom.begin() + 2, minFrom.begin() + last + 1,
                                                       [&](const QString& m) { return !(m > serial); });
        const int landing = std::max(1, int(firstGreater - minFrom.begin()) - 1);
        placed.push_back({landing + 1, std::move(r)});
    }
    return bool(s.placeRows(placed));
}

// An empty month sheet takes the rows in serial order.
bool fillEmptyMonthSheet(Sheet& s, std::vector<ValueRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), bySerial);
    for (const ValueRow& r : rows) {
        if (!s.appendRow(r))
            return false;
    }
    return true;
}

// An empty general sheet: the serials' last two digits count 01, 02, ...
bool numberIntoEmptyGeneralSheet(Sheet& g, const std::vector<ValueRow>& rows)
{
    std::vector<ValueRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), bySerial);
    for (int k = 1; k <= int(sorted.size()); ++k) {
        ValueRow r = sorted[k - 1];
        const QString serial = serialOf(r);
        r[0] = Value::fromText(serial.left(serial.size() - 2) + QString::number(100 + k).right(2));
        if (!g.appendRow(r))
            return false;
    }
    return true;
}

// The general sheet's serials continue within each row's fiscal month, from
// that month's greatest serial anywhere in the sheet: a row of an earlier
// month saved after rows of a later one never repeats a serial.
bool continueGeneralSerials(Sheet& g, const std::vector<ValueRow>& rows)
{
    QHash<QString, long long> counters;
    for (int scan = 2; scan <= g.lastRow(); ++scan) {
        const QString serial = cellText(g.cell(scan, 1)).trimmed();
        if (serial.size() != 10)
            continue;
        const auto counter = wholeNumber(serial.right(4));
        if (!counter)
            return false;
        long long& n = counters[serial.left(6)];
        n = std::max(n, *counter);
    }
    for (const ValueRow& row : rows) {
        ValueRow r = row;
        const QString ym = serialOf(row).left(6);
        r[0] = Value::fromText(ym + records::ReferenceSerial::counterDigits(++counters[ym]));
        if (!g.appendRow(r))
            return false;
    }
    return true;
}

}  // namespace

WorkResult write_updated_data(const std::vector<ValueRow>& rowsIn, const QString& filepath,
                              const QStringList& wksheet)
{
    if (wksheet.size() < 2)
        return failure();
    auto wb = openBook(filepath, wksheet);
    if (!wb)
        return failure(wb.error());
    Sheet* s = wb->sheet(wksheet[0]);
    Sheet* g = wb->sheet(wksheet[1]);
    if (!s || !g)
        return failure();

    // Every row of the sheet is looked at, whatever its serial: an invoice
    // already there (saved on an earlier day, or from another month's file)
    // is not written again, and is named.
    QSet<QString> held;
    for (int scan = 2; scan <= s->lastRow(); ++scan)
        held.insert(invoiceKey(s->row(scan)));
    std::vector<ValueRow> rows;
    QStringList repeated;
    for (const ValueRow& r : rowsIn) {
        const QString key = invoiceKey(r);
        if (held.contains(key)) {
            repeated << serialOf(r);
            continue;
        }
        held.insert(key);
        rows.push_back(r);
    }
    if (rows.empty()) {
        WorkResult rep;
        rep.status = WorkResult::Status::Repetition;
        rep.text = repeated.value(0);
        rep.columns = repeated;
        return rep;
    }
    if (s->lastRow() >= 2) {
        if (!placeInMonthSheet(*s, rows))
            return failure();
    } else if (!fillEmptyMonthSheet(*s, rows)) {
        return failure();
    }

    if (g->lastRow() <= 1) {
        if (!numberIntoEmptyGeneralSheet(*g, rows))
            return failure();
    } else if (!rows.empty() && !continueGeneralSerials(*g, rows)) {
        return failure();
    }
    WorkResult done = success();
    done.columns = repeated;  // the serials of the rows not written again
    return saved(wb.value(), filepath, done);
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
        const int settle = header.indexOf(QStringLiteral("结算方式"));
        const int settleDate = header.indexOf(QStringLiteral("结算日期"));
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
                if (invoiceKey(sheet->row(row)) != key)
                    continue;
                if (!sheet->setCell(row, settle + 1, at(r, settle)))
                    return failure();
                if (settleDate >= 0 && !sheet->setCell(row, settleDate + 1, at(r, settleDate)))
                    return failure();
                (k == 0 ? inFirst : inOther)[i] = true;
                break;
            }
        }
    }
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
