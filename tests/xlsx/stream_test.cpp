// Rows read as a stream, sheets opened by choice, and the size bounds that let
// honest large parts through while bombs are refused.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"

#include <gtest/gtest.h>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;
using landuo::Decimal;

namespace {

// Every row the stream gives, by row number.
std::map<int, LeanRow> streamed(Workbook& wb, const QString& sheet, QString* error = nullptr)
{
    std::map<int, LeanRow> rows;
    // The callback gets a row it may take over, hence the move into the map. Returning true asks
    // for the next row; false would end the reading.
    landuo::Status s = wb.readRows(sheet, [&](int r, LeanRow& cells) {
        rows[r] = std::move(cells);
        return true;
    });
    // With an `error` pointer a failure is handed to the caller and success clears the string;
    // without one, a failure fails the test. Rows delivered before the failure are returned in
    // both cases.
    if (error)
        *error = s.ok() ? QString() : s.error();
    else
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
    return rows;
}

PackageParts twoSheets(const QString& first, const QString& second)
{
    PackageParts parts;
    // The order of the sheets matters: 01_进项 comes first and 00_总表 second, so the latter is the
    // part sheet2.xml that tests below look for by name.
    parts.sheets.emplace_back(QStringLiteral("01_进项"), first);
    parts.sheets.emplace_back(QStringLiteral("00_总表"), second);
    parts.sharedStrings = QStringLiteral("<si><t>办公用品</t></si>");
    return parts;
}

}  // namespace

// The stream reads a workbook of another program as the in-memory sheet does
// (shared texts, numbers, a date, a formula, a row without values).
TEST(XlsxStream, RowsReadAsTheSheetReadsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sink.xlsx");
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.Workbook(); ws=wb.active; ws.title='数据'\n"
        "ws.append(['发票号码','金额','日期']); ws.append(['0001',113.1,None]); ws.append([None,None,None])\n"
        "import datetime; ws.append(['0002',-0.05,datetime.date(2026,1,5)]); ws['D4']='=B2+B4'\n"
        "wb.save(sys.argv[1])\n");
    bool ok = false;
    // `ok` stays false both when openpyxl is missing and when the script fails, and the test is
    // skipped in either case.
    if (haveOpenpyxl())
        runPython(script, {path}, &ok);
    if (!ok)
        GTEST_SKIP() << "python3-openpyxl is missing";
    Workbook wb = std::move(Workbook::open(path)).value();
    const Sheet* sheet = wb.sheet("数据");
    const auto rows = streamed(wb, "数据");
    EXPECT_EQ(rows.size(), 3u);  // the row without values is left out
    for (const auto& [r, cells] : rows)
        for (int c = 1; c <= sheet->maxColumn(); ++c) {
            // Cached values are compared because a streamed cell carries the value and just a flag
            // for the formula. openpyxl does not calculate, so D4 has no cached value and both
            // sides give an empty text.
            const QString expected = sheet->cell(r, c).toText(Cell::FormulaAs::CachedValue);
            // A streamed row may end before the last column of the sheet: D4 makes the sheet four
            // columns wide while row 1 has three cells. Cells beyond the end count as empty.
            EXPECT_EQ(c <= int(cells.size()) ? cells[size_t(c) - 1].toText() : QString(), expected)
                << cellRef(r, c).toStdString();
        }
    // The map is keyed by the row number in the sheet, so the row after the empty one is still 4,
    // while cells count from 0 and [2] is column C.
    EXPECT_EQ(rows.at(4)[2].kind, LeanCell::Kind::Date);
    EXPECT_EQ(rows.at(4)[2].dateTime().date(), QDate(2026, 1, 5));
    EXPECT_TRUE(rows.at(4)[3].formula);
}

TEST(XlsxStream, NumbersAreExactDecimalsAndRepeatedTextsAreShared)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    writePackage(path,
                 twoSheets(QStringLiteral(
                               "<sheetData>"
                               "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>航空专票</t></is></c>"
                               "<c r=\"B2\"><v>113.10</v></c><c r=\"C2\" t=\"s\"><v>0</v></c></row>"
                               "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>航空专票</t></is></c>"
                               "<c r=\"B3\"><v>0.1</v></c><c r=\"C3\" t=\"s\"><v>0</v></c>"
                               "<c r=\"E3\"><v>1.5E+3</v></c><c r=\"F3\" t=\"str\"><v>a_x000D_b</v></c></row>"
                               "<row r=\"9\"><c r=\"A9\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                               "</sheetData>"),
                           QStringLiteral("<sheetData/>")));
    // No sheet is asked for here, and readRows still finds 01_进项 by its name in the package.
    auto opened = Workbook::openSheets(path, {});
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    const auto rows = streamed(opened.value(), "01_进项");
    ASSERT_EQ(rows.size(), 3u);
    const LeanRow& a = rows.at(2);
    const LeanRow& b = rows.at(3);
    // The decimal keeps the digits as written, with the trailing zero; the text form drops it, as
    // the in-memory sheet does.
    EXPECT_EQ(a[1].number.toString(), "113.10");
    EXPECT_EQ(a[1].toText(), "113.1");
    // The sum keeps the larger number of decimals: 113.10 + 0.1 gives 113.20. With doubles, 0.1
    // would already be inexact.
    Decimal sum = a[1].number + b[1].number;
    EXPECT_EQ(sum.toString(), "113.20");  // no binary rounding on the way
    EXPECT_EQ(b[4].number, Decimal::fromInt(1500));
    EXPECT_EQ(b[5].text, QStringLiteral("a\rb"));
    // Equal addresses, not just equal characters, show that both rows refer to the same string
    // data. This holds for inline texts here and for shared strings in column C below.
    EXPECT_EQ(a[0].text.constData(), b[0].text.constData());  // one string for both
    EXPECT_EQ(a[2].text.constData(), b[2].text.constData());
    // F3 is the last cell, so the row has six entries. D3 is not in the file and is filled in as
    // empty, which keeps index = column - 1 for the cells after it.
    EXPECT_EQ(b.size(), 6u);
    EXPECT_TRUE(b[3].isEmpty());

    // Stopping early.
    int seen = 0;
    // The first call gives 1 < 2 and goes on, the second gives 2 < 2 and stops before row 9.
    // Stopping by choice counts as success.
    ASSERT_TRUE(opened.value().readRows("01_进项", [&](int, LeanRow&) { return ++seen < 2; }).ok());
    EXPECT_EQ(seen, 2);
}

// A text that cannot be read truly stops the stream with the cell named: read
// as empty, its row (an invoice) would drop out of a comparison unseen.
TEST(XlsxStream, DamagedSharedTextsStopTheReadingWithTheCellNamed)
{
    struct Case {
        const char* name;
        const char* cell;
        const char* why;
    };
    // The table has two entries once the test has added its own, so 7 is out of range and 1 is the
    // entry with the bad character. The blank index is printed as nothing, which leaves two spaces
    // in the message.
    const Case cases[] = {
        {"index beyond the table", "<c r=\"C3\" t=\"s\"><v>7</v></c>", "C3：共享字符串 7 不存在"},
        {"no index", "<c r=\"C3\" t=\"s\"><v> </v></c>", "C3：共享字符串  不存在"},
        {"a character XML forbids", "<c r=\"C3\" t=\"s\"><v>1</v></c>", "C3：含有 XML 不允许的字符"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before the damaged one is sound, so the reading has to get past row 2 before it
        // fails on C3.
        PackageParts parts =
            twoSheets(QStringLiteral("<sheetData><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>"
                                     "</row><row r=\"3\">%1</row></sheetData>")
                          .arg(QString::fromUtf8(c.cell)),
                      QStringLiteral("<sheetData/>"));
        // XML 1.0 does not allow U+0001 even as a character reference. Dropping it silently would
        // turn the text into a believable invoice number.
        parts.sharedStrings += QStringLiteral("<si><t>2653791197&#1;0100111953</t></si>");
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".xlsx");
        writePackage(path, parts);
        auto opened = Workbook::openSheets(path, {});
        // Opening still succeeds: the damage is reported when a cell that uses the text is read.
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        QString error;
        const auto rows = streamed(opened.value(), "01_进项", &error);
        EXPECT_TRUE(
            error.contains(QStringLiteral("工作表“01_进项”已损坏：单元格 ") + QString::fromUtf8(c.why)))
            << error.toStdString();
        // The damaged row must not reach the callback at all, not even with the cell left blank.
        EXPECT_EQ(rows.count(3), 0u);
    }
}

TEST(XlsxStream, SheetsNotOpenedAreCarriedOverUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    // 00_总表 is broken: a job that does not open it neither fails on it nor changes it.
    writePackage(
        path, twoSheets(QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"),
                        QStringLiteral("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData>")));
    const QByteArray before = readZip(path)["xl/worksheets/sheet2.xml"];
    // The <c> element of the second sheet is not closed. Opening the whole workbook reads that
    // sheet and fails, while opening just the first one does not.
    EXPECT_FALSE(Workbook::open(path).ok());
    auto opened = Workbook::openSheets(path, {QStringLiteral("01_进项")});
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    Workbook wb = std::move(opened).value();
    // Sheets that were not opened are still listed by name, but sheet() gives null for them, so a
    // name in the list is no promise of a usable pointer.
    EXPECT_EQ(wb.sheetNames(), (QStringList {"01_进项", "00_总表"}));
    EXPECT_EQ(wb.sheet("00_总表"), nullptr);
    // Row 1 is the last one in use, so the new row becomes row 2, which is what the reopened
    // workbook shows below.
    ASSERT_TRUE(wb.sheet("01_进项")->appendRow({Cell::fromNumber(2)}).ok());
    ASSERT_TRUE(wb.save(path).ok());
    EXPECT_EQ(readZip(path)["xl/worksheets/sheet2.xml"], before);
    Workbook back = std::move(Workbook::openSheets(path, {QStringLiteral("01_进项")})).value();
    EXPECT_EQ(back.sheet("01_进项")->lastRow(), 2);

    QString error;
    // The broken XML is met when the stream reaches it, so the error comes from reading and not
    // from opening. The same variable is overwritten by the next call.
    streamed(back, "00_总表", &error);
    EXPECT_TRUE(error.contains("不是有效的 XML")) << error.toStdString();
    streamed(back, "99_无此表", &error);
    EXPECT_TRUE(error.contains("99_无此表")) << error.toStdString();
}

// A part larger than a part used to be allowed opens; a part that inflates far
// more than any worksheet does is refused, whole or streamed.
TEST(XlsxStream, LargePartsOpenAndBombsAreRefused)
{
    QTemporaryDir dir;
    QByteArray rows = "<sheetData>";
    const QByteArray cells = "<c r=\"A1\" t=\"inlineStr\"><is><t>广州市某某科技有限公司</t></is></c>";
    // replace() changes the array in place, so each row works on a copy of the template, turning
    // A1 into A2, A3 and so on.
    for (int r = 1; r <= 1000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\">" +
                QByteArray(cells).replace("A1", "A" + QByteArray::number(r)) + "</row>";
    rows += "</sheetData>";
    // The package is taken as a list of entries so that one part can be exchanged before zipping.
    ZipEntries entries = packageEntries(twoSheets(QString::fromUtf8(rows), QStringLiteral("<sheetData/>")));
    // A bomb: 120 MB of blanks inside 00_总表, a few hundred kB zipped.
    QByteArray blanks(120 << 20, ' ');
    // Eleven blanks are overwritten by the eleven characters of the opening tag, so the length
    // stays the same. With the closing tag added below, the element is complete, and what gets it
    // refused is its compression ratio.
    blanks.replace(0, 11, "<worksheet>");
    for (auto& e : entries)
        if (e.first.endsWith("sheet2.xml"))
            e.second = blanks + "</worksheet>";
    writeZip(dir.filePath("bomb.xlsx"), entries, 9);
    blanks.clear();

    QString error = Workbook::open(dir.filePath("bomb.xlsx")).error();
    EXPECT_TRUE(error.contains("压缩比")) << error.toStdString();
    // The oversized part sits in the other sheet, so a job that needs 01_进项 alone can still open
    // the file and read all 1000 rows.
    auto some = Workbook::openSheets(dir.filePath("bomb.xlsx"), {QStringLiteral("01_进项")});
    ASSERT_TRUE(some.ok()) << some.error().toStdString();
    EXPECT_EQ(streamed(some.value(), "01_进项").size(), 1000u);
    // Streaming does not get round the bound: the ratio is checked here as it is for a full open.
    streamed(some.value(), "00_总表", &error);
    EXPECT_TRUE(error.contains("压缩比")) << error.toStdString();
}
