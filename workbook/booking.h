#pragma once
// Booking invoice rows into the books: the one routine the batch run, manual
// entry, the paper-invoice import and the settlement save write rows with.
// Each of them keeps its own rules (which sheets a row goes to, what counts
// as booked already); how rows are placed, how their serials are continued
// and how a sheet's total row is renewed is decided here once.
//
// - Columns are found by their titles in row 1 (参考序号, 发票内容, 金额, 税额,
//   价税合计 and the rest of the layout); a new row, laid out as the standard
//   sixteen columns, lands under the sheet's own titles.
// - Serials count per fiscal month: new rows of a month continue that month's
//   greatest serial in the sheet, wherever it stands, so a row of an earlier
//   month booked after a later one never repeats a serial.
// - The month workbook's sheets end with a total row: the old one goes, the
//   new rows follow the last row, a recomputed total row follows them.
//   Existing rows stay exactly as they are.
// - The cumulative workbook's month sheets keep their rows in serial order:
//   each new row lands after the last row whose serial is not greater.
//
// Nothing is saved here: the caller saves the workbook once, atomically, so a
// failure at any step leaves the file as it was.

#include "core/result.h"
#include "records/reference_serial.h"
#include "workbook/summary_format.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace landuo::workbook {

// The 0-based position of a title in a header row; -1 when it has none.
int columnOf(const Row& header, const QString& title);

// Where each column of a sheet's standard layout (headerOf) stands in the
// sheet, found by its title. A sheet without a header takes the standard
// layout.
struct BookedColumns {
    std::array<int, kColumnCount> at {};
    int width = kColumnCount;  // the header's width
    int serial() const { return at[ColSerial]; }
    // A row of the standard layout laid out under the sheet's titles.
    Row arranged(const Row& standard) const;
};
// Fails, naming the title, when the header lacks one of the layout's titles.
Result<BookedColumns> bookedColumns(const Row& header, SheetIndex layout);

// Why new rows could not be given serials.
struct SerialFailure {
    bool nonNumeric = false;  // the counter to continue is not a number ("序列号含有非数字信息")
    QString last;             // the serial that could not be continued
};

// `count` serials of the fiscal month `fm` continuing the month's greatest
// serial among `existing`.
Result<QStringList, SerialFailure> nextSerials(const QStringList& existing,
                                               const records::AccountingMonth& fm, int count);

// The fiscal month a serial names (its year and month); nothing for a text
// that is no serial.
std::optional<records::AccountingMonth> monthOfSerial(const QString& serial);

// The month workbook ---------------------------------------------------------

// The new rows of one sheet of the month workbook.
struct SheetRows {
    SheetIndex sheet = General;
    Table rows;             // standard layout; serials given here unless `numbered`
    bool numbered = false;  // the rows carry their serials already
};

// Why a booking was refused; nothing was changed in the workbook then.
struct BookingFailure {
    enum class Kind {
        MissingSheet,        // `detail` is the sheet's name
        MissingColumn,       // `detail` names the sheet and the title
        SerialNotText,       // a serial cell of an existing row is not text; `detail` is the sheet
        SerialNotContinued,  // `serial` says why
        AmountNotNumber,     // an amount cell cannot be summed; `detail` is the sheet
        Write,               // the sheet refused a cell; `detail` says why
    };
    Kind kind = Kind::Write;
    QString detail;
    SerialFailure serial;
};

// What a refusal says, for a writer that has no words of its own for it.
QString bookingFailureText(const BookingFailure& f);

// Books each sheet's rows into `book` with serials of `fm` and renews each
// sheet's total row. Every check comes before the first cell is written.
// `parts` receive their serials.
Result<bool, BookingFailure> bookIntoMonthSheets(xlsx::Workbook& book, std::vector<SheetRows>& parts,
                                                 const records::AccountingMonth& fm);

// Sets the column widths of the standard layout.
Status setStandardWidths(xlsx::Sheet& sheet);

// The cumulative workbook -----------------------------------------------------

// Places rows (each with its serial, laid out as the sheet) into a month sheet
// of the cumulative workbook in serial order: each after the last row whose
// serial is not greater; rows landing in one place keep their serial order.
Status placeBySerial(xlsx::Sheet& sheet, std::vector<Row> rows);

// Appends rows to a sheet that numbers rows of every month (the cumulative
// workbook's "00_总表"), in serial order, each renumbered on from the greatest
// serial of its own fiscal month in the sheet.
Result<bool, BookingFailure> numberOnBySerialMonth(xlsx::Sheet& sheet, std::vector<Row> rows);

}  // namespace landuo::workbook
