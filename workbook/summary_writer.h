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
    std::optional<xlsx::Workbook> book;  // none: the file does not exist yet
    SheetSummary general;                // "00_总表" as read (empty when new)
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

// A booking that was written.
struct Written {
    bool created = false;          // a new workbook was made
    QStringList unclassified;      // invoice numbers of new rows no sub-sheet took
    std::vector<Message> notices;  // warnings for the user (the unclassified rows)
};

// A booking that was not written; the workbook is as it was.
struct WriteFailure {
    // What to show the user: the writer's own messages (notices from before
    // the failure first), or, when there are none, `error` describes the
    // failure for the caller's general failure message.
    std::vector<Message> notices;
    QString error;
};

using WriteResult = Result<Written, WriteFailure>;

// write_to_myexcel. `newRows` are booked rows (general layout, serial of
// "00_总表" in A) in booking order. The warning about rows that no sub-sheet
// takes lists them after `unclassifiedBefore` (the ones of earlier writes of
// the same run). Nothing is shown here: the caller reports the notices.
WriteResult write_to_myexcel(SummaryFile& file, const Table& newRows, const OwnCompany& own,
                             const QStringList& unclassifiedBefore = {});

// Shows the notices of a write, success or failure (not the general failure
// message of a failure without notices).
void report_notices(const WriteResult& result, Reporter& reporter);

// "[" + the numbers in single quotes joined by ", " + "]".
QString quotedList(const QStringList& numbers);

// Standard warning of the given size.
Message warning(int width, int height, const QString& text);

}  // namespace landuo::workbook
