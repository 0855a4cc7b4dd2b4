// The real invoices of tests/data/samples/invoices: kind, number, seller,
// amounts, total and date as printed on each.
#include "tests/support/gtest_qt_print.h"

#include "pdf/pdf_text.h"
#include "recognition/recognise_file.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace landuo::recognition;

namespace {

struct Sample {
    const char* file;
    FileRecognition::Outcome outcome;
    const char* kind = "";
    const char* number = "";
    const char* seller = "";
    const char* amount = "";
    const char* tax = "";
    const char* total = "";
    const char* date = "";
};

using O = FileRecognition::Outcome;

class Samples : public ::testing::TestWithParam<Sample> { };

TEST_P(Samples, RecognisedAsPrinted)
{
    const Sample& s = GetParam();
    const FileRecognition r =
        recognise_file(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"), QString::fromUtf8(s.file), {});
    ASSERT_EQ(int(r.outcome), int(s.outcome)) << r.error.toStdString();
    // The code is looked for in the same reading of the page as its text,
    // which must read exactly as it does alone.
    const QString path = QStringLiteral(LANDUO_SAMPLES_DIR "/invoices/") + QString::fromUtf8(s.file);
    const auto alone = landuo::pdf::readFirstPageText(path, kMaxPages, false);
    const auto withCode = landuo::pdf::readFirstPageText(path, kMaxPages, true);
    ASSERT_TRUE(alone.ok() && withCode.ok());
    EXPECT_EQ(alone->lines, withCode->lines);
    if (s.outcome != O::Record)
        return;
    // Every one but invoice-1.pdf carries a QR code, and it agrees with the page.
    const bool hasCode = std::string(s.file) != "invoice-1.pdf";
    EXPECT_EQ(r.qr.verdict, hasCode ? QrCheck::Verdict::Agrees : QrCheck::Verdict::NoCode)
        << qPrintable(r.qr.text);
    EXPECT_EQ(r.kind, QString::fromUtf8(s.kind));
    EXPECT_EQ(r.record[InvoiceRecord::Number].display(), QString::fromUtf8(s.number));
    EXPECT_EQ(r.record[InvoiceRecord::Seller].display(), QString::fromUtf8(s.seller));
    EXPECT_EQ(r.record[InvoiceRecord::Amount].display(), QString::fromUtf8(s.amount));
    EXPECT_EQ(r.record[InvoiceRecord::Tax].display(), QString::fromUtf8(s.tax));
    EXPECT_EQ(r.record[InvoiceRecord::Total].display(), QString::fromUtf8(s.total));
    EXPECT_EQ(r.record[InvoiceRecord::Date].display(), QString::fromUtf8(s.date));
}

const Sample kSamples[] = {
    {"attachments_12_8_发票海油.pdf", O::Record, "数电普票", "25932000000012180916",
     "上海聚龙加油站管理有限公司宁波市通途加油站", "208.90", "27.15", "236.05", "2025-02-17"},
    {"dksky_myFirstProject_发票.pdf", O::Record, "电子普票", "59261807", "上海圆迈贸易有限公司", "4158.41",
     "540.59", "4699.00", "2021-07-17"},
    {"example_012001900111_51142414.pdf", O::Record, "电子普票", "51142414", "天津京东达业贸易有限公司",
     "47.26", "6.14", "53.40", "2019-07-20"},
    {"example_91420000722084584J_8cd62e109ec84973b3b39d166e52298c.pdf", O::Record, "电子普票", "11162913",
     "湖北楚天智能交通股份有限公司", "184.65", "5.54", "190.19", "2018-03-23"},
    {"example_91430600796857412W_dfeafefde38e4cb1b616bb598487e6e8.pdf", O::Record, "电子普票", "07011955",
     "湖南道岳高速公路实业有限公司", "36.92", "1.11", "38.03", "2018-03-23"},
    // Printed 广东省路桥建设发展有限公司广韶分公司: the seller is kept through its first 司.
    {"example_91440106556656312W_401affc75c1e4c9dadaca6ad2ed3afac.pdf", O::Record, "电子普票", "36151707",
     "广东省路桥建设发展有限公司", "51.20", "1.54", "52.74", "2018-03-23"},
    {"example_didi.pdf", O::Record, "电子普票", "23326471", "滴滴出行科技有限公司", "734.59", "22.04",
     "756.63", "2018-09-21"},
    {"fixtures_过路费发票_2026年1月_361HX_PDF_91530000291993988P_0cc3d3864e9b45509efe9fd86a871edf.pdf",
     O::Record, "数电普票", "26537911970100031554", "云南昆玉高速公路开发有限公司", "22.82", "0.68", "23.50",
     "2026-01-10"},
    {"fixtures_过路费发票_2026年1月_A0381_PDF_915300007873997205_1a51f23b9e814384b84ff154aeff4072.pdf",
     O::Record, "数电普票", "26537912210100343946", "云南省交通投资建设集团有限公司", "65.12", "1.95",
     "67.07", "2026-01-13"},
    {"fixtures_过路费发票_2026年2月_361HX_159819ddb5244806836b9cd429c3663c.pdf", O::Record, "数电普票",
     "26537911970100111953", "云南昆玉高速公路开发有限公司", "22.82", "0.68", "23.50", "2026-01-31"},
    {"fixtures_过路费发票_2026年2月_A0381_PDF_3_91530100095367082F_37e7938e38a14fcf847eab6b8a92e192.pdf",
     O::Record, "数电普票", "26537911580200081351", "昆明东南绕城高速公路开发有限公司", "0.22", "0.01",
     "0.23", "2026-02-28"},
    {"fp_api_new_files_592263136104457807_uploads_0b52e09a_17.14元-2025年10月07日18时40分腾讯出行行程单-.pdf",
     O::NotRecognised},
    {"fp_api_new_files_592263136104457807_uploads_23aa917a_27.33元-2025年09月28日10时32分腾讯出行电子发票-."
     "pdf",
     O::Record, "数电普票", "25417000000256819006", "北京假日阳光环球旅行社有限公司漯河分公司", "26.53",
     "0.80", "27.33", "2025-11-08"},
    {"frontend_build-tmp_test.pdf", O::Record, "数电普票", "25447000001115703415",
     "广州灵感之茶餐饮管理有限公司", "47.17", "2.83", "50.00", "2025-09-23"},
    {"invoice-1.pdf", O::Record, "电子普票", "07099363", "深圳蛋糕餐饮有限公司", "388.10", "23.90", "412.00",
     "2023-02-03"},
    {"test_585.pdf", O::Record, "数电专票", "24112000000019562163", "北京飞天下航空服务有限公司", "551.89",
     "33.11", "585.00", "2024-04-07"},
    // The seal overlaps the title; the buyer's tax ID is set larger than its label.
    {"test_17.40.pdf", O::Record, "电子普票", "19975685", "成都鞍马智行科技有限公司", "16.89", "0.51",
     "17.40", "2023-06-25"},
    // Tax-free (免税, tax ***): no rate with %, so rate and tax are 0.
    {"test_21.06.pdf", O::Record, "电子普票", "38526680", "广州旅宝网络科技有限公司", "21.06", "0", "21.06",
     "2022-08-30"},
    {"test_Lora模块发票2.pdf", O::Record, "电子普票", "45396125", "成都亿佰特电子科技有限公司", "472.49",
     "61.42", "533.91", "2023-04-04"},
    {"test_【去哪儿网】酒店订单电子发票-103589712550-1.pdf", O::Record, "电子普票", "24799679",
     "去哪儿网（天津）国际旅行社有限公司", "311.32", "18.68", "330.00", "2023-12-28"},
    {"test_【神州专车-21.37元-1个行程】高德打车电子发票.pdf", O::Record, "电子普票", "08578815",
     "神州优车（福建）信息技术有限公司", "20.75", "0.62", "21.37", "2023-06-25"},
    {"test_发票1.pdf", O::Record, "电子普票", "68831838", "北京京东世纪信息技术有限公司", "207.97", "27.03",
     "235.00", "2023-02-28"},
    {"test_发票2.pdf", O::Record, "电子普票", "78837327", "上海驰怡电子有限公司", "221.24", "28.76", "250.00",
     "2023-03-10"},
    // Not one of the seven layouts; the rules take it for an older ordinary invoice.
    {"test_深圳37.20.pdf", O::Record, "电子普票", "02730522", "深圳市中交出行科技有限公司", "36.12", "1.08",
     "37.20", "2024-01-17"},
    {"xiaoyaosheng_public_发票.pdf", O::Record, "电子普票", "19425420", "华为终端有限公司", "3822.12",
     "496.88", "4319.00", "2021-03-31"},
    // The buyer 电子科技大学 is no company: no 司 to cut the name at.
    {"发票.pdf", O::Record, "电子普票", "54041450", "阿里云计算有限公司", "107.55", "6.45", "114.00",
     "2019-05-13"},
    {"郑钦云-邮费1.pdf", O::Record, "数电普票", "25437000000297554203", "湖南顺丰速运有限公司", "16.04",
     "0.96", "17.00", "2025-10-13"},
    // Tax-free toll: no rate is printed, the tax reads ***.
    {"高速费_高速费-15X2=30_store_180d35be774adc4b1778f2c0ec629941d1037d4541dff951.pdf", O::Record,
     "数电普票", "26377000000217799578", "山东高速集团有限公司", "15.00", "***", "15.00", "2026-03-06"},
};

INSTANTIATE_TEST_SUITE_P(Invoices, Samples, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return "sample" + std::to_string(info.index); });

TEST(SampleTable, HoldsEveryRealSample)
{
    QStringList listed;
    for (const Sample& s : kSamples)
        listed << QString::fromUtf8(s.file);
    const QStringList files = QDir(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"))
                                  .entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // The one without usable text has tests of its own (image_invoice_test.cpp).
    listed << QStringLiteral("test_发票_U舍酒店-2.pdf");
    for (const QString& file : files)
        EXPECT_TRUE(listed.contains(file)) << qPrintable(file) << " has no row in the table";
}

// The buyers of the older layouts: companies cut at their 司, a university whole,
// and the tax ID printed larger than its label.
TEST(SampleTable, OldLayoutBuyers)
{
    const struct {
        const char* file;
        const char* buyer;
        const char* buyerId;
    } cases[] = {
        {"test_17.40.pdf", "中铁文化旅游投资集团有限公司", "91520000MA6DKWDM90"},
        {"test_21.06.pdf", "中铁文化旅游投资集团有限公司", "91520000MA6DKWDM90"},
        {"发票.pdf", "电子科技大学", "121000004507193117"},
        {"dksky_myFirstProject_发票.pdf", "花旗金融信息服务（中国）有限公司", "81310115694167728F"},
    };
    for (const auto& c : cases) {
        const FileRecognition r =
            recognise_file(QStringLiteral(LANDUO_SAMPLES_DIR "/invoices"), QString::fromUtf8(c.file), {});
        ASSERT_EQ(int(r.outcome), int(O::Record)) << c.file << ": " << r.error.toStdString();
        EXPECT_EQ(r.record[InvoiceRecord::Buyer].display(), QString::fromUtf8(c.buyer)) << c.file;
        EXPECT_EQ(r.record[InvoiceRecord::BuyerId].display(), QString::fromUtf8(c.buyerId)) << c.file;
    }
}

}  // namespace
