#include "query/total_summary_reader.h"

#include "records/amount.h"
#include "records/sheet_names.h"
#include "xlsx/xlsx.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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

Value valueOf(const xlsx::Cell& raw)
{
    const xlsx::Cell c = raw.cached();
    switch (c.type()) {
    case xlsx::CellType::Empty:
        return Value();
    case xlsx::CellType::Text:
        return c.text().isEmpty() ? Value() : Value::text(c.text());
    case xlsx::CellType::Number:
        return Value::number(records::amountOfStoredNumber(c.number()));
    case xlsx::CellType::Date:
        return Value::dateTime(c.dateTime());
    default:
        return Value::text(c.toText(xlsx::Cell::FormulaAs::CachedValue));
    }
}

Table tableOf(const xlsx::Sheet& sheet)
{
    Table t;
    const int last = sheet.lastRow();
    const int width = sheet.maxColumn();
    if (last < 1)
        return t;
    for (const xlsx::Cell& c : sheet.row(1))
        t.columns.append(c.cached().toText(xlsx::Cell::FormulaAs::CachedValue));
    t.rows.reserve(size_t(last - 1));
    for (int r = 2; r <= last; ++r) {
        const std::vector<xlsx::Cell> cells = sheet.row(r);
        Row row {};
        row.resize(size_t(width));
        bool any = false;
        for (int c = 0; c < width && c < int(cells.size()); ++c) {
            row[size_t(c)] = valueOf(cells[size_t(c)]);
            any = any || !row[size_t(c)].isEmpty();
        }
        if (any)  // a row without any value is no invoice
            t.rows.push_back(std::move(row));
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
    auto book = xlsx::Workbook::open(path);
    if (!book)
        return Result<const Kept*>::failure(QStringLiteral("错误：读取 Excel 失败 - %1").arg(book.error()));
    Kept next;
    next.path = key;
    next.size = info.size();
    next.modified = info.lastModified();
    next.sheetNames = book->sheetNames();
    QStringList toRead = query_sheet_names();
    for (const QString& s : wanted)
        if (!toRead.contains(s))
            toRead.append(s);
    for (const QString& s : toRead)
        if (const xlsx::Sheet* sheet = book->sheet(s))
            next.sheets.insert(s, tableOf(*sheet));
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
