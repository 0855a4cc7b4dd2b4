// The shared invoice record: its fields stand in the order of the summary
// workbook's columns, and a field shows as the cell would.
#include "records/invoice_record.h"

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

using namespace landuo::records;

TEST(InvoiceRecord, EachFieldHasTheTitleOfItsColumn)
{
    const QStringList& titles = InvoiceRecord::columnTitles();
    // Must hold before the loop below, which uses the field values as indexes into the titles.
    ASSERT_EQ(titles.size(), int(InvoiceRecord::FieldCount));
    // Each field is paired with its title by name, so moving an enum member without moving its
    // title, or the reverse, fails here.
    const std::pair<InvoiceRecord::Field, const char*> fields[] = {
        {InvoiceRecord::Kind, "发票种类"},
        {InvoiceRecord::Number, "发票号码"},
        {InvoiceRecord::Seller, "卖方公司"},
        {InvoiceRecord::Content, "发票内容"},
        {InvoiceRecord::Amount, "金额"},
        {InvoiceRecord::Rate, "税率"},
        {InvoiceRecord::Tax, "税额"},
        {InvoiceRecord::Total, "价税合计"},
        {InvoiceRecord::Date, "发票日期"},
        {InvoiceRecord::Buyer, "买方公司"},
        {InvoiceRecord::BuyerId, "买方ID"},
        {InvoiceRecord::SellerId, "卖方ID"},
        {InvoiceRecord::Title, "发票名称"},
        {InvoiceRecord::Code, "发票代码"},
        {InvoiceRecord::RecordingDate, "录入日期"},
    };
    for (const auto& [field, title] : fields)
        EXPECT_EQ(titles[field], QString::fromUtf8(title));
}

TEST(InvoiceRecord, FieldsShowAsTheirCellAndCompareByKindAndValue)
{
    EXPECT_EQ(FieldValue().display(), QString());
    EXPECT_EQ(FieldValue::text(QStringLiteral("¥100.00")).display(), QStringLiteral("¥100.00"));
    // The number shows its short decimal form, and a whole number shows no point: 100, not 100.0.
    EXPECT_EQ(FieldValue::number(106.19).display(), QStringLiteral("106.19"));
    EXPECT_EQ(FieldValue::number(100).display(), QStringLiteral("100"));

    // A text "100" and a number 100 are different cells.
    EXPECT_NE(FieldValue::text(QStringLiteral("100")), FieldValue::number(100));
    // Two default records differ in one cell only, so the inequality can come from nothing but the
    // kind of that cell. Giving it the same kind and value makes the whole records equal again.
    InvoiceRecord a, b;
    a[InvoiceRecord::Amount] = FieldValue::number(100);
    b[InvoiceRecord::Amount] = FieldValue::text(QStringLiteral("100"));
    EXPECT_NE(a, b);
    b[InvoiceRecord::Amount] = FieldValue::number(100);
    EXPECT_EQ(a, b);
}
