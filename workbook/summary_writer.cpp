#include "workbook/summary_writer.h"

#include "records/reference_serial.h"

#include <QFileInfo>

namespace landuo::workbook {

Message warning(int width, int height, const QString& text)
{
    return standardMessage(width, height, QStringLiteral("Warning"), text);
}

QString quotedList(const QStringList& numbers)
{
    QStringList quoted;
    for (const QString& n : numbers)
        quoted << QLatin1Char('\'') + n + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

Result<SummaryFile> openSummaryFile(const QString& path)
{
    SummaryFile f;
    f.path = path;
    if (!QFileInfo::exists(path))
        return Result<SummaryFile>::success(std::move(f));
    auto book = xlsx::Workbook::open(path);
    if (!book)
        return Result<SummaryFile>::failure(book.error());
    const xlsx::Sheet* general = book.value().sheet(sheetNames()[General]);
    if (!general)
        return Result<SummaryFile>::failure(
            QStringLiteral("汇总文件中没有工作表【%1】").arg(sheetNames()[General]));
    f.general = readSheetSummary(*general);
    f.book = std::move(book).value();
    return Result<SummaryFile>::success(std::move(f));
}

bool hasSixteenColumns(const SheetSummary& general)
{
    // "复制备注" adds "备注" as a seventeenth column: its remarks stay, and
    // the batch books on below them.
    return general.header.size() == kColumnCount ||
           (general.header.size() == kColumnCount + 1 &&
            cellText(general.header.back()) == QStringLiteral("备注"));
}

Row normaliseNewRow(Row row)
{
    row.resize(kColumnCount);
    for (int col : {ColAmount, ColTax, ColTotal})
        row[col] = amountCell(convert_to_float_with_default(row[col]));
    return row;
}

namespace {

WriteResult failedWith(std::vector<Message> notices, const Message& message)
{
    notices.push_back(message);
    return WriteResult::failure({std::move(notices), QString()});
}

WriteResult failedWithError(std::vector<Message> notices, const QString& error)
{
    return WriteResult::failure({std::move(notices), error});
}

// The serial the fiscal month's new rows of a sheet continue (its greatest
// serial of that month, "0" for none); nothing when a serial cell is not text.
std::optional<QString> lastSerial(const std::vector<SheetSummary::Invoice>& rows,
                                  const records::AccountingMonth& fm)
{
    QStringList serials;
    for (const SheetSummary::Invoice& row : rows) {
        if (!row.serial.isText())
            return std::nullopt;
        serials << row.serial.text();
    }
    return records::ReferenceSerial::lastOfMonth(fm, serials);
}

// Why no serial could be made: the counter is not a number (the user is
// told so), or the serial cannot be continued.
struct SerialFailure {
    bool nonNumeric = false;
    QString last;
};

// Gives the j-th row its serial continuing `last`.
Result<bool, SerialFailure> giveSerials(Table& rows, const records::AccountingMonth& fm, const QString& last)
{
    for (int j = 0; j < int(rows.size()); ++j) {
        const auto s = records::ReferenceSerial::next(fm, j, last);
        if (!s)
            return Result<bool, SerialFailure>::failure(
                {s.error() == records::SerialError::NonNumericCounter, last});
        rows[j][ColSerial] = Cell::fromText(s->text());
    }
    return Result<bool, SerialFailure>::success(true);
}

WriteResult serialFailure(std::vector<Message> notices, const SerialFailure& f)
{
    if (f.nonNumeric)
        return failedWith(std::move(notices),
                          warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
    return failedWithError(std::move(notices), QStringLiteral("参考序号（%1）无法续编").arg(f.last));
}

std::vector<Row> withHeaderAndTotal(const Row& header, const Table& rows, const Row& total)
{
    std::vector<Row> out;
    out.reserve(rows.size() + 2);
    out.push_back(header);
    out.insert(out.end(), rows.begin(), rows.end());
    out.push_back(total);
    return out;
}

Row headerRow(SheetIndex sheet)
{
    Row row;
    for (const QString& t : headerOf(sheet))
        row.push_back(Cell::fromText(t));
    return row;
}

Status setWidths(xlsx::Sheet& sheet)
{
    const auto& w = columnWidths();
    return sheet.setColumnWidths(std::vector<double>(w.begin(), w.end()));
}

Status writeSheet(xlsx::Sheet& sheet, const std::vector<Row>& rows)
{
    Status s = sheet.replaceContent(rows);
    return s ? setWidths(sheet) : s;
}

// The total row of a sheet's existing rows followed by new rows; nothing
// when a cell is not a number.
std::optional<Row> totalOf(const SheetSummary& existing, const Table& fresh)
{
    TotalAccumulator acc;
    for (const SheetSummary::Invoice& r : existing.rows) {
        if (!acc.add(r.amounts[0], r.amounts[1], r.amounts[2]))
            return std::nullopt;
    }
    for (const Row& r : fresh) {
        if (!acc.add(r[ColAmount], r[ColTax], r[ColTotal]))
            return std::nullopt;
    }
    return totalRow(acc.sums());
}

// The old total row goes; the new rows follow the last row, then the total
// row. A sheet without any row gets its header first.
Status appendToSheet(xlsx::Sheet& sheet, const SheetSummary& existing, SheetIndex index, const Table& fresh,
                     const Row& total)
{
    int at = existing.lastRow + 1;
    if (existing.endsWithTotal) {
        if (Status s = sheet.deleteRows(existing.lastRow); !s)
            return s;
        at = existing.lastRow;
    }
    if (existing.lastRow == 0) {
        if (Status s = sheet.setRow(1, headerRow(index)); !s)
            return s;
        at = 2;
    }
    for (const Row& row : fresh) {
        if (Status s = sheet.setRow(at++, row); !s)
            return s;
    }
    if (Status s = sheet.setRow(at, total); !s)
        return s;
    return setWidths(sheet);
}

// The new rows of the three sub-sheets: input, output (seller and buyer
// exchanged) and expense; the numbers of rows none takes are collected.
struct SubSheetRows {
    Table rows[3];
    QStringList untaken;
};

SubSheetRows splitNewRows(const Table& newRows, const OwnCompany& own)
{
    SubSheetRows split;
    for (const Row& row : newRows) {
        const SplitTargets t = splitTargets(row, own);
        if (t.input)
            split.rows[0].push_back(row);
        if (t.output)
            split.rows[1].push_back(withSellerAndBuyerSwapped(row));
        if (t.expense)
            split.rows[2].push_back(row);
        if (!t.any())
            split.untaken << cellText(row[ColNumber]);
    }
    return split;
}

// Appends the new rows to the four sheets of an existing workbook, each with
// its own serials and a recomputed total row, and saves it in one go.
WriteResult appendToWorkbook(SummaryFile& file, const Table& newRows, SubSheetRows& split, Written written)
{
    const records::AccountingMonth fm = records::currentFiscalMonth();
    std::vector<Message>& notices = written.notices;
    xlsx::Workbook& book = *file.book;
    xlsx::Sheet* sheets[4] = {nullptr, nullptr, nullptr, nullptr};
    SheetSummary subSheets[3];
    const SheetSummary* existing[4] = {&file.general, &subSheets[0], &subSheets[1], &subSheets[2]};
    for (int k = 0; k < 4; ++k)
        sheets[k] = book.sheet(sheetNames()[k]);
    QString last[3];
    for (int k = 1; k < 4; ++k) {
        if (sheets[k])
            subSheets[k - 1] = readSheetSummary(*sheets[k]);
        const auto serial = sheets[0] && sheets[k] ? lastSerial(existing[k]->rows, fm) : std::nullopt;
        if (!serial)
            return failedWith(notices, warning(500, 100, QStringLiteral("原有的汇总文件打开失败！")));
        last[k - 1] = *serial;
    }
    for (int k = 0; k < 3; ++k) {
        const auto given = giveSerials(split.rows[k], fm, last[k]);
        if (!given)
            return serialFailure(notices, given.error());
    }
    const Table* fresh[4] = {&newRows, &split.rows[0], &split.rows[1], &split.rows[2]};
    Row totals[4];
    for (int k = 0; k < 4; ++k) {
        auto total = totalOf(*existing[k], *fresh[k]);
        if (!total) {
            notices.push_back(warning(500, 200, QStringLiteral("Error Occurred in L1466!")));
            return failedWith(notices,
                              warning(500, 200, QStringLiteral("Error Occurred in File Open (L931)!")));
        }
        totals[k] = std::move(*total);
    }
    // Everything is known: write the rows, then save in one go.
    for (int k = 0; k < 4; ++k) {
        const Status s = appendToSheet(*sheets[k], *existing[k], SheetIndex(k), *fresh[k], totals[k]);
        if (!s)
            return failedWithError(notices, s.error());
    }
    if (const Status saved = book.save(file.path); !saved)
        return failedWithError(notices, saved.error());
    return WriteResult::success(std::move(written));
}

// Makes a new workbook of the four sheets, each with its header, its rows and
// its total row.
WriteResult createWorkbook(const SummaryFile& file, const Table& newRows, SubSheetRows& split,
                           Written written)
{
    const records::AccountingMonth fm = records::currentFiscalMonth();
    std::vector<Message>& notices = written.notices;
    auto totals = summarizing_data_frame({&newRows, &split.rows[0], &split.rows[1], &split.rows[2]});
    if (!totals)
        return failedWith(notices, warning(500, 200, QStringLiteral("Error Occurred in L1466!")));
    for (int k = 0; k < 3; ++k) {
        const auto given = giveSerials(split.rows[k], fm, QStringLiteral("0"));
        if (!given)
            return serialFailure(notices, given.error());
    }
    xlsx::Workbook book = xlsx::Workbook::create();
    QString previous;
    for (int k = 0; k < 4; ++k) {
        auto sheet = book.addSheet(sheetNames()[k], previous);
        if (!sheet)
            return failedWithError(notices, sheet.error());
        const Table& rows = k == 0 ? newRows : split.rows[k - 1];
        const Status s =
            writeSheet(*sheet.value(), withHeaderAndTotal(headerRow(SheetIndex(k)), rows, totals.value()[k]));
        if (!s)
            return failedWithError(notices, s.error());
        previous = sheetNames()[k];
    }
    if (const Status saved = book.save(file.path); !saved)
        return failedWithError(notices, saved.error());
    written.created = true;
    return WriteResult::success(std::move(written));
}

}  // namespace

WriteResult write_to_myexcel(SummaryFile& file, const Table& newRowsIn, const OwnCompany& own,
                             const QStringList& unclassifiedBefore)
{
    Table newRows;
    newRows.reserve(newRowsIn.size());
    for (const Row& r : newRowsIn)
        newRows.push_back(normaliseNewRow(r));

    if (own.name.isEmpty()) {
        Message m = warning(400, 200, QStringLiteral("Company Name NOT Found!"));
        m.style = Message::Style::Modal;
        return failedWith({}, m);
    }

    SubSheetRows split = splitNewRows(newRows, own);
    Written written;
    written.unclassified = split.untaken;
    if (!split.untaken.isEmpty()) {
        written.notices.push_back(
            warning(500, 200,
                    QStringLiteral("有%1份发票未能正确分类【进项、销项 或 费用】，请手工处理！发票号码：\n%2")
                        .arg(split.untaken.size())
                        .arg(quotedList(unclassifiedBefore + split.untaken))));
    }
    return file.book ? appendToWorkbook(file, newRows, split, std::move(written))
                     : createWorkbook(file, newRows, split, std::move(written));
}

void report_notices(const WriteResult& result, Reporter& reporter)
{
    for (const Message& m : result ? result->notices : result.error().notices)
        reporter.message(m);
}

}  // namespace landuo::workbook
