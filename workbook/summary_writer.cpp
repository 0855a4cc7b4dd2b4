#include "workbook/summary_writer.h"

#include "workbook/serials.h"

#include <QFileInfo>

namespace landuo::workbook {

Message warning(int width, int height, const QString& text)
{
    Message m;
    m.width = width;
    m.height = height;
    m.title = QStringLiteral("Warning");
    m.text = text;
    return m;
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
    return general.header.size() == kColumnCount;
}

Row normaliseNewRow(Row row)
{
    row.resize(kColumnCount);
    for (int col : {ColAmount, ColTax, ColTotal})
        row[col] = Cell::fromNumber(convert_to_float_with_default(row[col]));
    return row;
}

namespace {

WriteOutcome reported()
{
    WriteOutcome o;
    o.reported = true;
    return o;
}

WriteOutcome unreported(const QString& error)
{
    WriteOutcome o;
    o.error = error;
    return o;
}

// The greatest serial of a sheet's invoice rows, or "0000000000" for none;
// false when a serial cell is not text.
bool lastSerial(const std::vector<SheetSummary::Invoice>& rows, QString* out)
{
    QString last = QStringLiteral("0000000000");
    bool first = true;
    for (const SheetSummary::Invoice& row : rows) {
        if (!row.serial.isText())
            return false;
        const QString& s = row.serial.text();
        if (first || s > last)
            last = s;
        first = false;
    }
    *out = last;
    return true;
}

// Gives the j-th row its serial continuing `last`; false with the outcome set
// when no serial can be made.
bool giveSerials(Table& rows, const FiscalMonth& fm, const QString& last, Reporter& reporter,
                 WriteOutcome* failure)
{
    for (int j = 0; j < int(rows.size()); ++j) {
        const SerialResult s = nextSerial(fm, j, last);
        if (s.error == SerialError::NonNumericCounter) {
            reporter.message(warning(500, 100, QString::fromUtf8(kSerialNotNumeric)));
            *failure = reported();
            return false;
        }
        if (!s.ok()) {
            *failure = unreported(QStringLiteral("参考序号（%1）无法续编").arg(last));
            return false;
        }
        rows[j][ColSerial] = Cell::fromText(s.serial);
    }
    return true;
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

// The sums of a sheet's existing rows followed by new rows; false when a cell
// is not a number.
bool totalOf(const SheetSummary& existing, const Table& fresh, Row* total)
{
    TotalAccumulator acc;
    for (const SheetSummary::Invoice& r : existing.rows) {
        if (!acc.add(r.amounts[0], r.amounts[1], r.amounts[2]))
            return false;
    }
    for (const Row& r : fresh) {
        if (!acc.add(r[ColAmount], r[ColTax], r[ColTotal]))
            return false;
    }
    *total = totalRow(acc.sums());
    return true;
}

// The old total row goes; the new rows follow the last row, then the total
// row. A sheet without any row gets its header first.
Status appendToSheet(xlsx::Sheet& sheet, const SheetSummary& existing, SheetIndex index,
                     const Table& fresh, const Row& total)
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

}  // namespace

WriteOutcome write_to_myexcel(SummaryFile& file, const Table& newRowsIn, const OwnCompany& own,
                              Reporter& reporter, QStringList* unclassified)
{
    const FiscalMonth fm = currentFiscalMonth();

    // 1. Amounts as numbers.
    Table newRows;
    newRows.reserve(newRowsIn.size());
    for (const Row& r : newRowsIn)
        newRows.push_back(normaliseNewRow(r));

    // 2. Own company.
    if (own.name.isEmpty()) {
        Message m = warning(400, 200, QStringLiteral("Company Name NOT Found!"));
        m.style = Message::Style::Modal;
        reporter.message(m);
        return reported();
    }

    // 3-4. Split the new rows.
    Table sub[3];
    QStringList untaken;
    for (const Row& row : newRows) {
        const SplitTargets t = splitTargets(row, own);
        if (t.input)
            sub[0].push_back(row);
        if (t.output)
            sub[1].push_back(withSellerAndBuyerSwapped(row));
        if (t.expense)
            sub[2].push_back(row);
        if (!t.any())
            untaken << cellText(row[ColNumber]);
    }
    if (!untaken.isEmpty()) {
        *unclassified += untaken;
        reporter.message(warning(
            500, 200,
            QStringLiteral("有%1份发票未能正确分类【进项、销项 或 费用】，请手工处理！发票号码：\n%2")
                .arg(untaken.size())
                .arg(quotedList(*unclassified))));
    }

    WriteOutcome failure;
    if (file.book) {
        // 5. Appending.
        xlsx::Workbook& book = *file.book;
        xlsx::Sheet* sheets[4] = {nullptr, nullptr, nullptr, nullptr};
        SheetSummary subSheets[3];
        const SheetSummary* existing[4] = {&file.general, &subSheets[0], &subSheets[1], &subSheets[2]};
        QString last[3];
        for (int k = 0; k < 4; ++k)
            sheets[k] = book.sheet(sheetNames()[k]);
        for (int k = 1; k < 4; ++k) {
            if (sheets[k])
                subSheets[k - 1] = readSheetSummary(*sheets[k]);
            if (!sheets[0] || !sheets[k] || !lastSerial(existing[k]->rows, &last[k - 1])) {
                reporter.message(warning(500, 100, QStringLiteral("原有的汇总文件打开失败！")));
                return reported();
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (!giveSerials(sub[k], fm, last[k], reporter, &failure))
                return failure;
        }
        const Table* fresh[4] = {&newRows, &sub[0], &sub[1], &sub[2]};
        Row totals[4];
        for (int k = 0; k < 4; ++k) {
            if (!totalOf(*existing[k], *fresh[k], &totals[k])) {
                reporter.message(warning(500, 200, QStringLiteral("Error Occurred in L1466!")));
                reporter.message(warning(500, 200, QStringLiteral("Error Occurred in File Open (L931)!")));
                return reported();
            }
        }
        // Everything is known: write the rows, then save in one go.
        for (int k = 0; k < 4; ++k) {
            const Status s = appendToSheet(*sheets[k], *existing[k], SheetIndex(k), *fresh[k], totals[k]);
            if (!s)
                return unreported(s.error());
        }
        const Status saved = book.save(file.path);
        if (!saved)
            return unreported(saved.error());
        WriteOutcome ok;
        ok.ok = true;
        return ok;
    }

    // 6. Creating.
    std::vector<Row> totals;
    if (!summarizing_data_frame({&newRows, &sub[0], &sub[1], &sub[2]}, &totals)) {
        reporter.message(warning(500, 200, QStringLiteral("Error Occurred in L1466!")));
        return reported();
    }
    for (int k = 0; k < 3; ++k) {
        if (!giveSerials(sub[k], fm, QStringLiteral("0"), reporter, &failure))
            return failure;
    }
    xlsx::Workbook book = xlsx::Workbook::create();
    QString previous;
    for (int k = 0; k < 4; ++k) {
        auto sheet = book.addSheet(sheetNames()[k], previous);
        if (!sheet)
            return unreported(sheet.error());
        const Table& rows = k == 0 ? newRows : sub[k - 1];
        const Status s = writeSheet(*sheet.value(),
                                    withHeaderAndTotal(headerRow(SheetIndex(k)), rows, totals[k]));
        if (!s)
            return unreported(s.error());
        previous = sheetNames()[k];
    }
    const Status saved = book.save(file.path);
    if (!saved)
        return unreported(saved.error());
    WriteOutcome ok;
    ok.ok = true;
    ok.created = true;
    return ok;
}

}  // namespace landuo::workbook
