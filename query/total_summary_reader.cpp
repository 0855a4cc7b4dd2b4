#include "query/total_summary_reader.h"

#include "records/amount.h"
#include "records/sheet_names.h"
#include "workbook/summary_table.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace landuo::query {

const QStringList& query_sheet_names()
{
    static const QStringList names = {records::kInputSheet, records::kOutputSheet, records::kExpenseSheet};
    return names;
}

const QStringList& required_columns()
{
    static const QStringList columns = {QStringLiteral("参考序号"), QStringLiteral("卖方公司"),
                                        QStringLiteral("发票内容"), QStringLiteral("金额")};
    return columns;
}

namespace {

// A stored number as an amount: the shortest decimal that reads back as the
// stored binary number. A number written with up to 15 significant digits is
// that decimal already, trailing zeros dropped; only longer ones go through
// the binary number.
Value numberOf(const Decimal& d)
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

Value valueOf(const xlsx::LeanCell& c, bool date1904)
{
    switch (c.kind) {
    case xlsx::LeanCell::Kind::Empty:
        return Value();
    case xlsx::LeanCell::Kind::Text:
        return c.text.isEmpty() ? Value() : Value::text(c.text);
    case xlsx::LeanCell::Kind::Number:
        return numberOf(c.number);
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
    TableBuilder(const QStringList& wanted, bool date1904) : wanted_(wanted), date1904_(date1904) { }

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
            row.reserve(std::max(cells.size(), size_t(titles_.size())));
            for (const xlsx::LeanCell& c : cells)
                row.push_back(valueOf(c, date1904_));
            width_ = std::max(width_, cells.size());
        } else {
            row.resize(size_t(table_.columns.size()));
            for (size_t i = 0; i < cells.size() && i < target_.size(); ++i)
                if (target_[i] >= 0)
                    row[size_t(target_[i])] = valueOf(cells[i], date1904_);
        }
        table_.rows.push_back(std::move(row));
    }

    const QStringList wanted_;
    const bool date1904_;
    QStringList titles_;
    bool titled_ = false;
    std::vector<int> target_;  // the sheet's column -> the table's, -1 for a column not kept
    std::vector<xlsx::LeanRow> early_;
    size_t width_ = 0;
    Table table_;
};

struct Kept {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QHash<QString, Table> sheets;  // the sheets read
    QStringList sheetNames;        // every sheet of the workbook
    QStringList columns;           // the columns read; empty: every column
};

Kept& kept()
{
    static Kept k;
    return k;
}

int& reads()
{
    static int n = 0;
    return n;
}

// Whether tables of the columns `have` hold the columns `want` (empty: every column).
bool covers(const QStringList& have, const QStringList& want)
{
    if (have.isEmpty())
        return true;
    if (want.isEmpty())
        return false;
    return std::all_of(want.begin(), want.end(), [&](const QString& c) { return have.contains(c); });
}

bool holds(const Kept& k, const QFileInfo& info, const QStringList& wanted, const QStringList& columns)
{
    if (k.path != info.absoluteFilePath() || k.size != info.size() || k.modified != info.lastModified() ||
        !covers(k.columns, columns))
        return false;
    for (const QString& s : wanted)
        if (!k.sheets.contains(s) && k.sheetNames.contains(s))
            return false;
    return true;
}

// Reads the workbook: every query sheet and any further one asked for, only
// the columns asked for.
Result<Kept> readBook(const QString& path, const QStringList& wanted, const QStringList& columns)
{
    const QFileInfo info(path);
    ++reads();
    QStringList toRead = query_sheet_names();
    for (const QString& s : wanted)
        if (!toRead.contains(s))
            toRead.append(s);
    auto book = workbook::SummaryReader::open(path);
    if (!book)
        return Result<Kept>::failure(QStringLiteral("错误：读取 Excel 失败 - %1").arg(book.error()));
    Kept next;
    next.path = info.absoluteFilePath();
    next.size = info.size();
    next.modified = info.lastModified();
    next.sheetNames = book->sheetNames();
    next.columns = columns;
    // One sheet at a time, each row made into the query's row as it is read.
    for (const QString& s : toRead) {
        if (!next.sheetNames.contains(s))
            continue;
        TableBuilder builder(columns, book->uses1904Dates());
        const Status read = book->readRows(s, [&](int r, xlsx::LeanRow& cells) {
            builder.add(r, cells);
            return true;
        });
        if (!read)
            return Result<Kept>::failure(QStringLiteral("错误：读取 Excel 失败 - %1").arg(read.error()));
        next.sheets.insert(s, builder.finish());
    }
    return Result<Kept>::success(std::move(next));
}

Status existing(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return Status::failure(QStringLiteral("错误：文件 %1 不存在或无法访问").arg(path));
    return Status::success();
}

// The workbook's sheets from memory when the file is unchanged, else read
// anew and kept.
Result<const Kept*> load(const QString& path, const QStringList& wanted, const QStringList& columns)
{
    if (const Status there = existing(path); !there)
        return Result<const Kept*>::failure(there.error());
    Kept& k = kept();
    if (holds(k, QFileInfo(path), wanted, columns))
        return Result<const Kept*>::success(&k);
    k = Kept();
    auto next = readBook(path, wanted, columns);
    if (!next)
        return Result<const Kept*>::failure(next.error());
    // A file changed while it was read is not kept.
    const QFileInfo after(path);
    k = std::move(next).value();
    if (after.size() != k.size || after.lastModified() != k.modified)
        k.path.clear();
    return Result<const Kept*>::success(&k);
}

// The requested sheets of a read workbook, in the requested order; each
// taken with `take`.
template <typename Book, typename Take>
Result<std::vector<SheetTable>> sheetsOf(Book& book, const QStringList& sheets, Take take)
{
    std::vector<SheetTable> out;
    for (const QString& s : sheets) {
        auto it = book.sheets.find(s);
        if (it == book.sheets.end())
            return Result<std::vector<SheetTable>>::failure(
                QStringLiteral("错误：读取 Excel 失败 - 工作簿中没有表单“%1”").arg(s));
        out.push_back({s, take(it.value())});
    }
    return Result<std::vector<SheetTable>>::success(std::move(out));
}

}  // namespace

Result<std::vector<SheetTable>> read_total_summary_sheets(const QString& path, const QStringList& sheets)
{
    return read_total_summary_sheets(path, sheets, {});
}

Result<std::vector<SheetTable>> read_total_summary_sheets(const QString& path, const QStringList& sheets,
                                                          const QStringList& columns)
{
    auto loaded = load(path, sheets, columns);
    if (!loaded)
        return Result<std::vector<SheetTable>>::failure(loaded.error());
    return sheetsOf(*loaded.value(), sheets, [](const Table& t) { return t; });
}

Result<std::vector<SheetTable>> take_total_summary_sheets(const QString& path, const QStringList& sheets,
                                                          const QStringList& columns)
{
    if (const Status there = existing(path); !there)
        return Result<std::vector<SheetTable>>::failure(there.error());
    Kept& k = kept();
    if (holds(k, QFileInfo(path), sheets, columns))
        return sheetsOf(k, sheets, [](const Table& t) { return t; });
    auto read = readBook(path, sheets, columns);
    if (!read)
        return Result<std::vector<SheetTable>>::failure(read.error());
    return sheetsOf(read.value(), sheets, [](Table& t) { return std::move(t); });
}

Status check_total_summary_workbook(const QString& path)
{
    const auto unreadable = [](QString reason) {
        reason.remove(QRegularExpression(QStringLiteral("^错误：(读取 Excel 失败 - )?")));
        return Status::failure(QStringLiteral("所选文件无法读取：%1").arg(reason));
    };
    if (const Status there = existing(path); !there)
        return unreadable(there.error());
    // Only row 1 of each sheet is read: the rows are the query's to read.
    auto book = workbook::SummaryReader::open(path);
    if (!book)
        return unreadable(book.error());
    const QStringList sheets = book->sheetNames();
    for (const QString& s : query_sheet_names()) {
        if (!sheets.contains(s))
            return Status::failure(QStringLiteral("所选文件缺少必要的表单: %1").arg(s));
        QStringList titles;
        const Status read = book->readRows(s, [&](int r, xlsx::LeanRow& cells) {
            if (r == 1)
                for (const xlsx::LeanCell& c : cells)
                    titles.append(c.toText(book->uses1904Dates()));
            return false;
        });
        if (!read)
            return unreadable(read.error());
        for (const QString& c : required_columns())
            if (!titles.contains(c))
                return Status::failure(QStringLiteral("所选文件的表单(%1)缺少必要的列: %2").arg(s, c));
    }
    return Status::success();
}

int total_summary_file_reads() { return reads(); }

void clear_total_summary_cache() { kept() = Kept(); }

}  // namespace landuo::query
