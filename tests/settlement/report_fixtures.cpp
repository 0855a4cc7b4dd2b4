/*
 * Builds the Excel workbooks that the settlement tests feed to the code under test. Each of four
 * fixed sheets gets a header and one row per invoice, and one flag chooses between two layouts:
 * settlement columns on every row, or a closing total row. Header and cells are matched by
 * position only, so a column added or moved in one must be changed in the other and in the total
 * row. The checks are fatal gtest assertions, which leave this function but not the calling test.
 */
#include "tests/settlement/report_fixtures.h"

#include <gtest/gtest.h>

namespace landuo::test {

void writeSummaryBook(const QString& path, const SheetRows& sheets, bool settlementColumns)
{
    using xlsx::Cell;
    xlsx::Workbook book = xlsx::Workbook::create();
    QStringList header = {QStringLiteral("参考序号"), QStringLiteral("发票种类"), QStringLiteral("发票号码"),
                          QStringLiteral("卖方公司"), QStringLiteral("发票内容"), QStringLiteral("金额"),
                          QStringLiteral("税率"),     QStringLiteral("税额"),     QStringLiteral("价税合计"),
                          QStringLiteral("发票日期"), QStringLiteral("买方公司"), QStringLiteral("买方ID"),
                          QStringLiteral("卖方ID"),   QStringLiteral("发票名称"), QStringLiteral("发票代码"),
                          QStringLiteral("录入日期")};
    if (settlementColumns)
        header << QStringLiteral("结算方式") << QStringLiteral("结算日期");
    // All four sheets are created even when the caller gives no rows for them. A key in sheets
    // that is not one of these names is never looked up, so its invoices are silently left out.
    for (const char* name : {"00_总表", "01_进项", "02_销项", "03_费用"}) {
        const QString sheetName = QString::fromUtf8(name);
        auto added = book.addSheet(sheetName);
        ASSERT_TRUE(added);
        xlsx::Sheet* sheet = added.value();
        // A copy for each sheet, so that the swap for 02_销项 does not carry over to 03_费用.
        QStringList titles = header;
        if (sheetName == QStringLiteral("02_销项"))  // customers in the fourth column
            titles.swapItemsAt(3, 10);
        std::vector<Cell> cells;
        for (const QString& t : titles)
            cells.push_back(Cell::fromText(t));
        ASSERT_TRUE(sheet->appendRow(cells));
        auto it = sheets.find(sheetName);
        // Starts at zero for each sheet; the totals are amount, tax and total in that order.
        double sums[3] = {0, 0, 0};
        if (it != sheets.end())
            for (const Invoice& inv : it->second) {
                // The cells follow the header order. On 02_销项 buyer and seller change places in
                // the fourth and eleventh cells, matching the swapped titles. The tax rate is
                // fixed text and does not follow the amounts: an invoice with equal amount and
                // total still says 6%.
                std::vector<Cell> row = {
                    Cell::fromText(inv.serial),
                    Cell::fromText(inv.kind),
                    Cell::fromText(inv.number),
                    Cell::fromText(sheetName == QStringLiteral("02_销项") ? inv.buyer : inv.seller),
                    Cell::fromText(inv.content),
                    Cell::fromNumber(inv.amount),
                    Cell::fromText(QStringLiteral("6%")),
                    Cell::fromNumber(inv.tax()),
                    Cell::fromNumber(inv.total),
                    Cell::fromText(QStringLiteral("2024-05-20")),
                    Cell::fromText(sheetName == QStringLiteral("02_销项") ? inv.seller : inv.buyer),
                    Cell::fromText(QStringLiteral("91310000MA1234567X")),
                    Cell::fromText(QStringLiteral("91110000MA7654321Y")),
                    Cell::fromText(QStringLiteral("电子发票（普通发票）")),
                    Cell::fromText(inv.code),
                    Cell::fromText(QStringLiteral("2024-06-01"))};
                if (settlementColumns) {
                    // An invoice without settlement gets an empty cell instead of no cell, which
                    // keeps the settlement date in the last column.
                    row.push_back(inv.settlement.isEmpty() ? Cell() : Cell::fromText(inv.settlement));
                    row.push_back(Cell::fromText(QStringLiteral("2024-06-02")));
                }
                sums[0] += inv.amount;
                sums[1] += inv.tax();
                sums[2] += inv.total;
                ASSERT_TRUE(sheet->appendRow(row));
            }
        if (!settlementColumns) {
            // Sixteen cells, as many as the header has without settlement columns. Those not
            // filled below hold a single space, so they are not empty. The sums go under 金额, 税额
            // and 价税合计, at indexes 5, 7 and 8, and a sheet without invoices gets zeros.
            std::vector<Cell> total(16, Cell::fromText(QStringLiteral(" ")));
            total[4] = Cell::fromText(QStringLiteral("合计："));
            total[5] = Cell::fromNumber(sums[0]);
            total[7] = Cell::fromNumber(sums[1]);
            total[8] = Cell::fromNumber(sums[2]);
            ASSERT_TRUE(sheet->appendRow(total));
        }
    }
    ASSERT_TRUE(book.save(path));
}

}  // namespace landuo::test
