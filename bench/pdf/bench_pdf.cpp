// Text lines of page 1 through the PDF layer (open, count pages, extract,
// group into lines) against the bare cost of MuPDF opening the same file and
// building the structured text of page 1, side by side for every sample
// invoice. The paired benchmarks run both in turn and report bare_ms,
// layer_ms (per iteration) and their ratio, per file and for all files.
//
// The grouping/… benchmarks time the layer's own part (grouping the
// characters into lines and building their text) on made-up pages of 10,000
// to 1,000,000 characters; time_per_char stays flat as the count grows.
#include "pdf/pdf_text.h"
#include "pdf/text_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <ctime>
#include <string>

namespace {

// One context for the whole run, as a caller that keeps MuPDF around would.
fz_context* bareContext()
{
    static fz_context* ctx = [] {
        fz_context* c = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(c);
        fz_set_warning_callback(
            c, [](void*, const char*) {}, nullptr);
        fz_set_error_callback(
            c, [](void*, const char*) {}, nullptr);
        return c;
    }();
    return ctx;
}

// MuPDF alone: open the PDF, build the structured text of page 1 (default
// options), count its characters so that nothing is optimised away.
int bareStructuredText(const std::string& path)
{
    fz_context* ctx = bareContext();
    fz_document* doc = nullptr;
    fz_stext_page* text = nullptr;
    int chars = 0;
    fz_var(doc);
    fz_var(text);
    fz_try(ctx)
    {
        doc = &pdf_open_document(ctx, path.c_str())->super;
        text = fz_new_stext_page_from_page_number(ctx, doc, 0, nullptr);
        for (fz_stext_block* b = text->first_block; b; b = b->next)
            if (b->type == FZ_STEXT_BLOCK_TEXT)
                for (fz_stext_line* l = b->u.t.first_line; l; l = l->next)
                    for (fz_stext_char* c = l->first_char; c; c = c->next)
                        ++chars;
    }
    fz_always(ctx)
    {
        fz_drop_stext_page(ctx, text);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { chars = -1; }
    return chars;
}

void bare(benchmark::State& state, const std::vector<std::string>& files)
{
    for (auto _ : state)
        for (const std::string& file : files)
            benchmark::DoNotOptimize(bareStructuredText(file));
}

void layer(benchmark::State& state, const QStringList& files)
{
    for (auto _ : state)
        for (const QString& file : files) {
            auto text = landuo::pdf::readFirstPageText(file, 2);
            benchmark::DoNotOptimize(text);
        }
}

// Both in turn, file by file, timed in processor time of this (single-
// threaded) process: a busy machine slows both sides alike and steals no
// time from either, so the ratio holds even when wall-clock times wander.
void paired(benchmark::State& state, const QStringList& files, const std::vector<std::string>& names)
{
    std::clock_t bareTime = 0, layerTime = 0;
    for (auto _ : state) {
        for (int i = 0; i < files.size(); ++i) {
            const std::clock_t t0 = std::clock();
            benchmark::DoNotOptimize(bareStructuredText(names[static_cast<std::size_t>(i)]));
            const std::clock_t t1 = std::clock();
            auto text = landuo::pdf::readFirstPageText(files[i], 2);
            benchmark::DoNotOptimize(text);
            const std::clock_t t2 = std::clock();
            bareTime += t1 - t0;
            layerTime += t2 - t1;
        }
    }
    const double perIteration = 1000.0 / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = static_cast<double>(bareTime) * perIteration;
    state.counters["layer_ms"] = static_cast<double>(layerTime) * perIteration;
    state.counters["ratio"] = static_cast<double>(layerTime) / static_cast<double>(bareTime);
}

using landuo::pdf::detail::RawChar;

RawChar benchChar(float x, float base, float size)
{
    return RawChar {U'字', x, base - 0.9f * size, x + size, base + 0.2f * size, x, base, size};
}

// A crafted page: every character at one top, the baselines 5 pt apart
// (each a line of its own), in drawing order from the last to the first.
std::vector<RawChar> oneTopManyBaselines(std::size_t n)
{
    std::vector<RawChar> chars;
    chars.reserve(n);
    for (std::size_t i = n; i-- > 0;) {
        const float base = 100.0f + 5.0f * static_cast<float>(i % 100000);
        const float size = (base - 90.0f) / static_cast<float>(landuo::pdf::kEmTop);
        chars.push_back(benchChar(10.0f * static_cast<float>(i / 100000), base, size));
    }
    return chars;
}

// Invoice-like rows: 9 and 12 pt characters 7.5 pt apart, 60 to a row, the
// cipher zone 2 pt higher than the names, rotated seal characters here and there.
std::vector<RawChar> crowdedRows(std::size_t n)
{
    std::vector<RawChar> chars;
    chars.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = i / 60, col = i % 60;
        const float base = 20.0f + 7.5f * static_cast<float>(row) + (col >= 40 ? -2.0f : 0.0f);
        RawChar c = benchChar(20.0f + 9.0f * static_cast<float>(col), base, col >= 40 ? 12.0f : 9.0f);
        c.upright = col % 29 != 28;
        chars.push_back(c);
    }
    return chars;
}

void grouping(benchmark::State& state, std::vector<RawChar> (*page)(std::size_t))
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<RawChar> chars = page(n);
    for (auto _ : state) {
        std::vector<RawChar> work = chars;
        const auto ranges = landuo::pdf::detail::groupIntoLines(work);
        std::size_t length = 0;
        for (const auto& range : ranges)
            length += static_cast<std::size_t>(landuo::pdf::detail::lineText(work, range).size());
        benchmark::DoNotOptimize(length);
    }
    state.counters["time_per_char"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDir samples(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"));
    QStringList files;
    std::vector<std::string> names;
    for (const QString& name : samples.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        files << samples.filePath(name);
        names.push_back(samples.filePath(name).toStdString());
    }
    benchmark::RegisterBenchmark("bare/all samples", bare, names)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layer/all samples", layer, files)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("paired/all samples", paired, files, names)->Unit(benchmark::kMillisecond);
    for (int i = 0; i < files.size(); ++i) {
        const std::string label = QFileInfo(files[i]).completeBaseName().left(40).toStdString();
        benchmark::RegisterBenchmark(("paired/" + label).c_str(), paired, QStringList {files[i]},
                                     std::vector<std::string> {names[static_cast<std::size_t>(i)]})
            ->Unit(benchmark::kMillisecond);
    }

    for (auto [name, page] : {std::pair {"grouping/one top, baselines 5 pt apart", &oneTopManyBaselines},
                              std::pair {"grouping/crowded invoice rows", &crowdedRows}})
        benchmark::RegisterBenchmark(name, grouping, page)
            ->RangeMultiplier(10)
            ->Range(10000, 1000000)
            ->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oNLogN);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
