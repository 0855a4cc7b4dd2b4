#pragma once
// Invoice pages of every kind for the recognition tests, laid out as the
// real documents are: title, code and number block, buyer and seller blocks,
// letter-spaced labels, item table, 价税合计 line, seal characters. Each
// builder takes the values that vary between cases.

#include "tests/support/pdf_fixture.h"

#include <QString>

namespace landuo::test {

// The older VAT e-invoice with invoice code (电子普票), in the layout of the
// 2018 provincial invoices.
struct OldOrdinaryInvoice {
    QString title = QStringLiteral("天津增值税电子普通发票");
    QString code = QStringLiteral("012001800211");
    QString number = QStringLiteral("23326471");
    QString date = QStringLiteral("2018年09月21日");
    QString buyer = QStringLiteral("聚光科技（杭州）股份有限公司");
    QString buyerId = QStringLiteral("91330000734500338C");
    QString content = QStringLiteral("*运输服务*客运服务费");
    QString amount = QStringLiteral("734.59");
    QString rate = QStringLiteral("3%");
    QString tax = QStringLiteral("22.04");
    QString currency = QStringLiteral("￥");
    bool signApart = false;          // "¥ 100.00": the sign drawn apart from the amount
    bool sumWithoutAmounts = false;  // the 合计 row holds no amounts
    QString total = QStringLiteral("756.63");
    QString seller = QStringLiteral("滴滴出行科技有限公司");
    QString sellerNote;  // text in the 备注 box on the seller's name row
    QString sellerId = QStringLiteral("911201163409833307");
};
FixturePage oldOrdinaryPage(const OldOrdinaryInvoice& inv);

// The fully digital invoice (数电普票 / 数电专票).
struct DigitalInvoice {
    QString title = QStringLiteral("电子发票（普通发票）");
    QString number = QStringLiteral("25447000001115703415");
    QString date = QStringLiteral("2025年09月23日");
    bool partiesApart = false;  // 购/销 labels on their own row above the names (toll layout)
    bool secondColon = true;    // the seller's "名称:" has its colon
    QString buyer = QStringLiteral("广州华栈天城科技有限公司");
    QString buyerId = QStringLiteral("91440106068698695J");
    QString seller = QStringLiteral("广州灵感之茶餐饮管理有限公司");
    QString sellerId = QStringLiteral("91440101MA5AL52Y44");
    QString content = QStringLiteral("*餐饮服务*餐饮服务");
    QString amount = QStringLiteral("47.17");
    QString rate = QStringLiteral("6%");
    QString tax = QStringLiteral("2.83");
    QString total = QStringLiteral("50.00");
};
FixturePage digitalPage(const DigitalInvoice& inv);

// The older VAT special e-invoice (电子专票).
struct OldSpecialInvoice {
    QString code = QStringLiteral("4400204130");
    QString number = QStringLiteral("12345678");
    QString date = QStringLiteral("2021年06月18日");
    QString buyer = QStringLiteral("广州甲科技有限公司");
    QString buyerId = QStringLiteral("91440101MA59ABCD1X");
    QString content = QStringLiteral("*电子元件*电容");
    QString amount = QStringLiteral("1000.00");
    QString rate = QStringLiteral("13%");
    QString tax = QStringLiteral("130.00");
    QString total = QStringLiteral("1130.00");
    QString seller = QStringLiteral("深圳乙电子有限公司");
    QString sellerId = QStringLiteral("91440300MA5EFGH23Y");
    bool withSeal = true;  // the seal characters "国" "制" between code and number
};
FixturePage oldSpecialPage(const OldSpecialInvoice& inv);

// The patent office's non-tax revenue receipt (专利发票).
struct PatentReceipt {
    QString code = QStringLiteral("11010124");
    QString number = QStringLiteral("0012345678");
    QString payer = QStringLiteral("北京甲科技有限公司");
    bool payerOnDateLine = true;  // false: the date line holds only the date
    QString date = QStringLiteral("2024-05-06");
    QString payerId = QStringLiteral("91110108MA01ABCD2X");
    QString itemNumber;  // a leading number part of the item line
    QString item = QStringLiteral("发明专利申请费");
    QString sum = QStringLiteral("900.00");
};
FixturePage patentPage(const PatentReceipt& r);

// The air ticket itinerary (航空专票).
struct AirItinerary {
    QString number = QStringLiteral("24117000000012345678");
    QString buyer = QStringLiteral("北京甲科技有限公司");
    QString buyerId = QStringLiteral("91110108MA01ABCD2X");
    QString fare = QStringLiteral("1000.00"), fuel = QStringLiteral("50.00"), rate = QStringLiteral("9%");
    QString vat = QStringLiteral("94.50"), fund = QStringLiteral("50.00"),
            ticketTotal = QStringLiteral("1194.50");
    QString issuer = QStringLiteral("中国国际航空股份有限公司");
    QString date = QStringLiteral("2024-05-06");
};
FixturePage airPage(const AirItinerary& it);

// The railway e-ticket (铁客专票).
struct RailwayTicket {
    QString number = QStringLiteral("24119100001234567890");
    QString date = QStringLiteral("2024年05月06日");
    QString from = QStringLiteral("北京南站"), train = QStringLiteral("G123"),
            to = QStringLiteral("上海虹桥站");
    QString fare = QStringLiteral("123.00");
    QString ticketNumber = QStringLiteral("1234567890123456789012");
    bool withBuyer = true;
    QString buyer = QStringLiteral("北京甲科技有限公司");
    QString buyerId = QStringLiteral("91110108MA01ABCD2X");
};
FixturePage railwayPage(const RailwayTicket& t);

// A page with the table lines of an invoice and no text at all (a scan).
FixturePage scanPage();

}  // namespace landuo::test
