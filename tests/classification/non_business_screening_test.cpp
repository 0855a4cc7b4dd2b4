// The non-business screening: which rows of a month the switched-on keywords
// list, in which order, and the save of the review into a TotalSummaryWorkbook
// (marks in "00_总表" and the invoice's own sheet, one save, nothing changed on
// failure).
#include "classification/non_business_screening.h"

#include "workbook/total_summary_months.h"
#include "tests/classification/screening_fixtures.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gtest_qt_print.h"
#include "xlsx/xlsx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace landuo;
using namespace landuo::classification;
using test::Invoice;

namespace {

// Builds only the first five cells of a row. The invoice number must stay at index 2, where
// numbersOf() reads it, and the content at index 4, the cell the screening searches.
workbook::ValueRow rowWithContent(const QString& number, const QString& content)
{
    return {workbook::Value::fromText(QStringLiteral("2024050001")),
            workbook::Value::fromText(QStringLiteral("数电普票")), workbook::Value::fromText(number),
            workbook::Value::fromText(QStringLiteral("某某公司")), workbook::Value::fromText(content)};
}

// Reduces rows to their invoice numbers, so that order and repeats can be compared in one step.
// Each row needs at least three cells.
QStringList numbersOf(const std::vector<workbook::ValueRow>& rows)
{
    QStringList out;
    for (const auto& row : rows)
        out << row.at(2).toText();
    return out;
}

// Flags are taken over as given, so a test can pass odd ones such as "ON" or an empty text.
NonBusinessKeywordList listOf(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    NonBusinessKeywordList list;
    for (const auto& e : entries)
        list.append({QString::fromUtf8(e.first), QString::fromUtf8(e.second)});
    return list;
}

TEST(NonBusinessMatching, KeywordOrderFirstThenRowOrderAndARowUnderEachOfItsKeywords)
{
    const std::vector<workbook::ValueRow> rows = {
        rowWithContent(QStringLiteral("A"), QStringLiteral("*美容服务*美容护肤套餐")),
        rowWithContent(QStringLiteral("B"), QStringLiteral("*宠物食品*猫粮")),
        rowWithContent(QStringLiteral("C"), QStringLiteral("*纸制品*打印纸")),
        rowWithContent(QStringLiteral("D"), QStringLiteral("*生活服务*美容美发")),
    };
    // The outer order is that of the keywords. D comes first through 美容美发, B follows through 宠物食品,
    // A through 美容护肤, and the last keyword 美容 lists A and D again in row order. C holds no keyword
    // and is missing.
    const std::vector<workbook::ValueRow> found =
        checking_non_business_ralated(active_keywords(default_non_business_keywords()), rows);
    // "美容美发" (2nd entry), "宠物食品" (9th), "美容护肤" (27th), "美容" (28th).
    EXPECT_EQ(numbersOf(found), (QStringList {"D", "B", "A", "A", "D"}));
    // Stops the test before found[2] is read from a result that is too short.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[2].at(4).toText(), QStringLiteral("*美容服务*美容护肤套餐"));
}

TEST(NonBusinessMatching, APlainCaseSensitiveSubstringOfTheContent)
{
    struct Case {
        const char* keyword;
        const char* content;
        bool listed;
    } cases[] = {
        {"美容", "*美容服务*护肤", true},       {"SPA", "*生活服务*spa护理", false},  // case counts
        {"SPA", "*生活服务*ＳＰＡ护理", false},  // full-width letters are other letters
        {" 美容", "*美容服务*护肤", false},      // blanks are not trimmed
        {"美容", "*美 容服务*护肤", false},     {"婚庆", "婚庆", true},
    };
    for (const Case& c : cases) {
        const auto found = checking_non_business_ralated(
            {QString::fromUtf8(c.keyword)},
            {rowWithContent(QStringLiteral("X"), QString::fromUtf8(c.content))});
        // One keyword against one row can give one hit at most, so the size alone tells whether
        // the content matched.
        EXPECT_EQ(found.size(), c.listed ? 1u : 0u) << c.keyword << " in " << c.content;
    }
    // The content is the 5th cell; a shorter row is never listed.
    workbook::ValueRow shortRow = rowWithContent(QStringLiteral("Y"), QStringLiteral("美容"));
    // Swaps the matching content for an empty value, so the row still has five cells. The second
    // pop_back() below then leaves four, which covers the row with no content cell at all.
    shortRow.pop_back();
    shortRow.push_back(workbook::Value());
    EXPECT_TRUE(checking_non_business_ralated({QStringLiteral("美容")}, {shortRow}).empty());
    shortRow.pop_back();
    EXPECT_TRUE(checking_non_business_ralated({QStringLiteral("美容")}, {shortRow}).empty());
}

TEST(NonBusinessMatching, AnEntrySwitchedOffNeverMatches)
{
    // Only the exact flag "on" switches an entry on: "ON", "on " with a trailing blank and the
    // empty flag all count as off. That leaves 猫粮 as the single active keyword.
    const NonBusinessKeywordList list =
        listOf({{"美容护肤", "off"}, {"美容", "ON"}, {"宠物", "on "}, {"猫粮", "on"}, {"婚庆", ""}});
    EXPECT_EQ(active_keywords(list), QStringList {QStringLiteral("猫粮")});

    RecordingReporter reporter;
    // A holds 美容护肤 and 美容, and C holds 婚庆, but those entries are off. B is listed through 猫粮 even
    // though its other keyword 宠物 is off.
    const auto found =
        irrelevant_checking(list,
                            {rowWithContent(QStringLiteral("A"), QStringLiteral("*美容服务*美容护肤")),
                             rowWithContent(QStringLiteral("B"), QStringLiteral("*宠物食品*猫粮")),
                             rowWithContent(QStringLiteral("C"), QStringLiteral("*婚庆服务*婚庆策划"))},
                            reporter);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(numbersOf(*found), QStringList {QStringLiteral("B")});
    // A screening that finds something stays silent; messages belong to the outcomes without rows.
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(NonBusinessMatching, NothingToScreenOrNothingFoundIsSaidAndGivesNoRows)
{
    const std::vector<workbook::ValueRow> month = {
        rowWithContent(QStringLiteral("A"), QStringLiteral("*美容服务*美容"))};
    // Two outcomes must stay distinct. Without an active keyword or without rows there is nothing
    // to screen, which is a Warning; a screening that ran and matched nothing reports that it has
    // ended.
    struct Case {
        const char* what;
        NonBusinessKeywordList list;
        std::vector<workbook::ValueRow> rows;
        const char* title;
        const char* text;
    } cases[] = {
        {"every entry switched off", listOf({{"美容", "off"}, {"宠物", "off"}}), month, "Warning",
         "No Data Available!"},
        {"an empty list", {}, month, "Warning", "No Data Available!"},
        {"a month without rows", default_non_business_keywords(), {}, "Warning", "No Data Available!"},
        {"no row matches", listOf({{"宠物", "on"}}), month, "消息框", "检查结束，无发现！"},
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        // Both outcomes give an empty optional, not an empty list of rows, so a caller tests
        // has_value() before it opens a review.
        EXPECT_FALSE(irrelevant_checking(c.list, c.rows, reporter).has_value()) << c.what;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        EXPECT_EQ(reporter.messages[0].title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(reporter.messages[0].text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(reporter.messages[0].width, 500);
        EXPECT_EQ(reporter.messages[0].height, 200);
    }
}

TEST(NonBusinessReview, ColumnsByTitleAndNumbersInPlainNotation)
{
    // Positions count from 0, so the third title gives 2. A title that is not there gives -1,
    // which must be checked before it is used as an index.
    const ReviewColumns columns = review_columns({"参考序号", "发票号码", "结算方式", "结算日期"});
    EXPECT_EQ(columns.settlement, 2);
    EXPECT_EQ(columns.settlementDate, 3);
    EXPECT_EQ(review_columns({"参考序号"}).settlement, -1);

    EXPECT_EQ(review_text(workbook::Value::fromNumber(1234.5)), QStringLiteral("1234.5"));
    EXPECT_EQ(review_text(workbook::Value::fromNumber(100)), QStringLiteral("100"));
    // A value this large, like the small one below, would turn into an exponent form under common
    // default number formatting. The review must show all the digits, because its texts are what
    // the save writes back.
    EXPECT_EQ(review_text(workbook::Value::fromNumber(1e20)), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(review_text(workbook::Value::fromNumber(0.00005)), QStringLiteral("0.00005"));
    EXPECT_EQ(review_text(workbook::Value::fromText(QStringLiteral("无"))), QStringLiteral("无"));
}

// ---- The save into a TotalSummaryWorkbook ------------------------------------------

const QString kBeauty = QStringLiteral("24310000000000000001");
// Twenty digits are more than a double can hold exactly: as numbers, these five would all round to
// the same value. They have to stay text everywhere.
const QString kPaper = QStringLiteral("24310000000000000002");
const QString kPetFood = QStringLiteral("24310000000000000003");
const QString kOlderPetFood = QStringLiteral("24310000000000000004");
const QString kSale = QStringLiteral("24310000000000000005");

class ReviewSave : public ::testing::Test {
protected:
    // Runs before each test, and is also called directly by the refusal test below to get a whole
    // workbook again for each case. It must therefore stay repeatable on the same path.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("综合汇总.xlsx"));
        const Invoice beauty =
            test::screenedInvoice("2024050001", kBeauty, QStringLiteral("*美容服务*美容护肤套餐"), QString());
        const Invoice paper =
            test::screenedInvoice("2024050002", kPaper, QStringLiteral("*纸制品*打印纸"), QString());
        const Invoice pet = test::screenedInvoice("2024050003", kPetFood, QStringLiteral("*宠物食品*猫粮"),
                                                  QStringLiteral("现金已付"));
        // Its serial begins with 202404 while the other four begin with 202405. The content
        // matches 宠物食品, so only the choice of month can keep it out of the May table.
        const Invoice olderPet = test::screenedInvoice(
            "2024040001", kOlderPetFood, QStringLiteral("*宠物食品*狗粮"), QStringLiteral("公账已付"));
        // The content holds 美容, so this sale would be listed if sales were screened. Its absence
        // from the table is therefore a real check.
        const Invoice sale = test::screenedInvoice("2024050004", kSale, QStringLiteral("*美容服务*美容护理"),
                                                   QStringLiteral("公账已收"));
        // Each invoice stands in 00_总表 and in exactly one other sheet. The save has to keep those
        // two places in step, and the tests read both.
        test::writeSummaryBook(path,
                               {{QStringLiteral("00_总表"), {olderPet, beauty, paper, pet, sale}},
                                {QStringLiteral("01_进项"), {beauty, paper}},
                                {QStringLiteral("02_销项"), {sale}},
                                {QStringLiteral("03_费用"), {olderPet, pet}}},
                               true);
    }

    // The review table of May as the window fills it: the screening's rows as texts.
    std::vector<QStringList> mayTable()
    {
        state::ProgramValues values;
        values.total_summary_file_path = path;
        RecordingReporter quiet;
        auto input = workbook::fisical_month_frm_total_summary(path, values, quiet);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded
        // here and an empty table goes back. The callers assert three rows before they index into
        // it.
        EXPECT_TRUE(input.has_value());
        if (!input)
            return {};
        auto found = irrelevant_checking(default_non_business_keywords(),
                                         workbook::rows_of_month(*input, QStringLiteral("202405")), quiet);
        EXPECT_TRUE(found.has_value());
        std::vector<QStringList> table;
        // An empty optional becomes an empty list here, so a screening without result also ends as
        // an empty table.
        for (const auto& row : found.value_or(std::vector<workbook::ValueRow> {})) {
            QStringList texts;
            for (const auto& cell : row)
                texts << review_text(cell);
            table.push_back(texts);
        }
        return table;
    }

    // Opens the workbook from disk on each call, so a test sees what was really saved and not some
    // state left in memory.
    QString settlementIn(const QString& sheetName, const QString& number) const
    {
        return test::settlementIn(path, sheetName, number);
    }
    QByteArray digest() const { return test::fileDigest(path); }

    QTemporaryDir dir;
    QString path;
    RecordingReporter reporter;
};

// Index of the settlement text in a review row, counted from 0. The sheet's columns count from 1,
// so this is the column 17 that settlementIn() reads by default.
constexpr int kSettlement = 16;

TEST_F(ReviewSave, AConfirmedInvoiceIsMarkedInTheGeneralSheetAndInItsOwnSheet)
{
    std::vector<QStringList> table = mayTable();
    // "宠物食品" comes before "美容护肤" and "美容": the pet food first, then the beauty
    // invoice twice; April's pet food and the sale are not screened.
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0][2], kPetFood);
    EXPECT_EQ(table[1][2], kBeauty);
    EXPECT_EQ(table[2][2], kBeauty);
    EXPECT_EQ(table[0][kSettlement], QStringLiteral("现金已付"));
    EXPECT_EQ(table[1][kSettlement], QStringLiteral("无"));

    // Only the pet food row is confirmed. The two beauty rows stay as shown, which lets the test
    // see what the save does with rows nobody touched.
    table[0][kSettlement] = kOffTheBooks;
    ASSERT_TRUE(save_irrelevant_confirmation(table, path, reporter).ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].title, QStringLiteral("消息框"));
    EXPECT_EQ(reporter.messages[0].text, QStringLiteral("文件保存成功！"));

    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kPetFood), kOffTheBooks);
    EXPECT_EQ(settlementIn(QStringLiteral("03_费用"), kPetFood), kOffTheBooks);
    // Unconfirmed rows write back what they show: an empty cell becomes "无".
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kBeauty), QStringLiteral("无"));
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kBeauty), QStringLiteral("无"));
    // Rows not in the table, and the sales sheet, stay as they were.
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kPaper), QString());
    EXPECT_EQ(settlementIn(QStringLiteral("03_费用"), kOlderPetFood), QStringLiteral("公账已付"));
    EXPECT_EQ(settlementIn(QStringLiteral("02_销项"), kSale), QStringLiteral("公账已收"));
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kSale), QStringLiteral("公账已收"));
}

TEST_F(ReviewSave, TheLaterCopyOfAnInvoiceListedTwiceIsTheOneThatStays)
{
    std::vector<QStringList> table = mayTable();
    ASSERT_EQ(table.size(), 3u);
    table[1][kSettlement] = kOffTheBooks;  // the copy under "美容护肤"; the one under "美容" shows "无"
    // Both rows name the same invoice and are applied in table order: the mark from table[1] is
    // replaced by the 无 from table[2].
    ASSERT_TRUE(save_irrelevant_confirmation(table, path, reporter).ok());
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kBeauty), QStringLiteral("无"));
    // Now both copies carry the mark, so the last one written carries it too.
    table[2][kSettlement] = kOffTheBooks;
    ASSERT_TRUE(save_irrelevant_confirmation(table, path, reporter).ok());
    EXPECT_EQ(settlementIn(QStringLiteral("01_进项"), kBeauty), kOffTheBooks);
    EXPECT_EQ(settlementIn(QStringLiteral("00_总表"), kBeauty), kOffTheBooks);
}

TEST_F(ReviewSave, ARowTheWorkbookNoLongerHoldsFailsTheWholeSave)
{
    std::vector<QStringList> table = mayTable();
    ASSERT_EQ(table.size(), 3u);
    // This row is valid and comes before the one that cannot be found. The unchanged digest below
    // thus shows that the first mark was not saved on its own.
    table[0][kSettlement] = kOffTheBooks;
    table[1][2] = QStringLiteral("24310000000000009999");  // booked nowhere (taken back meanwhile)
    const QByteArray before = digest();
    EXPECT_FALSE(save_irrelevant_confirmation(table, path, reporter).ok());
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The second line of the message names the invoice that was not found, so the user can tell
    // which row stopped the save.
    EXPECT_EQ(reporter.messages[0].text,
              QStringLiteral("文件保存失败！\n发票24310000000000009999在汇总文件中没有找到"));
    EXPECT_EQ(digest(), before);
}

TEST_F(ReviewSave, AnEmptyTableWritesNothingAndSaysNothing)
{
    const QByteArray before = digest();
    EXPECT_TRUE(save_irrelevant_confirmation({}, path, reporter).ok());
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(digest(), before);
}

TEST_F(ReviewSave, AWorkbookThatCannotTakeTheMarksIsRefusedAndLeftAsItWas)
{
    // Read once while the workbook is whole. All the cases below save this same table, so only the
    // state of the file or folder differs between them.
    std::vector<QStringList> table = mayTable();
    ASSERT_EQ(table.size(), 3u);
    table[0][kSettlement] = kOffTheBooks;
    // Lives outside the lambdas because one case's spoil sets the limit and its mend lifts it; the
    // limit has to last through the save in between.
    std::optional<test::FileSizeLimit> limit;

    struct Case {
        const char* what;
        std::function<bool()> spoil;  // false: the case cannot be set up here
        std::function<void()> mend;
    } cases[] = {
        {"damaged",
         [&] {
             QFile f(path);
             if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                 return false;
             // Begins with the signature bytes of a zip archive, but no archive follows. A check
             // of the first bytes alone would let this file pass.
             f.write("PK\x03\x04 not a workbook any more");
             return true;
         },
         [] {}},
        {"03_费用 without a settlement column (00_总表, written first, must not change either)",
         [&] {
             auto book = xlsx::Workbook::open(path);
             if (!book)
                 return false;
             // Blanks the title cell in row 1 of this one sheet. 00_总表 keeps its own title and
             // could take the marks, so the failure arises only at the second sheet.
             if (!book.value().sheet(QStringLiteral("03_费用"))->setCell(1, 17, xlsx::Cell()))
                 return false;
             return book.value().save(path).ok();
         },
         [] {}},
        {"held open (the file cannot be replaced)",
         [&] {
             // Without write permission on the folder no new file can be created beside the
             // workbook, while the workbook itself can still be read.
             QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             // Tests whether the permission change really has an effect. If the probe can be
             // created, the case proves nothing here and is skipped.
             QFile probe(dir.filePath(QStringLiteral("probe")));
             if (probe.open(QIODevice::WriteOnly)) {  // the super-user writes anyway
                 probe.close();
                 probe.remove();
                 return false;
             }
             return true;
         },
         [&] {
             // Write permission has to come back before the next case rewrites the workbook and
             // before the temporary folder is removed.
             QFile::setPermissions(dir.path(),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         }},
        {"no room for the new file (a full disk)",
         [&] {
             // The limit stays in force until mend() resets it, so it must be lifted before the
             // next SetUp() writes a full workbook.
             limit.emplace(512);
             return limit->active();
         },
         [&] { limit.reset(); }},
    };
    for (Case& c : cases) {
        // Overwrites what the case before left behind, such as the damaged bytes or the missing
        // column title.
        SetUp();  // a fresh workbook
        if (!c.spoil()) {
            // Needed even when the set-up failed: by then the folder may already be
            // write-protected or the limit in place.
            c.mend();
            continue;
        }
        const QByteArray before = digest();
        // The reporter is shared by all cases, so older messages would spoil the count of one
        // below.
        reporter.messages.clear();
        EXPECT_FALSE(save_irrelevant_confirmation(table, path, reporter).ok()) << c.what;
        ASSERT_EQ(reporter.messages.size(), 1u) << c.what;
        EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning")) << c.what;
        EXPECT_TRUE(reporter.messages[0].text.startsWith(QStringLiteral("文件保存失败！"))) << c.what;
        EXPECT_EQ(digest(), before) << c.what;
        c.mend();
        // The folder should hold the workbook alone. A leftover from a failed write would show up
        // here as a second name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("综合汇总.xlsx")})
            << c.what << ": no temporary file left behind";
    }
}

}  // namespace
