/*
 * Drives work_with_file() through its task names: booking one row, reading titles or data, merging
 * updated rows, marking contracts as invoiced and setting a settlement mark. Each test builds a
 * small workbook with make(), runs a task on the sheets it names, and then checks both the
 * returned status and the file reopened from disk. The cell builders stack on each other: fields()
 * gives a row without serial, invoice() puts the serial in front, and settled() adds the two
 * settlement cells. Tasks that refuse their input are mostly checked for leaving the file's bytes
 * alone.
 */
#include "core/clock.h"
#include "workbook/summary_format.h"
#include "workbook/work_with_summary_file.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace lw = landuo::workbook;
using landuo::xlsx::Cell;
using landuo::xlsx::Workbook;
using Status = lw::WorkResult::Status;

namespace {

Cell t(const char* s) { return Cell::fromText(QString::fromUtf8(s)); }
Cell n(double v) { return Cell::fromNumber(v); }

// A row as write_to_summary_file expects it: no serial, since that task assigns one. Positions are
// therefore one lower than on the sheet; the amount at index 4 lands in column 6. Tax is zero, so
// amount and total are equal.
lw::ValueRow fields(const char* number, double amount)
{
    return {t("出租车票"),
            t(number),
            t("某出租车公司"),
            t("客运服务"),
            n(amount),
            t("0"),
            n(0),
            n(amount),
            t("2024-05-06"),
            t("岚朵科技有限公司"),
            t("91110108MA01ABCD5X"),
            t(""),
            t("出租车票"),
            t("---"),
            t("2024-05-20")};
}

class WorkWithFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/book.xlsx");
    }
    landuo::test::FixedClock clock {QDateTime(QDate(2024, 5, 20), QTime(9, 0))};

    // Writes sheets given as rows of cells.
    void make(const std::vector<std::pair<QString, std::vector<std::vector<Cell>>>>& sheets)
    {
        // Starts from an empty workbook and saves over the path, so a test may call make() again
        // to begin afresh. An ASSERT in here ends only this helper, not the test that called it.
        Workbook wb = Workbook::create();
        QString after;
        for (const auto& [name, rows] : sheets) {
            auto s = wb.addSheet(name, after);
            ASSERT_TRUE(s.ok());
            // Sheet rows count from 1, the vector from 0.
            for (int r = 0; r < int(rows.size()); ++r)
                ASSERT_TRUE(s.value()->setRow(r + 1, rows[r]).ok());
            // Each sheet is placed behind the one before it, which keeps the workbook in the order
            // of the list.
            after = name;
        }
        ASSERT_TRUE(wb.save(path).ok());
    }
    std::vector<Cell> headerRow(lw::SheetIndex k)
    {
        std::vector<Cell> row;
        for (const QString& h : lw::headerOf(k))
            row.push_back(Cell::fromText(h));
        return row;
    }
    Workbook reopen()
    {
        auto wb = Workbook::open(path);
        EXPECT_TRUE(wb.ok());
        return std::move(wb).value();
    }
    QByteArray bytes()
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    QString path;
    landuo::RecordingReporter reporter;
};

// Shifts the cells of fields() by one, so index 5 is the amount and index 8 the total with tax,
// matching columns 6 and 9. Tests that spoil a cell rely on these positions.
std::vector<Cell> invoice(const char* serial, const char* number, double amount)
{
    std::vector<Cell> row {t(serial)};
    const lw::ValueRow f = fields(number, amount);
    row.insert(row.end(), f.begin(), f.end());
    return row;
}

TEST_F(WorkWithFileTest, BookingReplacesTheTotalRow)
{
    // The old total row consists of text cells such as "10.0". It has to be recognised by its
    // label and replaced: left in place it would be counted as an invoice or end up in the middle
    // of the data.
    make({{"00_总表",
           {headerRow(lw::General),
            invoice("2024050003", "A1", 10),
            {t(" "), t(" "), t(" "), t(" "), t("合计："), t("10.0"), t(" "), t("0"), t("10.0")}}}});
    const auto r =
        lw::work_with_file(fields("A2", 2.5), path, {"00_总表"}, "write_to_summary_file", reporter);
    ASSERT_EQ(r.status, Status::Success);
    Workbook wb = reopen();
    const auto* s = wb.sheet("00_总表");
    ASSERT_EQ(s->lastRow(), 4);
    // The serial continues from the last invoice row, 0003 to 0004, not from the blank serial of
    // the total row.
    EXPECT_EQ(s->cell(3, 1).text(), "2024050004");
    EXPECT_EQ(s->cell(3, 3).text(), "A2");
    EXPECT_EQ(s->cell(4, 1).text(), " ");
    EXPECT_EQ(s->cell(4, 5).text(), "合计：");
    EXPECT_TRUE(s->cell(4, 6).isNumber());
    // 10 + 2.5 = 12.5. Had the old total been added as well, this would be 22.5.
    EXPECT_EQ(s->cell(4, 6).number(), 12.5);
    EXPECT_EQ(s->cell(4, 9).number(), 12.5);
}

// With no earlier serial to continue, the counter begins at 0001 on both sheets. The month is
// 202405; the row's dates and the fixed clock all lie in May 2024, so this case does not tell
// which of them supplies it.
TEST_F(WorkWithFileTest, HeaderOnlySheetStartsAtOne)
{
    make({{"00_总表", {headerRow(lw::General)}}, {"03_费用", {headerRow(lw::Expense)}}});
    const auto r =
        lw::work_with_file(fields("A1", 7), path, {"00_总表", "03_费用"}, "write_to_summary_file", reporter);
    ASSERT_EQ(r.status, Status::Success);
    Workbook wb = reopen();
    for (const char* name : {"00_总表", "03_费用"}) {
        const auto* s = wb.sheet(QString::fromUtf8(name));
        ASSERT_EQ(s->lastRow(), 3);
        EXPECT_EQ(s->cell(2, 1).text(), "2024050001");
        EXPECT_EQ(s->cell(3, 6).number(), 7);
    }
}

// A sheet whose columns stand elsewhere (金额 and 价税合计 exchanged, 备注
// before the serial): the booked row and the total row land under the titles.
TEST_F(WorkWithFileTest, ColumnsAreFoundByTheirTitles)
{
    // The swap comes before the insertion, so the indexes still refer to the normal layout.
    // Afterwards the serial is in column 2, the invoice number in 4, 金额 has gone from 6 to 10 and
    // 价税合计 from 9 to 7.
    auto moved = [](std::vector<Cell> row) {
        std::swap(row[5], row[8]);
        row.insert(row.begin(), t("备注"));
        return row;
    };
    std::vector<Cell> header = headerRow(lw::General);
    make({{"00_总表", {moved(header), moved(invoice("2024050003", "A1", 10))}}});
    const auto r =
        lw::work_with_file(fields("A2", 2.5), path, {"00_总表"}, "write_to_summary_file", reporter);
    ASSERT_TRUE(r.ok());
    const Workbook wb = reopen();
    const auto* s = wb.sheet("00_总表");
    ASSERT_EQ(s->lastRow(), 4);
    // No value of a booked row belongs under 备注, so that cell stays empty rather than receiving
    // the serial.
    EXPECT_TRUE(s->cell(3, 1).isEmpty());
    EXPECT_EQ(s->cell(3, 2).text(), "2024050004");
    EXPECT_EQ(s->cell(3, 4).text(), "A2");
    EXPECT_EQ(s->cell(4, 6).text(), "合计：");
    EXPECT_EQ(s->cell(4, 10).number(), 12.5);  // 价税合计 where its title stands
    EXPECT_EQ(s->cell(4, 7).number(), 12.5);   // 金额
}

TEST_F(WorkWithFileTest, SheetWithoutAColumnTitleIsRefusedAndNothingIsSaved)
{
    std::vector<Cell> header = headerRow(lw::General);
    // Index 7 is the tax title. One renamed title is enough to refuse the sheet, and the message
    // must name the title that was looked for, not the one found.
    header[7] = t("税金");
    make({{"00_总表", {header, invoice("2024050003", "A1", 10)}}});
    const QByteArray before = bytes();
    const auto r =
        lw::work_with_file(fields("A2", 2.5), path, {"00_总表"}, "write_to_summary_file", reporter);
    EXPECT_EQ(r.status, Status::Failure);
    EXPECT_TRUE(r.text.contains("【税额】")) << r.text.toStdString();
    EXPECT_EQ(bytes(), before);
}

// A word among the amounts has its own status, DataAnomaly, apart from the general Failure, so
// that a caller can tell bad cell contents from a missing file or sheet.
TEST_F(WorkWithFileTest, AmountThatIsNoNumberIsADataAnomalyAndNothingIsSaved)
{
    std::vector<Cell> word = invoice("2024050001", "A1", 10);
    word[5] = t("十元");
    make({{"00_总表", {headerRow(lw::General), word}}});
    const QByteArray before = bytes();
    const auto r = lw::work_with_file(fields("A2", 1), path, {"00_总表"}, "write_to_summary_file", reporter);
    EXPECT_EQ(r.status, Status::DataAnomaly);
    EXPECT_EQ(r.text, "数据异常（空或非数字型）");
    EXPECT_EQ(bytes(), before);
}

TEST_F(WorkWithFileTest, EmptyAmountCountsAsNothingAsTheBatchCountsIt)
{
    std::vector<Cell> hole = invoice("2024050001", "A1", 10);
    // Only the amount is removed; the total with tax stays 10. The sums then part: 0 + 2.5 = 2.5
    // in column 6, but 10 + 2.5 = 12.5 in column 9.
    hole[5] = Cell();
    make({{"00_总表", {headerRow(lw::General), hole}}});
    const auto r =
        lw::work_with_file(fields("A2", 2.5), path, {"00_总表"}, "write_to_summary_file", reporter);
    ASSERT_TRUE(r.ok());
    const Workbook wb = reopen();
    const auto* s = wb.sheet("00_总表");
    ASSERT_EQ(s->lastRow(), 4);
    EXPECT_EQ(s->cell(3, 1).text(), "2024050002");
    EXPECT_EQ(s->cell(4, 5).text(), "合计：");
    EXPECT_EQ(s->cell(4, 6).number(), 2.5);
    EXPECT_EQ(s->cell(4, 9).number(), 12.5);
}

TEST_F(WorkWithFileTest, NonNumericCounterIsShownAndNothingIsSaved)
{
    make({{"00_总表", {headerRow(lw::General), invoice("20240500X1", "A1", 10)}}});
    const QByteArray before = bytes();
    const auto r = lw::work_with_file(fields("A2", 1), path, {"00_总表"}, "write_to_summary_file", reporter);
    EXPECT_EQ(r.status, Status::Failure);
    // The wording reaches the user through the reporter, not just through the returned result.
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "序列号含有非数字信息");
    EXPECT_EQ(bytes(), before);
}

TEST_F(WorkWithFileTest, MissingFileOrSheetOrTaskFails)
{
    // Has to run before make(), while there is no file at the path. The next two calls have a file
    // and fail on the sheet name and the task name instead.
    EXPECT_EQ(lw::work_with_file({}, path, {"00_总表"}, "get_all_data", reporter).status, Status::Failure);
    make({{"00_总表", {headerRow(lw::General)}}});
    EXPECT_EQ(lw::work_with_file({}, path, {"01_进项"}, "get_all_data", reporter).status, Status::Failure);
    EXPECT_EQ(lw::work_with_file({}, path, {"00_总表"}, "no_such_task", reporter).status, Status::Failure);
}

TEST_F(WorkWithFileTest, ColumnsAndAllData)
{
    make({{"A",
           {{t("h1"), t("h2"), t("h3")},
            {t("办公(打印)"), Cell(), n(3.5)},
            {Cell::fromDate(QDate(2024, 5, 6)), Cell::fromFormula("SUM(C2:C2)"), t("x)")}}},
          {"B", {{t("only")}}}});
    const auto cols = lw::work_with_file({}, path, {"A", "B"}, "get_file_columns", reporter);
    ASSERT_TRUE(cols.ok());
    // The titles come from the first sheet named; "only" from sheet B is not among them.
    EXPECT_EQ(cols.columns, QStringList({"h1", "h2", "h3"}));

    const auto all = lw::work_with_file({}, path, {"A", "B"}, "get_all_data", reporter);
    ASSERT_TRUE(all.ok());
    // Three rows of A and one of B in one list, in the order of the sheet names. Header rows are
    // included, so the data of A starts at index 1.
    ASSERT_EQ(all.rows.size(), 4u);
    // Text is normalised on reading: half-width brackets become full-width ones, even a single
    // unmatched one, and an empty cell reads as 无. Numbers stay number cells.
    EXPECT_EQ(all.rows[1][0].text(), "办公（打印）");
    EXPECT_EQ(all.rows[1][1].text(), "无");
    EXPECT_TRUE(all.rows[1][2].isNumber());
    EXPECT_EQ(all.rows[1][2].number(), 3.5);
    EXPECT_EQ(all.rows[2][0].text(), "2024-05-06");
    // A formula is returned as its text with a leading equals sign, not as a result, and its
    // brackets are changed like those of any other text.
    EXPECT_EQ(all.rows[2][1].text(), "=SUM（C2:C2）");
    EXPECT_EQ(all.rows[2][2].text(), "x）");
    // Short rows are not padded to the width of the first sheet, so a caller must check the size
    // before it indexes.
    ASSERT_EQ(all.rows[3].size(), 1u);
    EXPECT_EQ(all.rows[3][0].text(), "only");
}

// A full row as write_updated_data and write_irrelevant_record take it, serial included. The
// payment method is at index 16 (column 17) and its date at index 17 (column 18), under the two
// titles that totalHeader() appends.
std::vector<Cell> settled(const char* serial, const char* number)
{
    std::vector<Cell> row = invoice(serial, number, 10);
    row.push_back(t("公账已付"));
    row.push_back(t("2024-06-01"));
    return row;
}

std::vector<Cell> totalHeader()
{
    std::vector<Cell> h;
    for (const QString& s : lw::columnTitles())
        h.push_back(Cell::fromText(s));
    h.push_back(t("结算方式"));
    h.push_back(t("结算日期"));
    return h;
}

TEST_F(WorkWithFileTest, UpdatedDataLandsInSerialOrderAndContinuesTheGeneralSheet)
{
    // The target sheet has a gap between 0002 and 0005, so new rows must go before, between and
    // after the existing ones. The incoming rows are deliberately unsorted.
    make({{"01_进项", {totalHeader(), settled("2024050002", "A2"), settled("2024050005", "A5")}},
          {"00_总表", {totalHeader(), settled("2024050007", "Z7")}}});
    // B5 shares A5's serial: it lands after it
    const std::vector<lw::ValueRow> rows {settled("2024050009", "A9"), settled("2024050001", "A1"),
                                          settled("2024050003", "A3"), settled("2024050005", "B5")};
    const auto r = lw::work_with_file(rows, path, {"01_进项", "00_总表"}, "write_updated_data", reporter);
    ASSERT_TRUE(r.ok());
    Workbook wb = reopen();
    const auto* s = wb.sheet("01_进项");
    QStringList serials, numbers;
    for (int i = 2; i <= s->lastRow(); ++i) {
        serials << s->cell(i, 1).text();
        numbers << s->cell(i, 3).text();
    }
    // The target sheet keeps the serials the rows came with. Two rows may share a serial as long
    // as their invoice numbers differ, and the existing one stays first.
    EXPECT_EQ(serials, QStringList({"2024050001", "2024050002", "2024050003", "2024050005", "2024050005",
                                    "2024050009"}));
    EXPECT_EQ(numbers, QStringList({"A1", "A2", "A3", "A5", "B5", "A9"}));
    const auto* g = wb.sheet("00_总表");
    // The general sheet takes them in serial order too, numbered on in the month.
    ASSERT_EQ(g->lastRow(), 6);
    QStringList general;
    for (int i = 3; i <= 6; ++i)
        general << g->cell(i, 1).text() + QLatin1Char(' ') + g->cell(i, 3).text();
    EXPECT_EQ(general, QStringList({"2024050008 A1", "2024050009 A3", "2024050010 B5", "2024050011 A9"}));
    // Row 5 is B5, so the settlement cells travel to the general sheet along with the invoice.
    EXPECT_EQ(g->cell(5, 17).text(), "公账已付");
}

// All four digits after the month count: 0999 is followed by 1000, giving 2024051000. Counting on
// three digits alone would turn 1199 into 0200 and repeat a serial already used.
TEST_F(WorkWithFileTest, TheGeneralCounterRunsOnPastNineHundredNinetyNine)
{
    struct Case {
        const char* last;
        QStringList next;
    };
    const Case cases[] = {
        {"2024050999", {"2024051000", "2024051001"}},
        {"2024051199", {"2024051200"}},  // a month of 1,200 rows: never back to …0200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        make({{"05", {totalHeader()}}, {"00_总表", {totalHeader(), settled(c.last, "Z")}}});
        std::vector<lw::ValueRow> rows;
        // The incoming serials are all the same and do not matter for the general sheet. The
        // invoice numbers "0" and "1" must differ, or the call would end as a repetition.
        for (int k = 0; k < c.next.size(); ++k)
            rows.push_back(settled("2024050001", QByteArray::number(k).constData()));
        ASSERT_TRUE(lw::work_with_file(rows, path, {"05", "00_总表"}, "write_updated_data", reporter).ok());
        Workbook wb = reopen();
        QStringList serials;
        for (int r = 3; r <= wb.sheet("00_总表")->lastRow(); ++r)
            serials << wb.sheet("00_总表")->cell(r, 1).text();
        EXPECT_EQ(serials, c.next);
    }
}

TEST_F(WorkWithFileTest, UpdatedDataOfANewMonthRestartsTheGeneralCounter)
{
    // The last general serial is of May, the new row of June, so counting starts over at 0001
    // instead of going on to 0008. The June sheet keeps 0004.
    make({{"06", {totalHeader()}}, {"00_总表", {totalHeader(), settled("2024050007", "Z7")}}});
    const auto r = lw::work_with_file(std::vector<lw::ValueRow> {settled("2024060004", "B4")}, path,
                                      {"06", "00_总表"}, "write_updated_data", reporter);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(reopen().sheet("00_总表")->cell(3, 1).text(), "2024060001");
    EXPECT_EQ(reopen().sheet("06")->cell(2, 1).text(), "2024060004");
}

// There is nothing to continue, so 0011 and 0033 become 0001 and 0002. Sorting comes before
// numbering, which is why A gets the first serial although B was passed first.
TEST_F(WorkWithFileTest, UpdatedDataIntoAnEmptyGeneralSheetNumbersTheLastTwoDigits)
{
    make({{"05", {totalHeader()}}, {"00_总表", {totalHeader()}}});
    const auto r =
        lw::work_with_file(std::vector<lw::ValueRow> {settled("2024050033", "B"), settled("2024050011", "A")},
                           path, {"05", "00_总表"}, "write_updated_data", reporter);
    ASSERT_TRUE(r.ok());
    Workbook wb = reopen();
    EXPECT_EQ(wb.sheet("00_总表")->cell(2, 1).text(), "2024050001");
    EXPECT_EQ(wb.sheet("00_总表")->cell(2, 3).text(), "A");
    EXPECT_EQ(wb.sheet("00_总表")->cell(3, 1).text(), "2024050002");
    EXPECT_EQ(wb.sheet("05")->cell(2, 1).text(), "2024050011");
}

// Rows of two months saved together each continue their own month's serials
// in the general sheet, whatever order they were ticked in.
TEST_F(WorkWithFileTest, UpdatedRowsOfTwoMonthsContinueEachMonth)
{
    // The last row is of May, so continuing April takes a look at all rows, not just the last:
    // 0009 leads to 0010 for A1, while May goes from 0007 to 0008 and 0009. New rows are appended,
    // so the April one stands below the May rows.
    make({{"01_进项", {totalHeader()}},
          {"00_总表", {totalHeader(), settled("2024040009", "Y9"), settled("2024050007", "Z7")}}});
    const std::vector<lw::ValueRow> rows {settled("2024050002", "B2"), settled("2024040001", "A1"),
                                          settled("2024050001", "B1")};
    ASSERT_TRUE(lw::work_with_file(rows, path, {"01_进项", "00_总表"}, "write_updated_data", reporter).ok());
    const Workbook wb = reopen();
    QStringList general;
    for (int i = 4; i <= wb.sheet("00_总表")->lastRow(); ++i)
        general << wb.sheet("00_总表")->cell(i, 1).text() + QLatin1Char(' ') +
                       wb.sheet("00_总表")->cell(i, 3).text();
    EXPECT_EQ(general, QStringList({"2024040010 A1", "2024050008 B1", "2024050009 B2"}));
}

TEST_F(WorkWithFileTest, RepetitionChangesNothing)
{
    make({{"01_进项", {totalHeader(), settled("2024050002", "A2"), settled("2024050005", "A5")}},
          {"00_总表", {totalHeader(), settled("2024050007", "Z7")}}});
    const QByteArray before = bytes();
    // The invoice number A5 is already booked under another serial. The number alone decides, and
    // the result names the serial of the incoming row, 2024050004, so the user can find it.
    const auto r = lw::work_with_file(std::vector<lw::ValueRow> {settled("2024050004", "A5")}, path,
                                      {"01_进项", "00_总表"}, "write_updated_data", reporter);
    EXPECT_EQ(r.status, Status::Repetition);
    EXPECT_EQ(r.text, "2024050004");
    EXPECT_EQ(bytes(), before);
}

TEST_F(WorkWithFileTest, ContractsAreMarkedInvoiced)
{
    make({{"合同",
           {{t("序号"), t("合同编号"), t("金额"), t("开票")},
            {n(1), t("HT-01"), n(100), Cell()},
            {n(2), t("HT-02"), n(200), Cell()},
            {n(3), t("HT-01"), n(300), Cell::fromFormula("C4*2")}}}});
    // HT-01 stands in two rows and both are marked with its month. HT-09 has no row, which is not
    // an error.
    lw::ContractGroups groups {{{{"HT-01", "HT-09"}, "2024-05"}}, {{{"HT-02"}, "2024-06"}}};
    const auto r = lw::work_with_file(groups, path, {"合同"}, "write_to_contract_file_kaipiao", reporter);
    ASSERT_TRUE(r.ok());
    // The count is of contract numbers passed in, HT-01, HT-09 and HT-02, not of rows written; the
    // next test gets 1 without any match.
    EXPECT_EQ(r.count, 3);
    Workbook wb = reopen();
    const auto* s = wb.sheet("合同");
    EXPECT_EQ(s->cell(2, 4).text(), "已开2024-05");
    EXPECT_EQ(s->cell(3, 4).text(), "已开2024-06");
    // This cell held a formula; the mark replaces it.
    EXPECT_EQ(s->cell(4, 4).text(), "已开2024-05");
}

TEST_F(WorkWithFileTest, ContractBookWithoutInvoicedColumnFailsOnAMatch)
{
    make({{"合同", {{t("序号"), t("合同编号")}, {n(1), t("HT-01")}}}});
    const QByteArray before = bytes();
    // A number that matches no row never needs the 开票 column, so its absence goes unnoticed and
    // the call succeeds. Only a match, as with HT-01 below, makes it a failure.
    lw::ContractGroups none {{{{"HT-77"}, "x"}}};
    const auto quiet = lw::work_with_file(none, path, {"合同"}, "write_to_contract_file_kaipiao", reporter);
    EXPECT_TRUE(quiet.ok());
    EXPECT_EQ(quiet.count, 1);
    lw::ContractGroups hit {{{{"HT-01"}, "x"}}};
    EXPECT_EQ(lw::work_with_file(hit, path, {"合同"}, "write_to_contract_file_kaipiao", reporter).status,
              Status::Failure);
}

TEST_F(WorkWithFileTest, IrrelevantRecordsGetTheirMarkAndFormulasStay)
{
    std::vector<Cell> withFormula = settled("2024050002", "A2");
    // One cell beyond the 18 of a settled row, so the formula is in column 19. Saving the mark
    // must keep it as a formula and not turn it into a value or text.
    withFormula.push_back(Cell::fromFormula("F2*2"));
    make({{"00_总表", {totalHeader(), withFormula, settled("2024050003", "A3")}},
          {"01_进项", {totalHeader(), settled("2024050002", "A2")}}});
    std::vector<lw::ValueRow> rows {settled("2024050002", "A2")};
    // Index 16 is the payment method, the cell this task carries over into column 17 of the
    // matching row on both sheets. A3 is not passed and keeps its old entry.
    rows[0][16] = t("账外结算");
    const auto r =
        lw::work_with_file(rows, path, {"00_总表", "01_进项"}, "write_irrelevant_record", reporter);
    ASSERT_TRUE(r.ok());
    Workbook wb = reopen();
    EXPECT_EQ(wb.sheet("00_总表")->cell(2, 17).text(), "账外结算");
    EXPECT_EQ(wb.sheet("00_总表")->cell(3, 17).text(), "公账已付");
    EXPECT_EQ(wb.sheet("00_总表")->cell(2, 19).formula(), "=F2*2");
    EXPECT_EQ(wb.sheet("01_进项")->cell(2, 17).text(), "账外结算");
}

TEST_F(WorkWithFileTest, IrrelevantRecordNeedsASettlementColumn)
{
    make({{"00_总表", {headerRow(lw::General)}}});
    // The list of rows is empty and the call still fails, so the settlement column is required of
    // the sheet itself, whether or not there is something to mark.
    EXPECT_EQ(lw::work_with_file(std::vector<lw::ValueRow> {}, path, {"00_总表"}, "write_irrelevant_record",
                                 reporter)
                  .status,
              Status::Failure);
}

}  // namespace
