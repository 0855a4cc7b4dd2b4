#include "query/total_summary_reader.h"

#include "records/column_titles.h"
#include "query/table_reading.h"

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
    static const QStringList columns = {records::kSerialTitle, records::kSellerTitle, records::kContentTitle,
                                        records::kAmountTitle};
    return columns;
}

namespace {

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

// The columns the preparation appends to every row ("prefix", "开票城市"):
// the rows are read with room for them.
constexpr int kPreparedColumns = 2;

// Reads the workbook: the sheets asked for, with every query sheet when
// they are to be kept for later queries; only the columns asked for.
Result<Kept> readBook(const QString& path, const QStringList& wanted, const QStringList& columns,
                      bool everyQuerySheet)
{
    const QFileInfo info(path);
    ++reads();
    QStringList toRead = everyQuerySheet ? query_sheet_names() : QStringList();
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
        auto table = read_table(book.value(), s, columns, kPreparedColumns);
        if (!table)
            return Result<Kept>::failure(QStringLiteral("错误：读取 Excel 失败 - %1").arg(table.error()));
        next.sheets[s] = std::move(table).value();  // moved in: insert() would copy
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
    auto next = readBook(path, wanted, columns, true);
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
    auto read = readBook(path, sheets, columns, false);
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
