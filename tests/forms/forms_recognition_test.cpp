// OFD and XML invoices read into the same record as a PDF: the real samples
// with their number, date, amount and total, the trust order of an OFD's
// sources, and the damage real files show.
#include "tests/forms/ofd_fixture.h"
#include "tests/support/gtest_qt_print.h"

#include "recognition/recognise_forms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace landuo;
using namespace landuo::recognition;
using F = InvoiceRecord::Field;

namespace {

// The expected values are the texts that display() gives, so "0" and "0.00" would count as
// different. In each sample the amount and tax add up to the total, as in 510.68 + 15.32 = 526.00.
struct Sample {
    const char* file;
    const char* kind;
    const char* number;
    const char* date;
    const char* amount;
    const char* tax;
    const char* total;
    const char* seller;
};

class FormSamples : public ::testing::TestWithParam<Sample> { };

QString field(const FileRecognition& r, F f) { return r.record[f].display(); }

}  // namespace

TEST_P(FormSamples, ReadAsTheAttachmentOrPageStatesThem)
{
    const Sample& s = GetParam();
    const FileRecognition r =
        recognise_file(QStringLiteral(LANDUO_SAMPLES_DIR "/") + QString::fromUtf8(s.file), {});
    // Cast to int so that a failure prints plain numbers for the scoped enum. Fatal, because
    // without a record the field checks below would only bury the error text.
    ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record)) << r.error.toStdString();
    EXPECT_EQ(r.kind, QString::fromUtf8(s.kind));
    EXPECT_EQ(field(r, F::Number), QString::fromUtf8(s.number));
    EXPECT_EQ(field(r, F::Date), QString::fromUtf8(s.date));
    EXPECT_EQ(field(r, F::Amount), QString::fromUtf8(s.amount));
    EXPECT_EQ(field(r, F::Tax), QString::fromUtf8(s.tax));
    EXPECT_EQ(field(r, F::Total), QString::fromUtf8(s.total));
    EXPECT_EQ(field(r, F::Seller), QString::fromUtf8(s.seller));
    EXPECT_TRUE(r.missing.isEmpty()) << r.missing.join(',').toStdString();
    // Every OFD carries its QR code as an image (JBIG2 or PNG) that agrees
    // with its fields; an XML invoice has no page and no code.
    const bool ofd = QString::fromUtf8(s.file).endsWith(QStringLiteral(".ofd"));
    EXPECT_EQ(verdictText(r.qr.verdict),
              verdictText(ofd ? QrCheck::Verdict::Agrees : QrCheck::Verdict::NoCode))
        << r.qr.text.toStdString();
    // Only the chosen side of a conditional is evaluated, so for an XML file r.qr.fields isn't
    // dereferenced and two empty strings are compared.
    EXPECT_EQ(ofd ? r.qr.fields->number : QString(), ofd ? QString::fromUtf8(s.number) : QString());
}

// Each entry runs as a test of its own, numbered by its position, so inserting one in the middle
// renumbers those after it. The paths are relative to LANDUO_SAMPLES_DIR.
INSTANTIATE_TEST_SUITE_P(
    Real, FormSamples,
    ::testing::Values(
        // 合计税额 "***": tax-exempt, the tax is 0 and the total the amount.
        Sample {"ofd/swpudp_src_UnitTests_Files_test1.ofd", "电子普票", "25577301", "2020-11-12", "181.14",
                "0", "181.14", "南京爱洋文化传播有限公司"},
        Sample {"ofd/ofdrw_ofdrw-converter_src_test_resources_1.ofd", "电子普票", "83089647", "2020-07-23",
                "510.68", "15.32", "526.00", "兰溪市悦济舫餐厅"},
        Sample {"ofd/ofdrw_ofdrw-layout_src_test_resources_keyword2.ofd", "电子普票", "31471858",
                "2020-10-04", "198.04", "1.96", "200.00", "新北区河海华昇印章雕刻社"},
        // No attachment: CustomData for the amounts, the tagged page text for
        // the names and the total.
        Sample {"ofd/ofdrw_ofdrw-reader_src_test_resources_发票示例.ofd", "数电专票", "24112000000048542163",
                "2024-05-28", "4197.17", "251.83", "4449.00", "北京互联三六五科技有限公司"},
        Sample {"einvoice-xml/安元科技股份有限公司_26322000004478296111_20670.00.xml", "数电专票",
                "26322000004478296111", "2026-06-04", "18876.44", "1793.56", "20670.00",
                "安元科技股份有限公司"}));

TEST(FormSpecimen, ZeroedNumberIsNoNumberAndTheMissingFieldsAreNamed)
{
    const FileRecognition r = recognise_file(
        QStringLiteral(LANDUO_SAMPLES_DIR "/ofd/ofdrw_ofdrw-converter_src_test_resources_csfapiao1.ofd"), {});
    // The file itself can be read, so the outcome is NotRecognised and not CannotRead: what it
    // lacks is a usable number.
    EXPECT_EQ(int(r.outcome), int(FileRecognition::Outcome::NotRecognised));
    EXPECT_TRUE(r.missing.contains(QStringLiteral("发票号码"))) << r.missing.join(',').toStdString();
    EXPECT_TRUE(r.missing.contains(QStringLiteral("发票代码")));
    // Its code image is a black square: no code, and nothing made up.
    EXPECT_EQ(r.qr.verdict, QrCheck::Verdict::NoCode);
}

TEST(FormValues, DatesAndAmountsAsInvoiceFilesWriteThem)
{
    // The result is a zero-padded ISO date or an empty string. A time after the date is dropped
    // and blanks may separate the parts, but the day must exist: 30 February has the right shape
    // and still gives nothing.
    const std::pair<const char*, const char*> dates[] = {
        {"2020年07月23日", "2020-07-23"},
        {"2026-06-04", "2026-06-04"},
        {"2026-06-04 09:38:46", "2026-06-04"},
        {"20200723", "2020-07-23"},
        {"2020年7月3日", "2020-07-03"},
        {"2020年02月30日", ""},
        {"2024      11     07", "2024-11-07"},
        {"", ""},
        {"某日", ""},
    };
    for (const auto& [in, out] : dates)
        EXPECT_EQ(normaliseInvoiceDate(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Asterisks mean a tax of zero and give "0", while an empty result means that no amount could
    // be read, as for "免税". The currency sign, blanks and thousands comma go, so "￥ 1,234.50"
    // becomes 1234.50. "1e3" is refused, although a plain number conversion would take it as 1000.
    const std::pair<const char*, const char*> amounts[] = {
        {"¥526.00", "526.00"}, {"￥ 1,234.50", "1234.50"}, {"***", "0"}, {"*", "0"}, {"免税", ""}, {"", ""},
        {"1e3", ""},
    };
    for (const auto& [in, out] : amounts)
        EXPECT_EQ(normaliseAmount(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees files written by another.
class FormFixtures : public ::testing::Test {
protected:
    QString writeXml(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }
    test::FormFolder dir;
};

}  // namespace

TEST_F(FormFixtures, XmlInvoiceGivesItsFieldsDirectly)
{
    const FileRecognition r = recognise_file(
        writeXml(QStringLiteral("a.xml"), test::einvoiceXml("<SellerName>安元科技股份有限公司</SellerName>")),
        {});
    ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record)) << r.error.toStdString();
    EXPECT_EQ(r.kind, QStringLiteral("数电普票"));
    // The XML states the rate as the fraction 0.13; the record shows it as a percentage.
    EXPECT_EQ(field(r, F::Rate), QStringLiteral("13%"));
    // The fixture has no such title in one piece: 电子发票 and 普通发票 are the names of two separate
    // labels.
    EXPECT_EQ(field(r, F::Title), QStringLiteral("电子发票（普通发票）"));
    // The fixture XML has no invoice code. The field then holds dashes and not an empty string, so
    // it doesn't count as missing.
    EXPECT_EQ(field(r, F::Code), QStringLiteral("---"));
}

TEST_F(FormFixtures, FieldNoSourceGivesStaysEmptyAndIsNamed)
{
    // The argument is the whole SellerName element, so an empty one leaves the element out
    // altogether.
    const FileRecognition noSeller =
        recognise_file(writeXml(QStringLiteral("b.xml"), test::einvoiceXml("")), {});
    ASSERT_EQ(int(noSeller.outcome), int(FileRecognition::Outcome::Record));
    EXPECT_EQ(field(noSeller, F::Seller), QString());
    // Compared as a whole list: the seller is the one field missing, and the other required fields
    // were found.
    EXPECT_EQ(noSeller.missing, QStringList {QStringLiteral("卖方公司")});

    // Without a number nothing can keep the invoice from being booked twice.
    const FileRecognition noNumber = recognise_file(
        writeXml(QStringLiteral("c.xml"), test::einvoiceXml("<SellerName>乙公司</SellerName>", "")), {});
    // The seller was missing above and the file still gave a record; a missing number changes the
    // outcome itself.
    EXPECT_EQ(int(noNumber.outcome), int(FileRecognition::Outcome::NotRecognised));
    EXPECT_TRUE(noNumber.missing.contains(QStringLiteral("发票号码")));
}

TEST_F(FormFixtures, HostileOrForeignXmlIsRefusedNamingTheFile)
{
    // The files are written while this table is being filled. The first is refused for having a
    // DTD at all, however little its entities expand to (here 4 times 4 characters). The second is
    // well-formed but has a foreign root element, and the third breaks off with its elements still
    // open.
    const struct {
        QString file;
        const char* why;
    } cases[] = {
        {writeXml(QStringLiteral("实体.xml"),
                  "<?xml version=\"1.0\"?><!DOCTYPE EInvoice [<!ENTITY a \"aaaa\">"
                  "<!ENTITY b \"&a;&a;&a;&a;\">]><EInvoice>&b;</EInvoice>"),
         "DTD"},
        {writeXml(QStringLiteral("其他.xml"), "<?xml version=\"1.0\"?><config/>"), "不是数电发票"},
        {writeXml(QStringLiteral("坏.xml"), "<EInvoice><Header>"), "不是有效的 XML"},
    };
    for (const auto& c : cases) {
        const FileRecognition r = recognise_file(c.file, {});
        EXPECT_EQ(int(r.outcome), int(FileRecognition::Outcome::CannotRead)) << c.file.toStdString();
        // The message must name the file, since in a folder of many the reason alone doesn't say
        // which one to look at.
        EXPECT_TRUE(r.error.contains(QFileInfo(c.file).fileName())) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.why))) << r.error.toStdString();
    }
}

TEST_F(FormFixtures, OfdSourcesAreTakenMostTrustedFirst)
{
    // The attachment's number beats CustomData's, CustomData's amounts beat
    // the page's; the seller only the page gives comes from the page.
    test::OfdFixture f;
    test::FixturePage page;
    page.widthPt = 595;
    page.heightPt = 397;
    // The title is the only text on the page, so no number, amount or name can be read from it.
    page.runs.push_back(test::textRun(200, 20, QStringLiteral("江苏增值税电子普通发票"), 14));
    f.pages.push_back(page);
    f.attachment = "<?xml version=\"1.0\" encoding=\"utf-8\"?><eInvoice xmlns:fp=\"x\"><fp:InvoiceNo>11111111"
                   "</fp:InvoiceNo><fp:InvoiceCode>032001900311</fp:InvoiceCode><fp:IssueDate>2020年11月12日"
                   "</fp:IssueDate><fp:Seller><fp:SellerName>丙公司</fp:SellerName></fp:Seller></eInvoice>";
    // The number differs from the attachment's on purpose, so the result shows which source won.
    // The amounts stand only here, and the tax "***" has to come out as 0.
    f.customData = {{QStringLiteral("发票号码"), QStringLiteral("22222222")},
                    {QStringLiteral("合计金额"), QStringLiteral("100.00")},
                    {QStringLiteral("合计税额"), QStringLiteral("***")},
                    {QStringLiteral("校验码"), QStringLiteral("58569 30272 33709 75117")}};
    const FileRecognition r = recognise_file(dir.write(QStringLiteral("来源.ofd"), f), {});
    ASSERT_EQ(int(r.outcome), int(FileRecognition::Outcome::Record)) << r.error.toStdString();
    EXPECT_EQ(r.kind, QStringLiteral("电子普票"));
    EXPECT_EQ(field(r, F::Number), QStringLiteral("11111111"));
    EXPECT_EQ(field(r, F::Date), QStringLiteral("2020-11-12"));
    EXPECT_EQ(field(r, F::Amount), QStringLiteral("100.00"));
    EXPECT_EQ(field(r, F::Tax), QStringLiteral("0"));
    // None of the sources states a total, so it has to follow from the amount and the tax: 100.00
    // + 0 = 100.00.
    EXPECT_EQ(field(r, F::Total), QStringLiteral("100.00"));
    EXPECT_EQ(field(r, F::Seller), QStringLiteral("丙公司"));
    // A missing buyer is named but doesn't keep the invoice from becoming a record.
    EXPECT_TRUE(r.missing.contains(QStringLiteral("买方公司")));
}

TEST(FormQrCode, OfdWhoseCodeDisagreesIsRefusedWithBothValues)
{
    // The real invoice with its code's amount before tax altered from 510.68
    // to 501.68, and with its code as issued (a PNG in place of its JBIG2).
    const QString sample = QStringLiteral(LANDUO_SAMPLES_DIR "/") + QString::fromUtf8(test::kSample83089647);
    const QString media = QString::fromUtf8(test::kSample83089647Media);
    const QString issued = QString::fromUtf8(test::kSample83089647Code);
    // replace() changes the string it is called on, so it works on a copy and leaves the issued
    // text for the second half of the test.
    const QString alteredCode = QString(issued).replace(QStringLiteral("510.68"), QStringLiteral("501.68"));
    test::FormFolder dir;
    const FileRecognition altered = recognise_file(
        dir.write(QStringLiteral("改.ofd"), test::withCodeImage(sample, media, alteredCode)), {});
    ASSERT_EQ(int(altered.outcome), int(FileRecognition::Outcome::QrMismatch))
        << altered.qr.text.toStdString();
    // The record keeps the value from the invoice's own fields; the code's value appears only in
    // the list of differences.
    EXPECT_EQ(field(altered, F::Amount), QStringLiteral("510.68"));
    // Only the amount was altered, so a second entry would mean that a matching field was reported
    // too. Fatal, because the entry is indexed next.
    ASSERT_EQ(altered.qr.differences.size(), 1u);
    EXPECT_EQ(altered.qr.differences[0].field, QStringLiteral("金额"));
    EXPECT_EQ(altered.qr.differences[0].read, QStringLiteral("510.68"));
    EXPECT_EQ(altered.qr.differences[0].qr, QStringLiteral("501.68"));

    // The counterpart: the image is swapped in the same way but the text is unchanged. That it
    // passes shows that the refusal above comes from the value and not from the new image.
    const FileRecognition asIssued =
        recognise_file(dir.write(QStringLiteral("原.ofd"), test::withCodeImage(sample, media, issued)), {});
    EXPECT_EQ(int(asIssued.outcome), int(FileRecognition::Outcome::Record));
    EXPECT_EQ(asIssued.qr.verdict, QrCheck::Verdict::Agrees);

    // Without the check the altered file is booked as its fields say.
    RecognitionEnv unchecked;
    unchecked.readQrCode = false;
    // Reads the file written in the first step again, so that step must come first and keep the
    // same name. NoCode here means that the code wasn't looked for, although the file has one.
    const FileRecognition booked = recognise_file(dir.path(QStringLiteral("改.ofd")), unchecked);
    EXPECT_EQ(int(booked.outcome), int(FileRecognition::Outcome::Record));
    EXPECT_EQ(booked.qr.verdict, QrCheck::Verdict::NoCode);
}
