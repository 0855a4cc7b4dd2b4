#include "workbook/work_with_summary_file.h"

#include "workbook/serials.h"
#include "workbook/summary_format.h"
#include "workbook/summary_writer.h"

#include <algorithm>
#include <optional>

namespace landuo::workbook {

namespace {

using xlsx::CellType;
using xlsx::Sheet;
using xlsx::Workbook;

WorkResult failure() { return WorkResult(); }

WorkResult success()
{
    WorkResult r;
    r.status = WorkResult::Status::Success;
    return r;
}

std::optional<Workbook> openBook(const QString& path)
{
    auto wb = Workbook::open(path);
    if (!wb)
        return std::nullopt;
    return std::move(wb).value();
}

WorkResult saved(Workbook& wb, const QString& path, WorkResult r)
{
    if (!wb.save(path))
        return failure();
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
        row[col] = amountCell(sum);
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

// The record with the serial that continues the sheet's last row.
std::optional<ValueRow> recordWithNextSerial(const Sheet& sheet, const ValueRow& fields, Reporter& reporter)
{
    const int last = sheet.lastRow();
    const Value lastSerial = last >= 1 ? sheet.cell(last, 1) : Value();
    if (!lastSerial.isText())
        return std::nullopt;
    const SerialResult serial = get_year_and_month(0, lastSerial.text());
    if (serial.error == SerialError::NonNumericCounter)
        reporter.message(warning(500, 100, QString::fromUtf8(kSerialNotNumeric)));
    if (!serial.ok())
        return std::nullopt;
    ValueRow row;
    row.reserve(fields.size() + 1);
    row.push_back(Value::fromText(serial.serial));
    row.insert(row.end(), fields.begin(), fields.end());
    return row;
}

}  // namespace

WorkResult write_to_summary_file(const ValueRow& fields, const QString& filepath, const QStringList& wksheet,
                                 Reporter& reporter)
{
    auto wb = openBook(filepath);
    if (!wb)
        return failure();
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
    return saved(*wb, filepath, success());
}

WorkResult get_file_columns(const QString& filepath, const QStringList& wksheet)
{
    auto wb = openBook(filepath);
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
    auto wb = openBook(filepath);
    if (!wb)
        return failure();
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

// Each row lands after the last row of the month sheet whose serial is not
// greater. A row whose invoice number the sheet holds already refuses the
// whole batch: `repeated` is its serial.
bool placeInMonthSheet(Sheet& s, const std::vector<ValueRow>& rows, QString* repeated)
{
    for (const ValueRow& r : rows) {
        const QString serial = serialOf(r);
        const Value number = at(r, 2);
        for (int scan = s.lastRow(); scan >= 2; --scan) {
            if (s.cell(scan, 3) == number) {
                *repeated = serial;
                return false;
            }
            if (cellText(s.cell(scan, 1)) > serial) {
                if (scan == 2 && (!s.insertRows(2) || !s.setRow(2, r)))
                    return false;
                continue;
            }
            if (scan == s.lastRow()) {
                if (!s.appendRow(r))
                    return false;
            } else if (!s.insertRows(scan + 1) || !s.setRow(scan + 1, r)) {
                return false;
            }
            break;
        }
    }
    return true;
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

// The general sheet's serials continue within the rows' fiscal month.
bool continueGeneralSerials(Sheet& g, const std::vector<ValueRow>& rows)
{
    const QString ym = serialOf(rows.front()).left(6);
    const QString last = cellText(g.cell(g.lastRow(), 1));
    long long n = 0;
    if (last.left(6) == ym) {
        const auto counter = wholeNumber(last.right(4));
        if (!counter)
            return false;
        n = *counter;
    }
    for (int k = 1; k <= int(rows.size()); ++k) {
        ValueRow r = rows[k - 1];
        r[0] = Value::fromText(ym + last_digit_deco(int(n + k)));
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
    auto wb = openBook(filepath);
    if (!wb)
        return failure();
    Sheet* s = wb->sheet(wksheet[0]);
    Sheet* g = wb->sheet(wksheet[1]);
    if (!s || !g)
        return failure();

    std::vector<ValueRow> rows = rowsIn;
    if (s->lastRow() >= 2) {
        QString repeated;
        if (!placeInMonthSheet(*s, rows, &repeated)) {
            if (repeated.isNull())
                return failure();
            WorkResult rep;
            rep.status = WorkResult::Status::Repetition;
            rep.text = repeated;
            return rep;
        }
    } else if (!fillEmptyMonthSheet(*s, rows)) {
        return failure();
    }

    if (g->lastRow() <= 1) {
        if (!numberIntoEmptyGeneralSheet(*g, rows))
            return failure();
    } else if (!rows.empty() && !continueGeneralSerials(*g, rows)) {
        return failure();
    }
    return saved(*wb, filepath, success());
}

WorkResult write_to_contract_file_kaipiao(const ContractGroups& groups, const QString& filepath,
                                          const QStringList& wksheet)
{
    auto wb = openBook(filepath);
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
    return saved(*wb, filepath, r);
}

WorkResult write_irrelevant_record(const std::vector<ValueRow>& rows, const QString& filepath,
                                   const QStringList& wksheet)
{
    auto wb = openBook(filepath);
    if (!wb)
        return failure();
    for (const QString& name : wksheet) {
        Sheet* sheet = wb->sheet(name);
        if (!sheet)
            return failure();
        const QStringList header = sheet->headers();
        const int settle = header.indexOf(QStringLiteral("结算方式"));
        if (settle < 0)
            return failure();
        const int last = sheet->lastRow();
        for (const ValueRow& r : rows) {
            const QString number = cellText(at(r, 2));
            for (int row = 1; row <= last; ++row) {
                if (cellText(sheet->cell(row, 3)) != number)
                    continue;
                if (!sheet->setCell(row, settle + 1, at(r, settle)))
                    return failure();
                break;
            }
        }
    }
    return saved(*wb, filepath, success());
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
