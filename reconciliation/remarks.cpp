/*
 * Collects the remarks of both exports by invoice key and writes them into the remark column of
 * the summary's sheets. read_remarks fills a RemarkMap, which merges the several item rows of one
 * invoice; add_remark_info_from_platform then looks up the number in each sheet row and writes the
 * remark where it differs. The workbook is changed in memory and saved once at the end, so a
 * failure on the way leaves the file untouched.
 */
#include "reconciliation/remarks.h"

#include <QDir>

#include "workbook/summary_writer.h"
#include "records/sheet_names.h"

namespace landuo::reconciliation {

void RemarkMap::set(const QString& key, const QString& remark)
{
    // A key keeps the place of its first appearance, and a later remark replaces the earlier one
    // unless it is empty: "", "x", "" under one key ends as "x". place_ gives the index shared by
    // keys_ and remarks_, so both must grow together.
    const auto it = place_.constFind(key);
    if (it != place_.constEnd()) {
        if (!remark.isEmpty())
            remarks_[size_t(*it)] = remark;
        return;
    }
    place_.insert(key, int(keys_.size()));
    keys_.push_back(key);
    remarks_.push_back(remark);
}

int RemarkMap::lookup(const QString& number) const
{
    // Blank cells in the number column are common input here, and the early -1 keeps them from
    // matching anything.
    return number.isEmpty() ? -1 : place_.value(number, -1);
}

Result<RemarkMap> read_remarks(const PlatformPaths& paths)
{
    RemarkMap map;
    // The issued export is read second, so its non-empty remark wins if a key occurs in both.
    for (const QString& path : {paths.received, paths.issued}) {
        if (path.isEmpty())
            continue;
        auto sheet = readTextSheet(path, kItemSheet);
        if (!sheet)
            return Result<RemarkMap>::failure(sheet.error());
        auto number = sheet->requireColumn(kNumberTitle);
        auto digital = sheet->requireDigitalColumn(DigitalPreference::OldTitle);
        auto remark = sheet->requireColumn(kRemarkTitle);
        // A missing column in either export fails the whole reading; no partial map is returned.
        for (const Result<int>* c : {&number, &digital, &remark}) {
            if (!*c)
                return Result<RemarkMap>::failure(c->error());
        }
        // Keys in file order without the empty ones at the end, each paired
        // with the remark of its row.
        const QStringList keys = keyList(sheet.value(), number.value(), digital.value());
        for (int r = 0; r < keys.size(); ++r) {
            if (!keys[r].isEmpty())
                map.set(keys[r], cleaned(TextSheet::at(sheet->rows[size_t(r)], remark.value())));
        }
    }
    return Result<RemarkMap>::success(std::move(map));
}

std::optional<BrowserText> add_remark_info_from_platform(const PlatformPaths& paths, Reporter& reporter)
{
    auto fail = [&](const QString& description) -> std::optional<BrowserText> {
        reporter.message(readFailure(description));
        return std::nullopt;
    };
    auto remarks = read_remarks(paths);
    if (!remarks)
        return fail(remarks.error());
    const RemarkMap& map = remarks.value();

    auto opened = openWorkbook(paths.summary);
    if (!opened)
        return fail(opened.error());
    xlsx::Workbook& book = opened.value();
    std::vector<xlsx::Sheet*> sheets;
    // The sheets are gathered before the first change, so a missing one stops the operation while
    // the workbook is still unaltered. The pointers belong to book, which must outlive them.
    for (const QString& name : records::sheetNames()) {
        xlsx::Sheet* s = book.sheet(name);
        if (!s)
            return fail(
                QStringLiteral("【%1】中没有工作表“%2”").arg(QDir::toNativeSeparators(paths.summary), name));
        sheets.push_back(s);
    }

    // The keys whose remark was written, in the order first written.
    std::vector<int> added;
    std::vector<char> isAdded(size_t(map.size()), 0);
    bool changed = false;
    if (map.size() > 0) {
        for (xlsx::Sheet* sheet : sheets) {
            const int lastRow = sheet->lastRow();
            const QStringList header = sheet->headers();
            // The header index counts from zero and sheet columns from one: index 4 means column
            // 5, while a missing title (-1) becomes 0 and leads to a new column behind the last.
            int remarkColumn = header.indexOf(kRemarkTitle) + 1;
            if (remarkColumn == 0) {
                remarkColumn = sheet->maxColumn() + 1;
                if (Status s = sheet->setText(1, remarkColumn, kRemarkTitle); !s)
                    return fail(s.error());
                changed = true;
            }
            for (int r = 1; r <= lastRow; ++r) {
                // Column 3 has to hold the same text that keyOf builds. For a row with "--" as its
                // number and "D1" as its digitized number that is "D1".
                const QString number = sheet->cell(r, 3).toText(xlsx::Cell::FormulaAs::CachedValue);
                const int k = map.lookup(number);
                if (k < 0)
                    continue;
                // An empty remark never overwrites one; an equal one is
                // not written again, so a second run changes nothing.
                const QString& remark = map.remark(k);
                if (remark.isEmpty() ||
                    sheet->cell(r, remarkColumn).toText(xlsx::Cell::FormulaAs::CachedValue) == remark)
                    continue;
                if (const Status s = sheet->setText(r, remarkColumn, remark); !s)
                    return fail(s.error());
                changed = true;
                // One invoice may stand in several sheets; the flag lists it once however many
                // cells were written.
                if (!isAdded[size_t(k)]) {
                    isAdded[size_t(k)] = 1;
                    added.push_back(k);
                }
            }
        }
        // Without a change the file is not written at all and the step counts as a success.
        if (Status s = changed ? book.save(paths.summary) : Status::success(); !s) {
            reporter.message(
                workbook::warning(500, 200,
                                  QStringLiteral("【%1】保存失败，汇总文件保持原样！错误提示词（%2）")
                                      .arg(QDir::toNativeSeparators(paths.summary), s.error())));
            return std::nullopt;
        }
    }

    BrowserText out;
    out.clearFirst = true;
    // The figure counts invoices, not cells. As in the paper import, this single heading line is
    // what runOnSummary subtracts.
    out.lines << QStringLiteral("========下列%1份发票的备注信息已经添加======").arg(added.size());
    for (int i = 0; i < int(added.size()); ++i) {
        const int k = added[size_t(i)];
        out.lines << QString::number(i + 1).leftJustified(5) + map.key(k) + QLatin1Char(' ') + map.remark(k);
    }
    return out;
}

}  // namespace landuo::reconciliation
