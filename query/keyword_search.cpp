/*
 * Picks table rows by keyword and, for the financial book, by invoice date as well.
 * search_in_tables works on tables already read, while summarize_product_model_and_qty reads the
 * sheets itself, cleans numbers and dates, filters the rows and adds a totals row for each sheet
 * with hits. Both test rows through row_matches with one Matcher per search, the first respecting
 * case and the second ignoring it. Both place cells by column name under the union of the sheets'
 * columns, so sheets with different layouts fit into one result.
 */
#include "query/keyword_search.h"

#include "records/amount.h"
#include "query/summary.h"
#include "query/table_reading.h"
#include "workbook/summary_table.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace landuo::query {

// The keyword is tried as a regular expression first. One that does not compile, such as "(A4", is
// escaped and searched for literally, so the caller gets a usable expression instead of an error.
QRegularExpression keyword_expression(const QString& keyword, bool ignoreCase)
{
    const auto options =
        ignoreCase ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption;
    QRegularExpression re(keyword, options);
    if (!re.isValid())
        re = QRegularExpression(QRegularExpression::escape(keyword), options);
    re.optimize();
    return re;
}

namespace {

// A keyword without any sign that means something in a regular expression
// matches as a plain substring: the same rows, found much faster.
bool is_plain(const QString& keyword)
{
    static const QString signs = QStringLiteral("\\^$.|?*+()[]{}");
    for (QChar c : keyword)
        if (signs.contains(c))
            return false;
    return true;
}

// Built once per search, so that the keyword is examined and compiled once and not for each cell.
struct Matcher {
    Matcher(const QString& keyword, bool ignoreCase)
        : plain(is_plain(keyword)),
          text(keyword),
          re(keyword_expression(keyword, ignoreCase)),
          sensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive)
    {
    }
    bool matches(const QString& s) const
    {
        return plain ? s.contains(text, sensitivity)
                     : re.match(s, 0, QRegularExpression::NormalMatch,
                                QRegularExpression::DontCheckSubjectStringMatchOption)
                           .hasMatch();
    }
    bool plain;
    QString text;
    QRegularExpression re;
    Qt::CaseSensitivity sensitivity;
};

// One matching cell is enough. An empty keyword keeps every row, and cells that hold no text, such
// as numbers, are compared through their text form.
bool row_matches(const Row& row, const Matcher& m)
{
    if (m.text.isEmpty())
        return true;
    for (const Value& v : row) {
        if (v.isText() ? m.matches(v.textValue()) : (!v.isEmpty() && m.matches(v.toText())))
            return true;
    }
    return false;
}

}  // namespace

// Works on its own copy of the table and returns it with one more row. Columns that the table
// lacks are skipped; in the others each cell is replaced by the number read from it, so the result
// shows the same values that were added up.
Table add_summarization_row(Table out, const QStringList& columns)
{
    Row total(size_t(out.columns.size()));
    for (const QString& name : columns) {
        const int c = out.column(name);
        if (c < 0)
            continue;
        Decimal sum;
        for (Row& r : out.rows) {
            // Short rows are widened first, so that the cell exists before it is read and written.
            if (size_t(c) >= r.size())
                r.resize(size_t(out.columns.size()));
            const Decimal v = read_amount(r[size_t(c)]);
            r[size_t(c)] = Value::number(v);
            sum += v;
        }
        // Only the finished sum is rounded, so rounding differences of single rows do not pile up.
        total[size_t(c)] = Value::number(records::roundedMoney(sum));
    }
    // The label goes into the first of these columns that the table has; without any of them the
    // totals row stays unlabelled. It is written after the sums and would replace one in the same
    // column.
    for (const QString& label :
         {QStringLiteral("发票内容"), QStringLiteral("货物或应税劳务名称"), QStringLiteral("发票种类")}) {
        const int c = out.column(label);
        if (c >= 0) {
            total[size_t(c)] = Value::text(QStringLiteral("合计："));
            break;
        }
    }
    out.rows.push_back(std::move(total));
    return out;
}

// The union of the columns is complete before the first row is placed, so all result rows have the
// same width. Tables with the columns A, B and B, C give A, B, C.
Table search_in_tables(const std::vector<SheetTable>& prepared, const QString& keyword)
{
    const Matcher re(keyword, false);
    Table out;
    for (const SheetTable& s : prepared)
        for (const QString& c : s.table.columns)
            if (!out.columns.contains(c))
                out.columns.append(c);
    for (const SheetTable& s : prepared) {
        // target maps a cell's position in this sheet to its column in the result; for the sheet
        // B, C in that example it is 1, 2.
        std::vector<int> target;
        for (const QString& c : s.table.columns)
            target.push_back(out.columns.indexOf(c));
        for (const Row& r : s.table.rows) {
            if (!row_matches(r, re))
                continue;
            Row placed(size_t(out.columns.size()));
            for (size_t i = 0; i < r.size() && i < target.size(); ++i)
                placed[size_t(target[i])] = r[i];
            out.rows.push_back(std::move(placed));
        }
    }
    return out;
}

// Any value other than the two tested here selects the purchase sheet.
QStringList financial_book_sheets(const QString& object)
{
    if (object == QStringLiteral("销项"))
        return {QStringLiteral("VAT_Special_Sales")};
    if (object == QStringLiteral("全部"))
        return {QStringLiteral("VAT_Special_Buy"), QStringLiteral("VAT_Special_Sales")};
    return {QStringLiteral("VAT_Special_Buy")};
}

namespace {

const QStringList kNumberColumns = {QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                                    QStringLiteral("税额"), QStringLiteral("价税合计")};
const QString kDateColumn = QStringLiteral("开票日期");

// Has three outcomes: a valid date, an invalid QDateTime for an empty cell, and nullopt for text
// that fits none of the formats. The caller skips the row in the second case and gives up the
// search in the third.
std::optional<QDateTime> date_of(const Value& v)
{
    if (v.kind() == Value::Kind::DateTime)
        return v.dateTimeValue();
    if (v.isEmpty())
        return QDateTime();  // no date: never in a period
    const QString t = v.toText().trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy/M/d",
                          "yyyy/M/d h:mm:ss", "yyyy-M-d", "yyyyMMdd", "yyyy\u5e74M\u6708d\u65e5"}) {
        const QString format = QString::fromUtf8(f);
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
        // Text with a date only is given the time midnight.
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

// Rows without any value (cells of empty texts only) are no item lines.
void drop_blank_rows(Table& t)
{
    t.rows.erase(std::remove_if(t.rows.begin(), t.rows.end(),
                                [](const Row& r) {
                                    return std::all_of(r.begin(), r.end(),
                                                       [](const Value& v) { return v.isEmpty(); });
                                }),
                 t.rows.end());
}

}  // namespace

// A sheet or column that is absent, or a date that cannot be read, fails the whole search, so
// totals from incomplete data are never returned. No hits at all is a success with an empty table.
Result<Table> summarize_product_model_and_qty(const QString& bookPath, const QString& start,
                                              const QString& end, const QString& keyword,
                                              const QString& object)
{
    const auto failed = [] {
        return Result<Table>::failure(QStringLiteral("文件打开时发生错误，文件不存在或已损坏！"));
    };
    // Only the sheets searched are read, each as a stream of rows.
    auto book = workbook::SummaryReader::open(bookPath);
    if (!book)
        return failed();
    const QStringList sheets = book->sheetNames();
    const QDate from = QDate::fromString(start, QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(end, QStringLiteral("yyyyMMdd"));
    const QDateTime first(from, QTime(0, 0)), last(to, QTime(0, 0));
    const Matcher re(keyword, true);
    Table out;
    for (const QString& name : financial_book_sheets(object)) {
        if (!sheets.contains(name))
            return failed();
        auto read = read_table(book.value(), name, {});
        if (!read)
            return failed();
        Table t = std::move(read).value();
        // Must come before the cleaning, which writes a number into each number column and would
        // make a blank row look filled.
        drop_blank_rows(t);
        const int dateColumn = t.column(kDateColumn);
        if (dateColumn < 0)
            return failed();
        for (const QString& c : kNumberColumns)
            if (!t.hasColumn(c))
                return failed();
        // Cleaning: numbers read as amounts, "开票日期" as a date and time.
        for (const QString& c : kNumberColumns) {
            const int col = t.column(c);
            for (Row& r : t.rows) {
                // Widens the row to all columns; the access to the date column further down relies
                // on this too.
                r.resize(std::max(r.size(), size_t(t.columns.size())));
                QString text = r[size_t(col)].toText();
                // Removes the half-width and full-width yen signs, so "¥1200" is read as 1200.
                // Cells that are already numeric bypass the text.
                text.remove(QChar(0x00A5)).remove(QChar(0xFFE5));
                const Decimal n = r[size_t(col)].isNumeric() ? r[size_t(col)].numberValue()
                                                             : records::readAmountOrZero(text);
                r[size_t(col)] = Value::number(n);
            }
        }
        Table kept;
        kept.columns = t.columns;
        for (Row& r : t.rows) {
            // Dates are checked before the keyword, so an unreadable date ends the search even in
            // a row that the keyword would not match.
            const auto when = date_of(r[size_t(dateColumn)]);
            if (!when)
                return failed();
            r[size_t(dateColumn)] = when->isValid() ? Value::dateTime(*when) : Value();
            if (!when->isValid() || *when < first || *when > last)
                continue;
            // The keyword meets the cleaned values, so a currency sign removed above can no longer
            // be found in a number column.
            if (row_matches(r, re))
                kept.rows.push_back(r);
        }
        // A sheet without hits adds neither columns nor a totals row.
        if (kept.rows.empty())
            continue;
        // Unit prices are cleaned but not summed, since their total has no meaning. With both
        // sheets searched, each one's rows are followed by their own totals.
        kept = add_summarization_row(std::move(kept), {QStringLiteral("数量"), QStringLiteral("金额"),
                                                       QStringLiteral("税额"), QStringLiteral("价税合计")});
        // Put together with the sheets before, under the union of their columns.
        if (out.columns.isEmpty())
            out.columns = kept.columns;
        for (const QString& c : kept.columns)
            if (!out.columns.contains(c))
                out.addColumn(c);
        for (const Row& r : kept.rows) {
            Row placed(size_t(out.columns.size()));
            for (int i = 0; i < kept.columns.size() && size_t(i) < r.size(); ++i)
                placed[size_t(out.columns.indexOf(kept.columns[i]))] = r[size_t(i)];
            out.rows.push_back(std::move(placed));
        }
    }
    return Result<Table>::success(std::move(out));
}

}  // namespace landuo::query
