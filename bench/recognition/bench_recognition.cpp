// Recognising every sample invoice (open, extract page 1, decide the kind,
// extract the fields) next to the bare MuPDF cost of the same files: open,
// count pages, load page 1 and extract its structured text. The rules and the
// line grouping should add little on top of MuPDF's own work.
#include "pdf/pdf_text.h"
#include "pdf/page_qr.h"
#include "recognition/recognise_file.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>

#include <ctime>

using namespace landuo::recognition;

namespace {

QStringList sampleFiles()
{
    QDir dir(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// What MuPDF itself does for one file: open, count, load page 1, extract text.
void mupdfText(fz_context* ctx, const QByteArray& path)
{
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_stext_page* text = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(text);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.constData());
        if (fz_count_pages(ctx, doc) <= 2) {
            page = fz_load_page(ctx, doc, 0);
            text = fz_new_stext_page_from_page(ctx, page, nullptr);
            benchmark::DoNotOptimize(text);
        }
    }
    fz_always(ctx)
    {
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { }
}

void BM_BareMuPdf(benchmark::State& state)
{
    std::vector<QByteArray> paths;
    for (const QString& f : sampleFiles())
        paths.push_back(QFile::encodeName(f));
    for (auto _ : state) {
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(ctx);
        for (const QByteArray& p : paths)
            mupdfText(ctx, p);
        fz_drop_context(ctx);
    }
    state.counters["files"] = double(paths.size());
}
BENCHMARK(BM_BareMuPdf)->Unit(benchmark::kMillisecond);

void BM_PdfLayerLines(benchmark::State& state)
{
    const QStringList files = sampleFiles();
    for (auto _ : state)
        for (const QString& f : files)
            benchmark::DoNotOptimize(landuo::pdf::readFirstPageText(f, kMaxPages));
}
BENCHMARK(BM_PdfLayerLines)->Unit(benchmark::kMillisecond);

void BM_RecogniseEverySample(benchmark::State& state)
{
    const QStringList files = sampleFiles();
    RecognitionEnv env;
    for (auto _ : state)
        for (const QString& f : files)
            benchmark::DoNotOptimize(recognise_file(f, env));
}
BENCHMARK(BM_RecogniseEverySample)->Unit(benchmark::kMillisecond);

// The kind tests, line rules and final stage alone, on lines read beforehand.
void BM_RulesOnly(benchmark::State& state)
{
    std::vector<QStringList> pages;
    for (const QString& f : sampleFiles())
        if (auto t = landuo::pdf::readFirstPageText(f, kMaxPages))
            pages.push_back(t->lines);
    RecognitionEnv env;
    for (auto _ : state)
        for (const QStringList& lines : pages)
            benchmark::DoNotOptimize(recognise_lines(lines, QStringLiteral("x.pdf"), env));
}
BENCHMARK(BM_RulesOnly)->Unit(benchmark::kMicrosecond);

// A fully digital special invoice as a PDF and another of the same layout and
// issuing province as an OFD (CustomData, tags and page, no attachment):
// reading the OFD, from its zip to the record, should cost no more than
// reading the PDF.
void BM_RecogniseDigitalSpecialPdf(benchmark::State& state)
{
    const QString file = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/test_585.pdf");
    RecognitionEnv env;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognise_file(file, env));
}
BENCHMARK(BM_RecogniseDigitalSpecialPdf)->Unit(benchmark::kMicrosecond);

void BM_RecogniseDigitalSpecialOfd(benchmark::State& state)
{
    const QString file =
        QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-reader_src_test_resources_发票示例.ofd");
    RecognitionEnv env;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognise_file(file, env));
}
BENCHMARK(BM_RecogniseDigitalSpecialOfd)->Unit(benchmark::kMicrosecond);

// An older ordinary e-invoice with its attached invoice XML, against the PDF
// of an older ordinary e-invoice of the same layout.
void BM_RecogniseOrdinaryPdf(benchmark::State& state)
{
    const QString file = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/test_21.06.pdf");
    RecognitionEnv env;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognise_file(file, env));
}
BENCHMARK(BM_RecogniseOrdinaryPdf)->Unit(benchmark::kMicrosecond);

void BM_RecogniseOrdinaryOfd(benchmark::State& state)
{
    const QString file =
        QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd");
    RecognitionEnv env;
    for (auto _ : state)
        benchmark::DoNotOptimize(recognise_file(file, env));
}
BENCHMARK(BM_RecogniseOrdinaryOfd)->Unit(benchmark::kMicrosecond);
// The files whose text layer reads: the QR check's cost is measured on them
// (the one without usable text is read by OCR, measured apart).
QStringList filesWithText()
{
    QStringList files;
    for (const QString& f : sampleFiles())
        if (!f.endsWith(QStringLiteral("U舍酒店-2.pdf")))
            files << f;
    return files;
}

// CPU seconds of this thread: unlike the wall clock, not inflated by other
// work on a shared machine.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double recogniseAll(const QStringList& files, const RecognitionEnv& env)
{
    const double start = threadSeconds();
    for (const QString& f : files)
        benchmark::DoNotOptimize(recognise_file(f, env));
    return threadSeconds() - start;
}

// The batch's recognition step over the samples with and without the QR
// check, alternating so that both see the same machine; "ratio" is with over
// without in CPU time (the aim is 1.15 at most).
void BM_QrCheckCost(benchmark::State& state)
{
    const QStringList files = filesWithText();
    RecognitionEnv with;
    RecognitionEnv without;
    without.readQrCode = false;
    double withSeconds = 0, withoutSeconds = 0;
    for (auto _ : state) {
        withoutSeconds += recogniseAll(files, without);
        withSeconds += recogniseAll(files, with);
    }
    state.counters["files"] = double(files.size());
    state.counters["with_qr_ms_per_file"] = withSeconds * 1000 / (double(state.iterations()) * files.size());
    state.counters["without_qr_ms_per_file"] =
        withoutSeconds * 1000 / (double(state.iterations()) * files.size());
    state.counters["ratio"] = withSeconds / withoutSeconds;
}
BENCHMARK(BM_QrCheckCost)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the QR code of page 1 alone, for every sample.
void BM_QrCodeOnly(benchmark::State& state)
{
    const QStringList files = filesWithText();
    for (auto _ : state)
        for (const QString& f : files)
            benchmark::DoNotOptimize(landuo::pdf::readPageQrCode(f, 0));
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_QrCodeOnly)->Unit(benchmark::kMillisecond);

// One page without usable text read by OCR: rendered at 300 dpi, its lines
// recognised by Tesseract and grouped (the engine loaded beforehand).
void BM_OcrPerPage(benchmark::State& state)
{
    const QString file = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/test_发票_U舍酒店-2.pdf");
    benchmark::DoNotOptimize(ocrFirstPage(file));
    for (auto _ : state)
        benchmark::DoNotOptimize(ocrFirstPage(file));
}
BENCHMARK(BM_OcrPerPage)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
