#pragma once
// The batch writer: books new rows into the month's SummaryWorkbook, creating
// it when the folder has none. Serials and total rows of every sheet are
// computed in memory before anything is written, and the file is saved
// atomically, so a failure at any point leaves the old workbook as it was.
//
// Appending changes only what changes: in each of the four sheets the new rows
// take the place of the old total row and a recomputed total row follows
// them. Existing rows stay in the file exactly as they are (values, types,
// formats, formulas), which is what rewriting them as read would give, and
// keeps a large workbook quick to save.

#include "core/reporter.h"
#include "core/result.h"
#include "workbook/summary_format.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace landuo::workbook {

// The month's workbook as the batch run found it.
struct SummaryFile {
    QString path;
    std::optional<xlsx::Workbook> book;   // none: the file does not exist yet
    SheetSummary general;                 // "00_总表" as read (empty when new)
};

// Opens the workbook at `path` and reads "00_总表". A missing file gives a
// SummaryFile without book; a file that cannot be read, or that has no sheet
// "00_总表", is a failure with a description.
Result<SummaryFile> openSummaryFile(const QString& path);

// The general sheet has exactly the sixteen columns A-P.
bool hasSixteenColumns(const SheetSummary& general);

// A booked row: the serial followed by the fifteen fields (amounts as numbers).
// Anything passed in the amount columns goes through
// convert_to_float_with_default.
Row normaliseNewRow(Row row);

struct WriteOutcome {
    bool ok = false;
    // A failure whose message the writer has shown already; otherwise `error`
    // describes it for the caller's general failure message.
    bool reported = false;
    QString error;
    bool created = false;             // a new workbook was made
};

// write_to_myexcel. `newRows` are booked rows (general layout, serial of
// "00_总表" in A) in booking order. The invoice numbers of new rows that no
// sub-sheet takes are appended to *unclassified, and the warning about them is
// shown.
WriteOutcome write_to_myexcel(SummaryFile& file, const Table& newRows, const OwnCompany& own,
                              Reporter& reporter, QStringList* unclassified);

// "[" + the numbers in single quotes joined by ", " + "]".
QString quotedList(const QStringList& numbers);

// Standard warning of the given size.
Message warning(int width, int height, const QString& text);

}  // namespace landuo::workbook
