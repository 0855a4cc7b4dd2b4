// Two invoices per A4 page, checked on real invoices: the pages made, every
// invoice's text on its page, and invoices that fit a half drawn unscaled.
#include "pdf/pdf_pages.h"
#include "pdf/pdf_render.h"
#include "pdf/pdf_text.h"
#include "tests/pdf/pdf_test_util.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace landuo::test {
namespace {

// The text of a page without blanks, and its characters' font sizes.
struct PageText {
    QString text;
    double largestFont = 0;
    std::vector<double> fontSizes;
};

PageText textOf(const QString& path, int page)
{
    PageText out;
    auto lines = pdf::pageTextLines(path, page);
    EXPECT_TRUE(lines.ok()) << qPrintable(lines.error());
    if (!lines)
        return out;
    for (const pdf::TextLine& line : lines.value()) {
        out.text += QString(line.text).remove(QLatin1Char(' '));
        for (const pdf::TextChar& c : line.chars) {
            out.largestFont = std::max(out.largestFont, c.size);
            out.fontSizes.push_back(c.size);
        }
    }
    return out;
}

// The runs of eight or more digits of a page (invoice numbers, tax IDs, codes).
QStringList longNumbers(const QString& text)
{
    QStringList numbers;
    auto it = QRegularExpression(QStringLiteral("\\d{8,}")).globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured();
    return numbers;
}

TEST(TwoPerPage, PlanPairsInvoicePagesAndGivesOtherSizesAPageOfTheirOwn)
{
    const QSizeF invoice(595.28, 396.85), wide(683.15, 396), a4(594.96, 841.92);
    const std::vector<std::vector<int>> plan =
        pdf::planTwoPerPage({invoice, wide, invoice, a4, invoice, invoice, invoice});
    EXPECT_EQ(plan, (std::vector<std::vector<int>> {{0, 1}, {2}, {3}, {4, 5}, {6}}));
    EXPECT_TRUE(pdf::planTwoPerPage({}).empty());

    struct Case {
        QSizeF size;
        double scale;
    };
    const Case cases[] = {
        {{595.2756, 396.8504}, 1.0},          // the common e-invoice page: fits
        {{595.3, 396.85}, 1.0},               // the same, rounded by its writer
        {{420, 297}, 1.0},                    // a smaller ticket: never enlarged
        {{609.44, 394.01}, 595.38 / 609.44},  // a little too wide: shrunk to the width
        {{683.15, 396}, 595.38 / 683.15},
        {{594.96, 841.92}, 0.0},  // A4: a page of its own
        {{842, 595}, 0.0},        // A4 landscape too
    };
    for (const Case& c : cases)
        EXPECT_NEAR(pdf::halfPageScale(c.size), c.scale, 1e-6) << c.size.width() << 'x' << c.size.height();
}

TEST(TwoPerPage, RealInvoicesStackedOnA4WithTheirTextUnscaled)
{
    QTemporaryDir dir;
    const QStringList files = {
        sample(QStringLiteral("test_585.pdf")),   // 595.28 x 396.85
        sample(QStringLiteral("invoice-1.pdf")),  // 595.3 x 396.85
        sample(QStringLiteral("郑钦云-邮费1.pdf")),
        // an A4 page whose crop box shows only the invoice: paired with the one above
        sample(QStringLiteral(
            "高速费_高速费-15X2=30_store_180d35be774adc4b1778f2c0ec629941d1037d4541dff951.pdf")),
        // an A4 itinerary: a page of its own, the invoice after it starts a new page
        sample(QStringLiteral(
            "fp_api_new_files_592263136104457807_uploads_0b52e09a_17.14元-2025年10月07日18时40分"
            "腾讯出行行程单-.pdf")),
        sample(QStringLiteral("example_didi.pdf")),  // 610 x 394: shrunk a little
    };
    const QString out = dir.filePath(QStringLiteral("merged.pdf"));
    const Status done = pdf::concatenate(files, out, pdf::MergeLayout::TwoPerPage);
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());

    auto boxes = pdf::pageBoxes(out);
    ASSERT_TRUE(boxes.ok()) << qPrintable(boxes.error());
    ASSERT_EQ(boxes->size(), 4u);
    for (int sheet : {0, 1, 3})
        EXPECT_EQ(boxes->at(std::size_t(sheet)).size(), QSizeF(pdf::kA4Width, pdf::kA4Height)) << sheet;
    EXPECT_EQ(boxes->at(2).size(), QSizeF(595.28, 841.88));  // the itinerary as it was

    // Which output page holds each input's page 1, and whether it is drawn at its own size.
    struct Expect {
        int file;
        int sheet;
        bool unscaled;
    };
    for (const Expect& e : {Expect {0, 0, true}, Expect {1, 0, true}, Expect {2, 1, true},
                            Expect {3, 1, true}, Expect {4, 2, true}, Expect {5, 3, false}}) {
        const PageText original = textOf(files[e.file], 0);
        const PageText placed = textOf(out, e.sheet);
        const QStringList numbers = longNumbers(original.text);
        EXPECT_FALSE(numbers.isEmpty()) << e.file;
        for (const QString& number : numbers)
            EXPECT_TRUE(placed.text.contains(number)) << e.file << ' ' << qPrintable(number);
        // Drawn at its own size, the invoice's largest font is on the page as it was.
        const bool sameSize = std::any_of(placed.fontSizes.begin(), placed.fontSizes.end(), [&](double size) {
            return std::abs(size - original.largestFont) < 1e-3;
        });
        EXPECT_EQ(sameSize, e.unscaled) << e.file;
    }
    // The two halves of the first page: each number once, the upper invoice above the lower.
    const PageText first = textOf(out, 0);
    const QString upper = longNumbers(textOf(files[0], 0).text).first();
    const QString lower = longNumbers(textOf(files[1], 0).text).first();
    EXPECT_LT(first.text.indexOf(upper), first.text.indexOf(lower));
    // The page still renders.
    EXPECT_TRUE(pdf::renderPage(out, 0, 50).ok());
}

TEST(TwoPerPage, AppendingKeepsTheTargetsPages)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("发票合并.pdf"));
    writeLabelledPdf(target, {QStringLiteral("T1")});
    const QStringList files = {sample(QStringLiteral("test_585.pdf")),
                               sample(QStringLiteral("invoice-1.pdf")),
                               sample(QStringLiteral("example_didi.pdf"))};
    const Status done = pdf::appendPages(target, files, pdf::MergeLayout::TwoPerPage);
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    auto count = pdf::pageCount(target);
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.value(), 3);  // T1, then two invoices, then one
    EXPECT_EQ(pageLabels(target).first(), QStringLiteral("T1"));
}

}  // namespace
}  // namespace landuo::test
