/*
 * Books a batch of invoice rows into the month's workbook and hands back what the user should be
 * told. openSummaryFile() comes first and yields either an opened workbook or an empty slot
 * meaning that one has to be created. write_to_myexcel() then normalises the rows, sorts them into
 * sub-sheets, books everything in memory and saves as the last step. Warnings travel along in a
 * notices list through success and failure alike, and report_notices() shows them afterwards.
 */
#include "workbook/summary_writer.h"

#include "workbook/booking.h"

#include <QFileInfo>

namespace landuo::workbook {

Message warning(int width, int height, const QString& text)
{
    return standardMessage(width, height, QStringLiteral("Warning"), text);
}

// Two numbers 12 and 34 give ['12', '34'], and an empty list gives [].
QString quotedList(const QStringList& numbers)
{
    QStringList quoted;
    for (const QString& n : numbers)
        quoted << QLatin1Char('\'') + n + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

Result<SummaryFile> openSummaryFile(const QString& path)
{
    SummaryFile f;
    f.path = path;
    // A missing file is a success without a book; bookAndSave() takes the empty optional as the
    // order to create the workbook.
    if (!QFileInfo::exists(path))
        return Result<SummaryFile>::success(std::move(f));
    auto book = xlsx::Workbook::open(path);
    if (!book)
        return Result<SummaryFile>::failure(book.error());
    const xlsx::Sheet* general = book.value().sheet(sheetNames()[General]);
    if (!general)
        return Result<SummaryFile>::failure(
            QStringLiteral("汇总文件中没有工作表【%1】").arg(sheetNames()[General]));
    // `general` points into `book`, so the sheet is summarised before the workbook is moved into
    // the result.
    f.general = readSheetSummary(*general);
    f.book = std::move(book).value();
    return Result<SummaryFile>::success(std::move(f));
}

// Accepts kColumnCount titles, or one more if that last title is exactly "备注"; another extra
// column, or a shorter header, is refused.
bool hasSixteenColumns(const SheetSummary& general)
{
    // "复制备注" adds "备注" as a seventeenth column: its remarks stay, and
    // the batch books on below them.
    return general.header.size() == kColumnCount ||
           (general.header.size() == kColumnCount + 1 &&
            cellText(general.header.back()) == QStringLiteral("备注"));
}

Row normaliseNewRow(Row row)
{
    // Pads a short row and cuts a long one, so that the three amount columns exist before they are
    // indexed below.
    row.resize(kColumnCount);
    for (int col : {ColAmount, ColTax, ColTotal})
        row[col] = amountCell(convert_to_float_with_default(row[col]));
    return row;
}

namespace {

// Leaves `error` empty: the notices, ending with `message`, are the whole report.
// failedWithError() is the counterpart, where `error` carries the cause and the earlier notices
// are kept beside it.
WriteResult failedWith(std::vector<Message> notices, const Message& message)
{
    notices.push_back(message);
    return WriteResult::failure({std::move(notices), QString()});
}

WriteResult failedWithError(std::vector<Message> notices, const QString& error)
{
    return WriteResult::failure({std::move(notices), error});
}

// What the user is told when the booking routine refuses the rows.
WriteResult bookingFailure(std::vector<Message> notices, const BookingFailure& f)
{
    switch (f.kind) {
    case BookingFailure::Kind::MissingSheet:
    case BookingFailure::Kind::SerialNotText:
        return failedWith(std::move(notices), warning(500, 100, QStringLiteral("原有的汇总文件打开失败！")));
    case BookingFailure::Kind::MissingColumn:
        return failedWith(std::move(notices),
                          warning(500, 100, f.detail + QStringLiteral("，本次未录入任何发票！")));
    // A non-numeric serial gets a message of its own; otherwise the failure goes out as error text
    // naming the last serial, without a new notice.
    case BookingFailure::Kind::SerialNotContinued:
        if (f.serial.nonNumeric)
            return failedWith(std::move(notices),
                              warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
        return failedWithError(std::move(notices),
                               QStringLiteral("参考序号（%1）无法续编").arg(f.serial.last));
    // Two warnings are queued, and the order counts because report_notices() shows them as they
    // stand in the list.
    case BookingFailure::Kind::AmountNotNumber:
        notices.push_back(warning(500, 200, QStringLiteral("Error Occurred in L1466!")));
        return failedWith(std::move(notices),
                          warning(500, 200, QStringLiteral("Error Occurred in File Open (L931)!")));
    // Leaves the switch for the return below, which passes the routine's own detail on as the
    // error text.
    case BookingFailure::Kind::Write:
        break;
    }
    return failedWithError(std::move(notices), f.detail);
}

// The new rows of the three sub-sheets: input, output (seller and buyer
// exchanged) and expense; the numbers of rows none takes are collected.
struct SubSheetRows {
    // Index 0 is input, 1 output and 2 expense; bookAndSave() relies on this order when it pairs
    // them with their sheets.
    Table rows[3];
    QStringList untaken;
};

SubSheetRows splitNewRows(const Table& newRows, const OwnCompany& own)
{
    SubSheetRows split;
    for (const Row& row : newRows) {
        const SplitTargets t = splitTargets(row, own);
        // The tests are independent, so one invoice can land in several sub-sheets. Its number
        // goes to `untaken` only if none of them takes it.
        if (t.input)
            split.rows[0].push_back(row);
        if (t.output)
            split.rows[1].push_back(withSellerAndBuyerSwapped(row));
        if (t.expense)
            split.rows[2].push_back(row);
        if (!t.any())
            split.untaken << cellText(row[ColNumber]);
    }
    return split;
}

// Books the new rows into the four sheets, each with its own serials and a
// renewed total row, and saves the workbook in one go. A new workbook is
// made of the four sheets first.
WriteResult bookAndSave(SummaryFile& file, const Table& newRows, SubSheetRows& split, Written written)
{
    // Owns a newly created workbook for the length of this call. file.book stays empty meanwhile,
    // which is how `created` is worked out at the end.
    std::optional<xlsx::Workbook> made;
    if (!file.book) {
        made = xlsx::Workbook::create();
        QString previous;
        for (const QString& name : sheetNames()) {
            auto sheet = made->addSheet(name, previous);
            if (!sheet)
                return failedWithError(std::move(written.notices), sheet.error());
            previous = name;
        }
    }
    xlsx::Workbook& book = file.book ? *file.book : *made;
    // The general sheet receives all new rows, including those no sub-sheet took; the split parts
    // are moved out and `split` is spent afterwards.
    std::vector<SheetRows> parts = {{General, newRows, true},
                                    {Input, std::move(split.rows[0]), false},
                                    {Output, std::move(split.rows[1]), false},
                                    {Expense, std::move(split.rows[2]), false}};
    // Booking works on the workbook in memory, so a refusal here returns before the file at
    // file.path is written.
    if (auto booked = bookIntoMonthSheets(book, parts, records::currentFiscalMonth()); !booked)
        return bookingFailure(std::move(written.notices), booked.error());
    if (const Status saved = book.save(file.path); !saved)
        return failedWithError(std::move(written.notices), saved.error());
    // Reached after a successful save. Neither file.book nor file.general is updated for a new
    // workbook, so `file` still describes the state before the booking.
    written.created = !file.book;
    return WriteResult::success(std::move(written));
}

}  // namespace

WriteResult write_to_myexcel(SummaryFile& file, const Table& newRowsIn, const OwnCompany& own,
                             const QStringList& unclassifiedBefore)
{
    Table newRows;
    newRows.reserve(newRowsIn.size());
    for (const Row& r : newRowsIn)
        newRows.push_back(normaliseNewRow(r));

    // Checked before anything is split or booked, because splitNewRows() decides the sub-sheets
    // with the help of `own`.
    if (own.name.isEmpty()) {
        Message m = warning(400, 200, QStringLiteral("Company Name NOT Found!"));
        m.style = Message::Style::Modal;
        return failedWith({}, m);
    }

    SubSheetRows split = splitNewRows(newRows, own);
    Written written;
    written.unclassified = split.untaken;
    // Unclassified rows are a warning and do not stop the write; they are still booked into the
    // general sheet. written.unclassified holds this call's numbers, without the earlier ones that
    // the message repeats.
    if (!split.untaken.isEmpty()) {
        written.notices.push_back(
            warning(500, 200,
                    QStringLiteral("有%1份发票未能正确分类【进项、销项 或 费用】，请手工处理！发票号码：\n%2")
                        .arg(split.untaken.size())
                        .arg(quotedList(unclassifiedBefore + split.untaken))));
    }
    return bookAndSave(file, newRows, split, std::move(written));
}

void report_notices(const WriteResult& result, Reporter& reporter)
{
    for (const Message& m : result ? result->notices : result.error().notices)
        reporter.message(m);
}

}  // namespace landuo::workbook
