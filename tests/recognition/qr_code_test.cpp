// The QR code as the second witness: its layouts, the credit-code check, the
// cross-check with the page, and a page whose code disagrees with its text.
#include "tests/support/gtest_qt_print.h"

#include "recognition/credit_code.h"
#include "recognition/qr_code.h"
#include "recognition/recognise_file.h"
#include "tests/recognition/invoice_pages.h"
#include "tests/support/qr_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace landuo::recognition;
using F = InvoiceRecord;

namespace {

struct QrCase {
    const char* text;
    bool parses;
    const char* kind = "";
    const char* code = "";
    const char* number = "";
    const char* amount = "";
    bool amountIsTotal = false;
    const char* date = "";
};

class QrLayouts : public ::testing::TestWithParam<QrCase> { };

TEST_P(QrLayouts, FieldsAsTheCodeCarriesThem)
{
    const QrCase& c = GetParam();
    const auto f = parseQrCode(QString::fromUtf8(c.text));
    ASSERT_EQ(f.has_value(), c.parses);
    if (!f)
        return;
    EXPECT_EQ(f->kindCode, QString::fromUtf8(c.kind));
    EXPECT_EQ(f->code, QString::fromUtf8(c.code));
    EXPECT_EQ(f->number, QString::fromUtf8(c.number));
    EXPECT_EQ(f->amount, QString::fromUtf8(c.amount));
    EXPECT_EQ(f->amountIsTotal, c.amountIsTotal);
    EXPECT_EQ(f->date, QString::fromUtf8(c.date));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, QrLayouts,
    ::testing::Values(
        // older e-invoice: amount before tax, no decimals or one
        QrCase {"01,10,051002100211,04868862,759,20220825,02484906507279931168,9EAD,", true, "10",
                "051002100211", "04868862", "759", false, "2022-08-25"},
        QrCase {"01,10,044001700112,36151707,51.2,20180323,13610032493225906141,3612,", true, "10",
                "044001700112", "36151707", "51.2", false, "2018-03-23"},
        // fully digital: no code, the total
        QrCase {"01,31,,24112000000019562163,585.00,20240407,,9D53", true, "31", "", "24112000000019562163",
                "585.00", true, "2024-04-07"},
        // the Shenzhen blockchain invoice: a web address, the total in fen, no date
        QrCase {
            "https://bcfp.shenzhen.chinatax.gov.cn/verify/scan?hash=01ab&bill_num=02730522&total_amount=3720",
            true, "", "", "02730522", "37.20", true, ""},
        QrCase {"01,10,051002100211,04868862,7.5.9,20220825,,", false},  // no amount
        QrCase {"01,10,051002100211,04868862,759,2022-08-25,,", false},  // no date in the code's form
        QrCase {"02,10,051002100211,04868862,759,20220825,,", false},    // another version
        QrCase {"https://example.com/?bill_num=1", false},               // no amount
        QrCase {"", false}));

TEST(CreditCode, CheckCharacterCatchesMisreads)
{
    // Real IDs of the samples.
    for (const char* id :
         {"91520000MA6DKWDM90", "92510124MA6794X98P", "91530000291993988P", "91530100095367082F"})
        EXPECT_TRUE(isValidCreditCode(QString::fromUtf8(id))) << id;
    for (const char* id : {
             "91520000MA6DKWDM9O",  // O for 0
             "91520000MA6DKWDM91",  // one digit off
             "91520000MA6DKWMD90",  // two swapped
             "9152000MA6DKWDM90",   // one short
             "91520000MA6DKWDI90",  // I is no character of the code
             "",
         })
        EXPECT_FALSE(isValidCreditCode(QString::fromUtf8(id))) << id;
}

InvoiceRecord pageRecord(const char* number, const char* amount, const char* total, const char* date)
{
    InvoiceRecord r;
    r[F::Number] = FieldValue::text(QString::fromUtf8(number));
    r[F::Amount] = FieldValue::text(QString::fromUtf8(amount));
    r[F::Total] = FieldValue::text(QString::fromUtf8(total));
    r[F::Date] = FieldValue::text(QString::fromUtf8(date));
    return r;
}

TEST(CrossCheck, ComparesNumberDateAndTheCodesAmount)
{
    const QString older =
        QStringLiteral("01,10,044001700112,36151707,51.2,20180323,13610032493225906141,3612,");
    const QString digital = QStringLiteral("01,32,,25447000001115703415,50.00,20250923,,0CA3");

    // "51.2" is 51.20; a fully digital code gives the total, so the amount before tax is not compared.
    EXPECT_EQ(crossCheck(older, pageRecord("36151707", "51.20", "52.74", "2018-03-23")).verdict,
              QrCheck::Verdict::Agrees);
    EXPECT_EQ(
        crossCheck(digital, pageRecord("25447000001115703415", "47.17", "¥50.00", "2025-09-23")).verdict,
        QrCheck::Verdict::Agrees);

    const QrCheck c = crossCheck(older, pageRecord("36151701", "52.10", "52.74", "2018-03-22"));
    EXPECT_EQ(c.verdict, QrCheck::Verdict::Disagrees);
    ASSERT_EQ(c.differences.size(), 3u);
    EXPECT_EQ(c.differences[0].field, QStringLiteral("发票号码"));
    EXPECT_EQ(c.differences[0].read, QStringLiteral("36151701"));
    EXPECT_EQ(c.differences[0].qr, QStringLiteral("36151707"));
    EXPECT_EQ(c.differences[1].field, QStringLiteral("发票日期"));
    EXPECT_EQ(c.differences[2].field, QStringLiteral("金额"));
    EXPECT_EQ(c.differences[2].read, QStringLiteral("52.10"));
    EXPECT_EQ(c.differences[2].qr, QStringLiteral("51.2"));

    const QrCheck total =
        crossCheck(digital, pageRecord("25447000001115703415", "47.17", "5.00", "2025-09-23"));
    ASSERT_EQ(total.differences.size(), 1u);
    EXPECT_EQ(total.differences[0].field, QStringLiteral("价税合计"));

    EXPECT_EQ(crossCheck(QString(), pageRecord("1", "1", "1", "")).verdict, QrCheck::Verdict::NoCode);
    EXPECT_EQ(crossCheck(QStringLiteral("hello"), pageRecord("1", "1", "1", "")).verdict,
              QrCheck::Verdict::OtherCode);
}

// The didi invoice of the fixture pages (734.59 + 22.04 = 756.63) with a QR code
// drawn where the real ones stand: as an image, or as shapes (a filled square
// for every dark module, one by one or all in one shape).
enum class Drawn { Image, Shapes, OneShape };

FileRecognition recogniseWithCode(const QString& codeText, Drawn drawn = Drawn::Image)
{
    QTemporaryDir dir;
    landuo::test::FixturePage page = landuo::test::oldOrdinaryPage(landuo::test::OldOrdinaryInvoice());
    const QRectF box(20, 10, 60, 60);
    const QImage modules = landuo::test::qrCodeImage(codeText, 1);
    page.fillsAsOneShape = drawn == Drawn::OneShape;
    if (drawn != Drawn::Image) {
        const double side = box.width() / modules.width();
        for (int y = 0; y < modules.height(); ++y)
            for (int x = 0; x < modules.width(); ++x)
                if (qGray(modules.pixel(x, y)) < 128)
                    page.fills.push_back(QRectF(box.x() + x * side, box.y() + y * side, side, side));
    } else {
        page.images.push_back({box, landuo::test::qrCodeImage(codeText)});
    }
    const QString path = dir.filePath(QStringLiteral("didi.pdf"));
    EXPECT_TRUE(landuo::test::writeFixturePdf(path, {page}).ok());
    return recognise_file(path, {});
}

TEST(CrossCheck, CodeDrawnAsShapesIsReadFromItsRendering)
{
    for (const Drawn drawn : {Drawn::Shapes, Drawn::OneShape}) {
        const FileRecognition r = recogniseWithCode(
            QStringLiteral("01,10,012001800211,23326471,734.59,20180921,16707184549009707698,B7D0,"), drawn);
        ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record));
        EXPECT_EQ(r.qr.verdict, QrCheck::Verdict::Agrees) << int(drawn);
    }
}

TEST(CrossCheck, PageWhoseCodeDisagreesIsRefusedWithBothValues)
{
    const FileRecognition agrees = recogniseWithCode(
        QStringLiteral("01,10,012001800211,23326471,734.59,20180921,16707184549009707698,B7D0,"));
    ASSERT_EQ(int(agrees.outcome), int(FileRecognition::Outcome::Record));
    EXPECT_EQ(agrees.qr.verdict, QrCheck::Verdict::Agrees);

    // An altered amount: the page says 734.59, the code 743.59.
    const FileRecognition altered = recogniseWithCode(
        QStringLiteral("01,10,012001800211,23326471,743.59,20180921,16707184549009707698,B7D0,"));
    ASSERT_EQ(int(altered.outcome), int(FileRecognition::Outcome::QrMismatch));
    EXPECT_EQ(altered.record[F::Amount].display(), QStringLiteral("734.59"));
    ASSERT_EQ(altered.qr.differences.size(), 1u);
    EXPECT_EQ(altered.qr.differences[0].field, QStringLiteral("金额"));
    EXPECT_EQ(altered.qr.differences[0].read, QStringLiteral("734.59"));
    EXPECT_EQ(altered.qr.differences[0].qr, QStringLiteral("743.59"));
}

}  // namespace
