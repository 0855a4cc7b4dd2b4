/*
 * Builds small PDFs with a known label on each page and reads the labels back, so tests can follow
 * pages through an operation. Reading goes through the text layer itself. A failed read marks the
 * test as failed but still returns a list, so the caller's comparison runs too.
 */
#include "tests/pdf/pdf_test_util.h"

#include "pdf/pdf_text.h"

#include <gtest/gtest.h>

namespace landuo::test {

QString sample(const QString& name) { return QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/") + name; }

QStringList linesOf(const QString& path)
{
    auto text = pdf::readFirstPageText(path);
    EXPECT_TRUE(text.ok()) << qPrintable(text.error());
    return text ? text->lines : QStringList();
}

void writeLabelledPdf(const QString& path, const QStringList& labels)
{
    std::vector<FixturePage> pages;
    for (const QString& label : labels) {
        FixturePage page;
        page.runs.push_back(TextRun {40, 40, label, 12});
        pages.push_back(page);
    }
    const Status written = writeFixturePdf(path, pages);
    ASSERT_TRUE(written.ok()) << qPrintable(written.error());
}

QStringList pageLabels(const QString& path)
{
    QStringList labels;
    auto count = pdf::pageCount(path);
    EXPECT_TRUE(count.ok()) << qPrintable(count.error());
    for (int i = 0; count && i < count.value(); ++i) {
        auto lines = pdf::pageTextLines(path, i);
        EXPECT_TRUE(lines.ok()) << qPrintable(lines.error());
        // A page without text gives an empty label, so positions in the list still match page
        // numbers.
        labels << (lines && !lines->empty() ? lines->front().text : QString());
    }
    return labels;
}

}  // namespace landuo::test
