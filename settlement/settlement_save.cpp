/*
 * Carries invoice rows from a month sheet into the total workbook. load_month_sheet rebuilds the
 * sheet as gapless rows with the titles at index 0, rows_to_save picks rows by serial and appends
 * method and date as the last two cells, and save_rows relies on that order when it fits each row
 * to the workbook's columns. The steps share no state: the caller passes the rows along. Failures
 * come back as values with a text for the user.
 */
#include "settlement/settlement_save.h"

#include "records/settlement_values.h"
#include "records/sheet_names.h"
#include "workbook/summary_format.h"
#include "workbook/summary_table.h"
#include "workbook/total_summary_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <set>

namespace landuo::settlement {

namespace {

// load_month_sheet fills rows without a value with this text, so save_rows counts a surplus cell
// holding it as empty.
const QString kNone = QStringLiteral("无");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Why a workbook that opened and checked out could still not be saved.
QString saveFailureReason(const QString& path)
{
    // ReadWrite does not truncate an existing file, so this probe tests write access and leaves
    // the content alone.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return QStringLiteral("【综合汇总文件】（%1）无法写入：文件处于打开状态或为只读！").arg(shown(path));
    return QStringLiteral("【综合汇总文件】（%1）无法保存：文件处于打开状态或出现损坏！").arg(shown(path));
}

}  // namespace

QStringList sheetChoices()
{
    const QStringList& names = records::sheetNames();
    return {kChooseSheet, names[1], names[2], names[3]};
}

QStringList methodsForSheet(const QString& sheetChoice)
{
    const QStringList& names = records::sheetNames();
    if (sheetChoice == names[1] || sheetChoice == names[3])
        return records::purchaseSettlementMethods();
    if (sheetChoice == names[2])
        return records::salesSettlementMethods();
    if (sheetChoice.isEmpty())
        return QStringList {kChooseMethod} + records::purchaseSettlementMethods() +
               records::salesSettlementMethods();
    // Any other text, such as the sheet prompt itself, offers no real method.
    return {kChooseMethod};
}

QString cellText(const workbook::Value& cell)
{
    return cell.isText() ? cell.text() : cell.toText(xlsx::Cell::FormulaAs::Formula);
}

Result<Rows> load_month_sheet(const QString& monthFile, const QString& sheet)
{
    const auto failed = [&] {
        return Result<Rows>::failure(QStringLiteral("所指定的文件（%1）格式不正确！").arg(monthFile));
    };
    // Only this sheet is read, as a stream of its rows.
    auto read = workbook::readSummaryTables(monthFile, {sheet});
    if (!read)
        return failed();
    const workbook::SummaryTable& table = read->front();
    // Row 1 and every row down to the last that holds a value, each as wide as
    // the widest; a row without a value in between shows as "无" throughout. A
    // last total row is left out, the rows above it stay.
    const int width = table.width();
    const bool total = table.endsWithTotal();
    const size_t count = table.rows.size() - (total ? 1 : 0);
    // With a title and rows numbered 2, 3 and 6, where 6 is the total, count is 2 and lastRow is
    // 5, so rows 4 and 5 are still filled in below. Without a total lastRow is 6. It stays 0 only
    // when there is neither a title nor a data row.
    int lastRow = table.titleRow.empty() ? 0 : 1;
    if (total)
        lastRow = std::max(lastRow, table.rowNumbers.back() - 1);
    else if (count > 0)
        lastRow = table.rowNumbers[count - 1];
    if (lastRow == 0)
        return failed();
    const auto shown = [&](const xlsx::LeanRow& cells) {
        return workbook::displayRow(cells, size_t(width), table.date1904);
    };
    Rows rows;
    rows.reserve(size_t(lastRow));
    rows.push_back(shown(table.titleRow));
    const xlsx::LeanRow none;
    for (size_t i = 0; i < count; ++i) {
        // rows.size() + 1 is the sheet row number due next. After the title it is 2; if the next
        // stored row is number 4, two filler rows go in first. Index i of the result therefore
        // stands for sheet row i + 1.
        while (int(rows.size()) + 1 < table.rowNumbers[i])
            rows.push_back(shown(none));
        rows.push_back(shown(table.rows[i]));
    }
    // Adds rows only when a gap lies directly above the total row.
    while (int(rows.size()) < lastRow)
        rows.push_back(shown(none));
    return Result<Rows>::success(std::move(rows));
}

SerialIndex serial_index(const Rows& source)
{
    SerialIndex rowsOf;
    rowsOf.reserve(int(source.size()));
    // Starts after the titles. The stored numbers are indexes into source, not sheet row numbers,
    // so the index is valid only for the rows it was built from.
    for (int i = 1; i < int(source.size()); ++i)
        if (!source[size_t(i)].empty())
            rowsOf[cellText(source[size_t(i)][workbook::ColSerial])].push_back(i);
    return rowsOf;
}

Rows rows_to_save(const Rows& source, const QStringList& tickedSerials, const QString& method,
                  const QDate& date, std::vector<int>* used)
{
    // Indexes the whole source for one call; a caller looping over entries should build the index
    // once, as run_settle_job does.
    return rows_to_save(source, serial_index(source), tickedSerials, method, date, used);
}

Rows rows_to_save(const Rows& source, const SerialIndex& index, const QStringList& tickedSerials,
                  const QString& method, const QDate& date, std::vector<int>* used)
{
    Rows out;
    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    // A serial ticked again takes its next row.
    QHash<QString, size_t> next;
    for (const QString& serial : tickedSerials) {
        const auto found = index.constFind(serial);
        // k is a reference into next, so k++ below advances the count for this serial. If a serial
        // has rows 3 and 9, ticking it three times takes 3, then 9, and the third tick is skipped.
        size_t& k = next[serial];
        if (found == index.constEnd() || k >= found.value().size())
            continue;
        const int i = found.value()[k++];
        Row r = source[size_t(i)];
        // r is a copy, so source keeps its width and can be used for another save. save_rows
        // expects the method before the date.
        r.push_back(workbook::Value::fromText(method));
        r.push_back(workbook::Value::fromText(dateText));
        out.push_back(std::move(r));
        if (used)
            used->push_back(i);
    }
    return out;
}

QString repeated_text(const QString& serial)
{
    return QStringLiteral("记录重复，序号【%1】的发票已在综合汇总文件内！").arg(serial);
}

SaveOutcome save_rows(const Rows& rowsIn, const QString& totalFile, const QString& sheet)
{
    // The outcome starts as Failed, so the early returns need to set only the reason.
    SaveOutcome out;
    const QString general = records::sheetNames()[0];
    // Checked before writing, so that a wrong workbook gets a message that
    // says what is wrong rather than a bare failure. The workbook is opened
    // once: the rows are booked into the same copy that was checked.
    auto book = xlsx::Workbook::openSheets(totalFile, {sheet, general});
    if (!book) {
        out.reason = QStringLiteral("【综合汇总文件】（%1）无法读取：%2").arg(shown(totalFile), book.error());
        return out;
    }
    const Status fit = workbook::checkTotalSummaryWorkbook(book.value(), totalFile, {sheet, general});
    if (!fit) {
        out.reason = fit.error();
        return out;
    }
    const int settle = workbook::settlementColumn(*book.value().sheet(sheet));
    // The same rows go into both sheets, so one cell layout has to fit both.
    if (workbook::settlementColumn(*book.value().sheet(general)) != settle) {
        out.reason = QStringLiteral("【综合汇总文件】（%1）的表单【%2】和【%3】的【结算方式】列位置不同！")
                         .arg(shown(totalFile), sheet, general);
        return out;
    }
    // Month cells go before the settlement columns, method and date into them.
    Rows rows;
    rows.reserve(rowsIn.size());
    // settle counts columns from 1. If it is 12, width is 11: a month row of 9 cells is padded by
    // two, and method and date land in columns 12 and 13. A row with 13 month cells passes only if
    // its last two are empty.
    const int width = settle - 1;
    for (const Row& in : rowsIn) {
        if (in.size() < 2)
            continue;
        Row r(in.begin(), in.end() - 2);
        for (int i = width; i < int(r.size()); ++i) {
            if (!r[i].isEmpty() && cellText(r[i]) != kNone) {
                out.reason =
                    QStringLiteral(
                        "【当月汇总文件】的表单【%1】的列数多于【综合汇总文件】（%2）的列数，无法保存！")
                        .arg(sheet, shown(totalFile));
                return out;
            }
        }
        r.resize(width);
        r.push_back(in[in.size() - 2]);
        r.push_back(in[in.size() - 1]);
        rows.push_back(std::move(r));
    }
    const workbook::WorkResult w =
        workbook::write_updated_data(rows, book.value(), totalFile, {sheet, general});
    switch (w.status) {
    case workbook::WorkResult::Status::Success:
        out.kind = SaveOutcome::Kind::Saved;
        out.repeated = w.columns;
        break;
    case workbook::WorkResult::Status::Repetition:
        out.kind = SaveOutcome::Kind::Repeated;
        out.serial = w.text;
        out.repeated = w.columns;
        break;
    // When the writer gives no text, the file itself is probed to find a reason.
    default:
        out.reason = w.text.isEmpty()
                         ? saveFailureReason(totalFile)
                         : QStringLiteral("【综合汇总文件】（%1）无法保存：%2").arg(shown(totalFile), w.text);
        break;
    }
    return out;
}

}  // namespace landuo::settlement
