#pragma once
// The batch run over a folder of invoice PDFs, shared by the main window and
// the command-line tool: recognise every PDF, drop duplicates within the batch
// and against the folder's workbook, sort by seller, give serials, book into
// the SummaryWorkbook, rename the booked files and append them to the merged
// PDF, and report.
//
// Progress lines and messages go to a Reporter; what differs between the
// window and the command line (the message area, the company window, the
// chart, the progress bar) goes through BatchHooks.

#include "core/reporter.h"
#include "recognition/recognise_file.h"
#include "batch/merging.h"
#include "batch/naming.h"
#include "workbook/summary_writer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace landuo::batch {

// The books the run writes into.
using workbook::OwnCompany;
using workbook::Row;
using workbook::SheetSummary;
using workbook::SummaryFile;
using workbook::Table;

// The working folder as chosen: its PDFs and summary workbooks, in listing order.
struct FolderListing {
    QString folder;          // forward slashes
    QStringList pdfs;        // names containing ".pdf" or ".PDF", and image invoices (.jpg, .jpeg, .png)
    QStringList otherForms;  // other names ending in ".ofd" or ".xml" (any case): OFD and XML invoices
    QStringList workbooks;   // other names containing "发票汇总"
};
FolderListing listFolder(const QString& folder);

struct BatchOptions {
    bool rename = true;       // "统一命名"
    bool merge = true;        // "合并文档"
    bool twoPerPage = false;  // "每页两张": the merged pages two invoices to an A4 page
};

// What the window or the command line does for the run.
class BatchHooks {
public:
    virtual ~BatchHooks() = default;
    // The message area is cleared (start of a run).
    virtual void clearMessages() { }
    // The report replaces the message area's content.
    virtual void showReport(const QString& report) = 0;
    // No own company is set: the window opens the company window, the
    // command line says how to set it. Nothing is booked.
    virtual void ownCompanyMissing() = 0;
    // The workbook of the save step (summaryfilename and the current summary file).
    virtual void summaryFileChosen(const QString& path) { (void)path; }
    // `done` of `total` files of the list are handled.
    virtual void filesDone(int done, int total)
    {
        (void)done;
        (void)total;
    }
    // At least one file got its unified name: show the chart of the workbook.
    virtual void showChart(const QString& workbookPath) { (void)workbookPath; }
};

// Recognises one file of the folder.
using Recogniser = std::function<recognition::FileRecognition(const QString& folder, const QString& fileName,
                                                              const recognition::RecognitionEnv& env)>;
// The recognition of landuo_recognition.
Recogniser defaultRecogniser();

// A file whose QR code disagrees with its page: neither booked, renamed nor merged.
struct QrMismatchFile {
    QString fileName;
    std::vector<recognition::QrDifference> differences;
};
// A file without usable text, booked from its QR code and OCR.
struct ImageReadFile {
    QString fileName;
    QStringList unconfirmed;  // the fields not confirmed
};

// The lists of one run (emptied at the start of every run).
struct RunLists {
    QStringList failedinvoices;  // not recognised
    int repeatedinvoice = 0;     // duplicates of the workbook
    int curr_repetition = 0;     // duplicates within the batch
    std::vector<MergedFile> already_merged_files;
    QStringList listofdone;  // renamed files, full paths
    QStringList fp_unclassified;
    bool merged = false;
    QString mergedFileName;
    int booked = 0;                  // records written into the workbook
    bool ownCompanyMissing = false;  // the save step stopped for want of one
    QStringList otherForms;          // files that are another form of an invoice of this run
    QStringList notMerged;           // booked invoices without a page (XML only)
    QStringList incomplete;          // "file（fields no source gave）"
    std::vector<QrMismatchFile> qrMismatches;
    std::vector<ImageReadFile> imageRead;
};

enum class SaveResult { Success, Failure, Nothing };

class BatchRun {
public:
    BatchRun(Reporter& reporter, BatchHooks& hooks, Recogniser recogniser = defaultRecogniser());

    // read_text: the whole run over the listed PDFs.
    void read_text(const FolderListing& listing, const BatchOptions& options);

    // The path of the last save step since this session started (empty before).
    const QString& summaryfilename() const { return summaryFileName_; }
    const RunLists& lists() const { return lists_; }
    const QString& filePrefix() const { return filePrefix_; }
    SaveResult lastSaveResult() const { return lastSave_; }

    // The report text of the run just made.
    QString report(const FolderListing& listing) const;

private:
    struct Booked;
    SaveResult save_to_file(const FolderListing& listing, std::vector<Booked>& records,
                            const BatchOptions& options);
    // The steps of the save step, in order. The fiscal prefix is set with the
    // workbook's path; the ones that can fail have shown why when they give
    // nothing (or false).
    QString summaryPathFor(const FolderListing& listing);
    void dropBookedBefore(const SummaryFile& file, std::vector<Booked>& records);
    std::optional<Table> rowsWithGeneralSerials(const SummaryFile& file, const std::vector<Booked>& records);
    std::optional<std::vector<NameParts>> namePartsOf(const std::vector<Booked>& records,
                                                      const BatchOptions& options);
    bool book(SummaryFile& file, const Table& newRows, const OwnCompany& own);
    void renameBooked(const FolderListing& listing, const std::vector<Booked>& records,
                      const std::vector<NameParts>& names, const QString& ownName);
    void generalFailure(const QString& description);
    // Adds the file to a record of the run that is the same invoice in another
    // form (and says so); false when there is none.
    bool addAsOtherForm(std::vector<Booked>& records, const QString& name,
                        const recognition::InvoiceRecord& record);
    void noteMissingFields(const QString& name, const recognition::FileRecognition& r);
    // The report's sections on QR codes that disagree and on image invoices.
    void appendQrAndImageSections(QStringList& lines) const;

    // Passes every message on and keeps the last one's text: when the save step
    // wrote nothing, the report gives it as the reason.
    class KeepingLast final : public Reporter {
    public:
        explicit KeepingLast(Reporter& to) : to_(to) { }
        void message(const Message& m) override
        {
            last = m.text;
            to_.message(m);
        }
        void progress(const QString& line) override { to_.progress(line); }
        QString last;

    private:
        Reporter& to_;
    };

    KeepingLast said_;
    Reporter& reporter_;  // said_
    BatchHooks& hooks_;
    Recogniser recogniser_;
    QString summaryFileName_;
    QString filePrefix_;
    RunLists lists_;
    SaveResult lastSave_ = SaveResult::Nothing;
    // Why the last run wrote no summary file, and how many invoices it left unbooked.
    QString unsavedReason_;
    int unbooked_ = 0;
};

}  // namespace landuo::batch
