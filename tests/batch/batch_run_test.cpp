/*
 * Runs whole batches on a real temporary folder and checks what they leave behind: the month's
 * workbook, the renamed files, the merged PDF and the report. Only recognition is faked: a map
 * from file name to result decides what a file is, while listing, booking, renaming and merging
 * work on real files. The hooks and the reporter record what the user would be shown. The dates in
 * file names come from a fixed clock. Tests that run twice build on the files the first run left
 * in the folder.
 */
#include "core/atomic_file.h"
#include "state/own_company.h"
#include "state/state_file.h"
#include "core/clock.h"
#include "pdf/pdf_text.h"
#include "tests/support/pdf_fixture.h"
#include "tests/support/xlsx_fixtures.h"
#include "batch/batch_run.h"
#include "workbook/summary_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lb = landuo::batch;
namespace lr = landuo::recognition;
using landuo::xlsx::Workbook;

namespace {

const QString kOwnName = QStringLiteral("岚朵科技有限公司");
const QString kOwnId = QStringLiteral("91110108MA01ABCD5X");

// The amounts agree with each other: 100.00 at 13% gives 13.00 tax and 113.00 in total. The buyer
// is the company that setOwnCompany() saves. Tests vary the number to tell invoices apart and the
// seller to steer the order of booking.
lr::InvoiceRecord record(const QString& kind, const QString& number, const QString& seller,
                         const QString& content = QStringLiteral("*办公用品*打印纸A4"),
                         const QString& total = QStringLiteral("113.00"))
{
    lr::InvoiceRecord r;
    auto t = [](const QString& s) { return lr::FieldValue::text(s); };
    r[lr::InvoiceRecord::Kind] = t(kind);
    r[lr::InvoiceRecord::Number] = t(number);
    r[lr::InvoiceRecord::Seller] = t(seller);
    r[lr::InvoiceRecord::Content] = t(content);
    r[lr::InvoiceRecord::Amount] = t(QStringLiteral("100.00"));
    r[lr::InvoiceRecord::Rate] = t(QStringLiteral("13%"));
    r[lr::InvoiceRecord::Tax] = t(QStringLiteral("13.00"));
    r[lr::InvoiceRecord::Total] = t(total);
    r[lr::InvoiceRecord::Date] = t(QStringLiteral("2024-05-06"));
    r[lr::InvoiceRecord::Buyer] = t(kOwnName);
    r[lr::InvoiceRecord::BuyerId] = t(kOwnId);
    r[lr::InvoiceRecord::SellerId] = t(QStringLiteral("91310000132211111A"));
    r[lr::InvoiceRecord::Title] = t(QStringLiteral("电子发票（普通发票）"));
    r[lr::InvoiceRecord::Code] = t(QStringLiteral("---"));
    r[lr::InvoiceRecord::RecordingDate] = t(QStringLiteral("2024-06-06"));
    return r;
}

lr::FileRecognition recognised(const lr::InvoiceRecord& r)
{
    lr::FileRecognition f;
    f.outcome = lr::FileRecognition::Outcome::Record;
    f.kind = r[lr::InvoiceRecord::Kind].asText();
    f.record = r;
    return f;
}

// For results that carry no record: unreadable, unrecognised, failed or merged files.
lr::FileRecognition outcome(lr::FileRecognition::Outcome o, const QString& error = QString())
{
    lr::FileRecognition f;
    f.outcome = o;
    f.error = error;
    return f;
}

// Records what the run reports to its window. The report and the workbook path are overwritten by
// later calls, while charts, progress and the counters add up over several runs, so a test that
// looks at its second run alone has to clear them first.
class Hooks : public lb::BatchHooks {
public:
    void clearMessages() override { ++cleared; }
    void showReport(const QString& r) override { report = r; }
    void ownCompanyMissing() override { ++companyAsked; }
    void summaryFileChosen(const QString& p) override { summaryFile = p; }
    void filesDone(int done, int total) override { progress.push_back({done, total}); }
    void showChart(const QString& p) override { charts << p; }

    int cleared = 0;
    int companyAsked = 0;
    QString report;
    QString summaryFile;
    std::vector<std::pair<int, int>> progress;
    QStringList charts;
};

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/五月发票");
        ASSERT_TRUE(QDir().mkpath(folder));
        // The path has to be set before ensureStateFile, which would otherwise work on a state
        // file outside the test's folder.
        landuo::state::setStateFilePath(dir.path() + QStringLiteral("/supdata.dat"));
        landuo::NullReporter quiet;
        ASSERT_TRUE(landuo::state::ensureStateFile(quiet).ok());
    }
    void TearDown() override { landuo::state::setStateFilePath(QString()); }
    // a run on 6 June 2024 books into fiscal May 2024
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 6, 6), QTime(10, 11, 12))};

    // Without this call the run books nothing. It appends to the state file that SetUp created.
    void setOwnCompany()
    {
        landuo::NullReporter quiet;
        ASSERT_TRUE(
            landuo::state::append_record(landuo::state::company_record(kOwnName, kOwnId), quiet).ok());
    }

    // A one-page PDF standing for an invoice (the fake recogniser decides what it is).
    void addPdf(const QString& name, const lr::FileRecognition& as, int pages = 1)
    {
        // Each page carries the file's name as its text. The number of pages is real, since the
        // tests count the pages of the merged PDF.
        std::vector<landuo::test::FixturePage> p(pages);
        for (auto& page : p)
            page.runs.push_back({50, 50, name});
        ASSERT_TRUE(landuo::test::writeFixturePdf(folder + "/" + name, p).ok());
        outcomes[name] = as;
    }

    lb::Recogniser recogniser()
    {
        // Looks up the file name alone, and only when a file is read, so tests may add entries
        // after `batch` was built. A name that isn't in the map is not recognised. That goes for
        // files renamed by an earlier run as well, unless the test enters their new names.
        return [this](const QString&, const QString& name, const lr::RecognitionEnv&) {
            const auto it = outcomes.find(name);
            if (it != outcomes.end())
                return it->second;
            // a renamed file: find what it was by the invoice number it carries
            return outcome(lr::FileRecognition::Outcome::NotRecognised);
        };
    }

    lb::FolderListing run(lb::BatchOptions options = {})
    {
        // Lists the folder anew for each run, so a second run sees the renamed files, the workbook
        // and the merged PDF of the first.
        const lb::FolderListing listing = lb::listFolder(folder);
        batch.read_text(listing, options);
        return listing;
    }

    // Reads one column of the general sheet, counted from 1, from the workbook on disk; a run must
    // have written one before. Row 1 holds the titles and is left out. The last row is the total
    // row, so the lists expected by the tests end with its cell, mostly a single blank.
    QStringList generalColumn(int col)
    {
        auto wb = Workbook::open(hooks.summaryFile);
        EXPECT_TRUE(wb.ok());
        QStringList out;
        const auto* s = wb.value().sheet(QStringLiteral("00_总表"));
        for (int r = 2; r <= s->lastRow(); ++r)
            out << s->cell(r, col).toText();
        return out;
    }

    QTemporaryDir dir;
    QString folder;
    std::map<QString, lr::FileRecognition> outcomes;
    landuo::RecordingReporter reporter;
    Hooks hooks;
    // Declared last because it takes the reporter and the hooks, which have to be built before it
    // and outlive it.
    lb::BatchRun batch {reporter, hooks, recogniser()};
};

TEST_F(BatchRunTest, ListsPdfsAndWorkbooks)
{
    // The files are empty, so only their names decide. Case doesn't matter (A.PDF, scan.JPG), and
    // c.pdf.bak is listed although it doesn't end in .pdf, while the text file and the GIF are
    // left out.
    for (const char* name : {"b.pdf", "A.PDF", "x.txt", "2024-05_00_发票汇总_240606.xlsx", "c.pdf.bak",
                             "scan.JPG", "d.png", "e.gif"}) {
        QFile f(folder + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const lb::FolderListing l = lb::listFolder(folder);
    // Photos and scans of invoices are read too.
    EXPECT_EQ(l.pdfs, QStringList({"A.PDF", "b.pdf", "c.pdf.bak", "d.png", "scan.JPG"}));
    EXPECT_EQ(l.workbooks, QStringList({"2024-05_00_发票汇总_240606.xlsx"}));
}

TEST_F(BatchRunTest, BooksByTheSellersOrderRenamesMergesAndReports)
{
    setOwnCompany();
    // Numbers and sellers are mixed on purpose: the order of files would give 003, 001, 002 and
    // the order of numbers 001, 002, 003, so the 003, 002, 001 expected below can only come from
    // the sellers.
    addPdf("1.pdf", recognised(record("数电普票", "003", "丙公司")));
    addPdf("2.pdf", recognised(record("数电普票", "001", "甲公司")));
    addPdf("3.pdf", recognised(record("数电普票", "002", "乙公司")));
    run();

    // 2024-05 is the fiscal month of a run on 6 June, and 240606 is the day of that run.
    const QString book = folder + QStringLiteral("/2024-05_00_发票汇总_240606.xlsx");
    EXPECT_EQ(hooks.summaryFile, book);
    EXPECT_EQ(batch.summaryfilename(), book);
    // character codes decide: 丙 (U+4E19) < 乙 (U+4E59) < 甲 (U+7532)
    EXPECT_EQ(generalColumn(3), QStringList({"003", "002", "001", " "}));
    EXPECT_EQ(generalColumn(1), QStringList({"2024050001", "2024050002", "2024050003", " "}));

    const QStringList renamed = batch.lists().listofdone;
    ASSERT_EQ(renamed.size(), 3);
    // The new name is built from the month, the kind, the seller, the content without its starred
    // category (*办公用品*打印纸A4 becomes 打印纸A4), the invoice date and the running number of the
    // booking, here 1 for 丙公司.
    EXPECT_EQ(renamed[0], folder + QStringLiteral("/2024-05_03_数电普票-丙公司-打印纸A4-20240506_1.pdf"));
    EXPECT_EQ(renamed[2], folder + QStringLiteral("/2024-05_03_数电普票-甲公司-打印纸A4-20240506_3.pdf"));
    for (const QString& p : renamed)
        EXPECT_TRUE(QFile::exists(p));

    const QString merged = folder + QStringLiteral("/2024-05_00_发票合并_240606.pdf");
    ASSERT_TRUE(QFile::exists(merged));
    EXPECT_EQ(landuo::pdf::pageCount(merged).value(), 3);

    // The list is compared as a whole, so it also fixes the order: every file is read before the
    // first one is renamed.
    EXPECT_EQ(reporter.lines, QStringList({"正在处理:1.pdf", "正在处理:2.pdf", "正在处理:3.pdf",
                                           "修改第1份发票文件的名称 ...", "修改第2份发票文件的名称 ...",
                                           "修改第3份发票文件的名称 ..."}));
    EXPECT_TRUE(reporter.messages.empty());
    const QString nativeBook = QDir::toNativeSeparators(book);
    EXPECT_EQ(hooks.report,
              QStringLiteral("原PDF数量：3\n实合并数量：3\n未识别数量：0\n与原记录重复票数量：0(未录入)\n"
                             "本批次重复票数量：0(未录入)\n原合并文件数量：0\n保存路径：") +
                  nativeBook +
                  QStringLiteral("\n合并文件名称：2024-05_00_发票合并_240606.pdf\n新增合并文件数量：3"));
    EXPECT_EQ(hooks.charts, QStringList {book});
    EXPECT_EQ(hooks.progress.back(), std::make_pair(3, 3));
    // The run also saves its folder in the state file.
    EXPECT_EQ(landuo::state::last_working_folder().value_or(QString()), folder);
}

TEST_F(BatchRunTest, CodeThatDisagreesIsRefusedAndImageInvoicesAreBookedMarkedRenamedAndMerged)
{
    setOwnCompany();
    addPdf("good.pdf", recognised(record("数电普票", "001", "甲公司")));
    // A complete record that could be booked, but its printed total 113.00 disagrees with the
    // 131.00 in the QR code. The outcome alone has to keep it out of the workbook.
    lr::FileRecognition altered = recognised(record("数电普票", "002", "乙公司"));
    altered.outcome = lr::FileRecognition::Outcome::QrMismatch;
    altered.qr.verdict = lr::QrCheck::Verdict::Disagrees;
    altered.qr.differences = {
        {QStringLiteral("价税合计"), QStringLiteral("113.00"), QStringLiteral("131.00")}};
    addPdf("altered.pdf", altered);
    // A photographed invoice: a real image file, so that merging makes a page of it.
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::white);
    ASSERT_TRUE(photo.save(folder + QStringLiteral("/photo.jpg")));
    lr::FileRecognition fromImage = recognised(record("电子普票", "003", "丙公司"));
    fromImage.fromImage = true;
    fromImage.unconfirmed = QStringList {QStringLiteral("卖方公司"), QStringLiteral("发票内容")};
    // Entered directly, as addPdf would write a PDF instead of the image.
    outcomes[QStringLiteral("photo.jpg")] = fromImage;
    run();

    // 002 is missing because it was refused; 丙 sorts before 甲, so the photo comes first.
    EXPECT_EQ(generalColumn(3), QStringList({"003", "001", " "}));
    const QStringList renamed = batch.lists().listofdone;
    ASSERT_EQ(renamed.size(), 2);
    // The renamed photo keeps its own extension.
    EXPECT_TRUE(renamed[0].endsWith(QStringLiteral("-丙公司-打印纸A4-20240506_1.jpg")))
        << qPrintable(renamed[0]);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/altered.pdf")));
    // One page of good.pdf and one made from the photo; the refused file adds none.
    EXPECT_EQ(landuo::pdf::pageCount(folder + QStringLiteral("/2024-05_00_发票合并_240606.pdf")).value(), 2);
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("二维码与票面不符，未录入、未改名、未合并：1份\n"
                                                     "  altered.pdf\n"
                                                     "    价税合计：票面 113.00，二维码 131.00")))
        << qPrintable(hooks.report);
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("无可用文字、按二维码和图像识别的发票：1份（请核对）\n"
                                                     "  photo.jpg：未确认 卖方公司、发票内容")))
        << qPrintable(hooks.report);
    // A refused invoice has its own section in the report and doesn't count as unrecognised.
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("未识别数量：0")));
}

TEST_F(BatchRunTest, SecondRunBooksAndRenamesNothingAgain)
{
    setOwnCompany();
    const auto a = record("数电普票", "001", "甲公司");
    const auto b = record("数电普票", "002", "乙公司");
    addPdf("a.pdf", recognised(a));
    addPdf("b.pdf", recognised(b));
    run();
    ASSERT_EQ(batch.lists().listofdone.size(), 2);
    // the renamed files read as the same invoices; the merged file as a merged file
    for (const QString& p : batch.lists().listofdone) {
        const QString name = QFileInfo(p).fileName();
        // The renamed files are known to the fake recogniser only by the names entered here. The
        // seller's character in the name tells which record belongs to which file.
        outcomes[name] = recognised(name.contains(QStringLiteral("甲")) ? a : b);
    }
    lr::FileRecognition mergedFile = outcome(lr::FileRecognition::Outcome::Merged);
    mergedFile.pageCount = 2;
    outcomes[QStringLiteral("2024-05_00_发票合并_240606.pdf")] = mergedFile;

    QFile book(hooks.summaryFile);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    const QByteArray before = book.readAll();
    // Closed so that the second run finds the workbook free, and so that the same QFile can be
    // opened again for the comparison.
    book.close();
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files, QDir::Name);
    // The hook collects charts over all runs; without clearing, the first run's chart would make
    // the check below fail.
    hooks.charts.clear();

    run();
    EXPECT_TRUE(batch.lists().listofdone.isEmpty());
    // Invoices already in the workbook are counted here; those that come twice within one batch
    // are counted in curr_repetition.
    EXPECT_EQ(batch.lists().repeatedinvoice, 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), filesBefore);
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    // Compared byte for byte: a run with nothing new must leave the workbook exactly as it was.
    EXPECT_EQ(book.readAll(), before);
    EXPECT_TRUE(hooks.charts.isEmpty());
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("与原记录重复票数量：2(未录入)")));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("原合并文件数量：1")));
    EXPECT_FALSE(hooks.report.contains(QStringLiteral("合并文件名称")));
}

TEST_F(BatchRunTest, CountsEveryOutcomeAndShowsItsMessage)
{
    setOwnCompany();
    const auto r = record("数电普票", "001", "甲公司");
    addPdf("1.pdf", recognised(r));
    addPdf("2.pdf", recognised(r));  // the same invoice again
    addPdf("3.pdf", outcome(lr::FileRecognition::Outcome::CannotRead, "damaged"));
    addPdf("4.pdf", outcome(lr::FileRecognition::Outcome::NotRecognised));
    addPdf("5.pdf", outcome(lr::FileRecognition::Outcome::Error, "税额不符"));
    run();
    EXPECT_EQ(batch.lists().curr_repetition, 1);
    // The five files add up: one booked, one repeated and three failed. The repeated one is no
    // failure.
    EXPECT_EQ(batch.lists().failedinvoices, QStringList({"3.pdf", "4.pdf", "5.pdf"}));
    EXPECT_EQ(batch.lists().listofdone.size(), 1);
    EXPECT_TRUE(QFile::exists(folder + "/2.pdf"));  // the duplicate keeps its name
    // Three files failed but only two messages appear: a file that is not recognised is counted
    // without a message, while a damaged one and one with an error get theirs.
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("文件（3.pdf）异常，不能读取数据，已跳过！"));
    EXPECT_EQ(reporter.messages[0].width, 500);
    EXPECT_EQ(reporter.messages[0].height, 200);
    EXPECT_EQ(reporter.messages[1].text,
              QStringLiteral(
                  "(税额不符) Error Occurred in L269!\n 5.pdf Identified but NOT Breakdown Successfully!"));
    EXPECT_TRUE(
        hooks.report.startsWith(QStringLiteral("原PDF数量：5\n实合并数量：1\n未识别数量：3\n与原记录重复票数"
                                               "量：0(未录入)\n本批次重复票数量：1(未录入)\n")));
}

TEST_F(BatchRunTest, WithoutOwnCompanyNothingIsBookedOrRenamed)
{
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    run();
    // The missing company is asked for once, through the hook. The invoice was recognised all the
    // same, so the report below counts it as not booked.
    EXPECT_EQ(hooks.companyAsked, 1);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "/1.pdf"));
    EXPECT_TRUE(hooks.charts.isEmpty());
    // The report names no workbook, since none was written, and says why the run stopped.
    EXPECT_TRUE(hooks.summaryFile.isEmpty());
    EXPECT_TRUE(batch.summaryfilename().isEmpty());
    EXPECT_FALSE(hooks.report.contains(QStringLiteral(".xlsx"))) << hooks.report.toStdString();
    EXPECT_TRUE(hooks.report.contains(
        QStringLiteral("\n未写入汇总文件：尚未设置本公司名称和税号；未录入发票数量：1\n")));
    EXPECT_TRUE(hooks.report.endsWith(
        QStringLiteral("\n本次处理已停止：尚未设置本公司名称和税号，未录入、未改名任何发票。")));

    // With the company saved the same folder runs through.
    setOwnCompany();
    run();
    // Still 1 from the first run: with the company saved the hook isn't called again. The file
    // kept its name, so its entry in the map still holds.
    EXPECT_EQ(hooks.companyAsked, 1);
    ASSERT_TRUE(QFile::exists(hooks.summaryFile));
    EXPECT_TRUE(
        hooks.report.contains(QStringLiteral("保存路径：") + QDir::toNativeSeparators(hooks.summaryFile)));
    EXPECT_FALSE(hooks.report.contains(QStringLiteral("本次处理已停止")));
}

TEST_F(BatchRunTest, WithoutRenamingNothingIsMergedAndNoChart)
{
    setOwnCompany();
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    lb::BatchOptions options;
    options.rename = false;
    run(options);
    // Booking doesn't depend on renaming, but merging and the chart do: the workbook is written
    // while the number of merged files stays 0.
    EXPECT_TRUE(QFile::exists(hooks.summaryFile));
    EXPECT_TRUE(QFile::exists(folder + "/1.pdf"));
    EXPECT_EQ(QDir(folder).entryList({"*发票合并*"}, QDir::Files).size(), 0);
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("实合并数量：0")));
    EXPECT_TRUE(hooks.charts.isEmpty());
}

TEST_F(BatchRunTest, UnreadableWorkbookStopsBeforeRenaming)
{
    setOwnCompany();
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    // The day in this name, 240520, differs from the run's 240606. The run still has to take it as
    // the workbook of the month and stop, not start a new one beside it.
    QFile bad(folder + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    run();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.contains(QStringLiteral("无法读取")));
    // the report gives the reason and what was left unbooked, and no save path
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("\n未写入汇总文件：汇总文件（")));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("无法读取，本次未录入、未改名任何发票！")));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("；未录入发票数量：1\n"))) << hooks.report.toStdString();
    EXPECT_FALSE(hooks.report.contains(QStringLiteral("保存路径")));
    EXPECT_TRUE(QFile::exists(folder + "/1.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // The unreadable file keeps its bytes, so whatever the user had in it isn't overwritten.
    EXPECT_EQ(bad.readAll(), QByteArray("not a workbook"));
    EXPECT_EQ(batch.lastSaveResult(), lb::SaveResult::Failure);
}

TEST_F(BatchRunTest, TheRemarkColumnIsKeptAndAnyOtherSeventeenthColumnRefused)
{
    setOwnCompany();
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    run();
    const QString book = hooks.summaryFile;
    // Changes the workbook on disk between two runs, as a user would: the title goes into row 1
    // and the value into row 2, the first invoice.
    const auto addColumn = [&](const QString& title, const QString& value) {
        auto wb = Workbook::open(book);
        auto* general = wb.value().sheet(QStringLiteral("00_总表"));
        ASSERT_TRUE(general->setText(1, 17, title).ok());
        ASSERT_TRUE(general->setText(2, 17, value).ok());
        ASSERT_TRUE(wb.value().save(book).ok());
    };
    // "复制备注" added its column: the next run books on and keeps the remark.
    addColumn(QStringLiteral("备注"), QStringLiteral("合同HT-01"));
    addPdf("2.pdf", recognised(record("数电普票", "002", "乙公司")));
    reporter.messages.clear();
    run();
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text.toStdString();
    // Sellers are sorted within one batch only. 乙 would come before 甲, but 002 is booked by the
    // second run and so follows the row that was already there.
    EXPECT_EQ(generalColumn(3), QStringList({"001", "002", " "}));
    EXPECT_EQ(generalColumn(17).first(), QStringLiteral("合同HT-01"));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("保存路径：") + QDir::toNativeSeparators(book)));

    // Any other seventeenth column stops the run, and the report shows no
    // save path for a run that saved nothing.
    addColumn(QStringLiteral("其他"), QStringLiteral("x"));
    addPdf("3.pdf", recognised(record("数电普票", "003", "丙公司")));
    reporter.messages.clear();
    run();
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.endsWith(QStringLiteral("Error Occurred in L1044!")));
    EXPECT_TRUE(QFile::exists(folder + "/3.pdf"));
    // Still the rows of the second run: the refused run added nothing.
    EXPECT_EQ(generalColumn(3), QStringList({"001", "002", " "}));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("未写入汇总文件："))) << hooks.report.toStdString();
    EXPECT_FALSE(hooks.report.contains(QStringLiteral("保存路径")));
}

TEST_F(BatchRunTest, HeldWorkbookLeavesFilesAndBookAsTheyWere)
{
    setOwnCompany();
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    run();
    const QString book = hooks.summaryFile;
    // A read-only file stands for a workbook that can't be written, as when another program holds
    // it.
    QFile::setPermissions(book, QFileDevice::ReadOwner);
    addPdf("2.pdf", recognised(record("数电普票", "002", "乙公司")));
    reporter.messages.clear();
    run();
    // Write permission comes back before the first ASSERT, so a failing check can't leave the file
    // read-only.
    QFile::setPermissions(book, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].text.endsWith(QStringLiteral("Error Occurred in L1044!")));
    // a read-only workbook: the report says why nothing was written, with the count left unbooked
    const QString unsaved = hooks.report.section(QLatin1Char('\n'), 6, 6);
    EXPECT_TRUE(unsaved.startsWith(QStringLiteral("未写入汇总文件："))) << hooks.report.toStdString();
    EXPECT_TRUE(unsaved.endsWith(QStringLiteral("；未录入发票数量：1"))) << unsaved.toStdString();
    // The code that ends the message is meant for the message only; the report gives the reason
    // without it.
    EXPECT_FALSE(unsaved.contains(QStringLiteral("L1044")));
    EXPECT_TRUE(QFile::exists(folder + "/2.pdf"));
    EXPECT_TRUE(batch.lists().listofdone.isEmpty());
    // Only the invoice of the first run is booked.
    EXPECT_EQ(generalColumn(3), QStringList({"001", " "}));
}

TEST_F(BatchRunTest, AFileGoneSinceTheListingIsMissingNotDamaged)
{
    setOwnCompany();
    addPdf("1.pdf", recognised(record("数电普票", "001", "甲公司")));
    // If the run tried to read the missing file, this entry would bring the message about a
    // damaged file. The other message expected below shows that the run checks first whether the
    // file exists.
    addPdf("2.pdf", outcome(lr::FileRecognition::Outcome::CannotRead));
    const lb::FolderListing listing = lb::listFolder(folder);
    ASSERT_TRUE(QFile::rename(folder + "/2.pdf", folder + "/2024-05_乙公司_2.pdf"));  // a second window
    // Called directly with the old listing; run() would list the folder again and see only the new
    // name.
    batch.read_text(listing, {});
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("文件不存在（可能已被改名或移走）：2.pdf"));
    EXPECT_EQ(batch.lists().failedinvoices, QStringList({"2.pdf"}));
    // A missing file counts as failed, but the other invoice is still booked and saved.
    EXPECT_EQ(batch.lastSaveResult(), lb::SaveResult::Success);
}

TEST_F(BatchRunTest, EmptyFolderReportsZeros)
{
    run();
    // With nothing to book the report still gives all counts, and the line with the reason takes
    // the place of the save path.
    EXPECT_EQ(hooks.report,
              QStringLiteral("原PDF数量：0\n实合并数量：0\n未识别数量：0\n与原记录重复票数量：0(未录入)\n"
                             "本批次重复票数量：0(未录入)"
                             "\n原合并文件数量：0\n未写入汇总文件：没有可录入的发票；未录入发票数量：0\n"
                             "新增合并文件数量：0"));
    // No empty workbook or merged PDF is left in the folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(BatchRunTest, AppendsToTheMergedFileWithMorePages)
{
    setOwnCompany();
    lr::FileRecognition m = outcome(lr::FileRecognition::Outcome::Merged);
    // The page count the recogniser reports and the pages addPdf really writes are set to the same
    // number for each file.
    m.pageCount = 10;
    addPdf("A_发票合并.pdf", m, 10);
    m.pageCount = 2;
    addPdf("B_发票合并.pdf", m, 2);
    m.pageCount = 5;
    addPdf("C_发票合并.pdf", m, 5);
    addPdf("x.pdf", recognised(record("数电普票", "001", "甲公司")));
    run();
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("合并文件名称：C_发票合并.pdf")));
    EXPECT_EQ(landuo::pdf::pageCount(folder + "/C_发票合并.pdf").value(), 6);
    EXPECT_EQ(landuo::pdf::pageCount(folder + "/A_发票合并.pdf").value(), 10);
}

}  // namespace

namespace {

// Every character XML 1.0 forbids, one class per invoice: the C0 controls but
// tab and line feed (with CR, which XML would turn into a line feed), U+FFFE,
// U+FFFF, and surrogates without their other half.
std::vector<QString> forbiddenCharacters()
{
    // Gives 34 texts of one character: 32 controls less tab and line feed make 30, then the two
    // noncharacters and the two surrogates. The surrogates are separate texts, because together
    // they would form a valid pair.
    std::vector<QString> out;
    for (ushort c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n')
            out.push_back(QString(QChar(c)));
    out.push_back(QString(QChar(0xFFFE)));
    out.push_back(QString(QChar(0xFFFF)));
    out.push_back(QString(QChar(0xD83D)));
    out.push_back(QString(QChar(0xDE00)));
    return out;
}

}  // namespace

TEST_F(BatchRunTest, TextsWithCharactersXmlForbidsAreBookedAndEveryReaderSeesEveryRow)
{
    setOwnCompany();
    const std::vector<QString> bad = forbiddenCharacters();
    QStringList sellers, contents;
    for (size_t i = 0; i < bad.size(); ++i) {
        // sellers sort in file order; the file name (first six characters) stays plain
        const QString seller =
            QStringLiteral("北京某某科技") + QChar(0x4E00 + int(i)) + bad[i] + QStringLiteral("有限公司");
        const QString content = QStringLiteral("*办公用品*纸") + bad[i];
        sellers << seller;
        contents << content;
        // Starting at 10 keeps all numbers at two digits (10 to 43), so the files sort by name in
        // the same order as by number.
        addPdf(QStringLiteral("%1.pdf").arg(i + 10),
               recognised(record("数电普票", QStringLiteral("N%1").arg(i + 10), seller, content)));
    }
    run();
    const int n = int(bad.size());
    // The checks below index sellers and contents up to n, so they need every invoice booked.
    ASSERT_EQ(batch.lists().booked, n);
    ASSERT_EQ(batch.lists().listofdone.size(), n);

    // the layer reads back exactly what was booked
    EXPECT_EQ(generalColumn(4), sellers + QStringList {" "});
    EXPECT_EQ(generalColumn(5), contents + QStringList {QStringLiteral("合计：")});

    namespace xt = landuo::xlsx::testing;
    // A check with another reader, made only where openpyxl is installed; the rest of the test
    // runs without it.
    if (xt::haveOpenpyxl()) {
        bool ok = false;
        // Unescape turns the _xHHHH_ escapes of the file back into characters. The texts are
        // printed as hex of their UTF-16 units, because control characters and lone surrogates
        // wouldn't survive as plain output.
        const QString out = xt::runPython(QStringLiteral(R"(
import sys, openpyxl
from openpyxl.utils.escape import unescape
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print(ws.title, ws.max_row)
for row in wb['00_总表'].iter_rows(min_row=2, values_only=True):
    print(' '.join(unescape(v).encode('utf-16-le', 'surrogatepass').hex() for v in (row[3], row[4])))
)"),
                                          {hooks.summaryFile}, &ok);
        ASSERT_TRUE(ok) << out.toStdString();
        // n + 2 rows are the titles, the n invoices and the total row, 36 for 34 invoices. These
        // invoices appear in the general sheet and in 03_费用; the other two sheets have just 2
        // rows.
        QStringList expected {QStringLiteral("00_总表 %1").arg(n + 2), QStringLiteral("01_进项 2"),
                              QStringLiteral("02_销项 2"), QStringLiteral("03_费用 %1").arg(n + 2)};
        // Gives the same hex as the script: two bytes for each UTF-16 unit, low byte first, as
        // they lie in memory on a little-endian machine.
        auto hex = [](const QString& t) {
            return QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2).toHex();
        };
        for (int i = 0; i < n; ++i)
            expected << QString::fromLatin1(hex(sellers[i]) + ' ' + hex(contents[i]));
        expected << QString::fromLatin1(hex(QStringLiteral(" ")) + ' ' + hex(QStringLiteral("合计：")));
        EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts), expected);
    }

    bool available = false;
    const QString csv = xt::libreOfficeCsv(hooks.summaryFile, dir.path(), &available);
    if (!available)
        GTEST_SKIP() << "soffice is not installed";
    // every invoice row and the total row, whatever LibreOffice makes of the characters
    const QStringList rows = csv.split(QRegularExpression("\r?\n(?=\")"), Qt::SkipEmptyParts);
    // The split is only at line breaks followed by a quote, the start of a new row, because a
    // character inside a cell may come out as a line break too.
    ASSERT_EQ(rows.size(), n + 2) << csv.toStdString();
    // The booking number is 2024050 followed by three digits: i = 0 gives 2024050001, and i = 33
    // gives 2024050034.
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(
            rows[i + 1].startsWith(QStringLiteral("\"2024050%1\"").arg(i + 1, 3, 10, QLatin1Char('0'))))
            << rows[i + 1].toStdString();
    EXPECT_TRUE(rows.last().contains(QStringLiteral("\"合计：\""))) << rows.last().toStdString();
}

TEST_F(BatchRunTest, LeftoverTemporaryFilesAreNeverListedAndTheNextRunRemovesThem)
{
    setOwnCompany();
    addPdf("x.pdf", recognised(record("数电普票", "001", "甲公司")));
    // a write of the merged PDF killed before its rename
    const QString merged = folder + QStringLiteral("/2024-05_00_发票合并_240606.pdf");
    QString leftover;
    {
        // Leaves the block without a commit and with automatic removal off, so the half-written
        // temporary file stays in the folder as after a killed process.
        landuo::SaveFile cut(merged);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write("%PDF-1.7\n% cut off");
        cut.setAutoRemove(false);
        leftover = cut.fileName();
    }
    QFile old(leftover);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Dates the file ten minutes back, so that it looks left over and not like a write still going
    // on.
    ASSERT_TRUE(
        old.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    old.close();

    const lb::FolderListing listing = lb::listFolder(folder);
    // The listing has to leave the temporary file out, or the run would try to read it as an
    // invoice.
    EXPECT_EQ(listing.pdfs, QStringList {"x.pdf"});
    EXPECT_TRUE(listing.workbooks.isEmpty());

    batch.read_text(listing, {});
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(hooks.report.contains(QStringLiteral("合并文件名称：2024-05_00_发票合并_240606.pdf")));
    // One page, from x.pdf alone: the cut-off content didn't get into the merged file.
    EXPECT_EQ(landuo::pdf::pageCount(merged).value(), 1);
    // The run's own writes must not leave temporary files behind either.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(landuo::isOwnTemporaryFile(f)) << f.toStdString();
}
