/*
 * Groups one month's cash-paid invoices by expense category and prints the groups into a Word
 * document. sorting_data turns the rows into lines of text, and write_to_table later reads the
 * count and amount back from those lines by position, so the column order of `categoryLines` binds
 * both. Sums stay exact while rows are collected and are rounded when the lines are made. The two
 * steps share no state: the caller carries the lines and the company name from one to the other.
 */
#include "settlement/reimbursement_list.h"

#include "records/accounting_month.h"

#include "core/decimal.h"
#include "records/amount.h"
#include "docx/docx.h"

#include <QFileInfo>

#include <map>

namespace landuo::settlement {

namespace {

// Cells used, by summary column (from 0).
constexpr int kKind = 1, kNumber = 2, kContent = 4, kTotal = 8, kBuyer = 10, kCode = 14;

// A column outside the row, a negative one included, reads as empty text, so callers can pass
// short rows without checking their length.
QString cell(const workbook::ValueRow& row, int column)
{
    return column >= 0 && column < int(row.size()) ? row[size_t(column)].toText() : QString();
}

// The non-taxed fees of an air itinerary: the number after "非税费用" in 发票代码.
Decimal feeOf(const workbook::ValueRow& row)
{
    const QString code = cell(row, kCode).trimmed();
    const QString prefix = QStringLiteral("非税费用");
    if (!code.startsWith(prefix))
        return Decimal();
    // The colon is optional and may be ASCII or full-width: "非税费用：50" leaves "：50", then "50",
    // which is read as a fee of 50.
    QString rest = code.mid(prefix.size()).trimmed();
    rest.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
    return records::readAmountOrZero(rest);
}

// Running totals of one category. `amount` already contains `fees`, which is kept apart for the
// remark; adding the two would count the fees twice.
struct Category {
    QString name;
    int count = 0;
    Decimal amount;
    int special = 0;
    Decimal fees;
    QStringList numbers;
};

QString twoDecimals(const Decimal& sum) { return records::roundedMoney(sum).toString(); }

// Chooses among four texts by whether there are special invoices and whether there are fees. Two
// special invoices with fees of 50 name both, while no special invoice and no fees give "无". The
// tests use the exact fee sum, not its rounded text.
QString remarkOf(const Category& c)
{
    const QString f = twoDecimals(c.fees);
    if (c.special == 0 && c.fees.isZero())
        return QStringLiteral("无");
    if (c.fees.isZero())
        return QStringLiteral("含专票%1份").arg(c.special);
    if (c.special > 0)
        return QStringLiteral("专票%1份, 含费%2元").arg(c.special).arg(f);
    return QStringLiteral("无专票, 含费%1元").arg(f);
}

}  // namespace

// Makes one pass over the rows and has three outcomes: a failure at the first unreadable total,
// which discards everything collected so far; success holding nothing when no row is cash-paid;
// and success with the lines. Callers must test the outer result before the optional inside it.
Result<std::optional<SortedData>> sorting_data(const state::ExpenseClassDict& dict,
                                               const std::vector<workbook::ValueRow>& monthRows,
                                               int settlementColumn)
{
    using R = Result<std::optional<SortedData>>;
    const QString cash = QStringLiteral("现金已付");
    std::vector<Category> categories;  // in the order of their first row
    Category other;
    other.name = QString::fromUtf8(kOtherCategory);
    bool anyCash = false;
    for (const workbook::ValueRow& row : monthRows) {
        // The match is exact. Other rows are skipped before their total is read, so a bad amount
        // there does not stop the list. A column outside the rows matches nothing and ends as "no
        // cash-paid row".
        if (cell(row, settlementColumn) != cash)
            continue;
        anyCash = true;
        QString total = cell(row, kTotal);
        // Both the full-width and the half-width currency sign are removed for reading; the
        // failure message quotes the cell unchanged.
        total.remove(QChar(0xFFE5)).remove(QChar(0x00A5));
        auto amount = records::readAmount(total);
        if (!amount)
            return R::failure(QStringLiteral("发票【%1】的价税合计“%2”不是数字，无法统计！")
                                  .arg(cell(row, kNumber), cell(row, kTotal)));
        QString name = state::category_of(dict, cell(row, kContent));
        Category* target = &other;
        if (!name.isEmpty()) {
            auto it = std::find_if(categories.begin(), categories.end(),
                                   [&](const Category& c) { return c.name == name; });
            if (it == categories.end()) {
                Category added;
                added.name = name;
                categories.push_back(std::move(added));
                // Adding to the vector can move its elements, so the iterator is taken again. For
                // the same reason `target` is set after the insertion and used within this row
                // only.
                it = categories.end() - 1;
            }
            target = &*it;
        }
        const Decimal fee = feeOf(row);
        target->count += 1;
        // A total of 1000 with a fee of 50 adds 1050 to the amount and 50 to the fees.
        target->amount += *amount + fee;
        target->fees += fee;
        if (cell(row, kKind).contains(QStringLiteral("专票")))
            target->special += 1;
        target->numbers.append(cell(row, kNumber));
    }
    if (!anyCash)
        return R::success(std::nullopt);
    // Kept out of the vector until now so that it comes last wherever its first row stood; without
    // invoices it gets no line.
    if (other.count > 0)
        categories.push_back(other);
    SortedData data;
    int n = 0;
    for (const Category& c : categories) {
        ++n;
        data.categoryLines.push_back({QString::number(n), c.name, QString::number(c.count),
                                      QStringLiteral("份"), twoDecimals(c.amount), remarkOf(c)});
        data.numberLines.push_back({QString::number(n), c.name, c.numbers.join(QStringLiteral(", "))});
    }
    if (!monthRows.empty())
        data.company = cell(monthRows.front(), kBuyer);
    return R::success(std::move(data));
}

QString recording_date_text(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString reimbursement_file_path(const QString& folder, const QString& month)
{
    // A month that cannot be parsed goes into the file name as it stands.
    const auto parsed = records::accountingMonth(month);
    const QString prefix = parsed ? parsed->prefix() : month;
    return folder + QLatin1Char('/') + prefix + QStringLiteral("_00_04_报销清单.docx");
}

Status write_to_table(const QString& month, const std::vector<QStringList>& categoryLines,
                      const QString& folder, const QString& recordingDate,
                      const std::vector<QStringList>& numberLines, const QString& company,
                      const QString& templatePath)
{
    // The checks come before the template is opened, and saving is the last step, so an early
    // return leaves no new document behind.
    if (folder.isEmpty())
        return Status::failure(QStringLiteral("未选择工作文件夹"));
    if (!QFileInfo(templatePath).isFile())
        return Status::failure(QStringLiteral("模板文件不存在：%1").arg(templatePath));
    auto opened = docx::Document::open(templatePath);
    if (!opened)
        return Status::failure(opened.error());
    docx::Document& doc = opened.value();
    // Tables and paragraphs are counted from 1 here. The table count is tested first, so the
    // column counts are asked only of tables that exist.
    if (doc.tableCount() < 2 || doc.tableColumnCount(1) < 6 || doc.tableColumnCount(2) < 3 ||
        doc.paragraphCount() < 4)
        return Status::failure(
            QStringLiteral("模板 %1 的格式与要求不符：需要至少四个段落、六列和三列的两个表格")
                .arg(templatePath));
    const docx::RunFormat line {11, false, false};
    int count = 0;
    Decimal amount;
    for (const QStringList& l : categoryLines) {
        if (Status s = doc.appendTableRow(1, l, line); !s)
            return s;
        count += l.value(2).toInt();
        // Adds up the rounded texts rather than the exact sums, so the total row agrees with the
        // printed lines: 10.01 and 20.02 give 30.03.
        amount += records::readAmountOrZero(l.value(4));
    }
    if (Status s = doc.setTableGridStyle(1); !s)
        return s;
    const QStringList total = {QString(), QStringLiteral("合计"), QString::number(count),
                               QString(), twoDecimals(amount),    QString()};
    if (Status s = doc.appendTableRow(1, total, {12, true, false}); !s)
        return s;
    const docx::RunFormat heading {14, true, false};
    // The heading shows the month as passed in, while the file name uses the parsed form.
    for (auto [k, text] : {std::pair<int, QString> {2, QStringLiteral("财务月份：") + month},
                           {3, company},
                           {4, recordingDate}})
        if (Status s = doc.setParagraphRuns(k, {{text, heading}}); !s)
            return s;
    for (const QStringList& l : numberLines)
        if (Status s = doc.appendTableRow(2, l, {10, false, false}); !s)
            return s;
    if (Status s = doc.setTableGridStyle(2); !s)
        return s;
    return doc.save(reimbursement_file_path(folder, month));
}

}  // namespace landuo::settlement
