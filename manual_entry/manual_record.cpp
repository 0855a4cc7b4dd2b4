/*
 * Turns what a user typed for one invoice into a row of the summary workbook. collect_all_input
 * builds the record and judges it; its cells then go to already_booked, which looks for the same
 * invoice, and to book_record, which hands them to the summary-file task. The remaining functions
 * serve the form on their own: tax and total, content placeholder, default number, new buyer and
 * preview. No state is kept between calls. The kind names are matched as text in several functions
 * here, so renaming a kind means changing each place that spells it.
 */
#include "manual_entry/manual_record.h"

#include "records/amount.h"
#include "recognition/final_stage.h"
#include "records/own_company.h"
#include "records/sheet_names.h"
#include "workbook/summary_format.h"

#include <QDir>

#include <cmath>

namespace landuo::manual_entry {

namespace {

using workbook::Value;

// Year first and fixed-width parts, so two formatted dates compare as text in the same order as
// the days themselves; collect_all_input relies on this.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

Value text(const QString& t) { return Value::fromText(t); }

// The field as a booked amount: a number cell, or the text as typed when it
// is no number (such a record is invalid and never booked).
Value amountCell(const QString& field, bool& allNumbers)
{
    // The flag is only ever cleared here, never set, so the caller must start it as true.
    if (const auto v = read_amount(field))
        return workbook::amountCell(*v);
    allNumbers = false;
    return text(field);
}

QString defaultMark() { return QStringLiteral("（默认）"); }

}  // namespace

const QStringList& invoice_kinds()
{
    // The first entry is refused by the "请选择" check in collect_all_input. The special invoice
    // names must stay identical to those in sheets_for_kind, which compares whole strings.
    static const QStringList kinds = {QStringLiteral("请选择..."), QStringLiteral("铁路车票"),
                                      QStringLiteral("出租车票"),  QStringLiteral("电子普票"),
                                      QStringLiteral("数电普票"),  QStringLiteral("数电专票"),
                                      QStringLiteral("航空专票"),  QStringLiteral("纸质专票"),
                                      QStringLiteral("专利缴费"),  QStringLiteral("手工输入")};
    return kinds;
}

const QStringList& tax_rates()
{
    // Each entry ends in a one-character percent sign, which cal_tax_and_total_amnt cuts off
    // unseen.
    static const QStringList rates = {QStringLiteral("0%"), QStringLiteral("1%"), QStringLiteral("3%"),
                                      QStringLiteral("5%"), QStringLiteral("6%"), QStringLiteral("10%"),
                                      QStringLiteral("13%")};
    return rates;
}

std::optional<Decimal> read_amount(const QString& text) { return records::readAmount(text); }

std::optional<TaxAndTotal> cal_tax_and_total_amnt(const QString& amount, const QString& rate)
{
    // The rate loses its last character before it is read, so "6%" becomes 6, while a rate typed
    // without the sign would lose a digit. An empty rate is caught first because there is nothing
    // to cut.
    const auto a = read_amount(amount);
    const auto r = rate.isEmpty() ? std::nullopt : read_amount(rate.left(rate.size() - 1));
    if (!a || !r)
        return std::nullopt;
    // The tax is rounded before it is added, so the total shown agrees with the tax shown: 33.33
    // at 6% gives 1.9998, booked as 2.00, and a total of 35.33. The divisor is the constant 100,
    // so the quotient is used without a check.
    const Decimal tax = records::roundedMoney(*(*a * *r).divide(Decimal::fromInt(100)));
    const Decimal total = records::roundedMoney(*a + tax);
    return TaxAndTotal {records::amountTextWithPoint(tax), records::amountTextWithPoint(total)};
}

ManualRecord collect_all_input(const ManualInput& in)
{
    // The remark joins the content before the checks run, so they judge the combined text: an "xx"
    // in the remark refuses the record too. Content "A" with remark "BC" becomes "A(备注：BC)"; a
    // one-character remark is dropped.
    QString content = in.content;
    const QString remark = in.remark.trimmed();
    if (remark.size() > 1)
        content += QStringLiteral("(备注：") + remark + QStringLiteral(")");

    bool amountNumber = true, taxNumber = true, totalNumber = true;
    const Value amount = amountCell(in.amount, amountNumber);
    const Value tax = amountCell(in.tax, taxNumber);
    const Value total = amountCell(in.total, totalNumber);
    const QString invoiceDate = in.invoiceDate.toString(kDateFormat);
    const QString recordingDate = in.recordingDate.toString(kDateFormat);

    using records::FieldValue;
    using records::InvoiceRecord;
    // Numbers are brought back from the stored cell value to an amount; a field that was no number
    // keeps its typed text, so an invalid record still shows what was entered.
    auto amountField = [](const Value& v) {
        return v.isNumber() ? FieldValue::number(records::amountOfStoredNumber(v.number()))
                            : FieldValue::text(v.text());
    };
    ManualRecord r;
    // The order here is the column order of a booked row after the serial; already_booked and
    // preview_text depend on it, so a field may not be moved alone.
    r.record.fields = {FieldValue::text(in.kind),
                       FieldValue::text(in.number),
                       FieldValue::text(in.seller),
                       FieldValue::text(content),
                       amountField(amount),
                       FieldValue::text(in.rate),
                       amountField(tax),
                       amountField(total),
                       FieldValue::text(invoiceDate),
                       FieldValue::text(in.buyer),
                       FieldValue::text(in.buyerId.trimmed()),
                       FieldValue::text(in.sellerId.trimmed()),
                       FieldValue::text(QStringLiteral("/")),
                       FieldValue::text(in.code),
                       FieldValue::text(recordingDate)};

    // The first check that fails names itself.
    const struct {
        // All conditions are evaluated while the table is built, not one by one in the loop. Each
        // must therefore hold up by itself, which is why the zero check first asks whether the
        // amount is a number.
        bool failed;
        const char* what;
    } checks[] = {
        {in.kind.contains(QStringLiteral("请选择")), "未选择发票种类"},
        {content.trimmed().isEmpty(), "未填写发票内容"},
        {content.contains(QStringLiteral("xx")), "发票内容中还有“xxx”，请填写实际内容（如起点和终点）"},
        {!amountNumber, "【金额】不是数字"},
        {!taxNumber, "【税额】不是数字"},
        {!totalNumber, "【价税合计】不是数字"},
        {amountNumber && records::amountOfStoredNumber(amount.number()).isZero(), "【金额】不能为0"},
        {!in.invoiceDate.isValid() || !in.recordingDate.isValid(), "【开票日期】或【录入日期】无效"},
        {recordingDate < invoiceDate, "【开票日期】晚于【录入日期】"},
    };
    for (const auto& check : checks) {
        // Table order decides which problem is reported. The record returned is already filled,
        // only not marked valid.
        if (check.failed) {
            r.problem = QString::fromUtf8(kInvalidInputPrefix) + QString::fromUtf8(check.what);
            return r;
        }
    }
    r.valid = true;
    return r;
}

std::optional<QString> placeholder_content(const QString& kind)
{
    // Both placeholders contain "xxx", which the "xx" check of collect_all_input refuses until
    // real places are typed in.
    if (kind.contains(QStringLiteral("铁路")))
        return QStringLiteral("铁路：从xxx到xxx");
    if (kind.contains(QStringLiteral("出租车")))
        return QStringLiteral("出租车：从xxx到xxx");
    return std::nullopt;
}

QStringList sheets_for_kind(const QString& kind)
{
    static const QStringList purchases = {QStringLiteral("数电专票"), QStringLiteral("航空专票"),
                                          QStringLiteral("纸质专票")};
    // Only an exact match with a listed name goes to the purchase sheet; a kind typed by hand in
    // any other wording lands among the expenses.
    return {records::kGeneralSheet, purchases.contains(kind) ? records::kInputSheet : records::kExpenseSheet};
}

std::optional<DefaultNumber> default_invoice_number(const std::vector<workbook::ValueRow>& rows)
{
    auto serialOf = [&](std::size_t i) -> std::optional<QString> {
        // A row without cells has no serial to read, and front access would be invalid.
        if (rows[i].empty())
            return std::nullopt;
        return workbook::cellText(rows[i][workbook::ColSerial]);
    };
    if (rows.empty())
        return std::nullopt;
    auto last = serialOf(rows.size() - 1);
    // One trailing row with a blank serial is stepped over, but no more than one.
    if (last && last->trimmed().isEmpty() && rows.size() >= 2)
        last = serialOf(rows.size() - 2);
    if (!last)
        return std::nullopt;
    const QString& l = *last;
    bool ok = false;
    // The last two characters must be a number. A sheet holding only its header normally ends
    // here, since a title does not end in digits, and no default is proposed.
    const int counter = l.right(2).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Adding 101 rather than 1 keeps a leading zero when the last two digits are taken: 08 gives
    // 109 and then "09". After 99 the counter wraps, 200 giving "00".
    const QString next = QString::number(counter + 101).right(2);
    // For 2024050012 the number joins "2024", "50" (the sixth and seventh characters) and "13";
    // the code is the serial without its last three characters, "2024050".
    return DefaultNumber {l.left(4) + l.mid(5, 2) + next + defaultMark(),
                          l.left(std::max(0, int(l.size()) - 3)) + defaultMark()};
}

NewBuyer parse_new_buyer(const QString& typed)
{
    // Blanks inside the company name go as well, so a name of several words is stored joined.
    QString all;
    for (const QChar c : typed) {
        if (!c.isSpace())
            all += c;
    }
    NewBuyer b;
    // The split is by length alone: of 22 characters the last 18 are the ID and the first 4 the
    // name. With 18 or fewer no name is left and the entry is refused.
    b.id = all.right(records::kTaxIdLength);
    b.name = all.size() > records::kTaxIdLength ? all.left(all.size() - records::kTaxIdLength) : QString();
    if (b.name.isEmpty()) {
        b.outcome = NewBuyer::Outcome::NoName;
        b.message =
            QStringLiteral("统一社会代码不正确！\n") + QStringLiteral("未输入公司名称，或税号不足18位");
        return b;
    }
    // A digit at the end of the name usually means the ID was typed too long and its first digit
    // slid into the name. The name is known not to be empty here.
    if (b.name.back().isDigit()) {
        b.outcome = NewBuyer::Outcome::NameEndsWithDigit;
        b.message = QStringLiteral("公司名称不正确或社会统一代码不正确！ \n%1, \n(%2)").arg(b.name, b.id);
        return b;
    }
    // An ID that loses characters in keep_alnum held something other than an ID may contain.
    if (recognition::keep_alnum(b.id).size() != records::kTaxIdLength) {
        b.outcome = NewBuyer::Outcome::BadId;
        b.message = QStringLiteral("输入的统一社会代码不正确！ \n（%1）").arg(b.id);
        return b;
    }
    b.outcome = NewBuyer::Outcome::Accepted;
    return b;
}

QString preview_text(const QStringList& columns, const workbook::ValueRow& fields)
{
    QString out;
    // The first title is the serial, which the fields lack, so title i + 1 belongs to field i. The
    // shorter list sets the limit; with no titles the count is -1 and the text stays empty.
    const int n = std::min<int>(columns.size() - 1, int(fields.size()));
    for (int i = 0; i < n; ++i) {
        const Value& v = fields[i];
        const QString value = v.isNumber()
                                  ? records::amountTextWithPoint(records::amountOfStoredNumber(v.number()))
                                  : workbook::cellText(v);
        out += (columns[i + 1] + QStringLiteral("：")).leftJustified(5, QLatin1Char(' ')) +
               QLatin1Char('\t') + value + QLatin1Char('\n');
    }
    return out;
}

std::optional<QString> already_booked(const workbook::ValueRow& fields, const QString& workbookPath)
{
    auto book = xlsx::Workbook::open(workbookPath);
    if (!book)
        return std::nullopt;
    const xlsx::Sheet* general = book.value().sheet(records::kGeneralSheet);
    if (!general)
        return std::nullopt;
    workbook::ValueRow record;
    // An empty serial cell goes in front so that the fields stand in the same columns as a sheet
    // row; otherwise the two keys would be built from different cells.
    record.push_back(workbook::Value());
    record.insert(record.end(), fields.begin(), fields.end());
    const QString key = workbook::invoiceKey(record);
    // Row 1 holds the titles. Rows count from 1, so r can be shown to the user as it is, and the
    // first match ends the search.
    for (int r = 2; r <= general->lastRow(); ++r) {
        const workbook::ValueRow row = general->row(r);
        if (workbook::invoiceKey(row) != key)
            continue;
        return QStringLiteral("发票号码【%1】已存在：【%2】第 %3 行，参考序号 %4")
            .arg(workbook::cellText(row.size() > 2 ? row[2] : workbook::Value()), records::kGeneralSheet)
            .arg(r)
            .arg(workbook::cellText(row.front()));
    }
    return std::nullopt;
}

Booking book_record(const workbook::ValueRow& fields, const QString& workbookPath, const QStringList& sheets,
                    Reporter& reporter)
{
    const workbook::WorkResult r = workbook::work_with_file(
        fields, workbookPath, sheets, QStringLiteral("write_to_summary_file"), reporter);
    Booking b;
    b.message.width = 500;
    b.message.height = 200;
    switch (r.status) {
    case workbook::WorkResult::Status::Success:
        b.outcome = Booking::Outcome::Saved;
        b.message.title = QStringLiteral("保存成功");
        b.message.text =
            QStringLiteral("文件已保存！保存路径如下：\n") + QDir::toNativeSeparators(workbookPath);
        break;
    case workbook::WorkResult::Status::DataAnomaly:
        b.outcome = Booking::Outcome::DataAnomaly;
        b.message.title = QStringLiteral("Warning");
        b.message.text = QString::fromUtf8(kDataAnomalyMessage);
        break;
    // Any status other than the two above counts as a failed save.
    default:
        b.outcome = Booking::Outcome::Failed;
        b.message.title = QStringLiteral("保存失败");
        // The cause the system gave (a full disk, a read-only folder, a
        // damaged workbook) when there is one.
        b.message.text =
            r.text.isEmpty() ? QString::fromUtf8(kSaveFailed) : QStringLiteral("文件保存失败：") + r.text;
        break;
    }
    return b;
}

}  // namespace landuo::manual_entry
