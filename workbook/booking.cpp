/*
 * Adds rows to xlsx sheets in two settings: month sheets that end in a total row, and sheets kept
 * by serial. Month booking works in passes: it finds and reads the sheets, continues the serials,
 * sums the totals, and only then writes, so a refusal before the writing leaves the sheets' cells
 * as they were. Rows for month sheets arrive in standard column order and are rearranged to each
 * sheet's own header when written. The serial functions instead take rows in the sheet's layout
 * and sort them first.
 */
#include "workbook/booking.h"

#include "records/column_titles.h"

#include <QHash>

#include <algorithm>

namespace landuo::workbook {

// Gives the zero-based index of the first text cell equal to the title, or -1. Sheet cells count
// from 1, hence the + 1 wherever such an index reaches sheet.cell().
int columnOf(const Row& header, const QString& title)
{
    for (int c = 0; c < int(header.size()); ++c) {
        if (header[size_t(c)].isText() && header[size_t(c)].text() == title)
            return c;
    }
    return -1;
}

Row BookedColumns::arranged(const Row& standard) const
{
    const int n = std::min<int>(kColumnCount, int(standard.size()));
    int width = 0;
    // The row must reach the rightmost target column: standard columns going to 2, 0 and 4 need a
    // width of 5, and indexes 1 and 3 stay empty cells.
    for (int k = 0; k < n; ++k)
        width = std::max(width, at[size_t(k)] + 1);
    Row row(static_cast<size_t>(width));
    for (int k = 0; k < n; ++k)
        row[size_t(at[size_t(k)])] = standard[size_t(k)];
    return row;
}

Result<BookedColumns> bookedColumns(const Row& header, SheetIndex layout)
{
    BookedColumns c;
    // Starts with standard column k at position k, which is the answer for a sheet without a
    // header, since that sheet will get the standard one.
    for (int k = 0; k < kColumnCount; ++k)
        c.at[size_t(k)] = k;
    if (header.empty())
        return Result<BookedColumns>::success(c);
    const QStringList titles = headerOf(layout);
    for (int k = 0; k < kColumnCount; ++k) {
        c.at[size_t(k)] = columnOf(header, titles[k]);
        // The error is the bare title of the first column not found; the caller builds the message
        // around it.
        if (c.at[size_t(k)] < 0)
            return Result<BookedColumns>::failure(titles[k]);
    }
    c.width = int(header.size());
    return Result<BookedColumns>::success(c);
}

Result<QStringList, SerialFailure> nextSerials(const QStringList& existing,
                                               const records::AccountingMonth& fm, int count)
{
    // The month's last serial is looked up once. Each new one is derived from it by the offset j,
    // so the results need not be fed back into the existing list. A count of 0 gives an empty
    // list.
    const QString last = records::ReferenceSerial::lastOfMonth(fm, existing);
    QStringList serials;
    for (int j = 0; j < count; ++j) {
        const auto s = records::ReferenceSerial::next(fm, j, last);
        if (!s)
            return Result<QStringList, SerialFailure>::failure(
                {s.error() == records::SerialError::NonNumericCounter, last});
        serials << s.value().text();
    }
    return Result<QStringList, SerialFailure>::success(serials);
}

std::optional<records::AccountingMonth> monthOfSerial(const QString& serial)
{
    if (const auto s = records::ReferenceSerial::parse(serial))
        return s->month();
    return std::nullopt;
}

QString bookingFailureText(const BookingFailure& f)
{
    switch (f.kind) {
    case BookingFailure::Kind::MissingSheet:
        return QStringLiteral("汇总文件中没有工作表【%1】").arg(f.detail);
    case BookingFailure::Kind::SerialNotText:
        return QStringLiteral("汇总文件【%1】的参考序号含有非文本内容，无法编排参考序号").arg(f.detail);
    case BookingFailure::Kind::SerialNotContinued:
        if (f.serial.nonNumeric)
            return QString::fromUtf8(records::kSerialNotNumeric);
        return QStringLiteral("参考序号（%1）无法续编").arg(f.serial.last);
    case BookingFailure::Kind::AmountNotNumber:
        return QStringLiteral("汇总文件【%1】的金额含有非数字内容，无法合计").arg(f.detail);
    // For these two kinds the detail is already the whole message.
    case BookingFailure::Kind::MissingColumn:
    case BookingFailure::Kind::Write:
        break;
    }
    return f.detail;
}

Status setStandardWidths(xlsx::Sheet& sheet)
{
    const auto& w = columnWidths();
    return sheet.setColumnWidths(std::vector<double>(w.begin(), w.end()));
}

namespace {

using Failure = Result<bool, BookingFailure>;

// Builds the failed result shared by the booking steps. The bool of a successful one carries no
// information.
Failure refused(BookingFailure::Kind kind, const QString& detail = QString(),
                const SerialFailure& serial = {})
{
    BookingFailure f;
    f.kind = kind;
    f.detail = detail;
    f.serial = serial;
    return Failure::failure(f);
}

// A cell as the books count it: a formula by its cached value.
Cell valueAt(const xlsx::Sheet& sheet, int row, int column)
{
    // The column is zero-based here and one-based in the sheet.
    const Cell c = sheet.cell(row, column + 1);
    return c.isFormula() ? c.cached() : c;
}

Row headerRow(SheetIndex sheet)
{
    Row row;
    for (const QString& t : headerOf(sheet))
        row.push_back(Cell::fromText(t));
    return row;
}

// One sheet of the month workbook as found, and what it takes.
struct MonthSheet {
    xlsx::Sheet* sheet = nullptr;
    BookedColumns columns;
    int lastRow = 0;             // the sheet's last row holding a value
    bool endsWithTotal = false;  // that row is the total row
    std::vector<Cell> serials;   // of the invoice rows
    TotalAccumulator sums;       // of the invoice rows, then the new rows
};

// Collects what the later passes need from one sheet without changing it: column positions,
// serials and running sums.
Failure readMonthSheet(xlsx::Workbook& book, const SheetRows& part, MonthSheet& m)
{
    const QString name = sheetNames()[part.sheet];
    m.sheet = book.sheet(name);
    if (!m.sheet)
        return refused(BookingFailure::Kind::MissingSheet, name);
    m.lastRow = m.sheet->lastRow();
    const auto columns = bookedColumns(m.lastRow >= 1 ? m.sheet->row(1) : Row(), part.sheet);
    if (!columns)
        return refused(BookingFailure::Kind::MissingColumn,
                       QStringLiteral("汇总文件的表单【%1】没有【%2】列").arg(name, columns.error()));
    m.columns = columns.value();
    int last = m.lastRow;
    // Row 1 is the header, so a total row can only be at 2 or below. It is left out of the invoice
    // rows; counting it would double the sums and put its serial cell among the serials.
    if (last >= 2 && isTotalRow(m.sheet->row(last))) {
        m.endsWithTotal = true;
        --last;
    }
    const BookedColumns& c = m.columns;
    for (int r = 2; r <= last; ++r) {
        m.serials.push_back(valueAt(*m.sheet, r, c.serial()));
        m.sums.add(valueAt(*m.sheet, r, c.at[ColAmount]), valueAt(*m.sheet, r, c.at[ColTax]),
                   valueAt(*m.sheet, r, c.at[ColTotal]));
    }
    return Failure::success(true);
}

// The old total row goes; the new rows follow the last row, then the total
// row. A sheet without any row gets its header first.
Status appendToMonthSheet(const MonthSheet& m, SheetIndex index, const Table& fresh, const Row& total)
{
    xlsx::Sheet& sheet = *m.sheet;
    // With a total in row 10 and three new rows, row 10 is deleted, the new rows take 10 to 12 and
    // the new total goes to 13. Without a total row the new rows would start at 11.
    int at = m.lastRow + 1;
    if (m.endsWithTotal) {
        if (Status s = sheet.deleteRows(m.lastRow); !s)
            return s;
        at = m.lastRow;
    }
    // An empty sheet cannot also end with a total, so this never undoes the position set above.
    if (m.lastRow == 0) {
        if (Status s = sheet.setRow(1, headerRow(index)); !s)
            return s;
        at = 2;
    }
    for (const Row& row : fresh) {
        if (Status s = sheet.setRow(at++, m.columns.arranged(row)); !s)
            return s;
    }
    if (Status s = sheet.setRow(at, m.columns.arranged(total)); !s)
        return s;
    return setStandardWidths(sheet);
}

}  // namespace

Result<bool, BookingFailure> bookIntoMonthSheets(xlsx::Workbook& book, std::vector<SheetRows>& parts,
                                                 const records::AccountingMonth& fm)
{
    // All sheets are looked up before any is read, so a missing one is reported ahead of problems
    // inside the others.
    for (const SheetRows& part : parts) {
        if (!book.sheet(sheetNames()[part.sheet]))
            return refused(BookingFailure::Kind::MissingSheet, sheetNames()[part.sheet]);
    }
    std::vector<MonthSheet> sheets(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (Failure read = readMonthSheet(book, parts[i], sheets[i]); !read)
            return read;
        // Parts marked as numbered keep the serials they bring, so the sheet's own serials are not
        // checked for them.
        if (parts[i].numbered)
            continue;
        // Serials are continued as text; a sheet whose serials are not all
        // text cannot say which is the month's last.
        for (const Cell& serial : sheets[i].serials) {
            if (!serial.isText())
                return refused(BookingFailure::Kind::SerialNotText, sheetNames()[parts[i].sheet]);
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].numbered)
            continue;
        QStringList existing;
        for (const Cell& serial : sheets[i].serials)
            existing << serial.text();
        const auto serials = nextSerials(existing, fm, int(parts[i].rows.size()));
        if (!serials)
            return refused(BookingFailure::Kind::SerialNotContinued, QString(), serials.error());
        // Written into the caller's rows, so the caller sees the assigned serials after the call.
        for (size_t j = 0; j < parts[i].rows.size(); ++j)
            parts[i].rows[j][ColSerial] = Cell::fromText(serials.value()[int(j)]);
    }
    std::vector<Row> totals;
    for (size_t i = 0; i < parts.size(); ++i) {
        TotalAccumulator& sums = sheets[i].sums;
        // The sums already hold the sheet's invoice rows. Adding the new ones makes the total
        // cover both, and the check below covers both as well.
        for (const Row& r : parts[i].rows)
            sums.add(r[ColAmount], r[ColTax], r[ColTotal]);
        if (sums.failed())
            return refused(BookingFailure::Kind::AmountNotNumber, sheetNames()[parts[i].sheet]);
        totals.push_back(totalRow(sums.sums()));
    }
    // Everything is known: the cells are written now.
    for (size_t i = 0; i < parts.size(); ++i) {
        // A failure here can come after earlier sheets or rows have been written to the workbook
        // in memory.
        if (Status s = appendToMonthSheet(sheets[i], parts[i].sheet, parts[i].rows, totals[i]); !s)
            return refused(BookingFailure::Kind::Write, s.error());
    }
    return Failure::success(true);
}

namespace {

using records::kSerialTitle;

Result<int> serialColumnOf(const xlsx::Sheet& sheet)
{
    const int c = sheet.lastRow() >= 1 ? columnOf(sheet.row(1), kSerialTitle) : -1;
    if (c < 0)
        return Result<int>::failure(QStringLiteral("表单【%1】没有【%2】列").arg(sheet.name(), kSerialTitle));
    return Result<int>::success(c);
}

QString serialAt(const Row& row, int column)
{
    // A row too short to reach the column counts as having an empty serial, which sorts first.
    return column < int(row.size()) ? cellText(row[size_t(column)]) : QString();
}

void sortBySerial(std::vector<Row>& rows, int column)
{
    // Serials are compared as text, so "10" comes before "9". Rows with equal serials keep their
    // incoming order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return serialAt(a, column) < serialAt(b, column); });
}

}  // namespace

// Puts each row after the last existing row whose serial is not greater than its own, even when
// the sheet itself is not fully sorted.
Status placeBySerial(xlsx::Sheet& sheet, std::vector<Row> rows)
{
    const auto column = serialColumnOf(sheet);
    if (!column)
        return Status::failure(column.error());
    const int sc = column.value();
    sortBySerial(rows, sc);
    const int last = sheet.lastRow();
    // There is nothing below the header to place against, so the sorted rows are simply appended.
    if (last < 2) {
        for (const Row& r : rows) {
            if (auto appended = sheet.appendRow(r); !appended)
                return Status::failure(appended.error());
        }
        return Status::success();
    }
    // minFrom[i]: the smallest serial of rows i..last; it never falls as i
    // grows, so the last row whose serial is not greater is found by halving.
    std::vector<QString> minFrom(size_t(last) + 2);
    // Filled from the bottom up, since each entry depends on the one below. Serials A1, A3, A2 in
    // rows 2 to 4 give the minimums A1, A2, A2.
    for (int i = last; i >= 2; --i) {
        const QString serial = cellText(sheet.cell(i, sc + 1));
        minFrom[size_t(i)] = i == last || serial < minFrom[size_t(i) + 1] ? serial : minFrom[size_t(i) + 1];
    }
    std::vector<xlsx::Sheet::NewRow> placed;
    placed.reserve(rows.size());
    for (Row& r : rows) {
        const QString serial = serialAt(r, sc);
        // With those minimums, a new A1 finds its first greater entry at row 3 and lands after row
        // 2. A new A2 finds none, so the search ends at 5 and it lands after row 4.
        const auto firstGreater = std::partition_point(minFrom.begin() + 2, minFrom.begin() + last + 1,
                                                       [&](const QString& m) { return !(m > serial); });
        const int landing = std::max(1, int(firstGreater - minFrom.begin()) - 1);
        // Positions refer to the sheet before any insertion. Rows sharing a position are handed
        // over in serial order because they were sorted.
        placed.push_back({landing + 1, std::move(r)});
    }
    return sheet.placeRows(placed);
}

// Renumbers the incoming rows to follow the serials already in the sheet, separately for each
// month, then appends them. The month comes from the serial each row brings; the rest of that
// serial only decides the order.
Result<bool, BookingFailure> numberOnBySerialMonth(xlsx::Sheet& sheet, std::vector<Row> rows)
{
    const auto column = serialColumnOf(sheet);
    if (!column)
        return refused(BookingFailure::Kind::MissingColumn, column.error());
    const int sc = column.value();
    sortBySerial(rows, sc);
    QStringList existing;
    // Read once before anything is appended, so it holds only the sheet's earlier serials.
    for (int r = 2; r <= sheet.lastRow(); ++r)
        existing << cellText(sheet.cell(r, sc + 1));
    // Per fiscal month: the serial its rows continue, and how many it took.
    struct Counter {
        QString last;
        int taken = 0;
    };
    QHash<QString, Counter> counters;
    for (Row& r : rows) {
        const QString own = serialAt(r, sc);
        const auto fm = monthOfSerial(own);
        // A serial that cannot be parsed names no month, so the whole call is refused and the
        // failure shows that serial.
        if (!fm)
            return refused(BookingFailure::Kind::SerialNotContinued, QString(), {false, own});
        const QString key = fm->compact();
        if (!counters.contains(key))
            counters.insert(key, {records::ReferenceSerial::lastOfMonth(*fm, existing), 0});
        Counter& counter = counters[key];
        // Three rows of one month use the offsets 0, 1 and 2 from the same last serial, even when
        // rows of another month lie between them.
        const auto s = records::ReferenceSerial::next(*fm, counter.taken++, counter.last);
        if (!s)
            return refused(BookingFailure::Kind::SerialNotContinued, QString(),
                           {s.error() == records::SerialError::NonNumericCounter, counter.last});
        // Makes room for the serial in a row that ends before its column.
        if (int(r.size()) <= sc)
            r.resize(size_t(sc) + 1);
        r[size_t(sc)] = Cell::fromText(s.value().text());
    }
    // A separate loop, so a serial that cannot be continued is found before the first row is
    // appended.
    for (const Row& r : rows) {
        if (auto appended = sheet.appendRow(r); !appended)
            return refused(BookingFailure::Kind::Write, appended.error());
    }
    return Failure::success(true);
}

}  // namespace landuo::workbook
