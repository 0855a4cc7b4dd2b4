// Reading cells of every kind: hand-written packages (exact XML as other programs
// write it), workbooks written by openpyxl, and the tax platform's real export.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;

namespace {

// Shared strings (plain, rich text, with a phonetic run, with an escaped CR),
// inline strings, booleans, errors, built-in and custom date formats, a custom
// non-date format, formulas with cached values, a shared formula, rows and cells
// without references, an ISO date cell, a whitespace-only text.
PackageParts kitchenSink()
{
    PackageParts parts;
    // A cell with t="s" points into this table by zero-based position. Entry 1 joins its two runs
    // into 办公(打印). In entry 3, _x000D_ stands for a CR and _x005F_ for a plain underscore, so the
    // x0041_ after it is ordinary text and must not turn into "A".
    parts.sharedStrings = QStringLiteral("<si><t>发票号码</t></si>"
                                         "<si><r><t>办公</t></r><r><rPr><b/></rPr><t>(打印)</t></r></si>"
                                         "<si><t>东京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></si>"
                                         "<si><t>a_x000D_b_x005F_x0041_</t></si>");
    // The s attribute of a cell is a zero-based index into cellXfs: 1 leads to built-in date
    // format 14, 2 to the custom 年月日 format 164, 3 to number format 165 and 4 to built-in
    // date-and-time format 22. The quoted characters in 164 are literals; the date comes from y, m
    // and d.
    parts.styles = QStringLiteral(
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" "
        "formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00_ \"/></numFmts>"
        "<fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf numFmtId=\"165\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"22\" applyNumberFormat=\"1\"/></cellXfs>");
    // Positions are implied in places. C4 has no formula text and takes it from the group si=0
    // that C3 defines. The row without r follows row 4 and so counts as row 5, its cells as A5 and
    // B5. Row 6 is missing on purpose.
    parts.sheets.emplace_back(
        QStringLiteral("数据"),
        QStringLiteral("<sheetData>"
                       "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                       "<c r=\"C1\" t=\"inlineStr\"><is><t>内联</t></is></c><c r=\"D1\" t=\"b\"><v>1</v></c>"
                       "<c r=\"E1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"F1\" t=\"s\"><v>2</v></c><c r=\"G1\" "
                       "t=\"s\"><v>3</v></c></row>"
                       "<row r=\"2\"><c r=\"A2\"><v>1234.5</v></c><c r=\"B2\" s=\"1\"><v>46027</v></c>"
                       "<c r=\"C2\" s=\"2\"><v>46027</v></c><c r=\"D2\" s=\"3\"><v>12.5</v></c><c r=\"E2\" "
                       "s=\"4\"><v>46027.5</v></c>"
                       "<c r=\"F2\" s=\"3\"/></row>"
                       "<row r=\"3\"><c r=\"A3\"><f>SUM(A2:A2)</f><v>1234.5</v></c>"
                       "<c r=\"B3\" t=\"str\"><f>A1&amp;\"x\"</f><v>发票号码x</v></c>"
                       "<c r=\"C3\"><f t=\"shared\" ref=\"C3:C4\" si=\"0\">A2*2</f><v>2469</v></c>"
                       "<c r=\"D3\" t=\"b\"><f>A2&gt;1</f><v>1</v></c><c r=\"E3\"><f>NOW()</f></c></row>"
                       "<row r=\"4\"><c r=\"C4\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
                       "<row><c t=\"inlineStr\"><is><t>无引用</t></is></c><c><v>7</v></c></row>"
                       "<row r=\"7\"><c r=\"A7\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> </t></is></c>"
                       "<c r=\"B7\" t=\"d\"><v>2026-01-05T00:00:00</v></c></row>"
                       "</sheetData>"));
    return parts;
}

}  // namespace

TEST(XlsxRead, EveryCellTypeOfAHandWrittenPackage)
{
    QTemporaryDir dir;
    QString path = dir.filePath("sink.xlsx");
    writePackage(path, kitchenSink());
    auto opened = Workbook::open(path);
    // The result has to be checked before value() is moved out of it, and ASSERT ends the test
    // here on failure.
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    Workbook wb = std::move(opened).value();
    EXPECT_EQ(wb.sheetNames(), QStringList {"数据"});
    Sheet* s = wb.sheet("数据");
    ASSERT_NE(s, nullptr);
    // The last row is 7 although row 6 has no element, and column 7 comes from G1, the widest row.
    EXPECT_EQ(s->lastRow(), 7);
    EXPECT_EQ(s->maxColumn(), 7);

    EXPECT_EQ(s->cell("A1").type(), CellType::Text);
    EXPECT_EQ(s->cell("A1").text(), "发票号码");
    EXPECT_EQ(s->cell("B1").text(), "办公(打印)");
    EXPECT_EQ(s->cell("C1").text(), "内联");
    EXPECT_EQ(s->cell("D1").type(), CellType::Bool);
    EXPECT_TRUE(s->cell("D1").boolean());
    EXPECT_EQ(s->cell("E1").type(), CellType::Error);
    EXPECT_EQ(s->cell("E1").toText(), "#DIV/0!");
    // The phonetic run in <rPh> is a reading aid and must not be appended to the text.
    EXPECT_EQ(s->cell("F1").text(), "东京");
    EXPECT_EQ(s->cell("G1").text(), "a\rb_x0041_");

    EXPECT_EQ(s->cell("A2").type(), CellType::Number);
    // Comparing doubles exactly is fine here, since 1234.5 has an exact binary form.
    EXPECT_EQ(s->cell("A2").number(), 1234.5);
    EXPECT_EQ(s->cell("B2").type(), CellType::Date);
    // A date is stored as a day count: 46023 is 2026-01-01, so 46027 is four days later. Nothing
    // but the cell's style tells it from a number.
    EXPECT_EQ(s->cell("B2").date(), QDate(2026, 1, 5));
    EXPECT_EQ(s->cell("C2").type(), CellType::Date);
    // A date at midnight is shown without a time, while E2 below has the fraction .5, half a day,
    // and shows 12:00:00.
    EXPECT_EQ(s->cell("C2").toText(), "2026-01-05");
    EXPECT_EQ(s->cell("D2").type(), CellType::Number);
    EXPECT_EQ(s->cell("E2").toText(), "2026-01-05 12:00:00");
    // A cell with a style and no value is still Empty, but its style index has to survive reading.
    EXPECT_EQ(s->cell("F2").type(), CellType::Empty);
    EXPECT_EQ(s->cell("F2").style(), 3);

    Cell sum = s->cell("A3");
    EXPECT_EQ(sum.type(), CellType::Formula);
    // The file stores formula text without the equals sign; formula() puts it in front.
    EXPECT_EQ(sum.formula(), "=SUM(A2:A2)");
    EXPECT_EQ(sum.cached().type(), CellType::Number);
    EXPECT_EQ(sum.cached().number(), 1234.5);
    EXPECT_EQ(sum.toText(Cell::FormulaAs::CachedValue), "1234.5");
    EXPECT_EQ(s->cell("B3").formula(), "=A1&\"x\"");
    EXPECT_EQ(s->cell("B3").cached().text(), "发票号码x");
    EXPECT_EQ(s->cell("C3").formula(), "=A2*2");
    // References move by the distance from the group's first cell: C4 is one row below C3, so A2
    // becomes A3.
    EXPECT_EQ(s->cell("C4").formula(), "=A3*2");  // shared formula seen from the next row
    EXPECT_EQ(s->cell("D3").cached().type(), CellType::Bool);
    // A formula stored without <v> has no cached result, which reads as an Empty cell and not as
    // zero.
    EXPECT_EQ(s->cell("E3").cached().type(), CellType::Empty);

    EXPECT_EQ(s->cell("A5").text(), "无引用");
    EXPECT_EQ(s->cell("B5").number(), 7);
    // A text made of one blank is content, so the reader must not trim it or drop it.
    EXPECT_EQ(s->cell("A7").text(), " ");
    EXPECT_EQ(s->cell("B7").type(), CellType::Date);
    EXPECT_EQ(s->cell("B7").toText(), "2026-01-05");
    // Asking for a cell outside the used area, or with a string that is no reference, yields an
    // empty cell and no failure.
    EXPECT_TRUE(s->cell("Z99").isEmpty());
    EXPECT_TRUE(s->cell("not a ref").isEmpty());

    auto rows = s->rows();
    // rows() gives a full rectangle: seven rows of seven cells, with gaps filled by empty cells.
    // Its indexes start at 0, so rows[5] is row 6, whereas cell() counts from 1.
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& r : rows)
        EXPECT_EQ(r.size(), 7u);
    EXPECT_TRUE(rows[5][0].isEmpty());  // row 6 does not exist
    auto texts = s->textRows();
    // Row 2 ends with two empty strings: F2 has only a style and G2 is not in the file.
    EXPECT_EQ(texts[1],
              (QStringList {"1234.5", "2026-01-05", "2026-01-05", "12.5", "2026-01-05 12:00:00", "", ""}));
    // Without an argument a formula cell gives its formula as text; the cached value has to be
    // asked for.
    EXPECT_EQ(texts[2][0], "=SUM(A2:A2)");
    EXPECT_EQ(s->textRows(Cell::FormulaAs::CachedValue)[2][0], "1234.5");
    // Headers are the texts of row 1 whatever the cell type, so the boolean D1 appears as TRUE and
    // the error E1 as its code.
    EXPECT_EQ(s->headers(),
              (QStringList {"发票号码", "办公(打印)", "内联", "TRUE", "#DIV/0!", "东京", "a\rb_x0041_"}));
}

TEST(XlsxRead, WorkbookWrittenByOpenpyxl)
{
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    QString path = dir.filePath("openpyxl.xlsx");
    bool ok = false;
    // openpyxl would take the text in A3 for a formula because of its equals sign, so data_type is
    // forced to 's'. C3 and D3 are both plain numbers; only their number formats make the first a
    // date and leave the second a number.
    runPython(QStringLiteral(R"(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '00_总表'
ws.append(['参考序号', '金额', '日期', '时间', '布尔', '公式', '文本公式'])
ws.append(['2026010001', 100.0, datetime.date(2026, 1, 5), datetime.datetime(2026, 1, 5, 8, 30), True, '=SUM(B2:B3)', '=A2&"x"'])
ws.append(['=不是公式', 0.1, None, None, False, None, None])
ws['A3'].data_type = 's'
ws['C3'] = 46027
ws['C3'].number_format = 'yyyy"年"m"月"d"日"'
ws['D3'] = 12.5
ws['D3'].number_format = '0.00_ '
wb.create_sheet('空表')
wb.save(sys.argv[1])
)"),
              {path}, &ok);
    ASSERT_TRUE(ok);
    auto opened = Workbook::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    Workbook wb = std::move(opened).value();
    EXPECT_EQ(wb.sheetNames(), (QStringList {"00_总表", "空表"}));
    Sheet* s = wb.sheet("00_总表");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cell("A2").text(), "2026010001");
    EXPECT_EQ(s->cell("B2").type(), CellType::Number);
    // The stored 100.0 is shown without a decimal part.
    EXPECT_EQ(s->cell("B2").toText(), "100");
    EXPECT_EQ(s->cell("C2").date(), QDate(2026, 1, 5));
    // The expected value is in UTC, so the comparison does not depend on the time zone of the
    // machine. The time is stored as a fraction of a day, 8.5/24, and must come back as exactly
    // 08:30.
    EXPECT_EQ(s->cell("D2").dateTime(), QDateTime(QDate(2026, 1, 5), QTime(8, 30), Qt::UTC));
    EXPECT_TRUE(s->cell("E2").boolean());
    EXPECT_EQ(s->cell("F2").formula(), "=SUM(B2:B3)");
    EXPECT_EQ(s->cell("G2").formula(), "=A2&\"x\"");
    EXPECT_EQ(s->cell("A3").type(), CellType::Text);
    EXPECT_EQ(s->cell("A3").text(), "=不是公式");
    EXPECT_EQ(s->cell("C3").type(), CellType::Date);
    EXPECT_EQ(s->cell("D3").type(), CellType::Number);
    EXPECT_EQ(s->cell("E3").type(), CellType::Bool);
    // A sheet without rows has last row 0, and both rows() and headers() are empty instead of
    // holding one blank row.
    EXPECT_EQ(wb.sheet("空表")->lastRow(), 0);
    EXPECT_TRUE(wb.sheet("空表")->rows().empty());
    EXPECT_TRUE(wb.sheet("空表")->headers().isEmpty());
}

TEST(XlsxRead, TheTaxPlatformExport)
{
    // The macro is a string literal set by the build, which is why it can be joined to the rest of
    // the path just by standing next to it.
    QString path = QStringLiteral(LANDUO_SAMPLES_DIR "/platform/全量发票查询导出结果-2026年1月.xlsx");
    auto opened = Workbook::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    Workbook wb = std::move(opened).value();
    EXPECT_EQ(wb.sheetNames(), (QStringList {"信息汇总表", "发票基础信息", "不动产经营租赁服务",
                                             "旅客运输服务", "通行费数电发票"}));

    Sheet* basic = wb.sheet("发票基础信息");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->lastRow(), 122);
    EXPECT_EQ(basic->maxColumn(), 19);
    QStringList headers = basic->headers();
    EXPECT_EQ(headers.first(), "序号");
    // Positions in headers count from 0 and cell() columns from 1: header 3 is column D, and
    // header 9 is cell(2, 10) below.
    EXPECT_EQ(headers.indexOf("数电发票号码"), 3);
    EXPECT_EQ(headers.indexOf("销方名称"), 5);
    EXPECT_EQ(headers.last(), "备注");
    auto texts = basic->textRows();
    // Twenty digits are more than a double can hold exactly, so the invoice number would lose its
    // last digits if it passed through a number.
    EXPECT_EQ(texts[1][3], "26537911970100111953");
    EXPECT_EQ(texts[1][5], "云南昆玉高速公路开发有限公司");
    EXPECT_EQ(texts[1][8], "2026-01-31 17:06:28");
    EXPECT_EQ(texts[1][9], "22.82");
    EXPECT_EQ(texts[1][11], "23.5");
    // textRows() gives strings for numbers too, so the type is checked on the cell itself.
    EXPECT_EQ(basic->cell(2, 10).type(), CellType::Number);
    EXPECT_EQ(basic->columnWidth(2), 22.0);

    Sheet* items = wb.sheet("信息汇总表");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->lastRow(), 135);
    EXPECT_EQ(items->maxColumn(), 27);
    EXPECT_EQ(items->headers().indexOf("货物或应税劳务名称"), 11);
    EXPECT_EQ(items->cell(2, 12).text(), "*经营租赁*通行费");
}

TEST(XlsxRead, TheTaxPlatformExportSurvivesAnEdit)
{
    QTemporaryDir dir;
    QString path = dir.filePath("export.xlsx");
    // The test works on a copy because it saves over the file it opened.
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(LANDUO_SAMPLES_DIR "/platform/全量发票查询导出结果-2026年1月.xlsx"), path));
    // Both the parts and the texts have to be taken before the save, as the same path is
    // overwritten.
    auto before = readZip(path);
    auto opened = Workbook::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    Workbook wb = std::move(opened).value();
    auto texts = wb.sheet("发票基础信息")->textRows();
    ASSERT_TRUE(wb.sheet("发票基础信息")->setText(2, 19, "已核对").ok());
    ASSERT_TRUE(wb.save(path).ok());

    auto after = readZip(path);
    // Equal counts together with the comparison by name show that no part was added or lost. The
    // workbook part is compared too, so this edit must leave it alone.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before)
        if (name != "xl/worksheets/sheet2.xml") {
            EXPECT_EQ(after[name], bytes) << name.toStdString();
        }
    auto back = Workbook::open(path);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    // Row 2, column 19 of the sheet is texts[1][18]. With that one text replaced, the old table
    // must equal the one read back.
    texts[1][18] = "已核对";
    EXPECT_EQ(back.value().sheet("发票基础信息")->textRows(), texts);
}
