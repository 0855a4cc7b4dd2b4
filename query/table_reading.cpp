#include "query/table_reading.h"

#include "records/amount.h"
#include "workbook/summary_table.h"

#include <algorithm>
#include <vector>

namespace landuo::query {

// A stored number as an amount: the shortest decimal that reads back as the
// stored binary number, the value every spreadsheet program shows for the
// cell. A number written with up to 15 significant digits (every amount of
// the books) is that decimal already, trailing zeros dropped, and is taken
// exactly as written. Only a longer one, which no program holds exactly,
// is taken as the value the cell holds (0.10000000000000001 shows as 0.1).
Value stored_number(const Decimal& d)
{
    constexpr qint64 kFifteenDigits = 1000000000000000;
    const mpz_class& c = d.coefficient();
    if (d.scale() <= 20 && c.fits_slong_p()) {
        qint64 v = c.get_si();
        int scale = d.scale();
        if (v > -kFifteenDigits && v < kFifteenDigits) {
            while (scale > 0 && v % 10 == 0) {
                v /= 10;
                --scale;
            }
            return Value::number(v, scale);
        }
    }
    return Value::number(records::amountOfStoredNumber(d.toDouble()));
}

namespace {

Value valueOf(const xlsx::LeanCell& c, bool date1904)
{
    switch (c.kind) {
    case xlsx::LeanCell::Kind::Empty:
        return Value();
    case xlsx::LeanCell::Kind::Text:
        return c.text.isEmpty() ? Value() : Value::text(c.text);
    case xlsx::LeanCell::Kind::Number:
        return stored_number(c.number);
    case xlsx::LeanCell::Kind::Date:
        return Value::dateTime(c.dateTime(date1904));
    default:
        return Value::text(c.toText(date1904));
    }
}

// The query's table of a sheet, built as its rows are read: row 1 gives the
// titles, every later row with a cell is one row. With `wanted` empty every
// column is kept and all rows are as wide as the sheet's widest row; else
// only the columns whose titles are wanted, in the sheet's order.
class TableBuilder {
public:
    TableBuilder(const QStringList& wanted, bool date1904, int room)
        : wanted_(wanted), date1904_(date1904), room_(size_t(std::max(room, 0)))
    {
    }

    void add(int r, xlsx::LeanRow& cells)
    {
        if (r == 1) {
            titles_.clear();
            for (const xlsx::LeanCell& c : cells)
                titles_.append(c.toText(date1904_));
            titled_ = true;
            width_ = std::max(width_, cells.size());
            choose();
            for (xlsx::LeanRow& early : early_)
                place(early);
            early_.clear();
        } else if (!titled_) {
            early_.push_back(std::move(cells));  // a row before row 1: placed once the titles are known
        } else {
            place(cells);
        }
    }

    Table finish()
    {
        if (!titled_) {
            choose();
            for (xlsx::LeanRow& early : early_)
                place(early);
        }
        if (!wanted_.isEmpty())
            return std::move(table_);
        if (width_ == 0)
            return Table();
        table_.columns = titles_;
        while (table_.columns.size() < int(width_))
            table_.columns.append(QString());
        for (Row& row : table_.rows)
            row.resize(width_);
        return std::move(table_);
    }

private:
    void choose()
    {
        target_.clear();
        if (wanted_.isEmpty())
            return;
        table_.columns.clear();
        for (const QString& title : titles_) {
            const bool keep = wanted_.contains(title);
            target_.push_back(keep ? table_.columns.size() : -1);
            if (keep)
                table_.columns.append(title);
        }
    }

    void place(const xlsx::LeanRow& cells)
    {
        Row row;
        if (wanted_.isEmpty()) {
            row.reserve(std::max(cells.size(), size_t(titles_.size())) + room_);
            for (const xlsx::LeanCell& c : cells)
                row.push_back(valueOf(c, date1904_));
            width_ = std::max(width_, cells.size());
        } else {
            row.reserve(size_t(table_.columns.size()) + room_);
            row.resize(size_t(table_.columns.size()));
            for (size_t i = 0; i < cells.size() && i < target_.size(); ++i)
                if (target_[i] >= 0)
                    row[size_t(target_[i])] = valueOf(cells[i], date1904_);
        }
        table_.rows.push_back(std::move(row));
    }

    const QStringList wanted_;
    const bool date1904_;
    const size_t room_;  // cells each row has room for beyond its own
    QStringList titles_;
    bool titled_ = false;
    std::vector<int> target_;  // the sheet's column -> the table's, -1 for a column not kept
    std::vector<xlsx::LeanRow> early_;
    size_t width_ = 0;
    Table table_;
};

}  // namespace

Result<Table> read_table(workbook::SummaryReader& book, const QString& sheet, const QStringList& columns,
                         int room)
{
    TableBuilder builder(columns, book.uses1904Dates(), room);
    const Status read = book.readRows(sheet, [&](int r, xlsx::LeanRow& cells) {
        builder.add(r, cells);
        return true;
    });
    if (!read)
        return Result<Table>::failure(read.error());
    return Result<Table>::success(builder.finish());
}

}  // namespace landuo::query
