#include "records/invoice_key.h"

#include <gtest/gtest.h>

namespace lr = landuo::records;

namespace {

// 发票种类 … 发票代码 of a booked row, the number second.
QStringList fields(const QString& kind, const QString& number, const QString& seller, const QString& content,
                   const QString& total)
{
    return {kind, number, seller, content, "100", "3%", "3", total, "2024-05-06", "本公司", "", "", kind, ""};
}

struct KeyCase {
    const char* name;
    QStringList a, b;
    bool same;
};

class InvoiceKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(InvoiceKeyTest, TellsRowsApart)
{
    const KeyCase& c = GetParam();
    const QString a = lr::invoiceKey(c.a[1], c.a);
    const QString b = lr::invoiceKey(c.b[1], c.b);
    EXPECT_EQ(a == b, c.same) << c.name << ": " << a.toStdString() << " / " << b.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InvoiceKeyTest,
    ::testing::Values(
        // A real number is the key whatever else differs (a second booking of the same invoice).
        KeyCase {"same number",
                 fields("数电普票", "24532000000012345678", "甲公司", "*餐饮服务*餐饮费", "103"),
                 fields("数电普票", " 24532000000012345678 ", "乙公司", "*餐饮服务*餐费", "206"), true},
        KeyCase {"other number",
                 fields("数电普票", "24532000000012345678", "甲公司", "*餐饮服务*餐饮费", "103"),
                 fields("数电普票", "24532000000012345679", "甲公司", "*餐饮服务*餐饮费", "103"), false},
        // Two taxi tickets: "/" is no key, their fields tell them apart.
        KeyCase {"two tickets", fields("出租车票", "/", "昆明出租车公司", "出租车：机场到公司", "35"),
                 fields("出租车票", "/", "昆明出租车公司", "出租车：公司到机场", "35"), false},
        KeyCase {"one ticket twice", fields("出租车票", "/", "昆明出租车公司", "出租车：机场到公司", "35"),
                 fields("出租车票", "/", " 昆明出租车公司", "出租车：机场到公司 ", "35"), true},
        // Manual entry's default numbers and an empty number are no keys either.
        KeyCase {"default numbers", fields("火车票", "（默认）1", "铁路", "昆明-大理", "145"),
                 fields("火车票", "（默认）1", "铁路", "大理-昆明", "145"), false},
        KeyCase {"empty numbers", fields("过路费", "", "高速", "通行费", "20"),
                 fields("过路费", "", "高速", "通行费", "25"), false},
        KeyCase {"无", fields("定额发票", "无", "停车场", "停车费", "10"),
                 fields("定额发票", "无", "停车场", "停车费", "10"), true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(InvoiceKey, WhichNumbersAreKeys)
{
    EXPECT_TRUE(lr::isKeyNumber("00112233"));
    EXPECT_TRUE(lr::isKeyNumber(" 24532000000012345678 "));
    for (const char* n : {"", " ", "/", " / ", "无", "（默认）", "（默认）2"})
        EXPECT_FALSE(lr::isKeyNumber(QString::fromUtf8(n))) << n;
}

}  // namespace
