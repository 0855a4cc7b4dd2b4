/*
 * Builds the tables and workbooks that the query tests read. An invoice row is widened to a full
 * line of eighteen values, with fixed texts for what the row does not give; that line either stays
 * in a table in memory or is turned into cells and saved as a workbook. Titles and values are
 * matched by position alone, so a change to one list needs the same change in the other. The
 * financial book skips the query values and is built straight from cells. A workbook that cannot
 * be built or saved fails the running test.
 */
#include "tests/query/query_fixtures.h"

#include "xlsx/xlsx.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace landuo::test {

QStringList total_summary_columns()
{
    // The titles are cut at single spaces, so no title may contain one, and the space at the end
    // of each joined piece keeps its last title apart from the next.
    return QStringLiteral("参考序号 发票种类 发票号码 卖方公司 发票内容 金额 税率 税额 价税合计 发票日期 "
                          "买方公司 买方ID "
                          "卖方ID 发票名称 发票代码 录入日期 结算方式 结算日期")
        .split(QLatin1Char(' '));
}

// The order of the checks matters: a null string becomes an empty value, not an empty text, and
// digits given as a string, such as the serial 2025010001, stay text.
static query::Value value_of(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return query::Value();
    if (v.type() == QVariant::String)
        return query::Value::text(v.toString());
    return query::Value::number(landuo::Decimal::fromDouble(v.toDouble()));
}

static std::vector<query::Value> values_of(const InvoiceRow& r)
{
    // A text amount counts as 0 here, but that 0 is not used: the total column repeats the text
    // instead. Otherwise the total is added as Decimals, so 10.5 and 0.06 give 10.56. An unset
    // amount leaves its own cell empty and the total equal to the tax.
    const double amount = r.amount.type() == QVariant::String ? 0 : r.amount.toDouble();
    // Must keep the order of total_summary_columns(). The invoice number takes the last six
    // characters of the serial, so 2025010001 gives 2501010001.
    return {value_of(r.serial),
            query::Value::text(QStringLiteral("数电普票")),
            query::Value::text(QStringLiteral("2501") + r.serial.toString().right(6)),
            r.seller.isEmpty() ? query::Value() : query::Value::text(r.seller),
            query::Value::text(r.content),
            value_of(r.amount),
            query::Value::text(QStringLiteral("6%")),
            query::Value::number(landuo::Decimal::fromDouble(r.tax)),
            r.amount.type() == QVariant::String ? value_of(r.amount)
                                                : query::Value::number(landuo::Decimal::fromDouble(amount) +
                                                                       landuo::Decimal::fromDouble(r.tax)),
            query::Value::text(QStringLiteral("2025-01-05")),
            query::Value::text(r.buyer),
            query::Value::text(QStringLiteral("91110000MA00000001")),
            query::Value::text(QStringLiteral("91310000MA00000002")),
            query::Value::text(QStringLiteral("电子发票（普通发票）")),
            query::Value::text(QStringLiteral("---")),
            query::Value::text(QStringLiteral("2025-01-20")),
            query::Value::text(r.settlement),
            query::Value::text(QStringLiteral("2025-01-25"))};
}

// Gives the same lines as the written book without going through a file, and with no way to leave
// a column out.
query::Table sheet_table(const std::vector<InvoiceRow>& rows)
{
    query::Table t;
    t.columns = total_summary_columns();
    for (const InvoiceRow& r : rows)
        t.rows.push_back(values_of(r));
    return t;
}

// Both number kinds pass through a double, so a scale such as that of 113.00 is not carried into
// the cell.
static xlsx::Cell cell_of(const query::Value& v)
{
    switch (v.kind()) {
    case query::Value::Kind::Text:
        return xlsx::Cell::fromText(v.textValue());
    case query::Value::Kind::Number:
    case query::Value::Kind::Integer:
        return xlsx::Cell::fromNumber(v.numberValue().toDouble());
    case query::Value::Kind::DateTime:
        return xlsx::Cell::fromDateTime(v.dateTimeValue());
    // Leaves the switch for the blank cell below. With no default label, a compiler can warn when
    // a new kind is not handled.
    case query::Value::Kind::Empty:
        break;
    }
    return xlsx::Cell();
}

// Returns void because gtest's ASSERT macros leave the function with a plain return. They end only
// this function, not the test that called it.
void write_total_summary(const QString& path, const std::map<QString, std::vector<InvoiceRow>>& sheets,
                         const QString& omitSheet, const QString& omitColumn)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    const QStringList columns = total_summary_columns();
    // A name that is not among the titles gives -1, which no column index equals, so nothing is
    // left out.
    const int omitted = columns.indexOf(omitColumn);
    // These four sheets are written in this order whatever the map holds: one without an entry
    // gets only its titles, and an entry under another name is not written.
    for (const QString& name : {QStringLiteral("00_总表"), QStringLiteral("01_进项"),
                                QStringLiteral("02_销项"), QStringLiteral("03_费用")}) {
        if (name == omitSheet)
            continue;
        auto sheet = book.addSheet(name);
        ASSERT_TRUE(sheet.ok()) << sheet.error().toStdString();
        std::vector<std::vector<xlsx::Cell>> rows;
        std::vector<xlsx::Cell> titles;
        for (int c = 0; c < columns.size(); ++c)
            if (c != omitted)
                titles.push_back(xlsx::Cell::fromText(columns[c]));
        rows.push_back(titles);
        auto it = sheets.find(name);
        if (it != sheets.end())
            for (const InvoiceRow& r : it->second) {
                std::vector<xlsx::Cell> cells;
                const auto values = values_of(r);
                // Skips the same index as the title loop, which keeps the remaining values under
                // their own titles.
                for (int c = 0; c < int(values.size()); ++c)
                    if (c != omitted)
                        cells.push_back(cell_of(values[size_t(c)]));
                rows.push_back(cells);
            }
        ASSERT_TRUE(sheet.value()->replaceContent(rows).ok());
    }
    const Status saved = book.save(path);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
}

void write_financial_book(const QString& path, const std::vector<ItemLine>& buy,
                          const std::vector<ItemLine>& sales)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    const QStringList columns =
        QStringLiteral(
            "开票日期 发票号码 销方名称 货物或应税劳务名称 规格型号 单位 数量 单价 金额 税率 税额 价税合计")
            .split(QLatin1Char(' '));
    // Both sheets are written even when a list is empty, which leaves just the title row. The
    // pairs hold pointers, so the lines are not copied.
    for (const auto& [name, lines] :
         {std::pair<QString, const std::vector<ItemLine>*> {QStringLiteral("VAT_Special_Buy"), &buy},
          {QStringLiteral("VAT_Special_Sales"), &sales}}) {
        auto sheet = book.addSheet(name);
        ASSERT_TRUE(sheet.ok());
        std::vector<std::vector<xlsx::Cell>> rows;
        std::vector<xlsx::Cell> titles;
        for (const QString& c : columns)
            titles.push_back(xlsx::Cell::fromText(c));
        rows.push_back(titles);
        for (const ItemLine& l : *lines) {
            // A date with a time is tried first; a plain date such as 2025-01-28 fails that format
            // and is then read as midnight of that day.
            QDateTime when = QDateTime::fromString(l.date, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!when.isValid())
                when = QDateTime(QDate::fromString(l.date, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            // Price, tax and total are derived from the line: quantity 2 and amount 1000 give a
            // price of 500, a tax of 130 and a total of 1130. The quantity must not be 0, as it is
            // the divisor. The cells follow the order of the twelve titles above.
            rows.push_back(
                {xlsx::Cell::fromDateTime(when), xlsx::Cell::fromText(QStringLiteral("25112000000000000001")),
                 xlsx::Cell::fromText(QStringLiteral("某某机电设备有限公司")), xlsx::Cell::fromText(l.goods),
                 xlsx::Cell::fromText(l.model), xlsx::Cell::fromText(QStringLiteral("台")),
                 xlsx::Cell::fromNumber(l.quantity), xlsx::Cell::fromNumber(l.amount / l.quantity),
                 xlsx::Cell::fromNumber(l.amount), xlsx::Cell::fromText(QStringLiteral("13%")),
                 xlsx::Cell::fromNumber(l.amount * 0.13), xlsx::Cell::fromNumber(l.amount * 1.13)});
        }
        ASSERT_TRUE(sheet.value()->replaceContent(rows).ok());
    }
    ASSERT_TRUE(book.save(path).ok());
}

}  // namespace landuo::test
