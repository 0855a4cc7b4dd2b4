/*
 * Copies the item lines of a month's invoices from the platform exports into the financial book.
 * There are two passes, one for received and one for issued invoices: each reads a summary sheet,
 * looks its numbers up in an index of the matching export and appends the joined lines to one
 * sheet of the book. Both passes change the book in memory, and it is saved once after they have
 * succeeded, so a stop on the way leaves the file as it was. Lines the book already holds are
 * recognised by their text and counted instead of appended.
 */
#include "reconciliation/financial_book.h"

#include <QDir>

#include "workbook/summary_writer.h"
#include "records/sheet_names.h"
#include "workbook/summary_format.h"

#include <QHash>

namespace landuo::reconciliation {

namespace wb = workbook;
using xlsx::Cell;

// The order matters: readItems resolves its columns from this list, so it fixes the order of the
// item cells in each book line.
const QStringList& itemColumnTitles()
{
    static const QStringList titles = {QStringLiteral("货物或应税劳务名称"),
                                       QStringLiteral("规格型号"),
                                       QStringLiteral("单位"),
                                       QStringLiteral("数量"),
                                       QStringLiteral("单价"),
                                       QStringLiteral("金额"),
                                       QStringLiteral("税率"),
                                       QStringLiteral("税额"),
                                       QStringLiteral("价税合计")};
    return titles;
}

namespace {

// The item rows of an export's "信息汇总表" by digitized number (trimmed), each
// as its nine item cells. Empty cells become 0 in a column whose values are
// all numbers, empty text elsewhere.
struct ItemIndex {
    std::vector<std::vector<Cell>> items;
    // Positions in items, in export order. An invoice with several item lines has several entries,
    // and indexes stay valid while items grows.
    QHash<QString, std::vector<int>> byNumber;
};

Result<ItemIndex> readItems(const QString& path)
{
    auto book = openWorkbook(path);
    if (!book)
        return Result<ItemIndex>::failure(book.error());
    const xlsx::Sheet* sheet = book->sheet(kItemSheet);
    if (!sheet)
        return Result<ItemIndex>::failure(
            QStringLiteral("【%1】中没有工作表“%2”").arg(QDir::toNativeSeparators(path), kItemSheet));
    // Only the headers are filled in. This borrows TextSheet's column lookup and its error texts
    // while the cells themselves are read from the sheet with their types.
    TextSheet header;
    header.file = path;
    header.name = kItemSheet;
    header.headers = sheet->headers();
    auto digital = header.requireDigitalColumn(DigitalPreference::NewTitle);
    if (!digital)
        return Result<ItemIndex>::failure(digital.error());
    std::vector<int> columns;
    for (const QString& title : itemColumnTitles()) {
        auto c = header.requireColumn(title);
        if (!c)
            return Result<ItemIndex>::failure(c.error());
        columns.push_back(c.value());
    }

    ItemIndex index;
    const int last = sheet->lastRow();
    // For each column, seen records whether it has any value and numeric whether all values so far
    // are numbers. An entirely empty column keeps numeric true, so seen is needed to tell it
    // apart.
    std::vector<bool> numeric(columns.size(), true), seen(columns.size(), false);
    // Row 1 holds the headers, so the data starts at 2.
    for (int r = 2; r <= last; ++r) {
        const std::vector<Cell> row = sheet->row(r);
        // A row shorter than the column position gives an empty cell. A formula is replaced by its
        // cached value, because its references would point to other cells once copied into the
        // book.
        auto at = [&](int c) {
            const Cell cell = c < int(row.size()) ? row[size_t(c)] : Cell();
            return cell.isFormula() ? cell.cached() : cell;
        };
        std::vector<Cell> item;
        item.reserve(columns.size());
        for (size_t k = 0; k < columns.size(); ++k) {
            Cell c = at(columns[k]).withStyle(-1);
            if (!c.isEmpty()) {
                seen[k] = true;
                numeric[k] = numeric[k] && c.isNumber();
            }
            item.push_back(c);
        }
        const QString number = at(digital.value()).toText().trimmed();
        // Rows without a number are collected under the empty key; the copy skips empty summary
        // numbers, so those rows are not used.
        index.byNumber[number].push_back(int(index.items.size()));
        index.items.push_back(std::move(item));
    }
    // A second pass is needed because a column is known to be numeric only after its last row.
    // Values 5, empty, 7 become 5, 0, 7, but in a column with 5, empty, "免税" the empty cell stays
    // empty.
    for (size_t k = 0; k < columns.size(); ++k) {
        if (!seen[k] || !numeric[k])
            continue;
        for (auto& item : index.items) {
            if (item[k].isEmpty())
                item[k] = Cell::fromNumber(0);
        }
    }
    return Result<ItemIndex>::success(std::move(index));
}

// A book line as text, trailing empty cells left out: the same line read
// back from the book and made from the export give the same key.
QString lineKey(const std::vector<Cell>& row)
{
    QStringList cells;
    for (const Cell& c : row)
        cells << c.toText(Cell::FormulaAs::CachedValue).trimmed();
    // Trailing empty cells are dropped because a row read back may be shorter than the one
    // written. Empty cells in the middle stay, since they keep the later values in their
    // positions.
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    // The separator is a control character not expected in cell text; without one, "ab" and "c"
    // would give the same key as "a" and "bc".
    return cells.join(QChar(0x1F));
}

const QString kDetailFailed = QStringLiteral("======== 复制失败：");

}  // namespace

BrowserText add_details_into_financial_book(const QString& bookPath, const PlatformPaths& paths,
                                            Reporter& reporter, int* detailLines)
{
    // Set to 0 first so that each early stop reports no copied lines; the real count is stored
    // only once saving is done.
    if (detailLines)
        *detailLines = 0;
    BrowserText out;
    out.lines << QStringLiteral("\n======== 复制开始 ========");
    out.lines << QStringLiteral("财务记录簿：") + QDir::toNativeSeparators(bookPath) +
                     QStringLiteral(" \n 当月汇总：") + QDir::toNativeSeparators(paths.summary) +
                     QStringLiteral(" \n 平台文件（取得）：") + QDir::toNativeSeparators(paths.received) +
                     QStringLiteral(" \n平台文件（开具）：") + QDir::toNativeSeparators(paths.issued);

    // Reports the warning and returns a copy of the lines gathered so far. A line meant for the
    // browser therefore has to be added to out before this is called.
    auto stop = [&](const QString& text, const QString& description = QString()) {
        reporter.message(workbook::warning(
            500, 200, description.isEmpty() ? text : text + QLatin1Char('\n') + description));
        return out;
    };

    // Both passes or none: without the issued export the book stays as it is.
    if (paths.issued.isEmpty()) {
        out.lines << kDetailFailed + QStringLiteral("未选择【平台下载文件（开具发票）】 ========");
        return stop(QStringLiteral("未选择【平台下载文件（开具发票）】，复制终止！"),
                    QStringLiteral("复制明细需要取得发票和开具发票两个平台下载文件。"));
    }

    auto bookOpened = openWorkbook(bookPath);
    if (!bookOpened)
        return stop(QStringLiteral("【财务记录簿】打开失败，复制终止！"), bookOpened.error());
    xlsx::Workbook& book = bookOpened.value();
    // Not checked here: the loop treats an unopened summary like a missing sheet and picks the
    // description that fits.
    auto summaryOpened = openWorkbook(paths.summary);

    struct Pass {
        QString summarySheet;
        QString exportPath;
        QString bookSheet;
    };
    // Each pass ties a summary sheet to its export and its book sheet: inputs go to kBuySheet,
    // outputs to kSalesSheet. The position in this array is also the index into copied.
    const Pass passes[2] = {{records::kInputSheet, paths.received, kBuySheet},
                            {records::kOutputSheet, paths.issued, kSalesSheet}};
    int invoices = 0;        // invoices of the two summary sheets
    int foundLines = 0;      // lines of the summary's invoices in the exports
    int copied[2] = {0, 0};  // lines appended to each book sheet
    for (int p = 0; p < 2; ++p) {
        const Pass& pass = passes[p];
        const xlsx::Sheet* summarySheet = summaryOpened ? summaryOpened->sheet(pass.summarySheet) : nullptr;
        if (!summarySheet)
            return stop(QStringLiteral("【当月汇总文件】打开失败，复制终止！"),
                        summaryOpened ? QStringLiteral("【%1】中没有工作表“%2”")
                                            .arg(QDir::toNativeSeparators(paths.summary), pass.summarySheet)
                                      : summaryOpened.error());
        const wb::SheetTable summary = wb::readSheetTable(*summarySheet);
        auto items = readItems(pass.exportPath);
        if (!items)
            return stop(QStringLiteral("【平台文件】打开失败，复制终止！"), items.error());

        std::vector<std::vector<Cell>> rows;
        for (const wb::Row& s : summary.rows) {
            auto at = [&](int c) { return c < int(s.size()) ? s[size_t(c)].withStyle(-1) : Cell(); };
            const QString number = wb::cellText(at(wb::ColNumber)).trimmed();
            // Counted before the lookup, so invoices without any item line in the export are
            // included. The closing text relies on this when nothing was found.
            if (!number.isEmpty())
                ++invoices;
            const auto found = items->byNumber.constFind(number);
            if (number.isEmpty() || found == items->byNumber.constEnd())
                continue;
            // Each item line becomes one book line of 14 cells: four from the summary, nine from
            // the export, then the date. An invoice with three item lines repeats its summary
            // cells three times.
            for (int i : *found) {
                std::vector<Cell> row = {at(wb::ColSerial), at(wb::ColKind), at(wb::ColNumber),
                                         at(wb::ColSeller)};
                const auto& item = items->items[size_t(i)];
                row.insert(row.end(), item.begin(), item.end());
                row.push_back(at(wb::ColDate));
                rows.push_back(std::move(row));
            }
        }

        xlsx::Sheet* target = book.sheet(pass.bookSheet);
        // This can stop the second pass after the first has already appended lines; they are lost
        // with the in-memory book, as nothing has been saved yet.
        if (!target) {
            out.lines << QStringLiteral("所指定的【发票明细综合文件】不正确，复制终止！");
            return stop(QStringLiteral("【发票明细综合文件】不正确，未发现所需表单，复制终止！"));
        }
        foundLines += int(rows.size());
        {
            // Lines the book already holds are not appended again, so a
            // second copy of the same month adds nothing; a line standing
            // twice in the export stands twice in the book.
            QHash<QString, int> held;
            // Counted before anything is appended, so that lines added in this pass are not taken
            // for lines the book held earlier.
            for (const std::vector<Cell>& r : target->rows())
                ++held[lineKey(r)];
            QHash<QString, int> seen;
            for (const auto& row : rows) {
                const QString key = lineKey(row);
                // Skips as many copies of a line as the book already holds. If the book has it
                // once and the export three times, the first is skipped and the other two are
                // appended.
                if (++seen[key] <= held.value(key))
                    continue;
                auto appended = target->appendRow(row);
                if (!appended)
                    return stop(QStringLiteral("【财务记录簿】写入失败，复制终止！"), appended.error());
                ++copied[p];
            }
        }
    }
    // Tested after both passes because a month may have invoices on only one of the two sheets.
    if (invoices == 0) {
        out.lines << kDetailFailed + QStringLiteral("未找到发票 ========");
        return stop(QStringLiteral("【当月汇总文件】的“01_进项”和“02_销项”中没有发票，复制终止！"));
    }
    // With nothing new to add, the book file is not rewritten.
    if (copied[0] + copied[1] > 0) {
        if (Status s = book.save(bookPath); !s) {
            out.lines << kDetailFailed + QStringLiteral("文件保存失败（") + s.error() +
                             QStringLiteral("） ========");
            return stop(QStringLiteral("【%1】保存失败，财务记录簿保持原样！错误提示词（%2）")
                            .arg(QDir::toNativeSeparators(bookPath), s.error()));
        }
    }
    if (detailLines)
        *detailLines = copied[0] + copied[1];
    QString count = QStringLiteral("共复制%1行明细（%2：%3行，%4：%5行）")
                        .arg(copied[0] + copied[1])
                        .arg(kBuySheet)
                        .arg(copied[0])
                        .arg(kSalesSheet)
                        .arg(copied[1]);
    // Lines found but not appended are the ones already held: 10 found with 4 and 1 copied leaves
    // 5 to mention.
    if (const int held = foundLines - copied[0] - copied[1]; held > 0)
        count += QStringLiteral("，另有%1行已在财务记录簿中，未重复复制").arg(held);
    // Finding no item lines is not a failure: the run still ends with the completion line, and
    // this adds the reason for the zero count.
    if (foundLines == 0)
        count +=
            QStringLiteral("：当月汇总文件的%1份发票在平台下载文件的“信息汇总表”中都没有明细").arg(invoices);
    out.lines << count;
    out.lines << QStringLiteral("======== 复制完成！ ========");
    return out;
}

}  // namespace landuo::reconciliation
