/*
 * Derives an empty cumulative workbook from a month file and checks whether a given file has the
 * shape of one. Creation strips the records from a copy in memory, appends the settlement titles
 * to row 1 and saves under a new name. The checks build on each other: the stored path goes
 * through the file check, which opens the workbook and passes it to the sheet check. Columns here
 * count from 1, with 0 for a title that is absent.
 */
#include "workbook/total_summary_format.h"

#include "records/settlement_values.h"
#include "records/sheet_names.h"
#include "state/state_file.h"
#include "state/total_summary.h"

#include <QDir>
#include <QFileInfo>

namespace landuo::workbook {

namespace {

// Shifts the list index to a sheet column: index 4 becomes column 5, and the -1 of a missing title
// becomes 0.
int columnTitled(const xlsx::Sheet& sheet, const QString& title)
{
    const QStringList header = sheet.headers();
    const int i = header.indexOf(title);
    return i < 0 ? 0 : i + 1;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

constexpr double kSettlementColumnWidth = 12;

}  // namespace

const QStringList& settlementColumnTitles()
{
    // The order matters: createTotalSummaryWorkbook() writes the titles side by side in it, and
    // checkTotalSummaryWorkbook() demands the date directly after the method.
    static const QStringList titles = {records::kSettlementColumn, records::kSettlementDateColumn};
    return titles;
}

int settlementColumn(const xlsx::Sheet& sheet) { return columnTitled(sheet, records::kSettlementColumn); }

int settlementDateColumn(const xlsx::Sheet& sheet)
{
    return columnTitled(sheet, records::kSettlementDateColumn);
}

QString derivedTotalSummaryPath(const QString& monthFile)
{
    const QFileInfo info(monthFile);
    const QString name = info.fileName();
    // The last dot splits the name, so "a.b.xlsx" becomes "a.b_综合.xlsx". A name without a dot, or
    // with just a leading one, counts as base name: "book" becomes "book_综合".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    return info.path() + QLatin1Char('/') + base + QStringLiteral("_综合") + ext;
}

Status createTotalSummaryWorkbook(const QString& monthFile, const QString& target)
{
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("文件（%1）已经存在，不能覆盖！").arg(shown(target)));
    auto opened = xlsx::Workbook::open(monthFile);
    if (!opened)
        return Status::failure(
            QStringLiteral("【当月汇总文件】（%1）无法读取：%2").arg(shown(monthFile), opened.error()));
    xlsx::Workbook book = std::move(opened).value();
    for (const QString& name : book.sheetNames()) {
        xlsx::Sheet* sheet = book.sheet(name);
        if (!sheet)
            continue;  // a chart sheet
        const int last = sheet->lastRow();
        // Rows 2 to `last` are last - 1 rows: with 10 as the last row, 9 go. A sheet with nothing
        // below row 1 skips the call, as there would be no row to delete.
        if (last >= 2 && !sheet->deleteRows(2, last - 1))
            return Status::failure(QStringLiteral("表单【%1】的记录无法删除").arg(name));
        // The first column after those in use; with 16 used, the titles go to columns 17 and 18.
        const int first = sheet->maxColumn() + 1;
        for (int i = 0; i < settlementColumnTitles().size(); ++i) {
            if (!sheet->setText(1, first + i, settlementColumnTitles()[i]))
                return Status::failure(QStringLiteral("表单【%1】的表头无法写入").arg(name));
            // A width the month file already sets for this column is kept.
            if (!sheet->columnWidth(first + i))
                sheet->setColumnWidth(first + i, kSettlementColumnWidth);
        }
    }
    // Checked again right before the write: the name may have been taken
    // meanwhile, and the save would replace it.
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("文件（%1）已经存在，不能覆盖！").arg(shown(target)));
    // Everything before this changed the copy in memory; the month file is read but not saved to.
    const Status saved = book.save(target);
    if (!saved)
        return Status::failure(QStringLiteral("文件（%1）无法保存：%2").arg(shown(target), saved.error()));
    return Status::success();
}

Status checkTotalSummaryWorkbook(const xlsx::Workbook& book, const QString& path, const QStringList& sheets)
{
    // Stops at the first sheet that does not fit, so the message names that one; an empty list
    // passes.
    for (const QString& name : sheets) {
        const xlsx::Sheet* sheet = book.sheet(name);
        if (!sheet)
            return Status::failure(
                QStringLiteral("【综合汇总文件】（%1）没有表单【%2】！").arg(shown(path), name));
        const int method = settlementColumn(*sheet);
        // The test for 0 is needed beside the comparison: with no method column and the date title
        // in column 1, 1 == 0 + 1 would pass.
        if (method == 0 || settlementDateColumn(*sheet) != method + 1)
            return Status::failure(
                QStringLiteral("【综合汇总文件】（%1）的表单【%2】缺少【结算方式】和【结算日期】列！")
                    .arg(shown(path), name));
    }
    return Status::success();
}

Status checkTotalSummaryFile(const QString& path)
{
    // The tests run from the path to the content, so the user gets the most specific reason and
    // the workbook is opened only for an existing file.
    if (path.isEmpty())
        return Status::failure(QStringLiteral("【综合汇总文件】未指定！"));
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("【综合汇总文件】（%1）不存在！").arg(shown(path)));
    if (!info.isFile())
        return Status::failure(QStringLiteral("（%1）不是文件，不能作为【综合汇总文件】！").arg(shown(path)));
    auto opened = xlsx::Workbook::open(path);
    if (!opened)
        return Status::failure(
            QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(path), opened.error()));
    return checkTotalSummaryWorkbook(opened.value(), path, records::sheetNames());
}

Status loadStoredTotalSummaryPath()
{
    const std::optional<QString> stored = state::last_record_value(state::kTotalSummaryPrefix);
    if (!stored)
        return Status::failure(QStringLiteral("【综合汇总文件】未指定！"));
    // The path is published only after the check passes; a failed check is returned to the caller
    // and sets nothing.
    const Status checked = checkTotalSummaryFile(*stored);
    if (checked)
        state::set_total_summary_file_path(*stored);
    return checked;
}

}  // namespace landuo::workbook
