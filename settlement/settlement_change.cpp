#include "settlement/settlement_change.h"

#include "records/sheet_names.h"
#include "workbook/total_summary_format.h"
#include "xlsx/xlsx.h"

#include <QDir>

#include <functional>

namespace landuo::settlement {

namespace {

const QString kNumberTitle = QStringLiteral("发票号码");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The columns a sheet of the TotalSummaryWorkbook needs for a change.
struct Columns {
    int number = 0;
    int method = 0;
    int date = 0;
};

Result<Columns> columnsOf(const xlsx::Sheet& sheet, const QString& totalFile)
{
    Columns c;
    c.number = int(sheet.headers().indexOf(kNumberTitle)) + 1;
    c.method = workbook::settlementColumn(sheet);
    c.date = workbook::settlementDateColumn(sheet);
    if (c.number == 0 || c.method == 0 || c.date == 0)
        return Result<Columns>::failure(
            QStringLiteral(
                "【综合汇总文件】（%1）的表单【%2】缺少【发票号码】、【结算方式】或【结算日期】列！")
                .arg(shown(totalFile), sheet.name()));
    return Result<Columns>::success(c);
}

QString text(const xlsx::Cell& cell) { return cell.toText().trimmed(); }

// The row of `number` in the sheet (0 when none); in "00_总表", where several
// invoices may share a number, the row whose cells before the settlement
// columns equal those of `match`.
int rowOf(const xlsx::Sheet& sheet, const Columns& c, const QString& number,
          const std::vector<xlsx::Cell>* match = nullptr, const Columns* matchColumns = nullptr)
{
    for (int r = 2; r <= sheet.lastRow(); ++r) {
        if (text(sheet.cell(r, c.number)) != number)
            continue;
        if (!match)
            return r;
        // Serials differ between the sheets; the invoice's own fields do not.
        bool same = true;
        for (int k = c.number; same && k < c.method && k < matchColumns->method; ++k)
            same = text(sheet.cell(r, k)) == text((*match)[std::size_t(k - 1)]);
        if (same)
            return r;
    }
    return 0;
}

// Opens the workbook, finds the invoice in `sheet` and "00_总表", lets `edit`
// change both rows and saves.
Status editInvoice(const QString& totalFile, const QString& sheetName, const QString& number,
                   const std::function<Status(xlsx::Sheet&, const Columns&, int)>& edit)
{
    auto book = xlsx::Workbook::open(totalFile);
    if (!book)
        return Status::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), book.error()));
    const QString generalName = records::sheetNames()[0];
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
    const int row = rowOf(*sheet, sc.value(), number);
    if (row == 0)
        return Status::failure(
            QStringLiteral("发票【%1】不在【综合汇总文件】的表单【%2】内！").arg(number, sheetName));
    const std::vector<xlsx::Cell> cells = sheet->row(row);
    const int generalRow = rowOf(*general, gc.value(), number, &cells, &sc.value());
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
    auto book = xlsx::Workbook::open(totalFile);
    if (!book)
        return Out::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), book.error()));
    const xlsx::Sheet* sheet = book->sheet(sheetName);
    if (!sheet)
        return Out::failure(
            QStringLiteral("【综合汇总文件】（%1）缺少表单【%2】！").arg(shown(totalFile), sheetName));
    auto c = columnsOf(*sheet, totalFile);
    if (!c)
        return Out::failure(c.error());
    std::map<QString, Settled> settled;
    for (int r = 2; r <= sheet->lastRow(); ++r) {
        const QString number = text(sheet->cell(r, c->number));
        if (!number.isEmpty())
            settled.emplace(number, Settled {text(sheet->cell(r, c->method)), text(sheet->cell(r, c->date))});
    }
    return Out::success(std::move(settled));
}

Status change_settlement(const QString& totalFile, const QString& sheet, const QString& number,
                         const QString& method, const QDate& date)
{
    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    return editInvoice(totalFile, sheet, number, [&](xlsx::Sheet& s, const Columns& c, int row) {
        const Status m = s.setText(row, c.method, method);
        return m ? s.setText(row, c.date, dateText) : m;
    });
}

Status take_back_settlement(const QString& totalFile, const QString& sheet, const QString& number)
{
    return editInvoice(totalFile, sheet, number,
                       [](xlsx::Sheet& s, const Columns&, int row) { return s.deleteRows(row); });
}

}  // namespace landuo::settlement
