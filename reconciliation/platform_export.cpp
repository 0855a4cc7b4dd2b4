/*
 * Reads workbook sheets into plain text tables, and supplies the row keys, failure texts and path
 * check that the reconciliation operations share. An operation starts from the PlatformPaths that
 * check_path_if_right hands out, loads a TextSheet with readTextSheet, resolves its columns by
 * title and then reads cells by index. Failures travel back as Result texts that already name the
 * file, and readFailure wraps such a text into the message for the user. Only the path check talks
 * to a reporter itself.
 */
#include "reconciliation/platform_export.h"

#include "workbook/summary_writer.h"

#include <QDir>
#include <QSet>

namespace landuo::reconciliation {

QString cleaned(const QString& text) { return text == QLatin1String("--") ? QString() : text; }

// The title must match exactly. The index counts from zero, so 0 is a valid column and only a
// negative value means missing.
int TextSheet::column(const QString& title) const { return headers.indexOf(title); }

int TextSheet::digitalColumn(DigitalPreference preference) const
{
    const int fresh = column(kDigitalTitle);
    const int old = column(kDigitalTitleOld);
    // The preference matters only when both titles are present; otherwise the one that exists is
    // used, or -1 results when there is none.
    if (fresh >= 0 && old >= 0)
        return preference == DigitalPreference::OldTitle ? old : fresh;
    return fresh >= 0 ? fresh : old;
}

Result<int> TextSheet::requireColumn(const QString& title) const
{
    const int c = column(title);
    if (c < 0)
        return Result<int>::failure(missingColumnText(file, name, title));
    return Result<int>::success(c);
}

Result<int> TextSheet::requireDigitalColumn(DigitalPreference preference) const
{
    const int c = digitalColumn(preference);
    if (c < 0)
        return Result<int>::failure(
            QStringLiteral("【%1】的工作表“%2”中没有“%3”或“%4”列")
                .arg(QDir::toNativeSeparators(file), name, kDigitalTitle, kDigitalTitleOld));
    return Result<int>::success(c);
}

QString missingColumnText(const QString& file, const QString& sheet, const QString& title)
{
    return QStringLiteral("【%1】的工作表“%2”中没有“%3”列").arg(QDir::toNativeSeparators(file), sheet, title);
}

QString unopenedText(const QString& file, const QString& error)
{
    return QStringLiteral("【%1】无法打开：%2").arg(QDir::toNativeSeparators(file), error);
}

QString missingSheetText(const QString& file, const QString& sheet)
{
    return QStringLiteral("【%1】中没有工作表“%2”").arg(QDir::toNativeSeparators(file), sheet);
}

namespace {

// Both ways of opening a workbook pass through here, so their failures read alike and carry the
// path just once.
Result<xlsx::Workbook> opened(const QString& path, Result<xlsx::Workbook> book)
{
    if (!book)
        return Result<xlsx::Workbook>::failure(unopenedText(path, book.error()));
    return book;
}

}  // namespace

Result<xlsx::Workbook> openWorkbook(const QString& path) { return opened(path, xlsx::Workbook::open(path)); }

Result<TextSheet> readTextSheet(const xlsx::Workbook& book, const QString& path, const QString& sheet)
{
    const xlsx::Sheet* s = book.sheet(sheet);
    if (!s)
        return Result<TextSheet>::failure(missingSheetText(path, sheet));
    TextSheet t;
    t.file = path;
    t.name = sheet;
    std::vector<QStringList> rows = s->textRows(xlsx::Cell::FormulaAs::CachedValue);
    // A damaged cell would read as empty or cut, and its invoice would drop
    // out of the comparison without a word.
    if (!s->damage().isEmpty())
        return Result<TextSheet>::failure(QStringLiteral("【%1】的工作表“%2”已损坏：单元格 %3")
                                              .arg(QDir::toNativeSeparators(path), sheet, s->damage()));
    // A sheet without rows is still a success, with no headers and no rows; the caller notices it
    // when requireColumn finds no title.
    if (!rows.empty()) {
        t.headers = std::move(rows.front());
        // The first row was moved into the headers, so the data starts at the second: rows[0] of
        // the result is row 2 of the sheet.
        t.rows.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
    }
    return Result<TextSheet>::success(std::move(t));
}

Result<TextSheet> readTextSheet(const QString& path, const QString& sheet)
{
    // The failure text is already complete after this call, so it is passed on unchanged below.
    auto book = opened(path, xlsx::Workbook::openSheets(path, {sheet}));
    if (!book)
        return Result<TextSheet>::failure(book.error());
    return readTextSheet(book.value(), path, sheet);
}

QStringList keyList(const TextSheet& sheet, int numberColumn, int digitalColumn)
{
    QStringList keys;
    keys.reserve(int(sheet.rows.size()));
    for (const QStringList& row : sheet.rows)
        keys.append(keyOf(row, numberColumn, digitalColumn));
    // Only the tail is trimmed. Empty keys in between stay, so that keys[i] still belongs to
    // sheet.rows[i]: "A", "", "B", "", "" becomes "A", "", "B". read_remarks depends on this
    // match.
    while (!keys.isEmpty() && keys.last().isEmpty())
        keys.removeLast();
    return keys;
}

Message readFailure(const QString& description)
{
    return workbook::warning(500, 200,
                             QStringLiteral("文件打开失败或发票号码/公司名称为空！ \n 错误提示词（") +
                                 description + QStringLiteral("）"));
}

std::optional<PlatformPaths> check_path_if_right(const QString& receivedText, const QString& issuedText,
                                                 const QString& summaryText, Reporter& reporter)
{
    const QString received = receivedText.trimmed();
    const QString issued = issuedText.trimmed();
    const QString summary = summaryText.trimmed();

    // An empty field counts as a value of the set. With only the issued export left empty the set
    // still has three members and the check passes; with the summary empty as well it has two and
    // the paths are refused.
    const QSet<QString> distinct = {received, issued, summary};
    if (distinct.size() < 3 && (received.isEmpty() || issued.isEmpty() || summary.isEmpty())) {
        reporter.message(workbook::warning(
            400, 200,
            QStringLiteral(
                "所指定的文件有重复或未指定文件，请查看【平台下载文件】和【当月汇总文件】是否正确！")));
        return std::nullopt;
    }
    if (received.isEmpty() || !received.contains(QStringLiteral("发票查询导出"))) {
        reporter.message(workbook::warning(400, 200,
                                           QStringLiteral("未指定或指定的全量查询导出文件不正确！请指定正确的"
                                                          "从平台下载的'全量发票查询导出结果.xlsx'文件!")));
        return std::nullopt;
    }
    if (summary.isEmpty() || !summary.contains(QStringLiteral("00_发票汇总"))) {
        reporter.message(workbook::warning(400, 200,
                                           QStringLiteral("未指定或指定的汇总文件不正确！请指定文件名称以'00_"
                                                          "发票汇总'开头的excel汇总文件，然后开始比对！")));
        return std::nullopt;
    }
    // The struct's order is received, summary, issued, unlike the parameter order of this
    // function. All three are strings, so a swap would compile unnoticed.
    return PlatformPaths {received, summary, issued};
}

}  // namespace landuo::reconciliation
