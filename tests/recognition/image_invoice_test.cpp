// Invoices without usable text: the real sample whose fonts map to no
// characters, and real sample pages rendered to images at 150-300 dpi, turned
// slightly and noised, as a scanner or a phone gives them. Each must be booked
// with the QR code's number, date and amount, and no field that is wrong
// without being marked unconfirmed.
#include "tests/support/gtest_qt_print.h"

#include "pdf/pdf_render.h"
#include "recognition/image_invoice.h"
#include "recognition/recognise_file.h"
#include "tests/support/qr_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace landuo::recognition;
using F = InvoiceRecord;

namespace {

const QString kSamples = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/");

// The same value, amounts compared as decimals ("51.2" and "51.20").
bool sameValue(F::Field f, const FieldValue& a, const FieldValue& b)
{
    if (f == F::Amount || f == F::Tax || f == F::Total) {
        const auto x = amountOf(a);
        const auto y = amountOf(b);
        return x && y && *x == *y;
    }
    return a.display() == b.display();
}

// Every field that is neither empty nor named unconfirmed holds the truth.
void expectNoWrongUnmarkedField(const FileRecognition& r, const std::map<F::Field, FieldValue>& truth)
{
    for (int i = 0; i < F::FieldCount; ++i) {
        const auto f = F::Field(i);
        if (f == F::Title || f == F::RecordingDate)
            continue;
        const QString title = F::columnTitles().at(i);
        if (r.record[f].display().isEmpty()) {
            EXPECT_TRUE(r.unconfirmed.contains(title)) << qPrintable(title) << " is empty but not marked";
            continue;
        }
        if (r.unconfirmed.contains(title))
            continue;
        const auto it = truth.find(f);
        ASSERT_NE(it, truth.end()) << qPrintable(title) << " confirmed without a truth to hold it to";
        EXPECT_TRUE(sameValue(f, r.record[f], it->second))
            << qPrintable(title) << ": " << qPrintable(r.record[f].display()) << " but the page says "
            << qPrintable(it->second.display());
    }
    EXPECT_EQ(r.record[F::Title].display(), imageMark(r.unconfirmed));
}

FieldValue text(const char* s) { return FieldValue::text(QString::fromUtf8(s)); }

TEST(ImageInvoice, TextLayersWithoutCharactersAreUnusable)
{
    EXPECT_FALSE(hasUsableText({}));
    EXPECT_FALSE(hasUsableText({QStringLiteral("04868862 2022 08 25")}));
    // The no-text sample: values read, labels map to nothing.
    EXPECT_FALSE(hasUsableText({QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD051002100211"),
                                QStringLiteral("\uFFFD \uFFFD 中铁文化旅游投资集团有限公司 \uFFFD"),
                                QStringLiteral("*住宿服务*住宿费 天 3 253 759.00 免税 ***")}));
    EXPECT_TRUE(
        hasUsableText({QStringLiteral("电子发票（普通发票）"), QStringLiteral("购买方信息 名称:某某公司")}));
}

TEST(ImageInvoice, NoTextSampleIsBookedFromItsCodeWithNothingWrongUnmarked)
{
    const FileRecognition r = recognise_file(kSamples + QStringLiteral("test_发票_U舍酒店-2.pdf"), {});
    ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record)) << qPrintable(r.error);
    EXPECT_TRUE(r.fromImage);
    EXPECT_EQ(r.kind, QStringLiteral("电子普票"));
    EXPECT_EQ(r.record[F::Number].display(), QStringLiteral("04868862"));
    EXPECT_EQ(r.record[F::Date].display(), QStringLiteral("2022-08-25"));
    EXPECT_EQ(r.record[F::Amount].display(), QStringLiteral("759.00"));
    // As printed on the page (read off its image).
    expectNoWrongUnmarkedField(r, {{F::Kind, text("电子普票")},
                                   {F::Number, text("04868862")},
                                   {F::Code, text("051002100211")},
                                   {F::Date, text("2022-08-25")},
                                   {F::Amount, text("759.00")},
                                   {F::Total, text("759.00")},
                                   {F::Buyer, text("中铁文化旅游投资集团有限公司")},
                                   {F::BuyerId, text("91520000MA6DKWDM90")},
                                   {F::Seller, text("郫都区优舍酒店")},
                                   {F::SellerId, text("92510124MA6794X98P")}});
}

struct Scan {
    const char* file;
    double dpi;
    double degrees;
    const char* format;
};

class ScannedSamples : public ::testing::TestWithParam<Scan> { };

// The sample's page rendered, turned and noised into an image file; the
// record read from the PDF's text layer is the truth it is held to.
TEST_P(ScannedSamples, BookedWithNumberDateAndAmountAndNothingWrongUnmarked)
{
    const Scan& s = GetParam();
    const QString pdf = kSamples + QString::fromUtf8(s.file);
    RecognitionEnv textOnly;
    textOnly.readQrCode = false;
    const FileRecognition truth = recognise_file(pdf, textOnly);
    ASSERT_EQ(int(truth.outcome), int(FileRecognition::Outcome::Record));

    const auto page = landuo::pdf::renderPage(pdf, 0, s.dpi);
    ASSERT_TRUE(page.ok());
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("scan.") + QString::fromUtf8(s.format));
    ASSERT_TRUE(landuo::test::scannedLook(page.value(), s.degrees, 24).save(image, nullptr, 90));

    const FileRecognition r = recognise_file(image, {});
    ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record)) << qPrintable(r.error);
    EXPECT_TRUE(r.fromImage);
    EXPECT_EQ(r.kind, truth.kind);
    for (const F::Field f : {F::Number, F::Date})
        EXPECT_EQ(r.record[f].display(), truth.record[f].display());
    const F::Field coded = r.qr.fields && r.qr.fields->amountIsTotal ? F::Total : F::Amount;
    EXPECT_TRUE(sameValue(coded, r.record[coded], truth.record[coded]));

    std::map<F::Field, FieldValue> fields;
    for (int i = 0; i < F::FieldCount; ++i)
        fields[F::Field(i)] = truth.record.fields[i];
    expectNoWrongUnmarkedField(r, fields);
}

INSTANTIATE_TEST_SUITE_P(Pages, ScannedSamples,
                         ::testing::Values(Scan {"dksky_myFirstProject_发票.pdf", 150, 0.8, "png"},
                                           Scan {"test_585.pdf", 200, -1.2, "jpg"},
                                           Scan {"attachments_12_8_发票海油.pdf", 250, 1.5, "png"},
                                           Scan {"test_发票1.pdf", 300, -0.6, "jpg"}),
                         [](const auto& info) { return "scan" + std::to_string(info.index); });

}  // namespace
