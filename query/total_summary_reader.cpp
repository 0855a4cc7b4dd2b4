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

Value valueOf(const xlsx::LeanCell& c, bool date1904)
{
    switch (c.kind) {
    case xlsx::LeanCell::Kind::Empty:
        return Value();
    case xlsx::LeanCell::Kind::Text:
        return c.text.isEmpty() ? Value() : Value::text(c.text);
    case xlsx::LeanCell::Kind::Number:
        // A stored binary number is read as the shortest decimal that gives it back.
        return Value::number(records::amountOfStoredNumber(c.number.toDouble()));
    case xlsx::LeanCell::Kind::Date:
        return Value::dateTime(c.dateTime(date1904));
    default:
        return Value::text(c.toText(date1904));
    }
}

// The query's table of a sheet: its titles, and every later row with a value
// one row, all as wide as the sheet's widest row. The lean rows are let go
// as they are taken.
Table tableOf(workbook::SummaryTable& sheet)
{
    Table t;
    const size_t width = size_t(sheet.width());
    if (width == 0)
        return t;
    t.columns = sheet.titles;
    while (t.columns.size() < int(width))
        t.columns.append(QString());
    t.rows.reserve(sheet.rows.size());
    for (xlsx::LeanRow& cells : sheet.rows) {
        Row row;
        row.reserve(width);
        for (const xlsx::LeanCell& c : cells)
            row.push_back(valueOf(c, sheet.date1904));
        row.resize(width);
        t.rows.push_back(std::move(row));
        xlsx::LeanRow().swap(cells);
    }
    return t;
}

struct Kept {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QHash<QString, Table> sheets;  // the sheets read
    QStringList sheetNames;        // every sheet of the workbook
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

// The workbook's sheets from memory when the file is unchanged, else read
// anew (every query sheet and any further one asked for).
Result<const Kept*> load(const QString& path, const QStringList& wanted)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return Result<const Kept*>::failure(QStringLiteral("错误：文件 %1 不存在或无法访问").arg(path));
    const QString key = info.absoluteFilePath();
    Kept& k = kept();
    bool fresh = k.path == key && k.size == info.size() && k.modified == info.lastModified();
    if (fresh)
        for (const QString& s : wanted)
            if (!k.sheets.contains(s) && k.sheetNames.contains(s))
                fresh = false;
    if (fresh)
        return Result<const Kept*>::success(&k);

    k = Kept();
    ++reads();
    QStringList toRead = query_sheet_names();
    for (const QString& s : wanted)
        if (!toRead.contains(s))
            toRead.append(s);
    auto book = workbook::SummaryReader::open(path);
    if (!book)
        return Result<const Kept*>::failure(QStringLiteral("错误：读取 Excel 失败 - %1").arg(book.error()));
    Kept next;
    next.path = key;
    next.size = info.size();
    next.modified = info.lastModified();
    next.sheetNames = book->sheetNames();
    // One sheet at a time, each made into the query's table before the next is read.
    for (const QString& s : toRead) {
        if (!next.sheetNames.contains(s))
            continue;
        auto sheet = book->read(s);
        if (!sheet)
            return Result<const Kept*>::failure(
                QStringLiteral("错误：读取 Excel 失败 - %1").arg(sheet.error()));
        next.sheets.insert(s, tableOf(sheet.value()));
    }
    // A file changed while it was read is not kept.
    const QFileInfo after(path);
    k = std::move(next);
    if (after.size() != k.size || after.lastModified() != k.modified)
        k.path.clear();
    return Result<const Kept*>::success(&k);
}

}  // namespace

Result<std::vector<SheetTable>> read_total_summary_sheets(const QString& path, const QStringList& sheets)
{
    auto loaded = load(path, sheets);
    if (!loaded)
        return Result<std::vector<SheetTable>>::failure(loaded.error());
    std::vector<SheetTable> out;
    for (const QString& s : sheets) {
        auto it = loaded.value()->sheets.constFind(s);
        if (it == loaded.value()->sheets.constEnd())
            return Result<std::vector<SheetTable>>::failure(
                QStringLiteral("错误：读取 Excel 失败 - 工作簿中没有表单“%1”").arg(s));
        out.push_back({s, it.value()});
    }
    return Result<std::vector<SheetTable>>::success(std::move(out));
}

Status check_total_summary_workbook(const QString& path)
{
    auto loaded = load(path, {});
    if (!loaded) {
        QString reason = loaded.error();
        reason.remove(QRegularExpression(QStringLiteral("^错误：(读取 Excel 失败 - )?")));
        return Status::failure(QStringLiteral("所选文件无法读取：%1").arg(reason));
    }
    for (const QString& s : query_sheet_names()) {
        auto it = loaded.value()->sheets.constFind(s);
        if (it == loaded.value()->sheets.constEnd())
            return Status::failure(QStringLiteral("所选文件缺少必要的表单: %1").arg(s));
        for (const QString& c : required_columns())
            if (!it.value().hasColumn(c))
                return Status::failure(QStringLiteral("所选文件的表单(%1)缺少必要的列: %2").arg(s, c));
    }
    return Status::success();
}

int total_summary_file_reads() { return reads(); }

void clear_total_summary_cache() { kept() = Kept(); }

}  // namespace landuo::query
