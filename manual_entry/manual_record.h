#pragma once
// Manual entry without widgets: the record a user types in, its tax and total,
// its validity, the default invoice number, new buyers, the preview text and
// the booking into the month's summary workbook.
//
// The window (manual_input_invoice.h) copies its fields into a ManualInput and
// shows what these functions answer; everything that decides what is booked
// lives here.

#include "core/reporter.h"
#include "workbook/summary_format.h"
#include "workbook/work_with_summary_file.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace landuo::manual_entry {

// What the window's fields hold, as typed.
struct ManualInput {
    QString kind;       // the kind box's text
    QString number;     // 发票号码
    QString seller;     // 开票单位
    QString content;    // 发票内容
    QString remark;     // 备注信息 (plain text)
    QString amount;     // 金额
    QString rate;       // "6%"
    QString tax;        // 税额
    QString total;      // 价税合计
    QDate invoiceDate;  // 开票日期
    QString buyer;      // the buyer box's text
    QString buyerId;
    QString sellerId;
    QString code;         // 发票代码
    QDate recordingDate;  // 录入日期
};

// The fifteen fields of the booked row (after the serial), in column order,
// and whether they may be booked.
struct ManualRecord {
    records::InvoiceRecord record;
    bool valid = false;
    // Why it may not be booked: "输入数据有误：" and the first check that failed.
    QString problem;
    // The record as the cells of a booked row.
    workbook::ValueRow fields() const { return workbook::recordCells(record); }
};

// Kinds the kind box offers, the first being the "choose" placeholder.
const QStringList& invoice_kinds();
// Rates the rate box offers.
const QStringList& tax_rates();

// A field read as an amount (records::readAmount: a plain decimal, blanks
// around allowed). Nothing for anything else.
std::optional<Decimal> read_amount(const QString& text);

// Tax and total of an amount at a rate ("6%"), each rounded to 2 decimals by
// the money rule (records::roundedMoney), as the fields show them ("6.0", "106.0").
// Nothing when the amount or the rate is no number.
struct TaxAndTotal {
    QString tax;
    QString total;
};
std::optional<TaxAndTotal> cal_tax_and_total_amnt(const QString& amount, const QString& rate);

// The record of the input, and whether it is valid: a kind was chosen, there
// is content without the "xx" placeholder, the amount, tax and total are
// numbers and the amount is not 0, and the invoice date is not later than
// the recording date; when not, the problem names the first of these checks
// that failed. A remark longer than one character is appended to the
// content as "(备注：…)".
ManualRecord collect_all_input(const ManualInput& input);

// The content placeholder a kind brings ("铁路：从xxx到xxx", "出租车：从xxx到xxx"),
// or nothing for kinds without one.
std::optional<QString> placeholder_content(const QString& kind);

// The sheets a kind is booked into: "00_总表" and "01_进项" for the special
// invoices of purchases ("数电专票", "航空专票", "纸质专票"), "00_总表" and
// "03_费用" for every other kind.
QStringList sheets_for_kind(const QString& kind);

// The proposed invoice number and code, from the rows of "00_总表" (as
// "get_all_data" gives them, header included): after the last serial
// 2024050012 the number "20245013（默认）" and the code "2024050（默认）".
struct DefaultNumber {
    QString number;
    QString code;
};
std::optional<DefaultNumber> default_invoice_number(const std::vector<workbook::ValueRow>& rows);

// A buyer typed as name and 18-character tax ID (blanks anywhere).
struct NewBuyer {
    enum class Outcome {
        Accepted,
        NameEndsWithDigit,  // "公司名称不正确或社会统一代码不正确！ …"
        BadId,              // "输入的统一社会代码不正确！ …"
        NoName,             // "统一社会代码不正确！\n…"
    };
    Outcome outcome = Outcome::NoName;
    QString name;
    QString id;
    // The message for a refused entry (empty when accepted).
    QString message;
};
NewBuyer parse_new_buyer(const QString& text);

// The preview: for each column title after the first (参考序号) paired with a
// field, the title and "：" filled up with blanks to 5 characters, a tab, the
// field's text (numbers as "100.0") and a line feed.
QString preview_text(const QStringList& columns, const workbook::ValueRow& fields);

// The result of booking and the message that tells the user.
struct Booking {
    enum class Outcome { Saved, DataAnomaly, Failed };
    Outcome outcome = Outcome::Failed;
    Message message;
};
// Books the fields into the listed sheets of the workbook with the task
// "write_to_summary_file": all or nothing.
Booking book_record(const workbook::ValueRow& fields, const QString& workbookPath, const QStringList& sheets,
                    Reporter& reporter);

// Message texts.
inline const char* const kInvalidInputPrefix = "输入数据有误：";
inline const char* const kNoSummaryFile = "1）汇总文件的路径不存在!\n2）请指定路径后再重新操作！";
inline const char* const kDefaultNumberFailed =
    "默认发票号码生成失败，请检查指定的汇总文件及其表单（00_总表）是否存在？";
inline const char* const kDataAnomalyMessage =
    "当前汇总文件内的数据有非数字字符，无法正确汇总。本次记录未保存！";
// Where the workbook already holds the invoice of these fields (the fifteen
// after the serial), found by its invoice key in "00_总表": "发票号码【…】已存
// 在：【00_总表】第 N 行，参考序号 …". Nothing when it holds none or cannot be
// read (the booking then says why).
std::optional<QString> already_booked(const workbook::ValueRow& fields, const QString& workbookPath);

inline const char* const kSaveFailed = "文件保存失败：文件处于打开状态或出现损坏！";

}  // namespace landuo::manual_entry
