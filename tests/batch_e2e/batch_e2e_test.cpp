// The batch run end to end through landuo-cli: a folder of invoices of all
// seven kinds, run twice, the workbook read back by openpyxl, the renamed
// files and the merged PDF's pages checked.
#include "core/clock.h"
#include "pdf/pdf_text.h"
#include "tests/recognition/invoice_pages.h"
#include "records/reference_serial.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

namespace {

using landuo::test::FixturePage;

// makeFolder puts this name and the number below on one side of each invoice, and the tests
// register the same pair with the company command. Both uses must agree: where the pair stands as
// buyer or payer the invoice is expected among input or expenses, and where it stands as seller,
// under output.
const QString kOwnName = QStringLiteral("北京甲科技有限公司");
// Eighteen characters long. The refusal test tries a number of 17 characters, so the two differ in
// length as well as in content.
const QString kOwnId = QStringLiteral("91110108MA01ABCD2X");

// The status starts at -1, so a result that no run has filled cannot pass for exit code 0.
struct Cli {
    int status = -1;
    QString out, err;
};

// Blocks until the command ends, or for at most five minutes. Relative paths inside the command
// resolve against cwd, for which the tests pass their own temporary directory. A timeout is
// recorded with EXPECT because the ASSERT macros need a function returning void; the caller still
// gets a result to look at.
Cli runCli(const QString& cwd, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral(LANDUO_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(300000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Hands the workbook to a Python script and parses the JSON it prints, so the cells are judged by
// a reader independent of the program that wrote them. Output that is not JSON gives an empty
// object, and the checks on sheets and rows then fail in the caller.
QJsonObject readWorkbook(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(LANDUO_SOURCE_DIR "/tests/batch_e2e/read_workbook.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Hashes the content, so two equal digests mean the file kept the same bytes. A rewrite that
// preserved each cell but changed the packing would still show up.
QByteArray digest(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void write(const QString& path, const std::vector<FixturePage>& pages)
{
    // A fatal failure here leaves only this helper, and makeFolder goes on with the next file.
    // GoogleTest still skips the test body, because it looks for fatal failures once SetUp has
    // returned.
    ASSERT_TRUE(landuo::test::writeFixturePdf(path, pages).ok()) << path.toStdString();
}

// The folder of a month: one invoice of every kind bought by the own
// company, one output invoice it issued, a copy of one invoice under another
// name, a scan without text and a three-page document.
void makeFolder(const QString& folder)
{
    // Fields that are not set keep the fixture's defaults. Setting the buyer is enough to make
    // this an invoice bought by the own company.
    landuo::test::OldOrdinaryInvoice ordinary;
    ordinary.buyer = kOwnName;
    ordinary.buyerId = kOwnId;
    write(folder + "/a.pdf", {landuo::test::oldOrdinaryPage(ordinary)});
    // Same data as a.pdf under another name. It has to count as a duplicate within the batch, and
    // it must keep its file name, since it is not booked.
    write(folder + "/a_copy.pdf", {landuo::test::oldOrdinaryPage(ordinary)});

    landuo::test::DigitalInvoice digital;
    digital.buyer = kOwnName;
    digital.buyerId = kOwnId;
    write(folder + "/b.pdf", {landuo::test::digitalPage(digital)});

    // Starting from the digital invoice keeps its buyer and date. The number must be replaced, or
    // c.pdf would carry the same invoice number as b.pdf. The amounts agree with the rate: 6% of
    // 100.00 is 6.00, giving 106.00.
    landuo::test::DigitalInvoice special = digital;
    special.title = QStringLiteral("电子发票（增值税专用发票）");
    special.number = QStringLiteral("24112000000019562163");
    special.seller = QStringLiteral("上海丙供应链有限公司");
    special.sellerId = QStringLiteral("91310000MA1FL0AB3C");
    special.content = QStringLiteral("*经纪代理服务*代理服务费");
    special.amount = QStringLiteral("100.00");
    special.rate = QStringLiteral("6%");
    special.tax = QStringLiteral("6.00");
    special.total = QStringLiteral("106.00");
    write(folder + "/c.pdf", {landuo::test::digitalPage(special)});

    // Keeps the title and the 6% rate of the special invoice but turns the sides round: the own
    // company is now the seller, which makes it the one output invoice. 6% of 10000.00 is 600.00,
    // giving 10600.00.
    landuo::test::DigitalInvoice sale = special;
    sale.number = QStringLiteral("24112000000019560001");
    sale.buyer = QStringLiteral("深圳丁客户有限公司");
    sale.buyerId = QStringLiteral("91440300MA5DCUST1X");
    sale.seller = kOwnName;
    sale.sellerId = kOwnId;
    sale.content = QStringLiteral("*信息技术服务*软件开发");
    sale.amount = QStringLiteral("10000.00");
    sale.tax = QStringLiteral("600.00");
    sale.total = QStringLiteral("10600.00");
    write(folder + "/d.pdf", {landuo::test::digitalPage(sale)});

    landuo::test::PatentReceipt patent;
    patent.payer = kOwnName;
    patent.payerId = kOwnId;
    write(folder + "/e.pdf", {landuo::test::patentPage(patent)});

    landuo::test::OldSpecialInvoice oldSpecial;
    oldSpecial.buyer = kOwnName;
    oldSpecial.buyerId = kOwnId;
    write(folder + "/f.pdf", {landuo::test::oldSpecialPage(oldSpecial)});

    landuo::test::AirItinerary air;
    air.buyer = kOwnName;
    air.buyerId = kOwnId;
    write(folder + "/g.pdf", {landuo::test::airPage(air)});

    landuo::test::RailwayTicket rail;
    rail.buyer = kOwnName;
    rail.buyerId = kOwnId;
    write(folder + "/h.pdf", {landuo::test::railwayPage(rail)});

    write(folder + "/scan.pdf", {landuo::test::scanPage()});
    // The pages repeat the invoice of b.pdf, yet the file is expected among the two unrecognised
    // ones and not among the duplicates.
    write(folder + "/three.pdf", {landuo::test::digitalPage(digital), landuo::test::digitalPage(digital),
                                  landuo::test::digitalPage(digital)});
}

class BatchEndToEnd : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts from a freshly written folder
    // with nothing booked. The temporary directory and all that the runs left in it go when the
    // fixture is destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/2024年5月发票");
        ASSERT_TRUE(QDir().mkpath(folder));
        makeFolder(folder);
    }
    QTemporaryDir dir;
    QString folder;
};

// Empty parts are dropped, which removes the piece after the final newline. Blank lines in the
// output therefore do not count in the comparisons.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Each row is an array of cells, and a cell holds its type at index 0 and its value at index 1.
// Row 0 is the header and the last row the totals. A sheet that is not there gives an empty array.
QJsonArray sheetRows(const QJsonObject& book, const QString& sheet)
{
    return book["data"].toObject()[sheet].toObject()["rows"].toArray();
}

// Column `col` (0-based) of the invoice rows, as text.
QStringList column(const QJsonArray& rows, int col)
{
    QStringList out;
    // Skips the header at 0 and stops before the total row: of 10 rows it takes 1 to 8.
    for (int r = 1; r + 1 < rows.size(); ++r) {
        const QJsonArray cell = rows[r].toArray()[col].toArray();
        // The default format keeps six significant digits, enough for values such as 1144.5 or
        // 10600. The total 14810.13 has seven and would come out as 14810.1, which is why totalRow
        // asks for more.
        out << (cell[1].isString() ? cell[1].toString() : QString::number(cell[1].toDouble()));
    }
    return out;
}

// The total row as text; its three sums must be number cells.
QStringList totalRow(const QJsonArray& rows)
{
    QStringList out;
    const QJsonArray cells = rows.last().toArray();
    for (int col = 0; col < cells.size(); ++col) {
        const QJsonArray c = cells[col].toArray();
        if (col == 5 || col == 7 || col == 8) {
            EXPECT_EQ(c[0].toString(), "number") << "total in column " << col;
            // Fifteen digits keep sums such as 14810.13 whole while hiding the binary rounding
            // left by adding decimal fractions.
            out << QString::number(c[1].toDouble(), 'g', 15);
        } else {
            out << c[1].toString();
        }
    }
    return out;
}

// Pads the running number to four digits: with the prefix 202405, number 1 becomes 2024050001 and
// number 8 becomes 2024050008.
QStringList serials(const QString& prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    return out;
}

TEST_F(BatchEndToEnd, TwoRunsBookEveryKindOnceAndGrowTheMergedFile)
{
    // Read once, so that the file names, the serial prefix and the booking date expected in the
    // rows all rest on the same day.
    const QDate today = QDate::currentDate();
    // The month comes from the records code, not from the calendar month of today, because the
    // prefix has to be that of the accounting month.
    const landuo::records::AccountingMonth fm = landuo::records::fiscalMonth(today);
    const QString prefix = landuo::records::fiscalPrefix(fm);              // "2024-05_"
    const QString serialPrefix = QString(prefix).remove('-').remove('_');  // "202405"
    const QString bookName = prefix + QStringLiteral("00_发票汇总_") + today.toString("yyMMdd") + ".xlsx";
    const QString mergedName = prefix + QStringLiteral("00_发票合并_") + today.toString("yyMMdd") + ".pdf";

    // The batch command refuses to work until an own company is registered, so this call has to
    // come first.
    const Cli company = runCli(dir.path(), {"company", kOwnName, kOwnId});
    ASSERT_EQ(company.status, 0) << company.err.toStdString();

    // First run.
    const Cli first = runCli(dir.path(), {"batch", folder});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The expected output is compared whole and in order: 11 progress lines by file name, 8
    // renaming lines, then the summary. The counts add up to the folder: 8 booked, 2 unrecognised
    // and 1 duplicate make 11.
    QStringList expected;
    for (const char* f : {"a.pdf", "a_copy.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf", "g.pdf",
                          "h.pdf", "scan.pdf", "three.pdf"})
        expected << QStringLiteral("正在处理:") + f;
    for (int i = 1; i <= 8; ++i)
        expected << QStringLiteral("修改第%1份发票文件的名称 ...").arg(i);
    expected << QStringLiteral("原PDF数量：11") << QStringLiteral("实合并数量：8")
             << QStringLiteral("未识别数量：2") << QStringLiteral("与原记录重复票数量：0(未录入)")
             << QStringLiteral("本批次重复票数量：1(未录入)") << QStringLiteral("原合并文件数量：0")
             << QStringLiteral("保存路径：") + QDir::toNativeSeparators(folder + "/" + bookName)
             << QStringLiteral("合并文件名称：") + mergedName << QStringLiteral("新增合并文件数量：8");
    EXPECT_EQ(lines(first.out), expected);
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();

    // The workbook, read by openpyxl.
    const QString bookPath = folder + "/" + bookName;
    const QJsonObject book = readWorkbook(bookPath);
    EXPECT_EQ(book["sheets"].toVariant().toStringList(),
              QStringList({"00_总表", "01_进项", "02_销项", "03_费用"}));
    const QJsonArray widths = book["data"].toObject()["03_费用"].toObject()["widths"].toArray();
    // Sixteen widths, one for each column from 0 to 15.
    EXPECT_EQ(widths.toVariantList(),
              QVariantList({12, 10, 22, 34, 32, 15, 6, 12, 15, 12, 34, 20, 20, 30, 14, 12}));

    const QJsonArray general = sheetRows(book, "00_总表");
    // The header, eight invoices and the total row.
    ASSERT_EQ(general.size(), 10);
    // booked in the order of the sellers' character codes
    EXPECT_EQ(column(general, 3),
              QStringList({"上海丙供应链有限公司", "中国国际航空股份有限公司", "中国铁路", kOwnName,
                           "国家知识产权局专利局北京代办", "广州灵感之茶餐饮管理有限公司",
                           "深圳乙电子有限公司", "滴滴出行科技有限公司"}));
    EXPECT_EQ(column(general, 0), serials(serialPrefix, 8));
    EXPECT_EQ(column(general, 1), QStringList({"数电专票", "航空专票", "铁客专票", "数电专票", "专利发票",
                                               "数电普票", "电子专票", "电子普票"}));
    EXPECT_EQ(column(general, 8),
              QStringList({"106", "1144.5", "123", "10600", "900", "50", "1130", "756.63"}));
    // Amounts must be number cells so that a spreadsheet can add them up, while the serial in
    // column 0 must stay text, or it would be read as a large number.
    for (int r = 1; r < 9; ++r) {
        const QJsonArray row = general[r].toArray();
        for (int col : {5, 7, 8})
            EXPECT_EQ(row[col].toArray()[0].toString(), "number") << r << ' ' << col;
        for (int col : {0, 9, 15})
            EXPECT_EQ(row[col].toArray()[0].toString(), "text") << r << ' ' << col;
        EXPECT_EQ(row[15].toArray()[1].toString(), today.toString("yyyy-MM-dd"));
    }
    // The sums check each other: 13944.6 and 865.53 make 14810.13, which is also the sum of the
    // eight totals in column 8 above.
    EXPECT_EQ(totalRow(general), QStringList({" ", " ", " ", " ", "合计：", "13944.6", " ", "865.53",
                                              "14810.13", " ", " ", " ", " ", " ", " ", " "}));

    const QJsonArray input = sheetRows(book, "01_进项");
    EXPECT_EQ(column(input, 1), QStringList({"数电专票", "航空专票", "铁客专票", "电子专票"}));
    // Serials start again at 1 in each sheet, though the order is that of the general sheet. Four
    // input, one output and three expense rows account for the eight invoices.
    EXPECT_EQ(column(input, 0), serials(serialPrefix, 4));
    EXPECT_EQ(totalRow(input)[5], "2262.84");
    const QJsonArray output = sheetRows(book, "02_销项");
    // On the output sheet column 3 names the buyer and column 10 the own company. The general
    // sheet shows the seller in column 3 for the same invoice.
    EXPECT_EQ(output[0].toArray()[3].toArray()[1].toString(), "买方公司");
    EXPECT_EQ(column(output, 3), QStringList {"深圳丁客户有限公司"});
    EXPECT_EQ(column(output, 10), QStringList {kOwnName});
    EXPECT_EQ(totalRow(output)[8], "10600");
    const QJsonArray expenses = sheetRows(book, "03_费用");
    EXPECT_EQ(column(expenses, 1), QStringList({"专利发票", "数电普票", "电子普票"}));
    EXPECT_EQ(column(expenses, 0), serials(serialPrefix, 3));
    EXPECT_EQ(totalRow(expenses)[7], "24.87");

    // The renamed files and the merged PDF.
    const QStringList renamed {prefix + "01_数电专票-上海丙供应链-代理服务费-20250923_1.pdf",
                               prefix + "01_航空专票-中国国际航空-自北京-20240506_2.pdf",
                               prefix + "03_铁客专票-中国铁路-铁路北京南站-20240506_3.pdf",
                               prefix + "02_数电专票-北京甲科技有-软件开发-20250923_4.pdf",
                               prefix + "03_专利发票-国家知识产权-发明专利申请-20240506_5.pdf",
                               prefix + "03_数电普票-广州灵感之茶-餐饮服务-20250923_6.pdf",
                               prefix + "01_电子专票-深圳乙电子有-电容-20210618_7.pdf",
                               prefix + "03_电子普票-滴滴出行科技-客运服务费-20180921_8.pdf"};
    QStringList files = renamed;
    files << "a_copy.pdf"
          << "scan.pdf"
          << "three.pdf" << bookName << mergedName;
    // The directory listing below is sorted by name, so the expected list must be sorted too.
    files.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
    EXPECT_EQ(landuo::pdf::pageCount(folder + "/" + mergedName).value(), 8);
    // the merged pages are the invoices' pages in booking order
    const auto lastMerged = landuo::pdf::pageTextLines(folder + "/" + mergedName, 7);
    ASSERT_TRUE(lastMerged.ok());
    bool didi = false;
    for (const auto& l : lastMerged.value())
        didi = didi || l.text.contains(QStringLiteral("滴滴出行"));
    EXPECT_TRUE(didi);

    // Second run over the same folder: nothing new.
    const QByteArray bookBefore = digest(bookPath);
    const QByteArray mergedBefore = digest(folder + "/" + mergedName);
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files, QDir::Name);
    const Cli second = runCli(dir.path(), {"batch", folder});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_FALSE(second.out.contains(QStringLiteral("修改第")));
    // Drops the 12 leading lines, as many as the PDFs now counted. The merged PDF of the first run
    // has joined the 11 files: 8 already recorded, 2 unrecognised, 1 duplicate in the batch and 1
    // merged file make 12.
    const QStringList report = lines(second.out).mid(12);
    EXPECT_EQ(report,
              QStringList({"原PDF数量：12", "实合并数量：0", "未识别数量：2", "与原记录重复票数量：8(未录入)",
                           "本批次重复票数量：1(未录入)", "原合并文件数量：1",
                           // nothing new was saved: no save path is shown
                           QStringLiteral("未写入汇总文件：发票均已录入过汇总文件；未录入发票数量：0"),
                           "新增合并文件数量：0"}));
    EXPECT_EQ(digest(bookPath), bookBefore);
    EXPECT_EQ(digest(folder + "/" + mergedName), mergedBefore);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), filesBefore);

    // A third run with one new invoice appends it and its page.
    landuo::test::DigitalInvoice extra;
    // A number not used by any other invoice here, so it cannot be taken for a duplicate.
    extra.number = QStringLiteral("25447000009999999999");
    extra.buyer = kOwnName;
    extra.buyerId = kOwnId;
    extra.content = QStringLiteral("*办公用品*打印纸A4");
    extra.amount = QStringLiteral("0.10");
    extra.rate = QStringLiteral("0");
    extra.tax = QStringLiteral("0.00");
    extra.total = QStringLiteral("0.10");
    write(folder + "/new.pdf", {landuo::test::digitalPage(extra)});
    const Cli third = runCli(dir.path(), {"batch", folder});
    ASSERT_EQ(third.status, 0) << third.err.toStdString();
    // The newline pins the whole number; without it a count of 10 would match as well.
    EXPECT_TRUE(third.out.contains(QStringLiteral("实合并数量：1\n"))) << third.out.toStdString();
    // The number at the end of the name restarts with each run, hence _1, while the serials in the
    // workbook continue with the ninth.
    EXPECT_TRUE(QFile::exists(folder + "/" + prefix + "03_数电普票-广州灵感之茶-打印纸A4-20250923_1.pdf"));
    EXPECT_EQ(landuo::pdf::pageCount(folder + "/" + mergedName).value(), 9);
    const QJsonObject grown = readWorkbook(bookPath);
    EXPECT_EQ(column(sheetRows(grown, "00_总表"), 0), serials(serialPrefix, 9));
    EXPECT_EQ(column(sheetRows(grown, "03_费用"), 0), serials(serialPrefix, 4));
    // 13944.6 plus the new 0.10. The tax is zero, so the amount is what moves.
    EXPECT_EQ(totalRow(sheetRows(grown, "00_总表"))[5], "13944.7");
}

TEST_F(BatchEndToEnd, WithoutOwnCompanyTheCommandSaysHowAndBooksNothing)
{
    const QStringList before = QDir(folder).entryList(QDir::Files, QDir::Name);
    const Cli run = runCli(dir.path(), {"batch", folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("landuo-cli company"))) << run.err.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), before);

    // This number has 17 characters against the 18 of the own one.
    const Cli bad = runCli(dir.path(), {"company", kOwnName, "12345678901234567"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("公司名称或税号不正确，请重新输入！")));
    // Still refused: the rejected company must not have been stored. Without a folder argument the
    // status below is 2, which sets wrong usage apart from a refusal with status 1.
    EXPECT_EQ(runCli(dir.path(), {"batch", folder}).status, 1);
    EXPECT_EQ(runCli(dir.path(), {"batch"}).status, 2);
}

TEST_F(BatchEndToEnd, NoRenameBooksButLeavesTheFiles)
{
    ASSERT_EQ(runCli(dir.path(), {"company", kOwnName, kOwnId}).status, 0);
    const QStringList pdfs = QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    const Cli run = runCli(dir.path(), {"batch", folder, "--no-rename"});
    ASSERT_EQ(run.status, 0);
    // Without renaming nothing is merged either. An unchanged list of PDFs proves both at once,
    // since a merged file would appear in it.
    EXPECT_TRUE(run.out.contains(QStringLiteral("实合并数量：0\n")));
    EXPECT_EQ(QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name), pdfs);
    // Booking still took place: the summary workbook is there.
    EXPECT_EQ(QDir(folder).entryList({"*发票汇总*"}, QDir::Files).size(), 1);
}

}  // namespace
