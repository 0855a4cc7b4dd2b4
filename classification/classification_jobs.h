#pragma once
// The jobs of subsystem 7 without their windows: editing the expense classes
// and the non-business keywords (the two setting editors), and the
// non-business screening of one month with the marks of the review. The
// windows and the commands `categories`, `keywords` and `screen` fill these
// inputs and show the result.

#include "core/job.h"
#include "workbook/work_with_summary_file.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace landuo::classification {

struct CategoryEdit {
    enum class Action { Show, Add, Remove, Rename, AddKeywords, RemoveKeyword, RenameKeyword };
    Action action = Action::Show;
    QString category;  // the category acted on
    QString text;      // Add/Rename: the new name; AddKeywords: the keywords (blank-separated);
                       // RemoveKeyword/RenameKeyword: the keyword
    QString newText;   // RenameKeyword: the new keyword
};

// Shows the classification (one line per category), or changes it by the editor's
// rules and stores it when it differs from the stored one.
JobResult run_category_edit(const CategoryEdit& edit);

struct KeywordEdit {
    enum class Action { Show, Add, Remove, Rename, SwitchOn, SwitchOff };
    Action action = Action::Show;
    QString keyword;
    QString newKeyword;  // Rename
};

// The same for the non-business keyword list.
JobResult run_keyword_edit(const KeywordEdit& edit);

struct ScreenJob {
    QString totalFile;     // the TotalSummaryWorkbook
    QString month;         // the accounting month (202405)
    QStringList marks;     // invoice numbers the review marks "账外结算" (none: only list)
    QDate settlementDate;  // written with the marks when valid
};

// Lists the month's invoices whose content holds a switched-on keyword
// ("suspects"); with marks, writes "账外结算" for them ("marked").
JobResult run_screening(const ScreenJob& job);

// The save of the review: the table's rows (each row's cells as text) into the workbook.
JobResult save_review(const std::vector<QStringList>& tableRows, const QString& workbookPath);

}  // namespace landuo::classification
