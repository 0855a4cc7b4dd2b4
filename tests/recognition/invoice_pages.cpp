/*
 * Lays out invoice and ticket pages as positioned text runs and boxes, from a record's values,
 * where one is given, and fixed filler text. Each layout function starts a PageBuilder with a page
 * size in points, chains calls that append to it and returns a copy of the result; nothing is
 * shared between calls. Position carries the structure: runs at the same or nearly the same y form
 * a row, and x gives the column, so moving a run by a few points can change which texts a reader
 * joins. Flags and empty strings in the records choose between variants of one layout.
 */
#include "tests/recognition/invoice_pages.h"

namespace landuo::test {
namespace {

// The adding methods return the builder itself, so a chain can stop for a condition and go on from
// p with the same page. Runs keep the order of the calls and are not sorted by position.
class PageBuilder {
public:
    // Width and height are in points: 595.3 by 396.9 is about 210 by 140 mm. Coordinates given
    // later are not checked against them.
    PageBuilder(double width, double height)
    {
        page_.widthPt = width;
        page_.heightPt = height;
    }

    // Plain text at (x, y), y the top of the text.
    PageBuilder& text(double x, double y, const QString& s, double size = 9, bool bold = false)
    {
        TextRun r;
        r.x = x;
        r.y = y;
        r.text = s;
        r.size = size;
        r.bold = bold;
        page_.runs.push_back(r);
        return *this;
    }
    // A label whose characters stand apart ("名 称"), followed by `tail` set tight.
    PageBuilder& spaced(double x, double y, const QString& label, const QString& tail = QString(),
                        double size = 9)
    {
        TextRun r;
        r.x = x;
        r.y = y;
        r.text = label;
        r.size = size;
        // The extra spacing equals the font size, so a full-width character takes up twice its
        // size.
        r.letterSpacing = size;
        page_.runs.push_back(r);
        // The tail starts where the last label character ends, without the gap after it. "校验码" at
        // x 400 and size 9 gives 400 + 3 × 18 − 9 = 445. This holds for full-width labels only, as
        // narrower characters would leave a hole before the tail. An empty tail adds no run.
        if (!tail.isEmpty())
            text(x + label.size() * 2 * size - size, y, tail, size);
        return *this;
    }
    // Characters stacked top to bottom (the vertical 购买方 labels).
    PageBuilder& vertical(double x, double y, const QString& chars, double step, double size = 9)
    {
        // Each character is a run of its own on its own row, so it can fall level with unrelated
        // text beside it. "购买方" from y 92 with step 20 lands at 92, 112 and 132.
        for (int i = 0; i < chars.size(); ++i)
            text(x, y + i * step, chars.mid(i, 1), size);
        return *this;
    }
    PageBuilder& box(double x, double y, double w, double h)
    {
        // The last two values are width and height, not the opposite corner: x 12 with width 570
        // ends at 582.
        page_.boxes.push_back(QRectF(x, y, w, h));
        return *this;
    }
    // Returns a copy, so the builder's own page stays as it is.
    FixturePage page() const { return page_; }

private:
    FixturePage page_;
};

}  // namespace

// Field values come from the record, while addresses, bank accounts and the amount in words are
// fixed. Between them the flags vary the sum row, and a seller note adds text beside the seller's
// name.
FixturePage oldOrdinaryPage(const OldOrdinaryInvoice& inv)
{
    PageBuilder p(595.3, 396.9);
    // The 16-point title spans about y 18 to 34 and so overlaps the 发票代码 row at 22, though their
    // tops differ. A reader that groups by overlap gets both on one line. 机器编号 and 校验码 share y 64
    // in the same way, far apart in x.
    p.text(170, 18, inv.title, 16, true)
        .text(400, 22, QStringLiteral("发票代码:") + inv.code)
        .text(400, 36, QStringLiteral("发票号码:") + inv.number)
        .text(400, 50, QStringLiteral("开票日期:") + inv.date)
        .text(20, 64, QStringLiteral("机器编号:499099801283"))
        .spaced(400, 64, QStringLiteral("校验码"), QStringLiteral(":16707 18454 90097 07698"));
    // Buyer block with the cipher area at the right.
    p.box(12, 80, 570, 72)
        .vertical(16, 92, QStringLiteral("购买方"), 20)
        .spaced(30, 84, QStringLiteral("名称"), QStringLiteral(": ") + inv.buyer)
        .text(360, 84, QStringLiteral("03392/<9405<-48<-9/7-376018>"))
        .text(345, 94, QStringLiteral("密"))
        .text(30, 104, QStringLiteral("纳税人识别号: ") + inv.buyerId)
        .text(360, 104, QStringLiteral("<>/9+0313+-33/2<*8>-18-455-<"))
        .text(345, 114, QStringLiteral("码"))
        .spaced(30, 124, QStringLiteral("地址、电话"),
                QStringLiteral(": 杭州市滨江区滨安路760号 0571-85012188"))
        .text(345, 134, QStringLiteral("区"))
        .text(360, 134, QStringLiteral("*+<*85>6/901++2319681*-//323"))
        .text(30, 142, QStringLiteral("开户行及账号: 中行滨江支行 385758326851"));
    // Item table.
    p.box(12, 152, 570, 110)
        .text(40, 158, QStringLiteral("货物或应税劳务、服务名称"))
        .text(160, 158, QStringLiteral("规格型号"))
        .text(210, 158, QStringLiteral("单位"))
        .spaced(240, 158, QStringLiteral("数量"))
        .spaced(290, 158, QStringLiteral("单价"))
        .spaced(350, 158, QStringLiteral("金额"))
        .text(410, 158, QStringLiteral("税率"))
        .spaced(450, 158, QStringLiteral("税额"))
        .text(20, 172, inv.content)
        .text(210, 172, QStringLiteral("次"))
        .text(245, 172, QStringLiteral("1"))
        .text(290, 172, inv.amount)
        .text(350, 172, inv.amount)
        .text(410, 172, inv.rate)
        .text(450, 172, inv.tax);
    // The label is drawn in every variant; only the amounts beside it depend on the flags.
    p.spaced(60, 232, QStringLiteral("合计"));
    // Without amounts the row holds the bare label, and the net amount and tax are then found only
    // in the item row at y 172.
    if (!inv.sumWithoutAmounts) {
        if (inv.signApart) {
            // Sign and figure are separate runs whose starts lie 10 points apart, so a reader may
            // see a space between them. The other branch sets them as one run.
            p.text(340, 232, inv.currency)
                .text(350, 232, inv.amount)
                .text(440, 232, inv.currency)
                .text(450, 232, inv.tax);
        } else {
            p.text(345, 232, inv.currency + inv.amount).text(445, 232, inv.currency + inv.tax);
        }
    }
    // The words are fixed at 756.63, while the figure behind （小写） follows the record. The two
    // agree only for a total of 756.63.
    p.box(12, 244, 570, 14)
        .text(40, 247, QStringLiteral("价税合计（大写）"))
        .text(150, 247, QStringLiteral("⊗柒佰伍拾陆元陆角叁分"))
        .text(400, 247, QStringLiteral("（小写）") + inv.currency + inv.total);
    // Seller block with the remarks box.
    p.box(12, 260, 570, 72)
        .vertical(16, 274, QStringLiteral("销售方"), 20)
        .spaced(30, 264, QStringLiteral("名称"), QStringLiteral(":") + inv.seller);
    // The note shares y 264 with the seller's name, so a reader that joins the row finds it behind
    // the name. An empty note adds no run.
    if (!inv.sellerNote.isEmpty())
        p.text(360, 264, inv.sellerNote);
    // 备 at 274 and 注 at 314 fall between the seller's rows at 264, 284, 304 and 322, close enough
    // that a loose row tolerance would mix them in.
    p.text(345, 274, QStringLiteral("备"))
        .text(30, 284, QStringLiteral("纳税人识别号:") + inv.sellerId)
        .spaced(30, 304, QStringLiteral("地址、电话"),
                QStringLiteral(": 天津经济技术开发区南港工业区 022-59002850"))
        .text(345, 314, QStringLiteral("注"))
        .text(30, 322,
              QStringLiteral("开户行及账号:招商银行股份有限公司天津自由贸易试验区分行122905939910401"))
        .spaced(20, 340, QStringLiteral("收款人"), QStringLiteral(": 李文莉"))
        .spaced(150, 340, QStringLiteral("复核"), QStringLiteral(": 王磊"))
        .spaced(260, 340, QStringLiteral("开票人"), QStringLiteral(": 牛蕊"))
        .spaced(400, 340, QStringLiteral("销售方"), QStringLiteral(":（章）"));
    return p.page();
}

// Buyer and seller stand side by side here, so one row holds the same label twice and only x, or
// the order in the row, tells the parties apart.
FixturePage digitalPage(const DigitalInvoice& inv)
{
    PageBuilder p(595.3, 396.9);
    p.text(176, 20, inv.title, 18)
        .text(393, 46, QStringLiteral("发票号码:") + inv.number, 8)
        .text(393, 60, QStringLiteral("开票日期:") + inv.date, 8);
    // Without secondColon the seller's name follows 名称 directly, while the buyer's label keeps its
    // colon. A search for "名称:" then finds the buyer alone.
    const QString sellerLabel = inv.secondColon ? QStringLiteral("名称:") : QStringLiteral("名称");
    // The boxes share an edge: 12 + 256 = 268, and the right one ends at 582 like the full-width
    // boxes below.
    p.box(12, 78, 256, 60).box(268, 78, 314, 60);
    // The stacked labels fall at 80, 90, 100, 110 and 120. The names at 92 are thus nearest to the
    // second character, and the first stands alone above them.
    if (inv.partiesApart) {
        // 购/销 above, names on the row of 买/售, IDs under the label row.
        p.vertical(16, 80, QStringLiteral("购买方信息"), 10, 8)
            .vertical(271, 80, QStringLiteral("销售方信息"), 10, 8)
            .text(31, 92, QStringLiteral("名称:") + inv.buyer, 8)
            .text(286, 92, sellerLabel + inv.seller, 8)
            .text(31, 112, QStringLiteral("统一社会信用代码/纳税人识别号:") + inv.buyerId, 8)
            .text(286, 112, QStringLiteral("统一社会信用代码/纳税人识别号:") + inv.sellerId, 8);
    } else {
        // Here the labels fall at 84, 95, 106, 117 and 128. The names at 85 are level with 购 and
        // 销, and the IDs at 118 with 信, so those characters can turn up in front of the fields.
        p.vertical(16, 84, QStringLiteral("购买方信息"), 11, 8)
            .vertical(271, 84, QStringLiteral("销售方信息"), 11, 8)
            .text(31, 85, QStringLiteral("名称:") + inv.buyer, 8)
            .text(286, 85, sellerLabel + inv.seller, 8)
            .text(31, 118, QStringLiteral("统一社会信用代码/纳税人识别号:") + inv.buyerId, 8)
            .text(286, 118, QStringLiteral("统一社会信用代码/纳税人识别号:") + inv.sellerId, 8);
    }
    // The size comes after the tail in spaced(), so the empty QString() is needed to pass 8 for a
    // label without a tail. The amount in words is fixed at 50, whatever the total in figures.
    p.box(12, 140, 570, 110)
        .text(40, 144, QStringLiteral("项目名称"), 8)
        .text(130, 144, QStringLiteral("规格型号"), 8)
        .spaced(190, 144, QStringLiteral("单位"), QString(), 8)
        .spaced(230, 144, QStringLiteral("数量"), QString(), 8)
        .spaced(280, 144, QStringLiteral("单价"), QString(), 8)
        .spaced(360, 144, QStringLiteral("金额"), QString(), 8)
        .text(420, 144, QStringLiteral("税率/征收率"), 8)
        .spaced(500, 144, QStringLiteral("税额"), QString(), 8)
        .text(16, 158, inv.content, 8)
        .text(240, 158, QStringLiteral("1"), 8)
        .text(280, 158, inv.amount, 8)
        .text(370, 158, inv.amount, 8)
        .text(430, 158, inv.rate, 8)
        .text(505, 158, inv.tax, 8)
        .spaced(40, 236, QStringLiteral("合计"), QString(), 8)
        .text(365, 236, QStringLiteral("¥") + inv.amount, 8)
        .text(500, 236, QStringLiteral("¥") + inv.tax, 8)
        .box(12, 250, 570, 16)
        .text(40, 254, QStringLiteral("价税合计（大写）"), 8)
        .text(150, 254, QStringLiteral("⊗伍拾圆整"), 8)
        .text(400, 254, QStringLiteral("（小写）¥") + inv.total, 8)
        .box(12, 266, 570, 50)
        .vertical(16, 276, QStringLiteral("备注"), 14, 8)
        .text(30, 330, QStringLiteral("开票人:陈震瀚"), 8);
    return p.page();
}

// Code and number stand below their labels instead of behind them, so they have to be found by
// column or by the shape of the digits.
FixturePage oldSpecialPage(const OldSpecialInvoice& inv)
{
    PageBuilder p(595.3, 396.9);
    // The labels are at y 34 and the code at 46, both from x 20. No colon links them, and 统一发票监
    // sits between the two labels on their row.
    p.text(200, 14, QStringLiteral("广东增值税专用发票"), 16, true)
        .text(20, 34, QStringLiteral("发票代码"), 8)
        .text(262, 34, QStringLiteral("统一发票监"), 6)
        .text(440, 34, QStringLiteral("发票号码"), 8)
        .text(20, 46, inv.code, 10);
    // The seal characters lie one point below the row of code and number and between them in x.
    // The row can then read "4400204130 国 制 12345678". Without the seal the two numbers are
    // neighbours.
    if (inv.withSeal)
        p.text(255, 47, QStringLiteral("国"), 7).text(330, 47, QStringLiteral("制"), 7);
    // The number is added after the seal, which keeps the runs of this row in left-to-right order.
    // 全 and 章 share y 60 with the date and are drawn with or without withSeal.
    p.text(440, 46, inv.number, 10)
        .text(258, 60, QStringLiteral("全"), 7)
        .text(332, 60, QStringLiteral("章"), 7)
        .text(400, 60, QStringLiteral("开票日期:") + inv.date, 9)
        .text(270, 72, QStringLiteral("国家税务总局"), 7)
        .spaced(400, 72, QStringLiteral("校验码"), QStringLiteral(":02114 28531 58931 90388"));
    p.box(12, 84, 570, 72)
        .vertical(16, 98, QStringLiteral("购买方"), 20)
        .spaced(30, 88, QStringLiteral("名称"), QStringLiteral(":") + inv.buyer)
        .text(345, 88, QStringLiteral("密"))
        .text(360, 88, QStringLiteral("0371<+5*05-0*</+39+4>3322/81"))
        .text(30, 108, QStringLiteral("纳税人识别号:") + inv.buyerId)
        .text(345, 118, QStringLiteral("码"))
        .spaced(30, 128, QStringLiteral("地址、电话"),
                QStringLiteral(":广州市天河区天润路445号 020-38001234"))
        .text(345, 138, QStringLiteral("区"))
        .text(30, 146, QStringLiteral("开户行及账号:工商银行广州天河支行 3602000109000123456"));
    // Quantity 10, price 100.00 and the 1130 in words are fixed, so the page adds up for an amount
    // of 1000.00 with tax of 130.00. Other values change only the figures taken from the record.
    // The 合计 label is 8 points below its amounts, so matching on equal y misses them.
    p.box(12, 158, 570, 100)
        .text(40, 162, QStringLiteral("货物或应税劳务、服务名称"))
        .text(160, 162, QStringLiteral("规格型号"))
        .text(210, 162, QStringLiteral("单位"))
        .spaced(240, 162, QStringLiteral("数量"))
        .spaced(290, 162, QStringLiteral("单价"))
        .spaced(350, 162, QStringLiteral("金额"))
        .text(410, 162, QStringLiteral("税率"))
        .spaced(450, 162, QStringLiteral("税额"))
        .text(20, 176, inv.content)
        .text(210, 176, QStringLiteral("个"))
        .text(245, 176, QStringLiteral("10"))
        .text(290, 176, QStringLiteral("100.00"))
        .text(350, 176, inv.amount)
        .text(410, 176, inv.rate)
        .text(450, 176, inv.tax)
        // The sum label sits lower in its cell than the amounts.
        .text(345, 236, QStringLiteral("¥") + inv.amount)
        .text(445, 236, QStringLiteral("¥") + inv.tax)
        .spaced(60, 244, QStringLiteral("合计"))
        .box(12, 258, 570, 14)
        .text(40, 261, QStringLiteral("价税合计（大写）"))
        .text(150, 261, QStringLiteral("⊗壹仟壹佰叁拾圆整"))
        .text(400, 261, QStringLiteral("（小写）¥") + inv.total);
    // The remarks column holds only its two label characters, at 288 and 328, again between the
    // seller's rows.
    p.box(12, 274, 570, 72)
        .vertical(16, 288, QStringLiteral("销售方"), 20)
        .spaced(30, 278, QStringLiteral("名称"), QStringLiteral(":") + inv.seller)
        .text(345, 288, QStringLiteral("备"))
        .text(30, 298, QStringLiteral("纳税人识别号:") + inv.sellerId)
        .spaced(30, 318, QStringLiteral("地址、电话"), QStringLiteral(":深圳市南山区科技园 0755-86001234"))
        .text(345, 328, QStringLiteral("注"))
        .text(30, 336, QStringLiteral("开户行及账号:招商银行深圳科技园支行 755912345610801"))
        .spaced(20, 356, QStringLiteral("收款人"), QStringLiteral(":张三"))
        .spaced(260, 356, QStringLiteral("开票人"), QStringLiteral(":李四"));
    return p.page();
}

// Its sum appears three times, as 标准, as 金额 and behind （小写）, because the quantity is fixed at 1.
// The words are fixed at 900.
FixturePage patentPage(const PatentReceipt& r)
{
    PageBuilder p(595.3, 420.9);
    p.text(190, 20, QStringLiteral("中央非税收入统一票据"), 16, true)
        .text(30, 50, QStringLiteral("票据代码:") + r.code)
        .text(210, 50, QStringLiteral("票据号码:") + r.number)
        .text(400, 50, QStringLiteral("校验码:a1b2c3"));
    // This is the one place where the payer's name is printed. Without the flag the page gives
    // only the payer's ID.
    if (r.payerOnDateLine)
        p.text(30, 66, QStringLiteral("交款人:") + r.payer);
    // The ID label also begins with 交款人, so a search for that word alone matches this row even
    // when the name is absent.
    p.text(400, 66, QStringLiteral("开票日期:") + r.date)
        .text(30, 82, QStringLiteral("交款人统一社会信用代码:") + r.payerId)
        .box(20, 96, 555, 120)
        .text(30, 100, QStringLiteral("项目编码"))
        .text(100, 100, QStringLiteral("项目名称"))
        .text(250, 100, QStringLiteral("单位"))
        .text(300, 100, QStringLiteral("数量"))
        .text(350, 100, QStringLiteral("标准"))
        .text(420, 100, QStringLiteral("金额（元）"))
        .text(500, 100, QStringLiteral("备注"));
    // Without an item number the name moves left to x 30, under the 项目编码 heading. With one, the
    // number takes x 30 and the name x 100, under 项目名称.
    const double itemX = r.itemNumber.isEmpty() ? 30 : 100;
    if (!r.itemNumber.isEmpty())
        p.text(30, 116, r.itemNumber);
    p.text(itemX, 116, r.item)
        .text(250, 116, QStringLiteral("件"))
        .text(300, 116, QStringLiteral("1"))
        .text(350, 116, r.sum)
        .text(420, 116, r.sum)
        .text(30, 222, QStringLiteral("金额合计（大写）"))
        .text(150, 222, QStringLiteral("玖佰元整"))
        .text(400, 222, QStringLiteral("（小写）") + r.sum)
        .text(30, 240, QStringLiteral("备注:"))
        .text(30, 300, QStringLiteral("收款单位:国家知识产权局专利局北京代办处（章）"))
        .text(330, 300, QStringLiteral("复核人:王五"))
        .text(450, 300, QStringLiteral("收款人:赵六"));
    return p.page();
}

// The price row has seven headings at y 160 but six values at y 174, as 其他税费 at x 400 has nothing
// below it. Pairing by count would give the total to that heading; pairing by x puts it under 合计
// at 480. The rate is the one value there without CNY.
FixturePage airPage(const AirItinerary& it)
{
    PageBuilder p(595.3, 340.2);
    // The flight date 2024-05-06 is fixed, while the record's date appears only behind 填开日期.
    // Giving the record another day shows which of the two a reader took.
    p.text(130, 16, QStringLiteral("电子发票（航空运输电子客票行程单）"), 16, true)
        .text(400, 42, QStringLiteral("发票号码:") + it.number, 8)
        .text(20, 58, QStringLiteral("旅客姓名:张三"), 8)
        .text(160, 58, QStringLiteral("有效身份证件号码:110101199001011234"), 8)
        .text(420, 58, QStringLiteral("签注:不得签转"), 8)
        .text(20, 72, QStringLiteral("购买方名称:") + it.buyer, 8)
        .text(300, 72, QStringLiteral("纳税人识别号:") + it.buyerId, 8)
        .box(12, 86, 570, 70)
        .text(60, 90, QStringLiteral("承运人"), 8)
        .text(120, 90, QStringLiteral("航班号"), 8)
        .text(170, 90, QStringLiteral("座位等级"), 8)
        .text(220, 90, QStringLiteral("日期"), 8)
        .text(280, 90, QStringLiteral("时间"), 8)
        .text(330, 90, QStringLiteral("客票级别/客票类别"), 8)
        .text(20, 104, QStringLiteral("自:北京首都 T3"), 8)
        .text(90, 104, QStringLiteral("国航"), 8)
        .text(120, 104, QStringLiteral("CA1501"), 8)
        .text(175, 104, QStringLiteral("Y"), 8)
        .text(220, 104, QStringLiteral("2024-05-06"), 8)
        .text(280, 104, QStringLiteral("08:00"), 8)
        .text(330, 104, QStringLiteral("Y"), 8)
        .text(20, 118, QStringLiteral("至:上海虹桥 T2"), 8)
        .text(20, 160, QStringLiteral("票价"), 8)
        .text(100, 160, QStringLiteral("燃油附加费"), 8)
        .text(180, 160, QStringLiteral("增值税税率"), 8)
        .text(240, 160, QStringLiteral("增值税税额"), 8)
        .text(320, 160, QStringLiteral("民航发展基金"), 8)
        .text(400, 160, QStringLiteral("其他税费"), 8)
        .text(480, 160, QStringLiteral("合计"), 8)
        .text(20, 174, QStringLiteral("CNY") + it.fare, 8)
        .text(100, 174, QStringLiteral("CNY") + it.fuel, 8)
        .text(180, 174, it.rate, 8)
        .text(240, 174, QStringLiteral("CNY") + it.vat, 8)
        .text(320, 174, QStringLiteral("CNY") + it.fund, 8)
        .text(480, 174, QStringLiteral("CNY") + it.ticketTotal, 8)
        .text(20, 194, QStringLiteral("电子客票号码:9991234567890"), 8)
        .text(200, 194, QStringLiteral("验证码:1234"), 8)
        .text(20, 214, QStringLiteral("销售网点代号:08312345"), 8)
        .text(160, 214, QStringLiteral("填开单位:") + it.issuer, 8)
        .text(400, 214, QStringLiteral("填开日期:") + it.date, 8);
    return p.page();
}

// Stations and train number carry no labels; they are three separate runs on row 60, told apart by
// order and form. The travel date is fixed and printed apart from the record's date, which stands
// behind 开票日期.
FixturePage railwayPage(const RailwayTicket& t)
{
    PageBuilder p(595.3, 340.2);
    p.text(150, 16, QStringLiteral("电子发票（铁路电子客票）"), 16, true)
        .text(330, 40, QStringLiteral("发票号码:") + t.number, 8)
        .text(470, 40, QStringLiteral("开票日期:") + t.date, 8)
        .text(70, 60, t.from, 14)
        .text(230, 60, t.train, 14)
        .text(360, 60, t.to, 14)
        .text(70, 80, QStringLiteral("Beijingnan"), 8)
        .text(360, 80, QStringLiteral("Shanghaihongqiao"), 8)
        .text(70, 96, QStringLiteral("2024年05月06日"), 9)
        .text(180, 96, QStringLiteral("08:00开"), 9)
        .text(260, 96, QStringLiteral("05车12F号"), 9)
        .text(360, 96, QStringLiteral("二等座"), 9)
        .text(70, 112, QStringLiteral("票价:￥") + t.fare, 9)
        .text(70, 128, QStringLiteral("1101011990****1234 张三"), 9)
        .text(70, 144, QStringLiteral("电子客票号:") + t.ticketNumber, 8);
    // Name and ID share one row and come or go together, so without the flag the ticket shows no
    // buyer at all.
    if (t.withBuyer)
        p.text(70, 164, QStringLiteral("购买方名称:") + t.buyer, 8)
            .text(330, 164, QStringLiteral("统一社会信用代码:") + t.buyerId, 8);
    // Boxes and runs are kept in separate lists, so adding the frame last does not change the
    // order of the text. The title at y 16 stays above it.
    p.box(20, 30, 555, 160);
    return p.page();
}

// Gives a page with boxes but not a single text run, the case where text extraction finds nothing.
FixturePage scanPage()
{
    PageBuilder p(595.3, 396.9);
    // These match the buyer, item and seller boxes of oldOrdinaryPage, so the ruling looks like an
    // invoice while the text is missing.
    p.box(12, 80, 570, 72).box(12, 152, 570, 110).box(12, 260, 570, 72);
    return p.page();
}

}  // namespace landuo::test
