#pragma once
// The tax platform's invoice export (PlatformExport) as the reconciliation
// reads it, the path check of the reconciliation window, and the text of its
// common failure message.
//
// Every cell of an export is read as text. "--" (the platform's mark for an
// absent value) counts as empty in the two invoice-number columns and in
// "备注". The key of a row is its cleaned "发票号码" followed by its cleaned
// digitized number ("数电发票号码", in older exports "数电票号码").

#include "core/reporter.h"
#include "core/result.h"
#include "xlsx/xlsx.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace landuo::reconciliation {

inline const QString kBasicSheet = QStringLiteral("发票基础信息");
inline const QString kItemSheet = QStringLiteral("信息汇总表");
inline const QString kNumberTitle = QStringLiteral("发票号码");
inline const QString kDigitalTitle = QStringLiteral("数电发票号码");
inline const QString kDigitalTitleOld = QStringLiteral("数电票号码");
inline const QString kSellerTitle = QStringLiteral("销方名称");
inline const QString kKindTitle = QStringLiteral("发票票种");
inline const QString kStatusTitle = QStringLiteral("发票状态");
inline const QString kRemarkTitle = QStringLiteral("备注");

// Empty text for "--", the text itself otherwise.
QString cleaned(const QString& text);

// Which digitized-number column to use when a sheet carries both titles.
enum class DigitalPreference { OldTitle, NewTitle };

// One sheet of a workbook, every cell as text (formulas as their cached
// values); rows below the header, each as wide as the sheet.
struct TextSheet {
    QString file;  // the workbook's path, for messages
    QString name;
    QStringList headers;
    std::vector<QStringList> rows;

    // Index of the first column titled `title`, or -1.
    int column(const QString& title) const;
    // The cell of a row, "" beyond its end.
    static QString at(const QStringList& row, int column)
    {
        return column >= 0 && column < row.size() ? row[column] : QString();
    }
    // The digitized-number column, or -1 when the sheet has neither title.
    int digitalColumn(DigitalPreference preference) const;
    // The column titled `title`, or a failure naming the file, the sheet and the title.
    Result<int> requireColumn(const QString& title) const;
    // The digitized-number column, or a failure naming what is missing.
    Result<int> requireDigitalColumn(DigitalPreference preference) const;
};

// "【file】的工作表“sheet”中没有“title”列".
QString missingColumnText(const QString& file, const QString& sheet, const QString& title);
// "【file】无法打开：error".
QString unopenedText(const QString& file, const QString& error);
// "【file】中没有工作表“sheet”".
QString missingSheetText(const QString& file, const QString& sheet);

// Opens a workbook; the failure names the file.
Result<xlsx::Workbook> openWorkbook(const QString& path);
// Reads a sheet as text; the failure names the file and the sheet.
Result<TextSheet> readTextSheet(const xlsx::Workbook& book, const QString& path, const QString& sheet);
// Opens the workbook with that sheet alone (the others are not parsed) and
// reads it.
Result<TextSheet> readTextSheet(const QString& path, const QString& sheet);

// The key of one platform row.
inline QString keyOf(const QStringList& row, int numberColumn, int digitalColumn)
{
    return cleaned(TextSheet::at(row, numberColumn)) + cleaned(TextSheet::at(row, digitalColumn));
}

// The key list of a platform sheet: the keys of its rows in file order, the
// run of empty keys at the end removed.
QStringList keyList(const TextSheet& sheet, int numberColumn, int digitalColumn);

// The three paths of the window, in the order the operations take them.
struct PlatformPaths {
    QString received;  // export of the invoices received (required)
    QString summary;   // the month's SummaryWorkbook (required)
    QString issued;    // export of the invoices issued (may be empty)
};

// check_path_if_right: the three field texts, trimmed and checked. On a
// failed check the warning goes to the reporter and nothing results.
std::optional<PlatformPaths> check_path_if_right(const QString& received, const QString& issued,
                                                 const QString& summary, Reporter& reporter);

// The warning of the window's operations when a file cannot be read: the
// common text with the failure's own description.
Message readFailure(const QString& description);

// What an operation puts into the window's output browser.
struct BrowserText {
    bool clearFirst = false;  // the browser's old contents go first
    QStringList lines;        // appended in order
};

}  // namespace landuo::reconciliation
