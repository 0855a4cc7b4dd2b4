#include "settlement/settlement_change.h"

#include "records/column_titles.h"
#include "records/sheet_names.h"
#include "workbook/summary_table.h"
#include "workbook/total_summary_format.h"
#include "xlsx/xlsx.h"

#include <QDir>

#include <algorithm>
#include <functional>

namespace landuo::settlement {

namespace {

using records::kNumberTitle;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString missingColumns(const QString& totalFile, const QString& sheet)
{
    return QStringLiteral(
               "【综合汇总文件】（%1）的表单【%2】缺少【发票号码】、【结算方式】或【结算日期】列！")
        .arg(shown(totalFile), sheet);
}

// The columns a sheet of the TotalSummaryWorkbook needs for a change.
struct Columns {
    int serial = 1;  // "参考序号", the first column
    int number = 0;
    int method = 0;
    int date = 0;
};

Result<Columns> columnsOf(const xlsx::Sheet& sheet, const QString& totalFile)
{
    Columns c;
    if (const int serial = int(sheet.headers().indexOf(records::kSerialTitle)); serial >= 0)
        c.serial = serial + 1;
    c.number = int(sheet.headers().indexOf(kNumberTitle)) + 1;
    c.method = workbook::settlementColumn(sheet);
    c.date = workbook::settlementDateColumn(sheet);
    if (c.number == 0 || c.method == 0 || c.date == 0)
        return Result<Columns>::failure(missingColumns(totalFile, sheet.name()));
    return Result<Columns>::success(c);
}

QString text(const xlsx::Cell& cell) { return cell.toText().trimmed(); }

// The row of "00_总表" holding the invoice of the sheet's row `match` (0 when
// none): the same number, and the same cells up to the settlement columns, as
// several invoices may share a number.
int generalRowOf(const xlsx::Sheet& general, const Columns& c, const QString& number,
                 const std::vector<xlsx::Cell>& match, const Columns& matchColumns)
{
    for (int r = 2; r <= general.lastRow(); ++r) {
        if (text(general.cell(r, c.number)) != number)
            continue;
        // Serials differ between the sheets; the invoice's own fields do not.
        bool same = true;
        for (int k = c.number; same && k < c.method && k < matchColumns.method; ++k)
            same = text(general.cell(r, k)) == text(match[std::size_t(k - 1)]);
        if (same)
            return r;
    }
    return 0;
}

// Opens the workbook, finds the invoice by its serial in `sheet` and in "00_总表", lets `edit`
// change both rows and saves.
Status editInvoice(const QString& totalFile, const QString& sheetName, const QString& serial,
                   const std::function<Status(xlsx::Sheet&, const Columns&, int)>& edit)
{
    const QString generalName = records::sheetNames()[0];
    // Only the two sheets changed are opened; the others are carried over as they are.
    auto book = xlsx::Workbook::openSheets(totalFile, {sheetName, generalName});
    if (!book)
        return Status::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), book.error()));
    xlsx::Sheet* sheet = book->sheet(sheetName);
    xlsx::Sheet* general = book->sheet(generalName);
    if (!sheet || !general)
        return Status::failure(QStringLiteral("【综合汇总文件】（%1）缺少表单【%2】或【%3】！")
                                   .arg(shown(totalFile), sheetName, generalName));
    auto sc = columnsOf(*sheet, totalFile);
    if (!sc)
        return Status::failure(sc.error());
    auto gc = columnsOf(*general, totalFile);
    if (!gc)
        return Status::failure(gc.error());
    int row = 0;
    for (int r = 2; r <= sheet->lastRow() && row == 0; ++r) {
        if (text(sheet->cell(r, sc->serial)) == serial)
            row = r;
    }
    if (row == 0)
        return Status::failure(
            QStringLiteral("序号【%1】的发票不在【综合汇总文件】的表单【%2】内！").arg(serial, sheetName));
    const std::vector<xlsx::Cell> cells = sheet->row(row);
    const QString number = text(sheet->cell(row, sc->number));
    const int generalRow = generalRowOf(*general, gc.value(), number, cells, sc.value());
    // The general sheet first: a removed row there leaves `row` where it is.
    if (generalRow != 0) {
        const Status g = edit(*general, gc.value(), generalRow);
        if (!g)
            return g;
    }
    const Status s = edit(*sheet, sc.value(), row);
    if (!s)
        return s;
    const Status saved = book->save(totalFile);
    if (!saved)
        return Status::failure(
            QStringLiteral("【综合汇总文件】（%1）保存失败：%2").arg(shown(totalFile), saved.error()));
    return Status::success();
}

}  // namespace

Result<std::map<QString, Settled>> settled_invoices(const QString& totalFile, const QString& sheetName)
{
    using Out = Result<std::map<QString, Settled>>;
    // Only this sheet is read, as a stream: the cumulative workbook grows for years.
    auto reader = workbook::SummaryReader::open(totalFile);
    if (!reader)
        return Out::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), reader.error()));
    if (!reader->sheetNames().contains(sheetName))
        return Out::failure(
            QStringLiteral("【综合汇总文件】（%1）缺少表单【%2】！").arg(shown(totalFile), sheetName));
    auto read = reader->read(sheetName);
    if (!read)
        return Out::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), read.error()));
    const workbook::SummaryTable& table = read.value();
    const int serial = std::max(0, table.serialColumn());
    const int number = table.column(kNumberTitle);
    const int method = table.settlementColumn();
    const int date = table.column(records::kSettlementDateColumn);
    if (number < 0 || method < 0 || date < 0)
        return Out::failure(missingColumns(totalFile, sheetName));
    const auto text = [&](size_t row, int column) { return table.text(row, column).trimmed(); };
    std::map<QString, Settled> settled;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const QString s = text(r, serial);
        if (!s.isEmpty())
            settled.emplace(s, Settled {text(r, number), text(r, method), text(r, date)});
    }
    return Out::success(std::move(settled));
}

Status change_settlement(const QString& totalFile, const QString& sheet, const QString& serial,
                         const QString& method, const QDate& date)
{
    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editInvoice(totalFile, sheet, serial, [&](xlsx::Sheet& s, const Columns& c, int row) {
        const Status m = s.setText(row, c.method, method);
        return m ? s.setText(row, c.date, dateText) : m;
    });
}

Status take_back_settlement(const QString& totalFile, const QString& sheet, const QString& serial)
{
    return editInvoice(totalFile, sheet, serial,
                       [](xlsx::Sheet& s, const Columns&, int row) { return s.deleteRows(row); });
}

}  // namespace landuo::settlement
