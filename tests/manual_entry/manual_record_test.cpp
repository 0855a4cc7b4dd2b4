// The manual record without its window: tax and total, validity, the default
// invoice number, new buyers, the preview text and what booking answers.
#include "manual_entry/manual_record.h"

#include "tests/manual_entry/manual_fixture.h"
#include "tests/support/gtest_qt_print.h"

#include "tests/support/small_disk.h"

#include <gtest/gtest.h>

#include <QFile>

namespace me = landuo::manual_entry;
namespace lw = landuo::workbook;
using landuo::xlsx::Cell;

namespace {

// Tax is amount times rate rounded to cents, and the total adds that rounded tax to the amount.
// For 1234.56 at 3%, 37.0368 becomes 37.04 and the total 1271.60 is shown as 1271.6: trailing
// zeros go, but one decimal stays, as in 6.0.
TEST(ManualTaxAndTotal, RoundedToCentsAndShownAsTheirShortestText)
{
    struct Case {
        const char* amount;
        const char* rate;
        const char* tax;
        const char* total;
    } cases[] = {
        {"100", "6%", "6.0", "106.0"},
        {"33.33", "13%", "4.33", "37.66"},
        {" 1234.56 ", "3%", "37.04", "1271.6"},
        {"2.5", "0%", "0.0", "2.5"},
        {"-100", "13%", "-13.0", "-113.0"},
        {"0.5", "1%", "0.01", "0.51"},   // a half cent goes away from zero
        {"1.45", "10%", "0.15", "1.6"},  // 0.145 exactly, whatever a double makes of it
        {"-0.5", "1%", "-0.01", "-0.51"},
    };
    for (const Case& c : cases) {
        const auto r = me::cal_tax_and_total_amnt(QString::fromUtf8(c.amount), QString::fromUtf8(c.rate));
        // The lines below dereference the result, so a refused amount has to end the test here.
        ASSERT_TRUE(r) << c.amount;
        EXPECT_EQ(r->tax, c.tax) << c.amount << " at " << c.rate;
        EXPECT_EQ(r->total, c.total) << c.amount << " at " << c.rate;
    }
    // Text that is not a finite plain number gives no result at all, not a zero. A thousands
    // separator and a currency sign are refused too, and 1e400 is a valid spelling that lies
    // beyond the range of a double.
    for (const char* notANumber : {"", "abc", "1,000", "¥100", "nan", "inf", "1e400"})
        EXPECT_FALSE(me::cal_tax_and_total_amnt(QString::fromUtf8(notANumber), "6%")) << notANumber;
}

// A record that passes the checks and serves as the baseline: the cases below change a field or
// two and rely on the rest staying valid. The invoice date lies five days before the recording
// date, and the one-character remark leaves the content as typed.
me::ManualInput goodInput()
{
    me::ManualInput in;
    in.kind = "铁路车票";
    in.number = "/";
    in.seller = "/";
    in.content = "铁路：从北京到上海";
    in.remark = "/";
    in.amount = "553";
    in.rate = "0%";
    in.tax = "0.0";
    in.total = "553.0";
    in.invoiceDate = QDate(2024, 6, 1);
    in.buyer = landuo::test::kOwnName;
    // The blanks on both sides are deliberate; the collect test expects the id without them.
    in.buyerId = " " + landuo::test::kOwnId + " ";
    in.sellerId = "";
    in.code = "/";
    in.recordingDate = QDate(2024, 6, 6);
    return in;
}

TEST(ManualRecordCollect, FifteenFieldsInColumnOrder)
{
    const me::ManualRecord r = me::collect_all_input(goodInput());
    ASSERT_TRUE(r.valid);
    // Indexes up to 14 are read below, so a shorter list must stop the test first.
    ASSERT_EQ(r.fields().size(), 15u);
    EXPECT_EQ(r.fields()[0].text(), "铁路车票");
    EXPECT_EQ(r.fields()[3].text(), "铁路：从北京到上海");  // a one-character remark is not appended
    // Amount, tax and total come out as number cells although they were typed as text, while the
    // rate stays the text 0% and both dates become ISO text.
    EXPECT_TRUE(r.fields()[4].isNumber());
    EXPECT_EQ(r.fields()[4].number(), 553);
    EXPECT_EQ(r.fields()[5].text(), "0%");
    EXPECT_EQ(r.fields()[6].number(), 0);
    EXPECT_EQ(r.fields()[7].number(), 553);
    EXPECT_EQ(r.fields()[8].text(), "2024-06-01");
    EXPECT_EQ(r.fields()[10].text(), landuo::test::kOwnId);  // trimmed
    EXPECT_EQ(r.fields()[12].text(), "/");
    EXPECT_EQ(r.fields()[14].text(), "2024-06-06");
}

TEST(ManualRecordCollect, ValidityCases)
{
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so a case can carry
        // its own edit but no outside state.
        void (*change)(me::ManualInput&);
        // This holds only the part after the common prefix, which the loop below puts in front.
        const char* problem;  // the check named, nullptr when valid
    } cases[] = {
        {"as typed", [](me::ManualInput&) {}, nullptr},
        {"kind not chosen", [](me::ManualInput& in) { in.kind = "请选择..."; }, "未选择发票种类"},
        {"no content", [](me::ManualInput& in) { in.content = ""; }, "未填写发票内容"},
        {"blank content", [](me::ManualInput& in) { in.content = "  "; }, "未填写发票内容"},
        {"placeholder left", [](me::ManualInput& in) { in.content = "出租车：从xxx到xxx"; },
         "发票内容中还有“xxx”，请填写实际内容（如起点和终点）"},
        {"placeholder half edited", [](me::ManualInput& in) { in.content = "铁路：从北京到xxx"; },
         "发票内容中还有“xxx”，请填写实际内容（如起点和终点）"},
        {"amount 0", [](me::ManualInput& in) { in.amount = "0"; }, "【金额】不能为0"},
        {"amount 0.00", [](me::ManualInput& in) { in.amount = "0.00"; }, "【金额】不能为0"},
        {"amount empty", [](me::ManualInput& in) { in.amount = ""; }, "【金额】不是数字"},
        {"amount text", [](me::ManualInput& in) { in.amount = "五百"; }, "【金额】不是数字"},
        {"amount infinite", [](me::ManualInput& in) { in.amount = "inf"; }, "【金额】不是数字"},
        {"tax text", [](me::ManualInput& in) { in.tax = "abc"; }, "【税额】不是数字"},
        {"total empty", [](me::ManualInput& in) { in.total = ""; }, "【价税合计】不是数字"},
        {"negative amount (red invoice)", [](me::ManualInput& in) { in.amount = "-553"; }, nullptr},
        {"invoice a day after recording", [](me::ManualInput& in) { in.invoiceDate = QDate(2024, 6, 7); },
         "【开票日期】晚于【录入日期】"},
        {"invoice the same day", [](me::ManualInput& in) { in.invoiceDate = QDate(2024, 6, 6); }, nullptr},
        {"content empty, long remark",
         [](me::ManualInput& in) {
             // The same empty content fails above, where the remark is the baseline's single
             // slash. A two-character remark is long enough to be appended, and the record then
             // counts as having content.
             in.content = "";
             in.remark = "补录";
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one edit cannot leak into the next.
        me::ManualInput in = goodInput();
        c.change(in);
        const me::ManualRecord r = me::collect_all_input(in);
        EXPECT_EQ(r.valid, c.problem == nullptr) << c.what;
        // The whole text is compared, so exactly one problem is named per record, and a valid
        // record must leave it empty.
        EXPECT_EQ(r.problem,
                  c.problem ? QStringLiteral("输入数据有误：") + QString::fromUtf8(c.problem) : QString())
            << c.what;
    }
}

TEST(ManualRecordCollect, RemarkLongerThanOneCharacterIsAppended)
{
    me::ManualInput in = goodInput();
    in.remark = "A";
    EXPECT_EQ(me::collect_all_input(in).fields()[3].text(), "铁路：从北京到上海");
    // The trailing newline must not reach the booked text: the closing bracket follows the last
    // character directly.
    in.remark = "二等座\n";
    EXPECT_EQ(me::collect_all_input(in).fields()[3].text(), "铁路：从北京到上海(备注：二等座)");
}

TEST(ManualRecordKinds, PlaceholdersAndSheets)
{
    // The fallback to an empty string turns a missing placeholder into a failed comparison instead
    // of a read from an empty optional.
    EXPECT_EQ(me::placeholder_content("铁路车票").value_or(""), "铁路：从xxx到xxx");
    EXPECT_EQ(me::placeholder_content("出租车票").value_or(""), "出租车：从xxx到xxx");
    EXPECT_FALSE(me::placeholder_content("纸质专票"));
    // Both groups book into the general sheet first; the kind decides only the second sheet.
    for (const char* kind : {"数电专票", "航空专票", "纸质专票"})
        EXPECT_EQ(me::sheets_for_kind(kind), QStringList({"00_总表", "01_进项"})) << kind;
    for (const char* kind :
         {"铁路车票", "出租车票", "电子普票", "数电普票", "专利缴费", "手工输入", "停车费"})
        EXPECT_EQ(me::sheets_for_kind(kind), QStringList({"00_总表", "03_费用"})) << kind;
}

// Builds a sheet's rows as the number proposal reads them: a header, then one row per serial with
// the serial in the first column. A serial of one blank plays the total row.
std::vector<lw::ValueRow> serialRows(const QStringList& serials)
{
    std::vector<lw::ValueRow> rows {{Cell::fromText("参考序号"), Cell::fromText("发票种类")}};
    for (const QString& s : serials)
        rows.push_back({Cell::fromText(s), Cell::fromText("数电普票")});
    return rows;
}

TEST(ManualDefaultNumber, FollowsTheLastSerialAboveTheTotalRow)
{
    auto proposed = me::default_invoice_number(serialRows({"2024050011", "2024050012", " "}));
    ASSERT_TRUE(proposed);
    // The proposal is not simply the serial plus one. From 2024050012 it keeps 2024, drops the
    // zero after it, keeps 50 and raises the last two digits from 12 to 13, giving 20245013. The
    // code is the serial's first seven digits. Both carry the suffix that marks them as defaults.
    EXPECT_EQ(proposed->number, "20245013（默认）");
    EXPECT_EQ(proposed->code, "2024050（默认）");
    proposed = me::default_invoice_number(serialRows({"2024050012"}));  // no total row
    ASSERT_TRUE(proposed);
    EXPECT_EQ(proposed->number, "20245013（默认）");
    // Only two digits are kept for the running part, so 99 is followed by 00 and the 60 before it
    // stays the same.
    EXPECT_EQ(me::default_invoice_number(serialRows({"2024060099", " "}))->number, "20246000（默认）");
}

TEST(ManualDefaultNumber, NothingWithoutASerial)
{
    EXPECT_FALSE(me::default_invoice_number({}));
    EXPECT_FALSE(me::default_invoice_number(serialRows({})));           // header only
    EXPECT_FALSE(me::default_invoice_number(serialRows({"无", " "})));  // an empty serial cell
}

// All blanks are removed first, the full-width one included; then the last 18 characters are the
// id and whatever precedes them is the name. The blank between the two therefore does not decide
// the split: in the second case blanks stand inside both parts and the result is the same as in
// the first.
TEST(ManualNewBuyer, NameAndEighteenCharacterId)
{
    struct Case {
        const char* typed;
        me::NewBuyer::Outcome outcome;
        const char* name;
        const char* id;
    } cases[] = {
        {"北京某某贸易有限公司 91110105MA00ABCD1Y", me::NewBuyer::Outcome::Accepted, "北京某某贸易有限公司",
         "91110105MA00ABCD1Y"},
        {" 北京某某 贸易有限公司　9111 0105MA00ABCD1Y ", me::NewBuyer::Outcome::Accepted,
         "北京某某贸易有限公司", "91110105MA00ABCD1Y"},
        {"北京某某贸易有限公司 9111010MA00ABCD1Y中", me::NewBuyer::Outcome::BadId, "北京某某贸易有限公司",
         "9111010MA00ABCD1Y中"},
        {"北京某某贸易有限公司 91110105-A00ABCD1Y", me::NewBuyer::Outcome::BadId, "北京某某贸易有限公司",
         "91110105-A00ABCD1Y"},
        {"北京某某贸易有限公司9 91110105MA00ABCD1Y", me::NewBuyer::Outcome::NameEndsWithDigit,
         "北京某某贸易有限公司9", "91110105MA00ABCD1Y"},
        {"91110105MA00ABCD1Y", me::NewBuyer::Outcome::NoName, "", "91110105MA00ABCD1Y"},
        {"", me::NewBuyer::Outcome::NoName, "", ""},
    };
    for (const Case& c : cases) {
        // An id typed one digit too long leaves its first digit at the end of the name, which is
        // what the case with the name ending in 9 shows. The 17-character id followed by a Chinese
        // character still fills 18 places, so it is cut off whole and then refused.
        const me::NewBuyer b = me::parse_new_buyer(QString::fromUtf8(c.typed));
        EXPECT_EQ(b.outcome, c.outcome) << c.typed;
        EXPECT_EQ(b.name, c.name) << c.typed;
        EXPECT_EQ(b.id, c.id) << c.typed;
        // A message is present exactly when the input was not accepted.
        EXPECT_EQ(b.message.isEmpty(), c.outcome == me::NewBuyer::Outcome::Accepted) << c.typed;
    }
    EXPECT_EQ(me::parse_new_buyer("北京某某贸易有限公司 9111010MA00ABCD1Y中").message,
              "输入的统一社会代码不正确！ \n（9111010MA00ABCD1Y中）");
    EXPECT_EQ(me::parse_new_buyer("某公司9 91110105MA00ABCD1Y").message,
              "公司名称不正确或社会统一代码不正确！ \n某公司9, \n(91110105MA00ABCD1Y)");
    EXPECT_TRUE(me::parse_new_buyer("").message.startsWith("统一社会代码不正确！\n"));
}

TEST(ManualPreview, TitlesPaddedToFiveThenTabAndValue)
{
    const me::ManualRecord r = me::collect_all_input(goodInput());
    const QStringList columns = {"参考序号", "发票种类", "发票号码", "卖方公司", "发票内容", "金额"};
    // The serial column has a title but no field, so the first field pairs with the second title.
    // Six titles thus give five lines, and the remaining fields are not shown. The colon counts
    // towards the five characters: the two-character title for the amount gets two blanks. The
    // number 553 is shown as 553.0.
    EXPECT_EQ(me::preview_text(columns, r.fields()), "发票种类：\t铁路车票\n发票号码：\t/\n卖方公司：\t/"
                                                     "\n发票内容：\t铁路：从北京到上海\n金额：  \t553.0\n");
}

class ManualBooking : public landuo::test::ManualEntryFixture { };

TEST_F(ManualBooking, AnswersWhatTheTaskGave)
{
    const QString book = batchWorkbook(2, 0);
    landuo::RecordingReporter reporter;
    const me::ManualRecord r = me::collect_all_input(goodInput());

    me::Booking b = me::book_record(r.fields(), book, me::sheets_for_kind("铁路车票"), reporter);
    EXPECT_EQ(b.outcome, me::Booking::Outcome::Saved);
    EXPECT_EQ(b.message.title, "保存成功");
    EXPECT_EQ(b.message.text, "文件已保存！保存路径如下：\n" + QDir::toNativeSeparators(book));
    EXPECT_EQ(b.message.width, 500);
    EXPECT_EQ(b.message.height, 200);

    // Taken after the successful booking, so the comparison below covers only the failed attempt.
    const QByteArray before = bytes(book);
    // The first sheet exists and the second does not. The file must stay byte for byte the same,
    // or the record would stand in the general sheet without its class sheet.
    b = me::book_record(r.fields(), book, {"00_总表", "04_其他"}, reporter);  // no such sheet
    EXPECT_EQ(b.outcome, me::Booking::Outcome::Failed);
    EXPECT_EQ(b.message.title, "保存失败");
    EXPECT_EQ(b.message.text, "文件保存失败：文件处于打开状态或出现损坏！");
    EXPECT_EQ(bytes(book), before);

    b = me::book_record(r.fields(), dir.filePath("missing.xlsx"), me::sheets_for_kind("铁路车票"), reporter);
    EXPECT_EQ(b.outcome, me::Booking::Outcome::Failed);
    EXPECT_TRUE(b.message.text.startsWith("文件保存失败：")) << b.message.text.toStdString();
    // A missing file must not be blamed on an open or damaged one, so the two failures need
    // different texts.
    EXPECT_FALSE(b.message.text.contains("文件处于打开状态")) << b.message.text.toStdString();
    // The outcome travels only in the returned booking; neither the success nor the two failures
    // send anything to the reporter.
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ManualBooking, AFullDiskIsNamedAsTheCause)
{
    landuo::test::SmallDisk disk(1024 * 1024);
    // Without the small file system the full disk cannot be produced, so the test is skipped
    // rather than failed.
    if (!disk.active())
        GTEST_SKIP() << "no private small file system here (needs root on Linux)";
    const QString book = disk.path() + "/2024-05_00_发票汇总_240606.xlsx";
    ASSERT_TRUE(QFile::copy(batchWorkbook(2, 0), book));
    const QByteArray before = bytes(book);
    // The disk is filled only after the workbook has been copied onto it, so that the save, not
    // the copy, runs out of space.
    disk.fillUpTo(1024);
    landuo::RecordingReporter reporter;
    const me::Booking b = me::book_record(me::collect_all_input(goodInput()).fields(), book,
                                          me::sheets_for_kind("铁路车票"), reporter);
    EXPECT_EQ(b.outcome, me::Booking::Outcome::Failed);
    EXPECT_TRUE(b.message.text.contains("磁盘空间不足")) << b.message.text.toStdString();
    // A save that breaks off for lack of space must leave the old workbook whole, with no
    // truncated or half-written file in its place.
    EXPECT_EQ(bytes(book), before);
}

}  // namespace
