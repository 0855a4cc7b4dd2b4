/*
 * Takes a folder of invoice files through one run: list the names, recognise the files, book new
 * invoices into the summary workbook, rename the booked files, merge them and report. read_text
 * collects the records and save_to_file decides which are new and writes them. lists_ and the save
 * state (lastSave_, unsavedReason_, unbooked_) are reset at the start, filled on the way and
 * turned into text by report. The order matters: renaming waits for the written workbook, and
 * merging works on the list of renamed files.
 */
#include "batch/batch_run.h"

#include "core/atomic_file.h"
#include "pdf/pdf_render.h"
#include "records/reference_serial.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "batch/invoice_forms.h"
#include "batch/naming.h"
#include "workbook/booking.h"
#include "workbook/summary_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace landuo::batch {

using namespace workbook;
using recognition::FileRecognition;
using recognition::InvoiceRecord;

FolderListing listFolder(const QString& folder)
{
    FolderListing l;
    l.folder = QDir::fromNativeSeparators(folder);
    // Hidden and system files are listed too. The order by name makes runs repeatable and decides
    // which workbook is first, the one summaryPathFor takes.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        // The first test that matches decides, so a name lands in one group at most, and a name
        // that matches none is left out. The text is looked for anywhere in the name, not just at
        // its end.
        if (name.contains(QLatin1String(".pdf")) || name.contains(QLatin1String(".PDF")) ||
            pdf::isImageFile(name))
            l.pdfs << name;
        else if (isOtherInvoiceForm(name))
            l.otherForms << name;
        else if (name.contains(QStringLiteral("发票汇总")))
            l.workbooks << name;
    }
    return l;
}

Recogniser defaultRecogniser()
{
    return [](const QString& folder, const QString& name, const recognition::RecognitionEnv& env) {
        return recognition::recognise_file(folder, name, env);
    };
}

// An invoice read in this run and waiting to be booked. The kind is kept beside the record because
// the new file name needs it, and the other forms are kept so that they can be renamed along with
// the main file.
struct BatchRun::Booked {
    QString fileName;
    QString kind;
    InvoiceRecord record;
    QStringList otherForms;  // the same invoice's files in other forms
};

// reporter_ is set from said_ and not from the caller's reporter, so the run's messages pass
// through said_, whose last text read_text uses as the reason for a failed save.
BatchRun::BatchRun(Reporter& reporter, BatchHooks& hooks, Recogniser recogniser)
    : said_(reporter), reporter_(said_), hooks_(hooks), recogniser_(std::move(recogniser))
{
}

namespace {

QString fieldText(const InvoiceRecord& r, InvoiceRecord::Field f) { return r[f].display(); }

// Ascending order of character codes.
bool sellerLess(const QString& a, const QString& b)
{
    // Compared by whole code points. In UTF-16 a character above U+FFFF is a pair of units from
    // D800 to DFFF, so U+20000 would wrongly sort before U+F900 if units were compared.
    const QVector<uint> ua = a.toUcs4();
    const QVector<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// The booked row: serial, then the fifteen fields; amounts as numbers, the
// other fields as text.
Row bookedRow(const QString& serial, const InvoiceRecord& r)
{
    // One serial and fifteen fields fill the sixteen columns that save_to_file asks of the general
    // sheet.
    Row row {Cell::fromText(serial)};
    const Row cells = recordCells(r);
    row.insert(row.end(), cells.begin(), cells.end());
    return normaliseNewRow(std::move(row));
}

// Used on both sides of the number comparison in dropBookedBefore, so "123 456" and "123456" count
// as the same number.
QString withoutBlanks(QString s) { return s.remove(QLatin1Char(' ')); }

}  // namespace

// Reads all the files first and saves once afterwards, so no invoice is booked and no file renamed
// until the last one has been read. The state is reset first, which lets the same object run again
// without counts left from the run before.
void BatchRun::read_text(const FolderListing& listing, const BatchOptions& options)
{
    lists_ = RunLists();
    lastSave_ = SaveResult::Nothing;
    // The reason that stands when no record is collected; later steps replace it when they stop
    // for another cause.
    unsavedReason_ = QStringLiteral("没有可录入的发票");
    unbooked_ = 0;
    hooks_.clearMessages();
    // Temporary files of earlier writes that a crash or a kill left behind.
    if (!listing.folder.isEmpty())
        removeStaleTemporaryFiles(listing.folder, QDateTime::currentDateTime());

    std::vector<Booked> records;
    const QStringList files = runOrder(listing.pdfs, listing.otherForms);
    const int total = files.size();
    {
        recognition::RecognitionEnv env;
        env.reporter = &reporter_;
        // The function itself is handed over, not its result, so the own company is looked up when
        // recognition asks for it.
        env.ownCompany = state::read_own_company;
        // A file renamed or moved since the listing (by a second window on
        // the same folder) is not damaged: it is gone, and said so.
        auto vanished = [&](const QString& name) {
            if (QFileInfo::exists(QDir(listing.folder).filePath(name)))
                return false;
            reporter_.message(
                warning(500, 200, QStringLiteral("文件不存在（可能已被改名或移走）：%1").arg(name)));
            return true;
        };
        for (int i = 0; i < total; ++i) {
            const QString& name = files[i];
            reporter_.progress(QStringLiteral("正在处理:") + name);
            FileRecognition r = recogniser_(listing.folder, name, env);
            switch (r.outcome) {
            case FileRecognition::Outcome::CannotRead:
                // Counted as failed even when the file has vanished; only the message differs.
                lists_.failedinvoices << name;
                if (vanished(name))
                    break;
                // An OFD or XML invoice also says why (a refused DTD, a zip bomb, a missing page).
                reporter_.message(
                    warning(500, 200,
                            QStringLiteral("文件（%1）异常，不能读取数据，已跳过！").arg(name) +
                                (isOtherInvoiceForm(name) ? QLatin1Char('\n') + r.error : QString())));
                break;
            case FileRecognition::Outcome::Merged:
                // A file that is already a merger is neither booked nor failed; its page count is
                // kept for merge_files.
                lists_.already_merged_files.push_back({name, r.pageCount});
                break;
            case FileRecognition::Outcome::NotRecognised:
                lists_.failedinvoices << name;
                noteMissingFields(name, r);
                break;
            case FileRecognition::Outcome::QrMismatch:
                // Kept apart from the failed files: the record is dropped here, and the
                // differences appear in the report.
                lists_.qrMismatches.push_back({name, r.qr.differences});
                break;
            case FileRecognition::Outcome::Record: {
                // Must come before the duplicate test, or a second form of an invoice could be
                // counted as a repeat or booked a second time.
                if (addAsOtherForm(records, name, r.record))
                    break;
                // Noted before the duplicate test, so a file read from its image is listed for
                // checking even when it turns out to be a repeat.
                if (r.fromImage)
                    lists_.imageRead.push_back({name, r.unconfirmed});
                // Compares whole records, while the check against the workbook in dropBookedBefore
                // goes by the invoice number.
                const bool seen = std::any_of(records.begin(), records.end(),
                                              [&](const Booked& b) { return b.record == r.record; });
                if (seen) {
                    ++lists_.curr_repetition;
                } else {
                    noteMissingFields(name, r);
                    // The record is moved away here, so r.record must not be read after this line.
                    records.push_back({name, r.kind, std::move(r.record), {}});
                }
                break;
            }
            case FileRecognition::Outcome::Error:
                lists_.failedinvoices << name;
                if (vanished(name))
                    break;
                reporter_.message(warning(
                    500, 200,
                    QStringLiteral(
                        "(%1) Error Occurred in L269!\n %2 Identified but NOT Breakdown Successfully!")
                        .arg(r.error, name)));
                break;
            }
            // The breaks above leave just the switch, so this is reached for failed and vanished
            // files as well, and the count runs from 1 to total.
            hooks_.filesDone(i + 1, total);
        }
    }

    if (!records.empty()) {
        // The order here becomes the order of the serials. A stable sort keeps the invoices of one
        // seller in the order they were read.
        std::stable_sort(records.begin(), records.end(), [](const Booked& a, const Booked& b) {
            return sellerLess(fieldText(a.record, InvoiceRecord::Seller),
                              fieldText(b.record, InvoiceRecord::Seller));
        });
        // Cleared so that a warning from the recognition step cannot be taken for the reason the
        // save failed.
        said_.last.clear();
        lastSave_ = save_to_file(listing, records, options);
        if (lastSave_ == SaveResult::Failure) {
            // save_to_file may already have taken out invoices booked earlier: of 5 records with 2
            // found in the workbook, 3 count as unbooked.
            unbooked_ = int(records.size());
            // The code that generalFailure adds is cut off and line feeds become blanks, so the
            // reason fits into one line of the report.
            unsavedReason_ = said_.last.isEmpty()
                                 ? QStringLiteral("写入失败")
                                 : said_.last.remove(QStringLiteral("Error Occurred in L1044!")).simplified();
        }
        // listofdone is filled by renaming, so with the rename option off there is nothing to
        // merge even when merging was chosen.
        if (options.merge && !lists_.listofdone.isEmpty()) {
            const auto merged =
                merge_files(listing.folder, lists_.listofdone, lists_.already_merged_files, filePrefix_,
                            reporter_, &lists_.notMerged,
                            options.twoPerPage ? pdf::MergeLayout::TwoPerPage : pdf::MergeLayout::AsTheyAre);
            if (merged) {
                lists_.merged = true;
                lists_.mergedFileName = merged.value();
            }
        }
    }

    // Comes after saving and merging because the report is built from what both leave in lists_.
    hooks_.showReport(report(listing));

    // Recorded only when the state file is already there; otherwise the folder is not recorded by
    // this run.
    if (!listing.folder.isEmpty() && QFileInfo::exists(state::stateFilePath()))
        state::record_working_folder(listing.folder, reporter_);

    // The chart also depends on renamed files, so a run that booked invoices without renaming them
    // does not open it.
    if (!lists_.listofdone.isEmpty())
        hooks_.showChart(summaryFileName_);
}

// Attaches the file to the first collected record that is the same invoice and has no file of this
// form yet. On false nothing has changed, and the caller goes on to treat the file as an invoice
// of its own.
bool BatchRun::addAsOtherForm(std::vector<Booked>& records, const QString& name, const InvoiceRecord& record)
{
    // Another form of an invoice already read (the PDFs come first, so the
    // booked one is its PDF where there is one). Two files of one form with
    // one number stay what they were: the duplicate rule below decides.
    const QString form = formOf(name);
    for (Booked& b : records) {
        // A record takes one file per form. With a PDF and an OFD already in place, a second OFD
        // finds its form taken and is passed over, even if the invoice is the same.
        const bool formTaken =
            formOf(b.fileName) == form || std::any_of(b.otherForms.begin(), b.otherForms.end(),
                                                      [&](const QString& f) { return formOf(f) == form; });
        if (formTaken)
            continue;
        if (!sameInvoice(b.record, record))
            continue;
        b.otherForms << name;
        lists_.otherForms << name;
        return true;
    }
    return false;
}

void BatchRun::noteMissingFields(const QString& name, const FileRecognition& r)
{
    // Gives one entry such as "a.pdf（X、Y）", the file name followed by its missing fields; the
    // report joins the entries.
    if (!r.missing.isEmpty())
        lists_.incomplete << name + QStringLiteral("（") + r.missing.join(QStringLiteral("、")) +
                                 QStringLiteral("）");
}

void BatchRun::generalFailure(const QString& description)
{
    // read_text removes this same code from the text again, so the wording has to stay equal in
    // both places.
    reporter_.message(warning(500, 200, description + QStringLiteral("Error Occurred in L1044!")));
}

QString BatchRun::summaryPathFor(const FolderListing& listing)
{
    // Besides the path, this sets filePrefix_, which renaming and merging use later, so the
    // function has to run before them.
    filePrefix_ = records::fiscalPrefix(records::currentFiscalMonth());
    // An existing summary workbook is continued, the first by name if there are several; a new
    // name is made only when the folder has none.
    if (!listing.workbooks.isEmpty())
        return listing.folder + QLatin1Char('/') + listing.workbooks.first();
    return listing.folder + QLatin1Char('/') + filePrefix_ + QStringLiteral("00_发票汇总_") +
           get_time_suffix().left(6) + QStringLiteral(".xlsx");
}

// Takes out the records whose number is already in the general sheet and counts them in
// repeatedinvoice. The rest keep their order, so with 3 records and 1 known number, 2 remain in
// the sequence set by the sort.
void BatchRun::dropBookedBefore(const SummaryFile& file, std::vector<Booked>& records)
{
    QSet<QString> existingNumbers;
    existingNumbers.reserve(int(file.general.rows.size()));
    for (const SheetSummary::Invoice& row : file.general.rows)
        existingNumbers.insert(withoutBlanks(cellText(row.number)));
    std::vector<Booked> fresh;
    for (Booked& b : records) {
        if (existingNumbers.contains(withoutBlanks(fieldText(b.record, InvoiceRecord::Number))))
            ++lists_.repeatedinvoice;
        else
            fresh.push_back(std::move(b));
    }
    records = std::move(fresh);
}

// Makes one workbook row per record, with serials that continue those in the general sheet. An
// empty result means the run must stop, and the user has already been told why.
std::optional<Table> BatchRun::rowsWithGeneralSerials(const SummaryFile& file,
                                                      const std::vector<Booked>& records)
{
    QStringList serials;
    for (const SheetSummary::Invoice& row : file.general.rows) {
        // Serials are continued from text, so a single cell of another type ends the save before
        // anything is written.
        if (!row.serial.isText()) {
            reporter_.message(warning(
                500, 200,
                QStringLiteral(
                    "汇总文件【00_总表】的参考序号含有非文本内容，无法编排参考序号，本次未录入任何发票！")));
            return std::nullopt;
        }
        serials << row.serial.text();
    }
    // Counted on within the fiscal month: a later month's serial standing in
    // the sheet does not restart the count of this one.
    const auto given = nextSerials(serials, records::currentFiscalMonth(), int(records.size()));
    if (!given) {
        if (given.error().nonNumeric)
            reporter_.message(warning(500, 100, QString::fromUtf8(records::kSerialNotNumeric)));
        else
            generalFailure(QStringLiteral("参考序号（%1）无法续编。").arg(given.error().last));
        return std::nullopt;
    }
    Table newRows;
    newRows.reserve(records.size());
    // Serial i belongs to record i, which is why the records must not be reordered after this
    // step.
    for (int i = 0; i < int(records.size()); ++i)
        newRows.push_back(bookedRow(given.value()[i], records[i].record));
    return newRows;
}

std::optional<std::vector<NameParts>> BatchRun::namePartsOf(const std::vector<Booked>& records,
                                                            const BatchOptions& options)
{
    std::vector<NameParts> names;
    // An empty list inside the optional means success with nothing to rename; nullopt is kept for
    // a content that cannot be cut.
    if (!options.rename)
        return names;
    for (const Booked& b : records) {
        NameParts parts {b.kind, fieldText(b.record, InvoiceRecord::Seller),
                         fieldText(b.record, InvoiceRecord::Content),
                         fieldText(b.record, InvoiceRecord::Date)};
        // The cut is tried here for its error alone; the parts are stored uncut.
        const auto cut = contentCut(parts.kind, parts.content);
        if (!cut) {
            generalFailure(cut.error());
            return std::nullopt;
        }
        names.push_back(parts);
    }
    return names;
}

// Writes the rows and records the outcome. The counts in lists_ change only after a successful
// write, so a failed one leaves booked at 0.
bool BatchRun::book(SummaryFile& file, const Table& newRows, const OwnCompany& own)
{
    const WriteResult written = write_to_myexcel(file, newRows, own, lists_.fp_unclassified);
    // Called before the result is tested, since a failed write can carry notices as well.
    report_notices(written, reporter_);
    if (!written) {
        // The general message is for a failure without notices, so the user is not told twice.
        if (written.error().notices.empty())
            generalFailure(written.error().error);
        return false;
    }
    lists_.fp_unclassified += written->unclassified;
    lists_.booked = int(newRows.size());
    return true;
}

void BatchRun::renameBooked(const FolderListing& listing, const std::vector<Booked>& records,
                            const std::vector<NameParts>& names, const QString& ownName)
{
    // Runs over names, which is empty when renaming is off. Otherwise names[i] and records[i] are
    // the same invoice, because namePartsOf adds one entry per record.
    for (int i = 0; i < int(names.size()); ++i) {
        reporter_.progress(QStringLiteral("修改第%1份发票文件的名称 ...").arg(i + 1));
        const auto renamed =
            change_name(listing.folder, records[i].fileName, names[i], i, filePrefix_, ownName, reporter_);
        // The invoice stays booked when its file cannot be renamed; it is left out of listofdone,
        // and so out of the merger, and its other forms keep their names.
        if (!renamed)
            continue;
        lists_.listofdone << renamed.value();
        // The invoice's other forms take the same name with their own extension.
        const QString base = renamed.value().left(renamed.value().lastIndexOf(QLatin1Char('.')));
        // The base ends at the last dot, so "a.1.pdf" gives "a.1". A form that cannot be renamed
        // does not affect the others, so the result is dropped.
        for (const QString& form : records[i].otherForms)
            (void)renameTo(listing.folder, form, base, reporter_);
    }
}

// Does all its checks before the first write. Success means the workbook holds the rows, Nothing
// means there was nothing to book or no own company is set, and Failure means a step went wrong.
// The caller's records are changed: those booked earlier are gone afterwards.
SaveResult BatchRun::save_to_file(const FolderListing& listing, std::vector<Booked>& records,
                                  const BatchOptions& options)
{
    const QString path = summaryPathFor(listing);
    // Kept so that the stop for a missing own company can put the earlier summary file back.
    const QString previousSummaryFile = summaryFileName_;
    summaryFileName_ = path;
    hooks_.summaryFileChosen(path);

    // A workbook that cannot be read stops the run before anything is
    // renamed or written.
    auto opened = openSummaryFile(path);
    if (!opened) {
        reporter_.message(warning(500, 200,
                                  QStringLiteral("汇总文件（%1）无法读取，本次未录入、未改名任何发票！\n%2")
                                      .arg(QDir::toNativeSeparators(path), opened.error())));
        return SaveResult::Failure;
    }
    SummaryFile file = std::move(opened).value();

    // Comes before the serials are given out, so invoices already booked do not use up numbers.
    dropBookedBefore(file, records);
    if (records.empty()) {
        unsavedReason_ = QStringLiteral("发票均已录入过汇总文件");
        return SaveResult::Nothing;
    }

    const auto newRows = rowsWithGeneralSerials(file, records);
    if (!newRows)
        return SaveResult::Failure;

    // Checked only when the file holds a book. The new rows have sixteen cells, so a sheet of
    // another width is refused and the message names its actual width.
    if (file.book && !hasSixteenColumns(file.general)) {
        generalFailure(QStringLiteral("汇总文件【00_总表】应有16列，现有%1列，无法录入。")
                           .arg(file.general.header.size()));
        return SaveResult::Failure;
    }

    const auto own = state::read_own_company();
    if (!own) {
        // Nothing is written: the workbook named above stays unmade, so it is
        // neither reported nor kept as the working summary file.
        lists_.ownCompanyMissing = true;
        unsavedReason_ = QStringLiteral("尚未设置本公司名称和税号");
        unbooked_ = int(records.size());
        summaryFileName_ = previousSummaryFile;
        hooks_.summaryFileChosen(previousSummaryFile);
        hooks_.ownCompanyMissing();
        // Nothing rather than Failure, because read_text overwrites the reason and the count on
        // Failure, and both have just been set here.
        return SaveResult::Nothing;
    }

    // The names' content parts are cut before anything is written: a content
    // that cannot be cut fails the save step with nothing booked or renamed.
    const auto names = namePartsOf(records, options);
    if (!names)
        return SaveResult::Failure;

    // The files are renamed only once the workbook holds them, so a failed
    // write leaves every file as it was.
    if (!book(file, *newRows, *own))
        return SaveResult::Failure;
    renameBooked(listing, records, *names, own->name);
    // Success speaks for the workbook: a file that could not be renamed does not change it.
    return SaveResult::Success;
}

// Adds a section for QR mismatches and one for files read from images, each left out when its list
// is empty.
void BatchRun::appendQrAndImageSections(QStringList& lines) const
{
    if (!lists_.qrMismatches.empty()) {
        lines << QStringLiteral("二维码与票面不符，未录入、未改名、未合并：%1份")
                     .arg(lists_.qrMismatches.size());
        for (const QrMismatchFile& f : lists_.qrMismatches) {
            lines << QStringLiteral("  ") + f.fileName;
            // One line per differing field. An empty printed value is shown as "（无）", so that the
            // gap is visible beside the QR value.
            for (const recognition::QrDifference& d : f.differences)
                lines << QStringLiteral("    %1：票面 %2，二维码 %3")
                             .arg(d.field, d.read.isEmpty() ? QStringLiteral("（无）") : d.read, d.qr);
        }
    }
    if (!lists_.imageRead.empty()) {
        lines << QStringLiteral("无可用文字、按二维码和图像识别的发票：%1份（请核对）")
                     .arg(lists_.imageRead.size());
        for (const ImageReadFile& f : lists_.imageRead)
            lines << QStringLiteral("  ") + f.fileName +
                         (f.unconfirmed.isEmpty()
                              ? QString()
                              : QStringLiteral("：未确认 ") + f.unconfirmed.join(QStringLiteral("、")));
    }
}

// Turns lists_ and the save state into the text shown at the end, changing nothing. The main
// counts are always given, even when 0; the later lines appear only when they have something to
// tell.
QString BatchRun::report(const FolderListing& listing) const
{
    const int renamed = lists_.listofdone.size();
    QStringList lines;
    lines << QStringLiteral("原PDF数量：%1").arg(listing.pdfs.size());
    lines << otherFormCounts(listing.otherForms, QStringLiteral("原"), QStringLiteral("数量"));
    // Without a successful save the path gives way to the reason and the count. If all invoices
    // were booked before, the line reads "未写入汇总文件：发票均已录入过汇总文件；未录入发票数量：0", as unbooked_ keeps its
    // starting value.
    lines
        << QStringLiteral("实合并数量：%1").arg(renamed)
        << QStringLiteral("未识别数量：%1").arg(lists_.failedinvoices.size())
        << QStringLiteral("与原记录重复票数量：%1(未录入)").arg(lists_.repeatedinvoice)
        << QStringLiteral("本批次重复票数量：%1(未录入)").arg(lists_.curr_repetition)
        << QStringLiteral("原合并文件数量：%1").arg(lists_.already_merged_files.size())
        << (lastSave_ != SaveResult::Success
                ? QStringLiteral("未写入汇总文件：%1；未录入发票数量：%2").arg(unsavedReason_).arg(unbooked_)
                : QStringLiteral("保存路径：") + QDir::toNativeSeparators(summaryFileName_));
    if (lists_.merged)
        lines << QStringLiteral("合并文件名称：") + lists_.mergedFileName;
    lines << QStringLiteral("新增合并文件数量：%1").arg(renamed);
    if (!lists_.fp_unclassified.isEmpty())
        lines << QStringLiteral("未能分类发票数量：%1；发票号码：%2")
                     .arg(lists_.fp_unclassified.size())
                     .arg(quotedList(lists_.fp_unclassified));
    // The number is put in before the names: the last arg call is not searched again, so a "%1"
    // inside a file name stays as it is.
    if (!lists_.otherForms.isEmpty())
        lines << QStringLiteral(
                     "同一发票的其他格式文件数量：%1(随已识别的同号发票处理，未重复录入)；文件：%2")
                     .arg(lists_.otherForms.size())
                     .arg(lists_.otherForms.join(QStringLiteral("、")));
    if (!lists_.notMerged.isEmpty())
        lines << QStringLiteral("未合并（仅有XML格式，没有版式页面）：%1")
                     .arg(lists_.notMerged.join(QStringLiteral("、")));
    if (!lists_.incomplete.isEmpty())
        lines << QStringLiteral(
                     "以下发票文件缺少字段（有发票号码的已录入，所缺字段留空；无发票号码的未识别）：%1")
                     .arg(lists_.incomplete.join(QStringLiteral("；")));
    appendQrAndImageSections(lines);
    // Closes the report, so the reason for stopping is the last thing read.
    if (lists_.ownCompanyMissing)
        lines << QStringLiteral("本次处理已停止：尚未设置本公司名称和税号，未录入、未改名任何发票。");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace landuo::batch
