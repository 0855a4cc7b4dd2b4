// Recognition of whole PDF files: invoice pages of every kind drawn by the
// fixture generator, read by the PDF layer, decided and broken down.
#include "tests/recognition/invoice_pages.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include "core/clock.h"
#include "pdf/pdf_text.h"
#include "recognition/recognise_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace landuo::recognition;
using landuo::test::FixturePage;

namespace {

using Fields = std::map<InvoiceRecord::Field, QString>;

// One row of the table. pages is a function, so the pages are drawn when the test runs and not
// when the table is registered. kind and fields matter only for the outcome Record; the other rows
// leave them empty.
struct FixtureCase {
    const char* name;
    std::function<std::vector<FixturePage>()> pages;
    FileRecognition::Outcome outcome;
    QString kind;
    Fields fields;  // the fields to check, as the record shows them
    // Replaced only where the name itself decides the outcome, as in MergedFile.
    QString fileName = QStringLiteral("invoice.pdf");
};

class RecogniseFixtures : public ::testing::TestWithParam<FixtureCase> {
protected:
    // Stops the date at 2026-03-20, which every record must show as its recording date.
    landuo::test::FixedClock clock {QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

// Draws the pages into a file, recognises that file and compares the outcome first, then the kind
// and the listed fields. A field that a row does not list is not checked.
TEST_P(RecogniseFixtures, Outcome)
{
    const FixtureCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.fileName);
    ASSERT_TRUE(landuo::test::writeFixturePdf(path, c.pages()).ok());

    RecognitionEnv env;
    // Set for every row, but it shows only where a ticket names no buyer:
    // RailwayNoBuyerQuanInThirdLine expects this name and ID in the record.
    env.ownCompany = [] {
        return std::optional<OwnCompany>(OwnCompany {"岚朵科技有限公司", "91440300MA5OWN0001"});
    };
    const FileRecognition r = recognise_file(dir.path(), c.fileName, env);

    // Reads the page text a second time just for the failure messages, so that a wrong field can
    // be compared with what the PDF layer gave. If the reading fails, its error text is shown
    // instead.
    const auto lines = landuo::pdf::readFirstPageText(path);
    const QString page = lines ? lines->lines.join('\n') : lines.error();
    // Stops the test on a wrong outcome, since the record would then say nothing useful. The casts
    // let the enum print as a number.
    ASSERT_EQ(int(r.outcome), int(c.outcome)) << r.error.toStdString() << "\n" << page.toStdString();
    // For the refused and merged files the outcome was the whole check.
    if (r.outcome != FileRecognition::Outcome::Record)
        return;
    EXPECT_EQ(r.kind, c.kind);
    // The kind is given twice, beside the record and inside it, and both must agree.
    EXPECT_EQ(r.record[InvoiceRecord::Kind].display(), c.kind);
    EXPECT_EQ(r.record[InvoiceRecord::RecordingDate].display(), "2026-03-20");
    // Compares the shown text and not the number, so the form counts too: the air ticket expects
    // 1050 and 1144.5, the railway ticket 123.00.
    for (const auto& [field, want] : c.fields)
        EXPECT_EQ(r.record[field].display(), want)
            << InvoiceRecord::columnTitles().at(field).toStdString() << "\n"
            << page.toStdString();
}

using F = InvoiceRecord;
using O = FileRecognition::Outcome;
using namespace landuo::test;

// Turns a page function and its data into the page list that FixtureCase wants. Both are captured
// by value, because the returned function is called long after these arguments are gone.
template <class Inv, class Fn> std::function<std::vector<FixturePage>()> one(Fn build, Inv inv)
{
    return [=] { return std::vector<FixturePage> {build(inv)}; };
}

// Like the builders below, it starts from the default invoice and changes just what its case is
// about; fields not set here keep the defaults. The sums fit: 100.00 and 6.00 make 106.00.
OldOrdinaryInvoice signApart()
{
    OldOrdinaryInvoice inv;
    inv.currency = QStringLiteral("¥");
    inv.signApart = true;
    inv.content = QStringLiteral("*信息技术服务*软件服务费");
    inv.amount = "100.00";
    inv.rate = "6%";
    inv.tax = "6.00";
    inv.total = "106.00";
    inv.seller = QStringLiteral("阿里云计算有限公司");
    return inv;
}
// The page shows a rate of 6% and a tax of 5.66, but the table expects 0 for both, while the
// amount stays 94.34 and the total 100.00. The branch part at the end of the seller's name is
// expected to be cut off.
OldOrdinaryInvoice telecom()
{
    OldOrdinaryInvoice inv;
    inv.content = QStringLiteral("*电信服务*通信服务费");
    inv.amount = "94.34";
    inv.rate = "6%";
    inv.tax = "5.66";
    inv.total = "100.00";
    inv.seller = QStringLiteral("中国电信股份有限公司北京分公司");
    inv.sellerNote = QStringLiteral("账期:202403");
    return inv;
}
// Neither the rate 免税 nor the tax of three asterisks is a number. The record must show 0 for both,
// so that 80.00 is the amount and the total alike.
OldOrdinaryInvoice sumWithoutAmounts()
{
    OldOrdinaryInvoice inv;
    inv.content = QStringLiteral("*餐饮服务*餐费");
    inv.amount = "80.00";
    inv.rate = QStringLiteral("免税");
    inv.tax = "***";
    inv.total = "80.00";
    inv.sumWithoutAmounts = true;
    inv.seller = QStringLiteral("某某餐饮有限公司");
    return inv;
}
// Takes the ID away but leaves its row on the page, which is what lets neighbouring text get into
// the field.
OldOrdinaryInvoice privateBuyer()
{
    OldOrdinaryInvoice inv;
    inv.buyer = QStringLiteral("个人");
    inv.buyerId = QString();
    return inv;
}
// The 专用 in the title goes with the kind 数电专票, where the default title gives 数电普票. 551.89 and
// 33.11 make 585.00.
DigitalInvoice digitalSpecial()
{
    DigitalInvoice inv;
    inv.title = QStringLiteral("电子发票（增值税专用发票）");
    inv.content = QStringLiteral("*经纪代理服务*服务费");
    inv.amount = "551.89";
    inv.tax = "33.11";
    inv.total = "585.00";
    return inv;
}
// A second layout of the digital page, set by partiesApart. Buyer and seller must still end up on
// the right sides, so both names are given and differ.
DigitalInvoice toll()
{
    DigitalInvoice inv;
    inv.partiesApart = true;
    inv.content = QStringLiteral("*经营租赁*通行费");
    inv.amount = "22.82";
    inv.rate = "3%";
    inv.tax = "0.68";
    inv.total = "23.50";
    inv.buyer = QStringLiteral("云南溯源科技有限公司");
    inv.seller = QStringLiteral("云南昆玉高速公路开发有限公司");
    return inv;
}
// The default page with one colon less. That is enough for the table to expect NotRecognised.
DigitalInvoice singleColon()
{
    DigitalInvoice inv;
    inv.secondColon = false;
    return inv;
}
DigitalInvoice kangxiTitle()
{
    DigitalInvoice inv;
    // U+2F26 is the Kangxi radical that looks like 子 but is another character. The rest of the
    // title is out of order and has blanks in it, as text taken from a PDF can be. The record must
    // still show 电子发票（普通发票）.
    inv.title = QString::fromUtf16(u"电\u2F26发票（ 统一普发票通 发票）");
    return inv;
}
// The item starts with a code and has a number in front of it. Both must go, so that 30010发明专利年费
// becomes 发明专利年费.
PatentReceipt leadingNumber()
{
    PatentReceipt r;
    r.itemNumber = QStringLiteral("1");
    r.item = QStringLiteral("30010发明专利年费");
    return r;
}
// Leaves the date line with a single part. The default receipt is recognised, this one must not
// be.
PatentReceipt oneWordDate()
{
    PatentReceipt r;
    r.payerOnDateLine = false;
    return r;
}
// Has no buyer, so the record has to take the company from env.ownCompany. The departure station
// begins with 全, and that must not keep the ticket from being recognised.
RailwayTicket noBuyerQuanzhou()
{
    RailwayTicket t;
    t.withBuyer = false;
    t.from = QStringLiteral("全州南站");
    t.train = QStringLiteral("D1234");
    t.to = QStringLiteral("桂林站");
    return t;
}
// The default page with its seal is recognised as 电子专票; without the seal the outcome must be
// NotRecognised.
OldSpecialInvoice noSeal()
{
    OldSpecialInvoice inv;
    inv.withSeal = false;
    return inv;
}

// All the fields of the default old invoice, in contrast to the variants, which list only what
// they change. 734.59 and 22.04 make 756.63.
const Fields kDidi = {{F::Number, "23326471"},
                      {F::Code, "012001800211"},
                      {F::Title, "天津增值税电子普通发票"},
                      {F::Date, "2018-09-21"},
                      {F::Seller, "滴滴出行科技有限公司"},
                      {F::SellerId, "911201163409833307"},
                      {F::Buyer, "聚光科技（杭州）股份有限公司"},
                      {F::BuyerId, "91330000734500338C"},
                      {F::Content, "*运输服务*客运服务费"},
                      {F::Amount, "734.59"},
                      {F::Rate, "3%"},
                      {F::Tax, "22.04"},
                      {F::Total, "756.63"}};

// Each row becomes one test, named by the function at the end, so the names must be unique and
// made of letters, digits and underscores. ThreePages and MergedFile draw the same three pages:
// under the plain name the file is not recognised, under the name with 发票合并 it counts as merged.
// TwoPages has a second page without text and still gives the record of the first. The air ticket
// adds up without its 50.00 of untaxed fees, which go to the code field: 1050 and 94.50 make
// 1144.5.
INSTANTIATE_TEST_SUITE_P(
    Table, RecogniseFixtures,
    ::testing::Values(
        FixtureCase {"OldOrdinary", one(oldOrdinaryPage, OldOrdinaryInvoice()), O::Record, "电子普票", kDidi},
        FixtureCase {"OldOrdinarySignApart",
                     one(oldOrdinaryPage, signApart()),
                     O::Record,
                     "电子普票",
                     {{F::Amount, "100.00"},
                      {F::Tax, "6.00"},
                      {F::Total, "106.00"},
                      {F::Rate, "6%"},
                      {F::Seller, "阿里云计算有限公司"}}},
        FixtureCase {"OldOrdinaryTelecom",
                     one(oldOrdinaryPage, telecom()),
                     O::Record,
                     "电子普票",
                     {{F::Content, "*电信服务*通信服务费"},
                      {F::Rate, "0"},
                      {F::Tax, "0"},
                      {F::Amount, "94.34"},
                      {F::Total, "100.00"},
                      {F::Seller, "中国电信股份有限公司"}}},
        FixtureCase {"OldOrdinarySumWithoutAmounts",
                     one(oldOrdinaryPage, sumWithoutAmounts()),
                     O::Record,
                     "电子普票",
                     {{F::Rate, "0"}, {F::Tax, "0"}, {F::Amount, "80.00"}, {F::Total, "80.00"}}},
        FixtureCase {
            "OldOrdinaryPrivateBuyer",
            one(oldOrdinaryPage, privateBuyer()),
            O::Record,
            "电子普票",
            // The buyer ID row is empty: the cipher text beside it gives the "ID", as on real invoices.
            {{F::Buyer, "个人"}, {F::BuyerId, "903133328"}}},
        FixtureCase {"DigitalOrdinary",
                     one(digitalPage, DigitalInvoice()),
                     O::Record,
                     "数电普票",
                     {{F::Number, "25447000001115703415"},
                      {F::Code, "---"},
                      {F::Title, "电子发票（普通发票）"},
                      {F::Date, "2025-09-23"},
                      {F::Buyer, "广州华栈天城科技有限公司"},
                      {F::BuyerId, "91440106068698695J"},
                      {F::Seller, "广州灵感之茶餐饮管理有限公司"},
                      {F::SellerId, "91440101MA5AL52Y44"},
                      {F::Content, "*餐饮服务*餐饮服务"},
                      {F::Amount, "47.17"},
                      {F::Rate, "6%"},
                      {F::Tax, "2.83"},
                      {F::Total, "50.00"}}},
        FixtureCase {"DigitalSpecial",
                     one(digitalPage, digitalSpecial()),
                     O::Record,
                     "数电专票",
                     {{F::Title, "电子发票（增值税专用发票）"},
                      {F::Amount, "551.89"},
                      {F::Tax, "33.11"},
                      {F::Total, "585.00"}}},
        FixtureCase {"DigitalToll",
                     one(digitalPage, toll()),
                     O::Record,
                     "数电普票",
                     {{F::Buyer, "云南溯源科技有限公司"},
                      {F::Seller, "云南昆玉高速公路开发有限公司"},
                      {F::Amount, "22.82"},
                      {F::Tax, "0.68"},
                      {F::Total, "23.50"},
                      {F::Content, "*经营租赁*通行费"}}},
        FixtureCase {"DigitalSingleColon", one(digitalPage, singleColon()), O::NotRecognised, "", {}},
        FixtureCase {"DigitalKangxiTitle",
                     one(digitalPage, kangxiTitle()),
                     O::Record,
                     "数电普票",
                     {{F::Title, "电子发票（普通发票）"}, {F::Total, "50.00"}}},
        FixtureCase {"OldSpecial",
                     one(oldSpecialPage, OldSpecialInvoice()),
                     O::Record,
                     "电子专票",
                     {{F::Code, "4400204130"},
                      {F::Number, "12345678"},
                      {F::Title, "广东增值税专用发票"},
                      {F::Date, "2021-06-18"},
                      {F::Buyer, "广州甲科技有限公司"},
                      {F::BuyerId, "91440101MA59ABCD1X"},
                      {F::Seller, "深圳乙电子有限公司"},
                      {F::SellerId, "91440300MA5EFGH23Y"},
                      {F::Content, "*电子元件*电容"},
                      {F::Amount, "1000.00"},
                      {F::Rate, "13%"},
                      {F::Tax, "130.00"},
                      {F::Total, "1130.00"}}},
        FixtureCase {"OldSpecialWithoutSeal", one(oldSpecialPage, noSeal()), O::NotRecognised, "", {}},
        FixtureCase {"Patent",
                     one(patentPage, PatentReceipt()),
                     O::Record,
                     "专利发票",
                     {{F::Title, "中央非税收入统一票据"},
                      {F::Code, "11010124"},
                      {F::Number, "0012345678"},
                      {F::Buyer, "北京甲科技有限公司"},
                      {F::Date, "2024-05-06"},
                      {F::BuyerId, "91110108MA01ABCD2X"},
                      {F::Content, "发明专利申请费"},
                      {F::Amount, "900.00"},
                      {F::Total, "900.00"},
                      {F::Rate, "0"},
                      {F::Tax, "0"},
                      {F::Seller, "国家知识产权局专利局北京代办"},
                      {F::SellerId, ""}}},
        FixtureCase {"PatentLeadingNumber",
                     one(patentPage, leadingNumber()),
                     O::Record,
                     "专利发票",
                     {{F::Content, "发明专利年费"}}},
        FixtureCase {"PatentOnePartDateLine", one(patentPage, oneWordDate()), O::NotRecognised, "", {}},
        FixtureCase {"Air",
                     one(airPage, AirItinerary()),
                     O::Record,
                     "航空专票",
                     {{F::Number, "24117000000012345678"},
                      {F::Buyer, "北京甲科技有限公司"},
                      {F::BuyerId, "91110108MA01ABCD2X"},
                      {F::Seller, "中国国际航空股份有限公司"},
                      {F::SellerId, ""},
                      {F::Date, "2024-05-06"},
                      {F::Amount, "1050"},
                      {F::Rate, "9%"},
                      {F::Tax, "94.50"},
                      {F::Total, "1144.5"},
                      {F::Code, "非税费用50.00"},
                      {F::Title, "电子发票（航空运输电子客票行程单）"}}},
        FixtureCase {"Railway",
                     one(railwayPage, RailwayTicket()),
                     O::Record,
                     "铁客专票",
                     {{F::Number, "24119100001234567890"},
                      {F::Date, "2024-05-06"},
                      {F::Seller, "中国铁路"},
                      {F::SellerId, ""},
                      {F::Amount, "112.84"},
                      {F::Rate, "9%"},
                      {F::Tax, "10.16"},
                      {F::Total, "123.00"},
                      {F::Buyer, "北京甲科技有限公司"},
                      {F::BuyerId, "91110108MA01ABCD2X"},
                      {F::Title, "电子发票（铁路电子客票）"},
                      {F::Code, "1234567890123456789012"}}},
        FixtureCase {"RailwayNoBuyerQuanInThirdLine",
                     one(railwayPage, noBuyerQuanzhou()),
                     O::Record,
                     "铁客专票",
                     {{F::Buyer, "岚朵科技有限公司"},
                      {F::BuyerId, "91440300MA5OWN0001"},
                      {F::Content, "铁路*电子客票号:1234567890123456789012"}}},
        FixtureCase {
            "ThreePages",
            [] { return std::vector<FixturePage> {digitalPage({}), digitalPage({}), digitalPage({})}; },
            O::NotRecognised,
            "",
            {}},
        FixtureCase {"TwoPages",
                     [] { return std::vector<FixturePage> {digitalPage({}), scanPage()}; },
                     O::Record,
                     "数电普票",
                     {{F::Total, "50.00"}}},
        FixtureCase {
            "MergedFile",
            [] { return std::vector<FixturePage> {digitalPage({}), digitalPage({}), digitalPage({})}; },
            O::Merged,
            "",
            {},
            QStringLiteral("2024-05_发票合并_01.pdf")},
        FixtureCase {"ScanWithoutText",
                     [] { return std::vector<FixturePage> {scanPage()}; },
                     O::NotRecognised,
                     "",
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the name is 发票合并 alone, without the month and number of the MergedFile row, and must be
// enough for the outcome Merged. No company is given, since a merged file needs none, and the
// result has to carry the number of pages.
TEST(RecogniseMerged, ReportsThePageCount)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("发票合并.pdf"));
    ASSERT_TRUE(writeFixturePdf(path, {digitalPage({}), digitalPage({}), digitalPage({})}).ok());
    const FileRecognition r = recognise_file(path, {});
    EXPECT_EQ(r.outcome, O::Merged);
    EXPECT_EQ(r.pageCount, 3);
}

}  // namespace
