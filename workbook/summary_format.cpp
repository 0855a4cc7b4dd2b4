/*
 * Converts between invoice data and worksheet cells: records become cells, sheets are read back
 * without their total row, amounts are summed and booked rows are assigned to sub-sheets. The
 * Column enum is the shared index into titles, widths and rows, so their orders must agree. Sums
 * run from amountOf() through TotalAccumulator to totalRow(), whose label isTotalRow() looks for
 * when a sheet is read again.
 */
#include "workbook/summary_format.h"

#include "records/amount.h"
#include "records/column_titles.h"
#include "records/invoice_record.h"

namespace landuo::workbook {

const QStringList& columnTitles()
{
    static const QStringList titles =
        QStringList {records::kSerialTitle} + records::InvoiceRecord::columnTitles();
    return titles;
}

Row recordCells(const records::InvoiceRecord& r)
{
    using records::InvoiceRecord;
    Row row;
    row.reserve(InvoiceRecord::FieldCount);
    for (int f = 0; f < InvoiceRecord::FieldCount; ++f) {
        const records::FieldValue& v = r.fields[f];
        // Only the three money fields may become number cells; a number in another field is
        // written as its display text, and an amount held as text stays text.
        const bool amount =
            f == InvoiceRecord::Amount || f == InvoiceRecord::Tax || f == InvoiceRecord::Total;
        if (v.isAbsent())
            row.push_back(Cell());
        else if (amount && v.isNumber())
            row.push_back(amountCell(v.asNumber()));
        else
            row.push_back(Cell::fromText(v.display()));
    }
    return row;
}

QStringList headerOf(SheetIndex sheet)
{
    // This is a copy, so the swap below leaves the shared title list as it is.
    QStringList h = columnTitles();
    if (sheet == Output)
        h.swapItemsAt(ColSeller, ColBuyer);
    return h;
}

const std::array<double, kColumnCount>& columnWidths()
{
    static const std::array<double, kColumnCount> widths = {12, 10, 22, 34, 32, 15, 6,  12,
                                                            15, 12, 34, 20, 20, 30, 14, 12};
    return widths;
}

bool isTotalRow(const Row& row)
{
    const QString label = QString::fromUtf8(kTotalLabel);
    // The label counts in whatever column it stands, not only in E, where totalRow() puts it.
    for (const Cell& c : row) {
        if (c.isText() && c.text() == label)
            return true;
    }
    return false;
}

QString cellText(const Cell& c) { return c.toText(Cell::FormulaAs::CachedValue); }

SheetTable readSheetTable(const xlsx::Sheet& sheet)
{
    SheetTable t;
    std::vector<Row> rows = sheet.rows();
    for (Row& row : rows) {
        for (int col = 0; col < int(row.size()); ++col) {
            Cell& c = row[col];
            // Formulas are resolved before the date check, so a date computed by a formula is
            // turned into text too. The style is carried over each time, as the new cell would not
            // have it.
            if (c.isFormula())
                c = c.cached().withStyle(c.style());
            if ((col == ColDate || col == ColRecordingDate) && !c.isEmpty() && !c.isText())
                c = Cell::fromText(c.toText()).withStyle(c.style());
        }
    }
    if (rows.empty())
        return t;
    t.header = std::move(rows.front());
    rows.erase(rows.begin());
    // The header is gone by now, so it cannot be taken for the total row. Only the last row is
    // tested; a total row further up stays among the invoices.
    if (!rows.empty() && isTotalRow(rows.back()))
        rows.pop_back();
    t.rows = std::move(rows);
    return t;
}

SheetSummary readSheetSummary(const xlsx::Sheet& sheet)
{
    SheetSummary s;
    s.lastRow = sheet.lastRow();
    if (s.lastRow == 0)
        return s;
    s.header = sheet.row(1);
    int last = s.lastRow;
    // Row 1 is the header and is never taken for a total. With 12 rows ending in a total, last
    // becomes 11 and rows 2 to 11 give ten invoices, while lastRow stays 12.
    if (last >= 2 && isTotalRow(sheet.row(last))) {
        s.endsWithTotal = true;
        --last;
    }
    // The sheet counts columns from 1, the Column enum from 0.
    auto value = [&](int r, int c) {
        const Cell cell = sheet.cell(r, c + 1);
        return cell.isFormula() ? cell.cached() : cell;
    };
    s.rows.reserve(size_t(std::max(0, last - 1)));
    for (int r = 2; r <= last; ++r) {
        s.rows.push_back({value(r, ColSerial),
                          value(r, ColNumber),
                          {value(r, ColAmount), value(r, ColTax), value(r, ColTotal)}});
    }
    return s;
}

// Unreadable text gives zero here, whereas amountOf() gives nothing, so summing can tell a bad
// cell from a zero.
Decimal convert_to_float_with_default(const Cell& c)
{
    if (c.isNumber())
        return records::amountOfStoredNumber(c.number());
    return records::readAmountOrZero(cellText(c));
}

Cell amountCell(const Decimal& amount) { return Cell::fromNumber(records::storedNumberOf(amount)); }

std::optional<Decimal> amountOf(const Cell& c)
{
    const Cell v = c.isFormula() ? c.cached() : c;
    switch (v.type()) {
    // An empty cell is a valid amount that adds nothing to a sum; it does not fail the row.
    case xlsx::CellType::Empty:
        return Decimal();
    case xlsx::CellType::Number:
    case xlsx::CellType::Bool:
        return records::amountOfStoredNumber(v.number());
    case xlsx::CellType::Text:
        return records::readAmount(v.text());
    default:
        return std::nullopt;
    }
}

bool TotalAccumulator::add(const Cell& amount, const Cell& tax, const Cell& total)
{
    if (failed_)
        return false;
    const Cell* cells[3] = {&amount, &tax, &total};
    Decimal v[3];
    // All three cells are read before any sum changes, so a failing row adds no part of itself.
    // The failure is lasting: later rows are refused as well.
    for (int k = 0; k < 3; ++k) {
        const auto a = amountOf(*cells[k]);
        if (!a) {
            failed_ = true;
            return false;
        }
        v[k] = *a;
    }
    for (int k = 0; k < 3; ++k)
        sum_[k] += v[k];
    ++rows_;
    return true;
}

TotalSums TotalAccumulator::sums() const
{
    if (rows_ == 0)
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // Rounding happens once, on the finished sum, so the rounding of single rows cannot add up.
    auto text = [](const Decimal& v) { return records::amountTextWithPoint(records::roundedMoney(v)); };
    return {text(sum_[0]), text(sum_[1]), text(sum_[2])};
}

std::optional<TotalSums> sumsOf(const Table& table)
{
    TotalAccumulator acc;
    for (const Row& row : table) {
        // A row too short for a money column reads as an empty cell there and adds nothing.
        auto at = [&](int c) { return c < int(row.size()) ? row[c] : Cell(); };
        if (!acc.add(at(ColAmount), at(ColTax), at(ColTotal)))
            return std::nullopt;
    }
    return acc.sums();
}

Row totalRow(const TotalSums& sums)
{
    Row row(kColumnCount, Cell::fromText(QStringLiteral(" ")));
    row[ColContent] = Cell::fromText(QString::fromUtf8(kTotalLabel));
    // Number cells, like every amount of the books: a text total is not
    // summed by Excel and reads differently in every tool.
    // The sums' texts are exact decimals, read back as such.
    const auto cell = [](const QString& sum) { return amountCell(records::readAmountOrZero(sum)); };
    row[ColAmount] = cell(sums.amount);
    row[ColTax] = cell(sums.tax);
    row[ColTotal] = cell(sums.total);
    return row;
}

std::optional<std::vector<Row>> summarizing_data_frame(const std::vector<const Table*>& tables)
{
    std::vector<Row> result;
    // The results follow the order of the tables. One table that cannot be summed discards the
    // rows already made for the others.
    for (const Table* t : tables) {
        const auto sums = sumsOf(*t);
        if (!sums)
            return std::nullopt;
        result.push_back(totalRow(*sums));
    }
    return result;
}

namespace {

bool oneOf(const QString& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds) {
        if (kind == QString::fromUtf8(k))
            return true;
    }
    return false;
}

QString at(const Row& row, int col) { return col < int(row.size()) ? cellText(row[col]) : QString(); }

}  // namespace

// Expects the general layout, so this must run before withSellerAndBuyerSwapped(). A row may go to
// several sheets, for instance input and output when both parties are the own company, or to none.
SplitTargets splitTargets(const Row& row, const OwnCompany& own)
{
    // Skips two characters and takes the next fifteen: AB123456789012345C also matches as
    // 123456789012345.
    const QString id15 = own.id.mid(2, 15);
    auto isOwnId = [&](const QString& id) { return id == own.id || id == id15; };
    const QString kind = at(row, ColKind);

    SplitTargets t;
    t.input = oneOf(kind, {"数电专票", "电子专票", "航空专票", "铁客专票"}) &&
              (isOwnId(at(row, ColBuyerId)) || at(row, ColBuyer) == own.name);
    t.output = oneOf(kind, {"数电专票", "电子专票", "数电普票"}) &&
               (isOwnId(at(row, ColSellerId)) || at(row, ColSeller) == own.name);
    // These are the same four kinds that input accepts, so a row is never both input and expense.
    // The buyer must match by ID here; a matching name alone is not enough.
    t.expense =
        !oneOf(kind, {"数电专票", "航空专票", "电子专票", "铁客专票"}) && isOwnId(at(row, ColBuyerId));
    return t;
}

Row withSellerAndBuyerSwapped(Row row)
{
    // A row that does not reach column K comes back unchanged. Swapping twice restores the general
    // layout.
    if (int(row.size()) > ColBuyer)
        std::swap(row[ColSeller], row[ColBuyer]);
    return row;
}

}  // namespace landuo::workbook
