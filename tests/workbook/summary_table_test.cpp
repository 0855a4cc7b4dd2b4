// The one reader of the summary sheets: titles, rows with their numbers, the
// total row and the serial, read only from the sheets asked for.
#include "workbook/summary_table.h"
#include "xlsx/xlsx.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;
using landuo::xlsx::Cell;
using landuo::xlsx::Workbook;

namespace {

Cell t(const char* s) { return Cell::fromText(QString::fromUtf8(s)); }

class SummaryTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("综合.xlsx"));
        Workbook wb = Workbook::create();
        auto general = wb.addSheet(QStringLiteral("00_总表"), QString());
        ASSERT_TRUE(general.ok());
        // A month sheet: header, two invoices with a blank row between, the total row.
        ASSERT_TRUE(general.value()->setRow(1, {t("参考序号"), t("发票号码"), t("金额")}).ok());
        ASSERT_TRUE(general.value()->setRow(2, {t("2024-5_12"), t("001"), Cell::fromNumber(106.19)}).ok());
        ASSERT_TRUE(general.value()->setRow(4, {t("2024050013"), t("002"), Cell::fromNumber(0.1)}).ok());
        ASSERT_TRUE(general.value()->setRow(5, {t(" "), t("合计："), Cell::fromNumber(106.29)}).ok());
        auto input = wb.addSheet(QStringLiteral("01_进项"), QStringLiteral("00_总表"));
        ASSERT_TRUE(input.ok());
        // A cumulative sheet: the settlement columns after the invoice columns, no total row.
        ASSERT_TRUE(
            input.value()->setRow(1, {t("发票号码"), t("参考序号"), t("结算方式"), t("结算日期")}).ok());
        ASSERT_TRUE(input.value()->setRow(2, {t("003"), t("202406001"), t("现金已付")}).ok());
        ASSERT_TRUE(wb.save(path).ok());
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(SummaryTableTest, KnowsTitlesRowsTotalAndSerial)
{
    const auto book = lw::readSummaryBook(
        path, {QStringLiteral("00_总表"), QStringLiteral("01_进项"), QStringLiteral("03_费用")});
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book->sheetNames, QStringList({"00_总表", "01_进项"}));
    ASSERT_EQ(book->tables.size(), 2u);  // a sheet the workbook lacks is not among them
    EXPECT_EQ(book->table(QStringLiteral("03_费用")), nullptr);

    const lw::SummaryTable& g = *book->table(QStringLiteral("00_总表"));
    EXPECT_EQ(g.titles, QStringList({"参考序号", "发票号码", "金额"}));
    ASSERT_EQ(g.rows.size(), 3u);
    EXPECT_EQ(g.rowNumbers, (std::vector<int> {2, 4, 5}));
    EXPECT_TRUE(g.endsWithTotal());
    EXPECT_EQ(g.invoiceRowCount(), 2u);
    EXPECT_EQ(g.serial(0)->text(), "2024050012");
    EXPECT_EQ(g.serial(1)->text(), "2024050013");
    EXPECT_FALSE(g.serial(2));  // the total row
    EXPECT_EQ(g.text(0, g.column(QStringLiteral("金额"))), "106.19");
    EXPECT_EQ(g.cell(0, 2).number, *landuo::Decimal::parse(QStringLiteral("106.19")));
    EXPECT_EQ(g.text(0, 9), QString());  // beyond the row
    EXPECT_EQ(g.settlementColumn(), -1);

    const lw::SummaryTable& in = *book->table(QStringLiteral("01_进项"));
    EXPECT_FALSE(in.endsWithTotal());
    EXPECT_EQ(in.invoiceRowCount(), 1u);
    EXPECT_EQ(in.serialColumn(), 1);
    EXPECT_EQ(in.settlementColumn(), 2);
    EXPECT_EQ(in.serial(0)->text(), "2024060001");
    EXPECT_EQ(in.width(), 4);
}

TEST_F(SummaryTableTest, EverySheetAskedForMustBeThere)
{
    const auto both = lw::readSummaryTables(path, {QStringLiteral("01_进项"), QStringLiteral("00_总表")});
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both->front().name, "01_进项");  // in the order asked for
    const auto missing = lw::readSummaryTables(path, {QStringLiteral("00_总表"), QStringLiteral("02_销项")});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "缺少工作表 02_销项");

    QFile notABook(dir.filePath(QStringLiteral("x.xlsx")));
    ASSERT_TRUE(notABook.open(QIODevice::WriteOnly));
    notABook.write("not a zip");
    notABook.close();
    EXPECT_FALSE(lw::readSummaryBook(notABook.fileName(), {QStringLiteral("00_总表")}).ok());
}

}  // namespace
