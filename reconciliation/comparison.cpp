/*
 * Compares the invoice numbers of the platform exports with those of the summary's general sheet
 * and turns the result into a workbook or text lines. The rows of both exports go into one list,
 * with an index from each number to its earliest row, and the summary's numbers are gathered
 * beside it. Two passes over hashed keys then split everything into matched, platform-only and
 * summary-only entries. Errors travel back as failed results, and the comparison stops at the
 * first one.
 */
#include "reconciliation/comparison.h"

#include "records/column_titles.h"
#include "records/sheet_names.h"
#include "workbook/summary_table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace landuo::reconciliation {
namespace {

struct PlatformRow {
    QString key;
    QString seller;
};

// Appends the rows of one export's "发票基础信息" with their keys; indexes every
// number and digitized number (first row wins) for the seller's name.
Status readPlatform(const QString& path, std::vector<PlatformRow>* rows, QHash<QString, int>* firstRow)
{
    auto sheet = readTextSheet(path, kBasicSheet);
    if (!sheet)
        return Status::failure(sheet.error());
    const TextSheet& s = sheet.value();
    // The three columns are resolved before any row is appended, so an export with a missing
    // column adds nothing to the caller's containers.
    auto number = s.requireColumn(kNumberTitle);
    if (!number)
        return Status::failure(number.error());
    auto digital = s.requireDigitalColumn(DigitalPreference::OldTitle);
    if (!digital)
        return Status::failure(digital.error());
    auto seller = s.requireColumn(kSellerTitle);
    if (!seller)
        return Status::failure(seller.error());

    const QStringList keys = keyList(s, number.value(), digital.value());
    rows->reserve(rows->size() + size_t(keys.size()));
    for (int r = 0; r < keys.size(); ++r) {
        const QStringList& row = s.rows[size_t(r)];
        // The position counts across both exports because rows already holds those read earlier.
        // With 40 rows from the first export, the second one starts at index 40.
        const int index = int(rows->size());
        rows->push_back({keys[r], TextSheet::at(row, seller.value())});
        for (int c : {number.value(), digital.value()}) {
            const QString n = cleaned(TextSheet::at(row, c));
            // value() falls back to index for a new number, and min keeps the earlier row for a
            // known one: a number stored with row 3 and met again at row 9 stays at 3.
            if (!n.isEmpty())
                firstRow->insert(n, std::min(index, firstRow->value(n, index)));
        }
    }
    return Status::success();
}

// "00_总表" of the month's workbook, read as a stream: only that sheet.
Result<workbook::SummaryTable> readGeneral(const QString& path)
{
    using R = Result<workbook::SummaryTable>;
    auto reader = workbook::SummaryReader::open(path);
    if (!reader)
        return R::failure(unopenedText(path, reader.error()));
    // Checked before reading so that a missing sheet gets its own text, naming the file and the
    // sheet.
    if (!reader->sheetNames().contains(records::kGeneralSheet))
        return R::failure(missingSheetText(path, records::kGeneralSheet));
    return reader->read(records::kGeneralSheet);
}

}  // namespace

Result<Comparison> compare_with_platform(const PlatformPaths& paths)
{
    std::vector<PlatformRow> platform;
    QHash<QString, int> firstRow;
    for (const QString& path : {paths.received, paths.issued}) {
        // An empty path is skipped rather than treated as an error, so one export is enough for a
        // comparison.
        if (path.isEmpty())
            continue;
        if (Status s = readPlatform(path, &platform, &firstRow); !s)
            return Result<Comparison>::failure(s.error());
    }

    auto general = readGeneral(paths.summary);
    if (!general)
        return Result<Comparison>::failure(general.error());
    // A reference into general, which therefore has to stay alive and unmoved until the comparison
    // is finished.
    const workbook::SummaryTable& summary = general.value();
    const int number = summary.column(kNumberTitle);
    if (number < 0)
        return Result<Comparison>::failure(missingColumnText(paths.summary, summary.name, kNumberTitle));
    const QString sellerTitle = records::kSellerTitle;
    const int seller = summary.column(sellerTitle);
    if (seller < 0)
        return Result<Comparison>::failure(missingColumnText(paths.summary, summary.name, sellerTitle));

    QSet<QString> platformKeys;
    platformKeys.reserve(int(platform.size()));
    for (const PlatformRow& row : platform) {
        // Rows without a key take no part: they are left out here and again when the platform-only
        // list is built.
        if (!row.key.isEmpty())
            platformKeys.insert(row.key);
    }
    // Without this stop, exports that hold no number at all would make every summary invoice look
    // missing from the platform.
    if (platformKeys.isEmpty())
        return Result<Comparison>::failure(QStringLiteral("平台下载文件中没有任何发票号码"));

    // The summary's numbers, each with the seller of its first row.
    QHash<QString, QString> summarySeller;
    summarySeller.reserve(int(summary.rows.size()));
    QStringList summaryNumbers;
    summaryNumbers.reserve(int(summary.rows.size()));
    for (size_t row = 0; row < summary.invoiceRowCount(); ++row) {
        const QString n = summary.text(row, number);
        if (n.isEmpty())
            continue;
        // Repeated numbers are kept in this list, while the hash stores only the first row's
        // seller. A number standing twice in the summary therefore gives two entries with the same
        // seller.
        summaryNumbers.append(n);
        if (!summarySeller.contains(n))
            summarySeller.insert(n, summary.text(row, seller));
    }

    Comparison result;
    // Going through the rows instead of the key set keeps the export order and lists a repeated
    // key once for each of its rows.
    for (int i = 0; i < int(platform.size()); ++i) {
        const PlatformRow& row = platform[size_t(i)];
        if (row.key.isEmpty() || summarySeller.contains(row.key))
            continue;
        // A key that joins both numbers of one row matches no single number:
        // it takes its own row's seller.
        const int from = firstRow.value(row.key, i);
        // The running number is the size before the insertion plus one, so the first entry gets 1.
        // The seller comes from the earliest row with this number, which may lie in the other
        // export.
        result.platformOnly.push_back(
            {int(result.platformOnly.size()) + 1, row.key, platform[size_t(from)].seller});
    }
    for (const QString& n : summaryNumbers) {
        // The reference picks the target list, so each list numbers its entries separately. For
        // the matches m1 and m2 with s1 between them, m1 gets 1, s1 gets 1 and m2 gets 2.
        auto& list = platformKeys.contains(n) ? result.matched : result.summaryOnly;
        list.push_back({int(list.size()) + 1, n, summarySeller.value(n)});
    }
    return Result<Comparison>::success(std::move(result));
}

QString comparison_file_for(const QString& summary)
{
    const QFileInfo info(summary);
    // Only the last suffix is removed. "5月_00_发票汇总.xlsx" becomes "5月_平台比对结果.xlsx", while
    // "book.xlsx", which lacks the mark, becomes plain "平台比对结果.xlsx"; summaries without the mark
    // in one folder therefore share one result file.
    QString name = info.completeBaseName();
    const QString summaryMark = QStringLiteral("00_发票汇总");
    const QString listsMark = QStringLiteral("平台比对结果");
    if (name.contains(summaryMark))
        name.replace(summaryMark, listsMark);
    else
        name = listsMark;
    return info.dir().filePath(name + QStringLiteral(".xlsx"));
}

Status save_comparison(const Comparison& comparison, const QString& path)
{
    // The workbook is built from nothing in memory, and an error on any sheet returns before save,
    // so a half-filled book does not reach the path.
    xlsx::Workbook book = xlsx::Workbook::create();
    const std::pair<QString, const std::vector<DiffEntry>*> lists[] = {
        {QStringLiteral("已匹配"), &comparison.matched},
        {QStringLiteral("仅在平台文件中"), &comparison.platformOnly},
        {QStringLiteral("仅在汇总文件中"), &comparison.summaryOnly},
    };
    for (const auto& [name, entries] : lists) {
        auto added = book.addSheet(name);
        if (!added)
            return Status::failure(added.error());
        std::vector<std::vector<xlsx::Cell>> rows;
        rows.reserve(entries->size() + 1);
        rows.push_back({xlsx::Cell::fromText(QStringLiteral("序号")), xlsx::Cell::fromText(kNumberTitle),
                        xlsx::Cell::fromText(QStringLiteral("公司名称"))});
        // The invoice number is written as text because a spreadsheet number keeps only about 15
        // significant digits and drops leading zeros.
        for (const DiffEntry& e : *entries)
            rows.push_back({xlsx::Cell::fromNumber(e.n), xlsx::Cell::fromText(e.number),
                            xlsx::Cell::fromText(e.seller)});
        if (Status s = added.value()->replaceContent(rows); !s)
            return s;
        if (Status s = added.value()->setColumnWidths({8, 26, 44}); !s)
            return s;
    }
    return book.save(path);
}

// The matched entries are not listed, only the two kinds of difference. Both headings appear even
// with 0 entries, which accounts for the 2 extra reserved lines.
QStringList display_diff_lines(const Comparison& comparison)
{
    QStringList lines;
    lines.reserve(int(comparison.platformOnly.size() + comparison.summaryOnly.size()) + 2);
    auto add = [&](const QString& heading, const std::vector<DiffEntry>& entries) {
        lines.append(heading + QString::number(entries.size()) + QStringLiteral("项***"));
        // leftJustified pads but does not cut, so a number longer than its field stays whole and
        // only shifts the columns.
        for (const DiffEntry& e : entries)
            lines.append(QString::number(e.n).leftJustified(6) + e.number.leftJustified(20) +
                         QLatin1Char('\t') + e.seller);
    };
    add(QStringLiteral("***在【平台文件】里面有但【汇总文件】里面没有的发票号码："), comparison.platformOnly);
    add(QStringLiteral("***在【汇总文件】里面有但【平台文件】里面没有的发票号码："), comparison.summaryOnly);
    return lines;
}

}  // namespace landuo::reconciliation
