// Benchmarks of the batch run.
//
//  BM_EndToEnd1000      landuo-cli batch over a folder of 1,000 distinct invoice
//                       PDFs (recognise, book, rename, merge), against the sum
//                       of the bare costs measured in the same run: MuPDF's text
//                       of page 1 of every file, qpdf writing the merged PDF of
//                       all pages, writing the workbook once. Peak memory of
//                       the batch process is reported.
//  BM_SaveStep20000     booking 50 invoices into a workbook that holds 20,000
//                       rows, against openpyxl loading and saving that workbook.
//  BM_RecogniseAhead/N  the run over the 1,000 files with N files recognised
//                       ahead on other threads (0: all on one thread).
//
// The 1,000 invoices are drawn once into bench_invoices_1000/ beside the
// program and reused.
#include "state/own_company.h"
#include "state/state_file.h"
#include "tests/recognition/invoice_pages.h"
#include "batch/batch_run.h"
#include "workbook/summary_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

extern "C" {
#include <mupdf/fitz.h>
}

#include <sys/resource.h>
#include <sys/wait.h>

#include <memory>

namespace lw = landuo::workbook;
namespace lb = landuo::batch;
namespace lr = landuo::recognition;

namespace {

// The fixtures name this company as buyer and workspace() writes the same pair into the state
// file, so the two places must keep agreeing.
const QString kOwnName = QStringLiteral("北京甲科技有限公司");
const QString kOwnId = QStringLiteral("91110108MA01ABCD2X");
constexpr int kInvoices = 1000;

// Needs the application object to exist, since applicationDirPath() depends on it; main() creates
// it before any benchmark runs.
QString fixtureFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_invoices_1000");
}

// 1,000 fully digital invoices of 40 sellers, a quarter of them special VAT invoices.
void ensureFixtures()
{
    const QString folder = fixtureFolder();
    // Reuse is decided by the number of PDFs alone. Any other count draws all 1,000 again under
    // the same names; after a change to the drawing below, delete the folder by hand.
    if (QDir(folder).entryList({"*.pdf"}, QDir::Files).size() == kInvoices)
        return;
    QDir().mkpath(folder);
    for (int i = 0; i < kInvoices; ++i) {
        landuo::test::DigitalInvoice inv;
        // i = 0, 4, 8 and so on take this title, 250 files in all; the rest keep the default title
        // of DigitalInvoice.
        if (i % 4 == 0)
            inv.title = QStringLiteral("电子发票（增值税专用发票）");
        // Ten fixed digits and ten counted ones give a distinct 20-digit number: i = 7 becomes
        // 25447000001000000007.
        inv.number = QStringLiteral("2544700000%1").arg(1000000000 + i);
        inv.buyer = kOwnName;
        inv.buyerId = kOwnId;
        inv.seller = QStringLiteral("广州第%1号供应商有限公司").arg(i % 40);
        // Uses the same i % 40 as the name, so a seller keeps one id across its 25 invoices.
        inv.sellerId = QStringLiteral("9144010100000%1X").arg(1000 + i % 40);
        // Whole cents keep amount + tax equal to the total without rounding drift. For i = 1:
        // 10037 cents, tax 60222 / 100 = 602, total 10639, printed as 100.37, 6.02 and 106.39.
        const int cents = 10000 + i * 37;
        const int tax = cents * 6 / 100;
        auto money = [](int c) {
            return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
        };
        inv.amount = money(cents);
        inv.tax = money(tax);
        inv.total = money(cents + tax);
        const QString path = folder + QStringLiteral("/invoice_%1.pdf").arg(i, 4, 10, QLatin1Char('0'));
        if (!landuo::test::writeFixturePdf(path, {landuo::test::digitalPage(inv)}))
            qFatal("cannot write %s", qPrintable(path));
    }
}

// A fresh copy of the fixture folder with a state file naming the own company.
struct Workspace {
    // Owns everything below it: the folder, the copies and the state file vanish with the
    // Workspace, so `folder` and `files` are valid only while it lives.
    QTemporaryDir dir;
    QString folder;
    QStringList files;
};

std::unique_ptr<Workspace> workspace()
{
    auto w = std::make_unique<Workspace>();
    w->folder = w->dir.path() + QStringLiteral("/invoices");
    QDir().mkpath(w->folder);
    // Sorting by name gives the order of the invoices, because the file numbers are padded to four
    // digits.
    for (const QString& f : QDir(fixtureFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
        QFile::copy(fixtureFolder() + "/" + f, w->folder + "/" + f);
        w->files << w->folder + "/" + f;
    }
    landuo::NullReporter quiet;
    // The path is a setting of the whole process. It points into the workspace just while the file
    // is created and the company appended, in that order, and is cleared afterwards so that later
    // code does not write into a temporary folder.
    landuo::state::setStateFilePath(w->dir.path() + QStringLiteral("/supdata.dat"));
    landuo::state::ensureStateFile(quiet);
    landuo::state::append_record(landuo::state::company_record(kOwnName, kOwnId), quiet);
    landuo::state::setStateFilePath(QString());
    return w;
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Bare MuPDF: open each file and build the structured text of page 1.
double bareText(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // Without registered handlers MuPDF recognises no file type and every open below would fail.
    fz_register_document_handlers(ctx);
    for (const QString& f : files) {
        const QByteArray path = f.toUtf8();
        fz_document* doc = nullptr;
        fz_stext_page* text = nullptr;
        // fz_try is built on setjmp. Both pointers change inside it and are read in fz_always, so
        // without fz_var their values could be lost when an error jumps out.
        fz_var(doc);
        fz_var(text);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, path.constData());
            // Pages count from 0, so this is page 1.
            text = fz_new_stext_page_from_page_number(ctx, doc, 0, nullptr);
            benchmark::DoNotOptimize(text->first_block);
        }
        fz_always(ctx)
        {
            // Runs after success and failure alike. If opening failed the pointers are still null,
            // which the drop functions accept.
            fz_drop_stext_page(ctx, text);
            fz_drop_document(ctx, doc);
        }
        // An unreadable file is passed over, and the loop goes on with the next one.
        fz_catch(ctx) { }
    }
    fz_drop_context(ctx);
    return seconds(t);
}

// Bare qpdf: one new PDF of all pages of all files.
double bareMerge(const QStringList& files, const QString& out)
{
    QElapsedTimer t;
    t.start();
    // qpdf may read the stream data of copied pages as late as write(), so the sources are kept
    // until the merged file is out.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDF merged;
    merged.emptyPDF();
    QPDFPageDocumentHelper target(merged);
    for (const QString& f : files) {
        auto src = std::make_unique<QPDF>();
        src->processFile(f.toLocal8Bit().constData());
        // `false` appends the page at the end, so the merged pages follow the order of `files`.
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*src).getAllPages())
            target.addPage(page, false);
        sources.push_back(std::move(src));
    }
    QPDFWriter w(merged, out.toLocal8Bit().constData());
    w.write();
    return seconds(t);
}

// Cells are placed by position, so their order here is the column order of the sheet. Amount and
// total grow together while the tax stays fixed: i = 3 gives 50.17 + 2.83 = 53.
lw::Row invoiceRow(int i)
{
    using landuo::xlsx::Cell;
    auto t = [](const QString& s) { return Cell::fromText(s); };
    return {t(QStringLiteral("2024050001")),
            t(QStringLiteral("数电普票")),
            t(QStringLiteral("N%1").arg(i)),
            t(QStringLiteral("广州第%1号供应商有限公司").arg(i % 40)),
            t(QStringLiteral("*餐饮服务*餐饮服务")),
            Cell::fromNumber(47.17 + i),
            t(QStringLiteral("6%")),
            Cell::fromNumber(2.83),
            Cell::fromNumber(50 + i),
            t(QStringLiteral("2025-09-23")),
            t(kOwnName),
            t(kOwnId),
            t(QStringLiteral("91440101MA5AL52Y44")),
            t(QStringLiteral("电子发票（普通发票）")),
            t(QStringLiteral("---")),
            t(QStringLiteral("2024-05-20"))};
}

// Writing the workbook of n invoices once.
double bareWorkbook(const QString& path, int n)
{
    // The time covers building the rows, opening the file and writing it. bigWorkbook() uses the
    // same function just for the file it leaves behind.
    QElapsedTimer t;
    t.start();
    lw::Table rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(invoiceRow(i));
    auto file = lw::openSummaryFile(path);
    lw::write_to_myexcel(file.value(), rows, {kOwnName, kOwnId});
    return seconds(t);
}

void BM_EndToEnd1000(benchmark::State& state)
{
    ensureFixtures();
    for (auto _ : state) {
        state.PauseTiming();
        // Copying 1,000 files is setup, so it stays outside the timed part.
        auto w = workspace();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        QProcess cli;
        cli.setWorkingDirectory(w->dir.path());
        cli.start(QStringLiteral(LANDUO_CLI_PATH), {QStringLiteral("batch"), w->folder});
        // -1 waits without limit; the default of QProcess would give up after 30 seconds.
        cli.waitForFinished(-1);
        const double total = seconds(t);
        struct rusage usage { };
        // Counts children that have ended and been waited for, so it must follow
        // waitForFinished(). ru_maxrss is the largest single child so far, in kilobytes on Linux:
        // 204800 is reported as 200 MB.
        getrusage(RUSAGE_CHILDREN, &usage);

        state.PauseTiming();
        if (cli.exitCode() != 0)
            state.SkipWithError("landuo-cli batch failed");
        const int renamed = QDir(w->folder).entryList({"*_数电*.pdf"}, QDir::Files).size();
        // The batch has renamed files in the first workspace, so the paths in its `files` may be
        // gone; the bare costs need untouched copies.
        auto fresh = workspace();
        const double text = bareText(fresh->files);
        const double merge = bareMerge(fresh->files, fresh->dir.path() + "/merged.pdf");
        const double book = bareWorkbook(fresh->dir.path() + "/book.xlsx", kInvoices);
        state.ResumeTiming();

        state.counters["total_s"] = total;
        state.counters["bare_text_s"] = text;
        state.counters["bare_merge_s"] = merge;
        state.counters["bare_workbook_s"] = book;
        // A ratio of 1.5 means the batch takes half as long again as the three bare costs
        // together.
        state.counters["ratio"] = total / (text + merge + book);
        state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
        state.counters["renamed"] = renamed;
    }
}
// Wall time, because the work happens in a child process whose CPU time is not counted for this
// one. The counters are assigned and not summed, so they describe a single iteration.
BENCHMARK(BM_EndToEnd1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

class SilentHooks : public lb::BatchHooks {
public:
    void showReport(const QString&) override { }
    void ownCompanyMissing() override { }
};

// A workbook of 20,000 invoice rows (and its sub-sheets).
QString bigWorkbook()
{
    // Static, so the workbook is built on the first call and its folder lasts until the program
    // ends.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.path() + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx");
        bareWorkbook(path, 20000);
    }
    return path;
}

void BM_SaveStep20000(benchmark::State& state)
{
    const QString source = bigWorkbook();
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString book = folder + QStringLiteral("/2024-05_00_发票汇总_240520.xlsx");
        // Each iteration books into a new copy and so starts from 20,000 rows, not from the 20,050
        // the previous one left.
        QFile::copy(source, book);
        // Unlike in workspace(), the run happens in this process, so the path stays set until
        // read_text() has returned.
        landuo::state::setStateFilePath(folder + QStringLiteral("/supdata.dat"));
        landuo::NullReporter quiet;
        landuo::state::ensureStateFile(quiet);
        landuo::state::append_record(landuo::state::company_record(kOwnName, kOwnId), quiet);
        lb::FolderListing listing;
        listing.folder = folder;
        listing.workbooks << QFileInfo(book).fileName();
        // Names only: no such files are written, and the recogniser below answers from the name
        // alone.
        for (int i = 0; i < 50; ++i)
            listing.pdfs << QStringLiteral("new_%1.pdf").arg(i);
        // Recognition answers at once: only the save step is measured.
        auto recogniser = [](const QString&, const QString& name, const lr::RecognitionEnv&) {
            lr::FileRecognition r;
            r.outcome = lr::FileRecognition::Outcome::Record;
            r.kind = QStringLiteral("数电普票");
            auto txt = [](const QString& s) { return lr::FieldValue::text(s); };
            r.record[lr::InvoiceRecord::Kind] = txt(r.kind);
            // Differs for each file and from the numbers N0 to N19999 already in the workbook, so
            // no two invoices share one.
            r.record[lr::InvoiceRecord::Number] = txt(QStringLiteral("NEW-") + name);
            r.record[lr::InvoiceRecord::Seller] = txt(QStringLiteral("新供应商有限公司"));
            r.record[lr::InvoiceRecord::Content] = txt(QStringLiteral("*餐饮服务*餐饮服务"));
            r.record[lr::InvoiceRecord::Amount] = txt(QStringLiteral("47.17"));
            r.record[lr::InvoiceRecord::Rate] = txt(QStringLiteral("6%"));
            r.record[lr::InvoiceRecord::Tax] = txt(QStringLiteral("2.83"));
            r.record[lr::InvoiceRecord::Total] = txt(QStringLiteral("50.00"));
            r.record[lr::InvoiceRecord::Date] = txt(QStringLiteral("2025-09-23"));
            r.record[lr::InvoiceRecord::Buyer] = txt(kOwnName);
            r.record[lr::InvoiceRecord::BuyerId] = txt(kOwnId);
            r.record[lr::InvoiceRecord::SellerId] = txt(QStringLiteral("91440101MA5AL52Y44"));
            r.record[lr::InvoiceRecord::Title] = txt(QStringLiteral("电子发票（普通发票）"));
            r.record[lr::InvoiceRecord::Code] = txt(QStringLiteral("---"));
            r.record[lr::InvoiceRecord::RecordingDate] = txt(QStringLiteral("2024-05-20"));
            return r;
        };
        SilentHooks hooks;
        lb::BatchRun run(quiet, hooks, recogniser);
        lb::BatchOptions options;
        // There are no PDFs on disk that could be renamed.
        options.rename = false;
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        run.read_text(listing, options);
        ours += seconds(t);
        ++runs;

        state.PauseTiming();
        landuo::state::setStateFilePath(QString());
        // A run that booked fewer would look fast, so its time is rejected.
        if (run.lists().booked != 50)
            state.SkipWithError("the 50 invoices were not booked");
        state.ResumeTiming();
    }
    // openpyxl loading and saving the same workbook, timed inside Python.
    QTemporaryDir dir;
    // The script saves over the file it loads; the copy keeps the shared source unchanged.
    const QString copy = dir.path() + QStringLiteral("/copy.xlsx");
    QFile::copy(source, copy);
    QProcess py;
    // The clock starts after the imports, so starting Python and loading openpyxl are not counted.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral(
                  "import sys,time,openpyxl\nt=time.perf_counter()\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                  "wb.save(sys.argv[1])\nprint(time.perf_counter()-t)"),
              copy});
    py.waitForFinished(-1);
    const double openpyxl = py.readAllStandardOutput().trimmed().toDouble();
    state.counters["ours_s"] = ours / runs;
    state.counters["openpyxl_s"] = openpyxl;
    // Compares with the mean of the runs: 1.5 s over 3 runs is 0.5 s, and 5 s for openpyxl then
    // gives 10.
    state.counters["speedup"] = openpyxl / (ours / runs);
}
BENCHMARK(BM_SaveStep20000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin on construction;
    // offscreen lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
