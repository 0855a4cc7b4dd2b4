// The comparison with the platform: the path check, the lists against the
// real export and a summary made by the batch run, and landuo-cli compare.
#include "cli/command.h"
#include "reconciliation/comparison.h"
#include "reconciliation/platform_jobs.h"
#include "tests/reconciliation/reconciliation_fixtures.h"

#include "tests/support/fixed_clock.h"
#include "tests/support/gtest_qt_print.h"
#include "ooxml/limits.h"
#include "ooxml/zip_io.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rc = landuo::reconciliation;
namespace lt = landuo::test;
using landuo::RecordingReporter;

namespace {

// In the cases below this warning needs both an equal pair among the three fields and an empty
// field. Two blank export fields already form such a pair, so (empty, empty, s) gets this text and
// not the one about the export.
const QString kDup =
    QStringLiteral("所指定的文件有重复或未指定文件，请查看【平台下载文件】和【当月汇总文件】是否正确！");
const QString kBadExport = QStringLiteral(
    "未指定或指定的全量查询导出文件不正确！请指定正确的从平台下载的'全量发票查询导出结果.xlsx'文件!");
const QString kBadSummary = QStringLiteral(
    "未指定或指定的汇总文件不正确！请指定文件名称以'00_发票汇总'开头的excel汇总文件，然后开始比对！");

TEST(PathCheck, WarnsOrYieldsThePathsInOrder)
{
    // The summary name starts with "2026-01_" and still passes, so "00_发票汇总" is looked for inside
    // the path, not at the start of the file name.
    const QString r = QStringLiteral("d:/下载/全量发票查询导出结果.xlsx");
    const QString s = QStringLiteral("d:/一月/2026-01_00_发票汇总_260120.xlsx");
    const QString i = QStringLiteral("d:/下载/开具.xlsx");
    // The fields follow the parameters of check_path_if_right: received, issued, summary.
    // compare_with_platform takes received, summary, issued instead. All are QString, so a swapped
    // pair compiles and shows up only as a wrong result.
    struct Case {
        QString received, issued, summary;
        QString warning;  // empty: passes
    } cases[] = {
        {r, QString(), s, QString()},  // issued field empty
        {r, i, s, QString()},          // issued filled, its name not checked
        {QStringLiteral("  ") + r + QStringLiteral(" "), QStringLiteral(" "), s, QString()},  // trimmed
        {r, r, s, QString()},     // equal non-empty paths, none empty
        {r, QString(), r, kDup},  // equal paths and one empty
        {QString(), QString(), s, kDup},
        {QString(), i, s, kBadExport},
        {QStringLiteral("d:/下载/export.xlsx"), QString(), s, kBadExport},
        {QStringLiteral("d:/发票查询导出/a.xlsx"), QString(), s, QString()},  // only the folder carries it
        {r, QString(), QStringLiteral("d:/一月/summary.xlsx"), kBadSummary},
        {r, i, QString(), kBadSummary},
        {r, QString(), QStringLiteral("d:/x/2026-01_00_发票汇总_260120.xlsx"), QString()},
        {r, QString(), QStringLiteral("d:/00_发票汇总/book.xlsx"), QString()},  // anywhere in the path
    };
    // The order of the checks shows in the cases with more than one possible reason. (r, empty, r)
    // also has a bad summary name but must report the duplicate, so the pair is tested before the
    // names.
    for (const Case& c : cases) {
        // A new reporter for each case, so that the message counts below belong to this case
        // alone.
        RecordingReporter reporter;
        const auto paths = rc::check_path_if_right(c.received, c.issued, c.summary, reporter);
        SCOPED_TRACE((c.received + " | " + c.issued + " | " + c.summary).toStdString());
        if (c.warning.isEmpty()) {
            // The lines below dereference the optional, so a missing value has to end the test
            // here.
            ASSERT_TRUE(paths.has_value());
            // The caller gets trimmed paths, not the field contents: "  r " comes back as r, and
            // an issued field holding one space comes back empty, which later means that there is
            // no issued export.
            EXPECT_EQ(paths->received, c.received.trimmed());
            EXPECT_EQ(paths->summary, c.summary.trimmed());
            EXPECT_EQ(paths->issued, c.issued.trimmed());
            EXPECT_TRUE(reporter.messages.empty());
        } else {
            EXPECT_FALSE(paths.has_value());
            // A refused input gives exactly one warning, even where several rules are broken. The
            // size is asserted because messages[0] is read next.
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_EQ(reporter.messages[0].text, c.warning);
            EXPECT_EQ(reporter.messages[0].title, QStringLiteral("Warning"));
            EXPECT_EQ(reporter.messages[0].width, 400);
            EXPECT_EQ(reporter.messages[0].height, 200);
        }
    }
}

// A summary made by the batch run: four invoices of the real export, one sale
// and one invoice the platform does not know.
class RealExportComparison : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so no test works on a
    // half-made folder, summary or export.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The own company is the seller here and a customer the buyer, which makes this record the
        // sale. The seller and buyer fields are filled in by hand because the helper is given just
        // one name.
        auto sale = lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26532000000888888888"),
                                      lt::kOwnName, QStringLiteral("1000"), QStringLiteral("130"),
                                      QStringLiteral("1130"));
        using F = landuo::records::InvoiceRecord;
        sale[F::SellerId] = landuo::records::FieldValue::text(lt::kOwnId);
        sale[F::Buyer] = landuo::records::FieldValue::text(QStringLiteral("昆明客户有限公司"));
        sale[F::BuyerId] = landuo::records::FieldValue::text(QStringLiteral("91530100MA6KCUST0X"));
        summary = lt::summaryByBatchRun(
            dir.path() + QStringLiteral("/一月发票"),
            {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26537911970100111953"),
                               QStringLiteral("云南昆玉高速公路开发有限公司")),
             lt::invoiceRecord(QStringLiteral("数电专票"), QStringLiteral("26537000000000484922"),
                               QStringLiteral("中招国际招标有限公司云南分公司"), QStringLiteral("7332.08"),
                               QStringLiteral("439.92"), QStringLiteral("7772.00")),
             lt::invoiceRecord(QStringLiteral("电子普票"), QStringLiteral("23195398"),
                               QStringLiteral("昆明轨道交通集团有限公司")),
             lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000169830676"),
                               QStringLiteral("昭通市昭阳区万客香饭店")),
             lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("26532000000999999999"),
                               QStringLiteral("不在平台公司")),
             sale});
        received = dir.path() + QStringLiteral("/全量发票查询导出结果-2026年1月.xlsx");
        // The copy keeps "发票查询导出" in its name, which the path check wants, and lets the tests put
        // issued, damaged and empty exports beside it in a folder that is removed afterwards.
        ASSERT_TRUE(QFile::copy(lt::realExportPath(), received));
    }

    QTemporaryDir dir;
    // As a member the clock exists before SetUp runs the batch, so the summary is made under the
    // fixed date 2026-01-20 and not under the day of the test run.
    lt::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    QString summary, received;
};

// The expected counts follow from the fixture: 120 platform invoices less the 4 booked ones leave
// 116, and 6 booked invoices less the same 4 leave 2.
TEST_F(RealExportComparison, ListsWhatOneSideLacksInFileOrder)
{
    // The batch run chooses the file name. The comparisons through run_comparison depend on it
    // carrying "00_发票汇总", so a changed naming scheme is reported here first.
    ASSERT_TRUE(summary.contains(QStringLiteral("2026-01_00_发票汇总_")));
    const auto result = rc::compare_with_platform({received, summary, QString()});
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // 120 invoices on the platform (the "合计行" and the other sheets do not count), four booked
    ASSERT_EQ(result->platformOnly.size(), 116u);
    EXPECT_EQ(result->platformOnly[0].number, QStringLiteral("26537912210100853822"));
    EXPECT_EQ(result->platformOnly[0].seller, QStringLiteral("云南省交通投资建设集团有限公司"));
    EXPECT_EQ(result->platformOnly[1].number, QStringLiteral("26537912210100824231"));
    // n counts from 1 within its list, so the last of 116 entries carries 116.
    EXPECT_EQ(result->platformOnly.back().n, 116);
    // 23195398 is booked and has eight digits, unlike the twenty of the digital numbers. If its
    // row on the platform gave any other key, it would turn up in this list.
    for (const rc::DiffEntry& e : result->platformOnly) {
        EXPECT_NE(e.number, QStringLiteral("23195398"));  // an old-style number matches by itself
        EXPECT_FALSE(e.seller.isEmpty()) << e.number.toStdString();
    }
    // the total row "合计：" of 00_总表 is never listed
    ASSERT_EQ(result->summaryOnly.size(), 2u);
    // The order is that of the summary rows: 26532000000999999999 was booked fifth and the sale
    // sixth, so the larger number comes first. Sorting the list would break this.
    EXPECT_EQ(result->summaryOnly[0].number, QStringLiteral("26532000000999999999"));
    EXPECT_EQ(result->summaryOnly[0].seller, QStringLiteral("不在平台公司"));
    EXPECT_EQ(result->summaryOnly[1].number, QStringLiteral("26532000000888888888"));
    // The numbering starts again for the second list: its last entry has n 2, not 118.
    EXPECT_EQ(result->summaryOnly[1].n, 2);

    const QStringList lines = rc::display_diff_lines(result.value());
    ASSERT_EQ(lines.size(), 116 + 2 + 2);
    EXPECT_EQ(lines[0], QStringLiteral("***在【平台文件】里面有但【汇总文件】里面没有的发票号码：116项***"));
    EXPECT_EQ(lines[1], QStringLiteral("1     26537912210100853822\t云南省交通投资建设集团有限公司"));
    EXPECT_EQ(lines[117], QStringLiteral("***在【汇总文件】里面有但【平台文件】里面没有的发票号码：2项***"));
    EXPECT_EQ(lines[118], QStringLiteral("1     26532000000999999999\t不在平台公司"));
}

// The issued export holds two invoices. The sale is booked, so it leaves the summary-only list,
// which shrinks from 2 to 1. The other is not booked and lengthens the platform-only list from 116
// to 117.
TEST_F(RealExportComparison, AnIssuedExportCountsAsKnownToThePlatform)
{
    const QString issued = dir.path() + QStringLiteral("/开具发票.xlsx");
    lt::PlatformInvoice sale;
    sale.digital = QStringLiteral("26532000000888888888");
    sale.seller = lt::kOwnName;
    sale.sellerId = lt::kOwnId;
    lt::PlatformInvoice other;
    other.digital = QStringLiteral("26532000000777777777");
    other.seller = lt::kOwnName;
    // The issued export is written with the old title of the digital number column, so this run
    // also reads two exports whose titles may differ. The received one is the real file.
    lt::writeExport(issued, {sale, other}, {/*oldDigitalTitle=*/true});
    const auto result = rc::compare_with_platform({received, summary, issued});
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_EQ(result->summaryOnly.size(), 1u);
    EXPECT_EQ(result->summaryOnly[0].number, QStringLiteral("26532000000999999999"));
    ASSERT_EQ(result->platformOnly.size(), 117u);
    // Entries of the issued export come after those of the received one, so the invoice that only
    // the issued export holds stands last.
    EXPECT_EQ(result->platformOnly.back().number, QStringLiteral("26532000000777777777"));
    EXPECT_EQ(result->platformOnly.back().seller, lt::kOwnName);
}

// The path check lets two equal export paths pass, so the comparison has to cope with them. It
// reads the file as received and as issued and does not merge the keys: 2 times 116 gives 232.
TEST_F(RealExportComparison, EqualReceivedAndIssuedPathsListEveryMissingKeyTwice)
{
    const auto result = rc::compare_with_platform({received, summary, received});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->platformOnly.size(), 232u);
    // The second pass is appended whole after the first, so entry 116 repeats entry 0. The lists
    // are joined, not interleaved.
    EXPECT_EQ(result->platformOnly[116].number, result->platformOnly[0].number);
}

TEST_F(RealExportComparison, TheCommandPrintsOneJsonLinePerEntryAndTheCounts)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    landuo::cli::Io io {o, e};
    // Exit code 0 means that the comparison ran, even though both lists hold differences. Code 1
    // is kept for input that cannot be compared, as the tests below show.
    ASSERT_EQ(landuo::cli::runCommand({QStringLiteral("compare"), received, summary}, io), 0)
        << err.toStdString();
    o.flush();
    // Skipping empty parts drops the piece after the last line break. Unlike the window, the
    // command prints no headings, so the lines are 116 plus 2 entries and one line of counts, 119
    // in all.
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 116 + 2 + 1);
    EXPECT_EQ(
        lines[0],
        QStringLiteral(
            R"({"list":"platform_only","n":1,"number":"26537912210100853822","seller":"云南省交通投资建设集团有限公司"})"));
    // With no heading between the lists, index 116 is already the first summary entry, and its n
    // is 1 again.
    EXPECT_EQ(
        lines[116],
        QStringLiteral(
            R"({"list":"summary_only","n":1,"number":"26532000000999999999","seller":"不在平台公司"})"));
    EXPECT_EQ(lines.last(), QStringLiteral(R"({"platform_only":116,"summary_only":2})"));

    // the window and the command agree
    const landuo::JobResult shown = rc::run_comparison({received, QString(), summary, QString()}).result;
    // run_comparison takes the window's fields, with the summary third and the issued export
    // second. Its 120 lines are the 118 entries plus two headings, while countOf gives the entries
    // without the heading.
    ASSERT_TRUE(shown.isDone());
    EXPECT_EQ(shown.lines().size(), 120);
    EXPECT_EQ(shown.countOf(QStringLiteral("platform_only")), 116);
}

// The file names here satisfy the path check on purpose. Otherwise its warning would come first
// and the errors from opening and reading the files would never be reached.
TEST_F(RealExportComparison, BadInputNamesTheFileAndWhatIsMissing)
{
    const QString notXlsx = dir.path() + QStringLiteral("/全量发票查询导出结果-文本.xlsx");
    {
        QFile f(notXlsx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Plain text under an .xlsx name: the extension passes, but the content is no zip archive.
        f.write("序号,发票号码\n1,123\n");
    }
    const QString noBasic = dir.path() + QStringLiteral("/全量发票查询导出结果-无基础.xlsx");
    lt::ExportOptions withoutBasic;
    withoutBasic.withBasicSheet = false;
    lt::writeExport(noBasic, {lt::PlatformInvoice()}, withoutBasic);
    const QString noKeys = dir.path() + QStringLiteral("/全量发票查询导出结果-空.xlsx");
    // An export with its sheets but no invoice is refused as well. Taken as a valid empty list, it
    // would make all booked invoices look unknown to the platform.
    lt::writeExport(noKeys, {});
    const QString damaged = dir.path() + QStringLiteral("/全量发票查询导出结果-损坏.xlsx");
    {
        // A zip archive keeps its directory at the end, so cutting off the second half takes away
        // the index of its parts.
        QByteArray bytes = lt::fileBytes(received);
        bytes.truncate(bytes.size() / 2);
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // mentions is the text that must appear in the message: the path where the file itself cannot
    // be read, the missing sheet or numbers where it can.
    struct Case {
        QString received;
        QString summary;
        QString mentions;
    } cases[] = {
        {notXlsx, summary, notXlsx},
        {damaged, summary, damaged},
        {noBasic, summary, QStringLiteral("没有工作表“发票基础信息”")},
        {noKeys, summary, QStringLiteral("没有任何发票号码")},
        {received, dir.path() + QStringLiteral("/00_发票汇总_不存在.xlsx"),
         QStringLiteral("00_发票汇总_不存在.xlsx")},
    };
    // Taken before the loop and compared after it, so one check covers both the window and the
    // command in all cases.
    const QByteArray summaryBefore = lt::fileBytes(summary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received.toStdString() + " / " + c.summary.toStdString());
        const landuo::JobResult shown =
            rc::run_comparison({c.received, QString(), c.summary, QString()}).result;
        EXPECT_FALSE(shown.isDone());
        ASSERT_EQ(shown.messages().size(), 1u);
        const QString text = shown.messages()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("文件打开失败或发票号码/公司名称为空！ \n 错误提示词（")))
            << text.toStdString();
        // The width tells the two kinds of message apart: 500 for a failed comparison, 400 for a
        // warning of the path check.
        EXPECT_EQ(shown.messages()[0].width, 500);
        if (!c.mentions.isEmpty()) {
            EXPECT_TRUE(text.contains(c.mentions)) << text.toStdString();
        }

        QString out, err;
        QTextStream o(&out), e(&err);
        landuo::cli::Io io {o, e};
        // The same input through the command must fail too, with the error on the error stream and
        // nothing on the output, so that a reader of the JSON lines never gets a partial list.
        EXPECT_EQ(landuo::cli::runCommand({QStringLiteral("compare"), c.received, c.summary}, io), 1);
        e.flush();
        o.flush();
        EXPECT_TRUE(out.isEmpty());
        EXPECT_FALSE(err.isEmpty());
    }
    EXPECT_EQ(lt::fileBytes(summary), summaryBefore);  // nothing is written
}

// The real export with one text of its "发票基础信息" sheet replaced in the
// sheet's XML.
QString damagedExport(const QString& folder, const QString& name, const QByteArray& from,
                      const QByteArray& to)
{
    // The checks in this helper are EXPECT and not ASSERT because a fatal assertion returns
    // without a value and so compiles only in a void function.
    QFile in(lt::realExportPath());
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    landuo::ooxml::ZipReader zip;
    EXPECT_TRUE(zip.open(in.readAll(), name, QStringLiteral("xlsx"), landuo::ooxml::Limits()).ok());
    landuo::ooxml::ZipWriter out;
    QByteArray sheet;
    for (int i = 0; i < zip.count(); ++i) {
        // Only the part that holds "发票基础信息" is rewritten. The other entries are copied unchanged,
        // so the damage in the one cell is the sole reason for a refusal.
        if (zip.name(i) != QStringLiteral("xl/worksheets/sheet2.xml")) {
            EXPECT_TRUE(out.copy(zip, i).ok());
            continue;
        }
        sheet = zip.read(i).value();
        // QByteArray::replace does nothing when the text is not found. Without this check a
        // changed fixture would yield an undamaged export and a puzzling failure later on.
        EXPECT_TRUE(sheet.contains(from));
        sheet.replace(from, to);
        EXPECT_TRUE(out.add(zip.name(i), sheet).ok());
    }
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed, and with that flushed, when f goes out of scope, so the caller can open
    // the returned path at once.
    f.write(out.finish().value());
    return path;
}

TEST_F(RealExportComparison, ADamagedExportIsRefusedNamingTheSheetAndCell)
{
    // A cell pointing at a shared string that does not exist would read as
    // empty and its invoice drop out; "&#0;" would cut a number; "&#1;" is
    // no XML character at all.
    const QByteArray number = "<c r=\"D2\" s=\"2\" t=\"inlineStr\"><is><t>26537911970100111953</t></is></c>";
    // Each case replaces the whole cell D2, the number of the first data row. t="s" makes the
    // value an index into the shared strings, so the first case asks for string 7, while the
    // others keep the text inline and put a character reference into the number.
    const struct {
        const char* name;
        QByteArray to;
        const char* why;
    } cases[] = {
        {"全量发票查询导出结果-缺字符串.xlsx", "<c r=\"D2\" s=\"2\" t=\"s\"><v>7</v></c>",
         "共享字符串 7 不存在"},
        {"全量发票查询导出结果-空字符.xlsx",
         "<c r=\"D2\" s=\"2\" t=\"inlineStr\"><is><t>2653791197&#0;0100111953</t></is></c>",
         "XML 不允许的字符"},
        {"全量发票查询导出结果-控制字符.xlsx",
         "<c r=\"D2\" s=\"2\" t=\"inlineStr\"><is><t>2653791197&#x1;0100111953</t></is></c>",
         "XML 不允许的字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = damagedExport(dir.path(), QString::fromUtf8(c.name), number, c.to);
        const landuo::JobResult shown = rc::run_comparison({path, QString(), summary, QString()}).result;
        EXPECT_FALSE(shown.isDone());
        ASSERT_EQ(shown.messages().size(), 1u);
        const QString text = shown.messages()[0].text;
        // The user has to find the spot in a large export, so sheet, cell and reason must all
        // stand in the one message.
        for (const QString& part :
             {QStringLiteral("发票基础信息"), QStringLiteral("D2"), QString::fromUtf8(c.why)})
            EXPECT_TRUE(text.contains(part)) << text.toStdString();

        QString out, err;
        QTextStream o(&out), e(&err);
        landuo::cli::Io io {o, e};
        EXPECT_EQ(landuo::cli::runCommand({QStringLiteral("compare"), path, summary}, io), 1);
    }
}

// Four platform rows meet one booked invoice. 11111111 is booked, the row without numbers gives no
// key, and the two remaining rows are listed.
TEST(Comparison, KeysJoinBothNumbersAndDashesCountAsEmpty)
{
    QTemporaryDir dir;
    landuo::test::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    const QString summary = lt::summaryByBatchRun(
        dir.path() + QStringLiteral("/f"),
        {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("11111111"), QStringLiteral("甲"))});
    {  // a row without number above the total row is ignored
        auto book = landuo::xlsx::Workbook::open(summary).value();
        landuo::xlsx::Sheet* general = book.sheet(QStringLiteral("00_总表"));
        // Row 1 is the header, row 2 the invoice and row 3 the total, so inserting at 3 moves the
        // total to row 4 and leaves the new row among the invoices.
        ASSERT_TRUE(general->insertRows(3).ok());
        // Rows and columns count from 1 here: column 4 is the seller. Column 3, the number, stays
        // empty.
        ASSERT_TRUE(general->setText(3, 4, QStringLiteral("空号公司")).ok());
        ASSERT_TRUE(book.save(summary).ok());
    }
    lt::PlatformInvoice paper;
    paper.number = QStringLiteral("11111111");
    lt::PlatformInvoice both;  // a row carrying both numbers yields them joined
    both.number = QStringLiteral("22222222");
    both.digital = QStringLiteral("26532000000000000022");
    both.seller = QStringLiteral("两号公司");
    lt::PlatformInvoice none;  // "--" in both: no key, inside the list
    lt::PlatformInvoice digital;
    digital.digital = QStringLiteral("26532000000000000033");
    const QString exportPath = dir.path() + QStringLiteral("/全量发票查询导出结果.xlsx");
    lt::writeExport(exportPath, {paper, both, none, digital});
    const auto result = rc::compare_with_platform({exportPath, summary, QString()});
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    ASSERT_EQ(result->platformOnly.size(), 2u);
    // Eight digits of the one number followed by twenty of the other, with no separator. With one
    // number missing the join is just the other number, which is why 11111111 matches its booking.
    EXPECT_EQ(result->platformOnly[0].number, QStringLiteral("2222222226532000000000000022"));
    EXPECT_EQ(result->platformOnly[0].seller, QStringLiteral("两号公司"));
    EXPECT_EQ(result->platformOnly[1].number, QStringLiteral("26532000000000000033"));
    EXPECT_TRUE(result->summaryOnly.empty());
}

// The result is an index from 0. With both titles present the preference decides, 1 for the old
// and 2 for the new. With one present it is taken whatever the preference, and with neither
// requireDigitalColumn fails.
TEST(Comparison, EitherDigitizedTitleIsAcceptedAndBothPickOnePerOperation)
{
    rc::TextSheet sheet;
    sheet.headers = QStringList({"发票号码", "数电票号码", "数电发票号码"});
    EXPECT_EQ(sheet.digitalColumn(rc::DigitalPreference::OldTitle), 1);
    EXPECT_EQ(sheet.digitalColumn(rc::DigitalPreference::NewTitle), 2);
    sheet.headers = QStringList({"发票号码", "数电票号码"});
    EXPECT_EQ(sheet.digitalColumn(rc::DigitalPreference::NewTitle), 1);
    sheet.headers = QStringList({"发票号码"});
    EXPECT_FALSE(sheet.requireDigitalColumn(rc::DigitalPreference::OldTitle).ok());
    // Only the exact text "--" stands for an empty field. A single dash is kept as content.
    EXPECT_EQ(rc::cleaned(QStringLiteral("--")), QString());
    EXPECT_EQ(rc::cleaned(QStringLiteral("-")), QStringLiteral("-"));
}

TEST(Comparison, ARepeatedNumberShowsTheSellerOfItsFirstRowOnEitherSide)
{
    QTemporaryDir dir;
    landuo::test::FixedClock clock {QDateTime(QDate(2026, 1, 20), QTime(9, 0))};
    const QString summary =
        lt::summaryByBatchRun(dir.path() + QStringLiteral("/f"),
                              {lt::invoiceRecord(QStringLiteral("数电普票"), QStringLiteral("33333333"),
                                                 QStringLiteral("先记公司"))});
    {  // the same number booked again under another seller, above the total row
        auto book = landuo::xlsx::Workbook::open(summary).value();
        landuo::xlsx::Sheet* general = book.sheet(QStringLiteral("00_总表"));
        // The row goes in below the first booking, so "先记公司" in row 2 remains the first row with
        // this number.
        ASSERT_TRUE(general->insertRows(3).ok());
        ASSERT_TRUE(general->setText(3, 3, QStringLiteral("33333333")).ok());
        ASSERT_TRUE(general->setText(3, 4, QStringLiteral("后记公司")).ok());
        ASSERT_TRUE(book.save(summary).ok());
    }
    lt::PlatformInvoice first, second;  // one number on two platform rows
    first.digital = QStringLiteral("26532000000000000044");
    first.seller = QStringLiteral("先开公司");
    second.digital = first.digital;
    second.seller = QStringLiteral("后开公司");
    const QString exportPath = dir.path() + QStringLiteral("/全量发票查询导出结果.xlsx");
    lt::writeExport(exportPath, {first, second});

    const auto result = rc::compare_with_platform({exportPath, summary, QString()});
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // A repeated number is not merged: each of its rows gives an entry. The seller, however, is
    // looked up by number, so both entries show the one of the first row.
    ASSERT_EQ(result->platformOnly.size(), 2u);
    for (const rc::DiffEntry& e : result->platformOnly)
        EXPECT_EQ(e.seller, QStringLiteral("先开公司"));
    ASSERT_EQ(result->summaryOnly.size(), 2u);
    for (const rc::DiffEntry& e : result->summaryOnly)
        EXPECT_EQ(e.seller, QStringLiteral("先记公司"));
}

}  // namespace
