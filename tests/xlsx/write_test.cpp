// Editing workbooks: cell writes, rows, sheets, widths, and what stays untouched.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;
using landuo::Status;

namespace {

// The workbook at `path`; a test that cannot open it stops at the failed check
// (sheet() then finds nothing).
Workbook openOk(const QString& path)
{
    auto opened = Workbook::open(path);
    if (opened.ok())
        return std::move(opened).value();
    ADD_FAILURE() << opened.error().toStdString();
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded above
    // and the exception ends the test.
    throw std::runtime_error("cannot open workbook");
}

// ASSERT leaves this helper only; after a failed save the calling test goes on, with the failure
// recorded.
void saveOk(Workbook& wb, const QString& path)
{
    Status s = wb.save(path);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}

// A summary-like sheet: header, five invoices, a total row with a formula, a
// merged title cell pair, a hyperlink range and a data validation.
PackageParts summaryLike()
{
    PackageParts parts;
    QString rows = QStringLiteral(
        "<row r=\"1\" ht=\"20\" customHeight=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>参考序号</t></is></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>金额</t></is></c></row>");
    // Rows 2 to 6 get the numbers 2026010001 to 2026010005 and the amounts 20 to 60, which add up
    // to the 200 cached in F7.
    for (int r = 2; r <= 6; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>202601000%2</t></is></c>"
                               "<c r=\"F%1\"><v>%3</v></c></row>")
                    .arg(r)
                    .arg(r - 1)
                    .arg(r * 10);
    // G7 mixes a relative reference with the absolute $F$2, so that moving rows tests both kinds.
    // Its cached value is 200 / 20 = 10.
    rows += QStringLiteral(
        "<row r=\"7\"><c r=\"E7\" t=\"inlineStr\"><is><t>合计：</t></is></c>"
        "<c r=\"F7\"><f>SUM(F2:F6)</f><v>200</v></c><c r=\"G7\"><f>F7/$F$2</f><v>10</v></c></row>");
    // One merge lies in rows 2-3 and the other in rows 5-6, so an insertion at row 4 must leave
    // the first and move the second. The single <col> spans four columns, which the width test has
    // to split.
    parts.sheets.emplace_back(
        QStringLiteral("00_总表"),
        QStringLiteral(
            "<dimension ref=\"A1:G7\"/><cols><col min=\"1\" max=\"4\" width=\"12\" customWidth=\"1\" "
            "style=\"0\"/></cols>"
            "<sheetData>%1</sheetData>"
            "<mergeCells count=\"2\"><mergeCell ref=\"B2:C3\"/><mergeCell ref=\"B5:C6\"/></mergeCells>"
            "<dataValidations count=\"1\"><dataValidation type=\"list\" "
            "sqref=\"D2:D6\"><formula1>\"a,b\"</formula1></dataValidation></dataValidations>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/>")
            .arg(rows));
    parts.sheets.emplace_back(
        QStringLiteral("01_进项"),
        QStringLiteral(
            "<sheetData><row r=\"1\"><c r=\"A1\"><f>'00_总表'!F7</f><v>200</v></c></row></sheetData>"));
    // localSheetId is the zero-based position of the sheet, not its name, so it has to change when
    // a sheet is put in front of 01_进项.
    parts.workbookExtra =
        QStringLiteral("<definedNames><definedName name=\"_xlnm.Print_Area\" "
                       "localSheetId=\"1\">'01_进项'!$A$1:$B$2</definedName></definedNames>");
    static const char binary[] = "\x00\x01\x02 unknown part \xff";
    // The length is passed because the data starts with a zero byte and would otherwise count as
    // an empty string. The -1 leaves out the terminator that the compiler adds to the literal.
    parts.extra.emplace_back(QStringLiteral("docProps/custom.bin"),
                             QByteArray(binary, int(sizeof binary - 1)));
    parts.extra.emplace_back(QStringLiteral("customXml/item1.xml"),
                             QByteArray("<?xml version=\"1.0\"?><b:Sources xmlns:b=\"urn:x\"/>"));
    return parts;
}

}  // namespace

TEST(XlsxWrite, TextStartingWithEqualsStaysTextAndNumbersStayNumbers)
{
    QTemporaryDir dir;
    QString path = dir.filePath("t.xlsx");
    Workbook wb = Workbook::create();
    auto added = wb.addSheet("00_总表");
    ASSERT_TRUE(added.ok());
    Sheet* s = added.value();
    // The setter decides the type, not the content: a leading = or + stays text, and a formula
    // comes about through setFormula.
    ASSERT_TRUE(s->setText(1, 1, "=SUM(A2:A3)").ok());
    ASSERT_TRUE(s->setText("B1", "+1").ok());
    ASSERT_TRUE(s->setNumber("A2", 2).ok());
    // Cells can be addressed by reference or by row and column, in that order and from 1, so (3,
    // 1) is A3.
    ASSERT_TRUE(s->setNumber(3, 1, 0.1).ok());
    ASSERT_TRUE(s->setFormula("C1", "SUM(A2:A3)").ok());
    ASSERT_TRUE(s->setText("D1", " ").ok());
    // Three things here would not survive as plain XML: U+0001 is forbidden, a parser turns CR LF
    // into LF, and _x0041_ would be read as an escaped "A". They have to be escaped on writing to
    // come back unchanged.
    ASSERT_TRUE(s->setText("E1", QStringLiteral("控制\x01字符\r\n_x0041_")).ok());
    saveOk(wb, path);

    Workbook back = openOk(path);
    Sheet* r = back.sheet("00_总表");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cell("A1").type(), CellType::Text);
    EXPECT_EQ(r->cell("A1").text(), "=SUM(A2:A3)");
    EXPECT_EQ(r->cell("B1").text(), "+1");
    EXPECT_EQ(r->cell("A2").type(), CellType::Number);
    EXPECT_EQ(r->cell("A3").number(), 0.1);
    // The formula was set without an equals sign and comes back with one.
    EXPECT_EQ(r->cell("C1").formula(), "=SUM(A2:A3)");
    EXPECT_EQ(r->cell("D1").text(), " ");
    EXPECT_EQ(r->cell("E1").text(), QStringLiteral("控制\x01字符\r\n_x0041_"));

    // The checks so far read the file with the library that wrote it; the rest asks another
    // program and is left out when that is missing.
    if (!haveOpenpyxl())
        return;
    bool ok = false;
    // data_type is s for text, n for a number and f for a formula. E1, with its control character,
    // is not asked for.
    QString out = runPython(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['00_总表']
for ref in ('A1', 'B1', 'A2', 'A3', 'C1', 'D1'):
    c = ws[ref]
    print(ref, c.data_type, repr(c.value))
)"),
                            {path}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              (QStringList {"A1 s '=SUM(A2:A3)'", "B1 s '+1'", "A2 n 2", "A3 n 0.1", "C1 f '=SUM(A2:A3)'",
                            "D1 s ' '"}));
}

TEST(XlsxWrite, TextLongerThanExcelHoldsIsRefusedNamingTheField)
{
    Workbook wb = Workbook::create();
    Sheet* sheet = wb.addSheet(QStringLiteral("00_总表")).value();
    // The header row comes first because the error messages take the field name from it.
    ASSERT_TRUE(sheet->setRow(
        1, {Cell::fromText(QStringLiteral("参考序号")), Cell::fromText(QStringLiteral("发票内容"))}));
    const QString most(kMaxCellTextLength, QChar(0x6599));
    // A text of exactly the greatest length is accepted; the next call is one character over,
    // which is the 32768 in its message.
    ASSERT_TRUE(sheet->setText(2, 2, most).ok());
    const Status cell = sheet->setText(3, 2, most + QLatin1Char('x'));
    ASSERT_FALSE(cell.ok());
    EXPECT_TRUE(cell.error().contains(QStringLiteral("B3（发票内容）"))) << cell.error().toStdString();
    EXPECT_TRUE(cell.error().contains(QStringLiteral("32768"))) << cell.error().toStdString();
    // A refused write leaves the cell as it was, here empty.
    EXPECT_TRUE(sheet->cell(3, 2).isEmpty());

    // The content is taken as a whole or not at all: the first row would be fine, but the long
    // text in B2 of the new content makes the entire call fail, and B2 of the sheet keeps its old
    // text.
    const Status whole = sheet->replaceContent(
        {{Cell::fromText(QStringLiteral("参考序号")), Cell::fromText(QStringLiteral("发票内容"))},
         {Cell::fromText(QStringLiteral("2024050001")), Cell::fromText(most + most)}});
    ASSERT_FALSE(whole.ok());
    EXPECT_TRUE(whole.error().contains(QStringLiteral("B2（发票内容）"))) << whole.error().toStdString();
    EXPECT_EQ(sheet->cell(2, 2).text(), most);  // the sheet as it was
}

TEST(XlsxWrite, UntouchedPartsAndSheetsAreKeptByteForByte)
{
    QTemporaryDir dir;
    QString path = dir.filePath("keep.xlsx");
    writePackage(path, summaryLike());
    auto before = readZip(path);
    Workbook wb = openOk(path);
    ASSERT_TRUE(wb.sheet("00_总表")->setText("A2", "改过").ok());
    // The result goes to a second file, so the original stays available for the save without edits
    // at the end.
    QString out = dir.filePath("keep-out.xlsx");
    saveOk(wb, out);
    auto after = readZip(out);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        // The name is looked up first because operator[] would add a missing part to the map as an
        // empty one.
        ASSERT_TRUE(after.count(name)) << name.toStdString();
        // Two parts may change: the edited sheet, and the workbook part, which gets the
        // recalculation flag.
        if (name != "xl/worksheets/sheet1.xml" && name != "xl/workbook.xml") {
            EXPECT_EQ(after[name], bytes) << name.toStdString();
        }
    }
    EXPECT_NE(after["xl/worksheets/sheet1.xml"], before["xl/worksheets/sheet1.xml"]);
    // The edited sheet has formulas: the workbook asks for a recalculation on load.
    EXPECT_TRUE(after["xl/workbook.xml"].contains("fullCalcOnLoad=\"1\""));

    // Saving without edits changes nothing at all.
    Workbook again = openOk(path);
    // This overwrites the edited output, so the equality also shows that nothing of the earlier
    // file is left in it.
    saveOk(again, out);
    EXPECT_EQ(readZip(out), before);
}

TEST(XlsxWrite, RowsNotWrittenToKeepTheirOwnText)
{
    QTemporaryDir dir;
    QString path = dir.filePath("rows.xlsx");
    // Character references and attribute order as another program wrote them.
    const QByteArray row1 =
        "<row r=\"1\" spans=\"1:2\"><c t=\"inlineStr\" r=\"A1\"><is><t>&#21442;&#32771;</t></is></c></row>";
    // Writing this row anew from its parsed value would give 1.5, so the kept 1.50 proves that the
    // source text was copied.
    const QByteArray row3 = "<row r=\"3\"><c r=\"B3\" s=\"0\"><v>1.50</v></c></row>";
    PackageParts parts;
    parts.sheets.emplace_back("S", QString::fromUtf8("<sheetData>" + row1 +
                                                     "\n<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>" + row3 +
                                                     "</sheetData>"));
    writePackage(path, parts);
    Workbook wb = openOk(path);
    EXPECT_EQ(wb.sheet("S")->cell("A1").text(), "参考");
    // The first write adds a cell to an existing row, the second creates a row past a gap, as
    // there is no row 4.
    ASSERT_TRUE(wb.sheet("S")->setText("C2", "新").ok());
    ASSERT_TRUE(wb.sheet("S")->setText("A5", "末").ok());
    saveOk(wb, path);
    QByteArray xml = readZip(path)["xl/worksheets/sheet1.xml"];
    // Row 2 was edited and is written anew, and the line break before it is not kept. Row 1 must
    // match to the byte, including its character references and t before r.
    EXPECT_TRUE(xml.contains(row1 + "<row r=\"2\">")) << xml.toStdString();
    // Row 5 follows row 3 directly: no empty element is written for row 4, though textRows() still
    // gives it as a blank row.
    EXPECT_TRUE(xml.contains(row3 + "<row r=\"5\">")) << xml.toStdString();
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheet("S")->textRows(),
              (std::vector<QStringList> {
                  {"参考", "", ""}, {"1", "", "新"}, {"", "1.5", ""}, {"", "", ""}, {"末", "", ""}}));
}

TEST(XlsxWrite, FormulasStayFormulasAndTheCalcChainIsDropped)
{
    QTemporaryDir dir;
    QString path = dir.filePath("chain.xlsx");
    PackageParts parts = summaryLike();
    auto entries = packageEntries(parts);
    // A calculation chain is known in three places: its content type, the relationship from the
    // workbook and the part itself. All three are added here, and all three have to go on saving,
    // or the package would point at a missing part.
    for (auto& [name, bytes] : entries) {
        if (name == "[Content_Types].xml")
            bytes.replace("</Types>",
                          "<Override PartName=\"/xl/calcChain.xml\" "
                          "ContentType=\"application/"
                          "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
        if (name == "xl/_rels/workbook.xml.rels")
            bytes.replace("</Relationships>",
                          "<Relationship Id=\"rIdC\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                          "calcChain\" Target=\"calcChain.xml\"/></Relationships>");
    }
    entries.emplace_back("xl/calcChain.xml",
                         "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c "
                         "r=\"F7\" i=\"1\"/></calcChain>");
    writeZip(path, entries);

    Workbook wb = openOk(path);
    // The new amount makes the true total 25 + 30 + 40 + 50 + 60 = 205, while the stored result
    // stays 200. The library does not calculate; it keeps the formula and its old value.
    ASSERT_TRUE(wb.sheet("00_总表")->setNumber("F2", 25).ok());
    saveOk(wb, path);
    auto after = readZip(path);
    EXPECT_EQ(after.count("xl/calcChain.xml"), 0u);
    EXPECT_FALSE(after["[Content_Types].xml"].contains("calcChain"));
    EXPECT_FALSE(after["xl/_rels/workbook.xml.rels"].contains("calcChain"));

    Workbook back = openOk(path);
    Cell total = back.sheet("00_总表")->cell("F7");
    EXPECT_EQ(total.formula(), "=SUM(F2:F6)");
    EXPECT_EQ(total.cached().number(), 200);  // refreshed by spreadsheet programs on load
    EXPECT_EQ(back.sheet("01_进项")->cell("A1").formula(), "='00_总表'!F7");
}

TEST(XlsxWrite, InsertingRowsShiftsCellsMergesValidationsAndFormulas)
{
    QTemporaryDir dir;
    QString path = dir.filePath("ins.xlsx");
    writePackage(path, summaryLike());
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("00_总表");
    // Two blank rows go in before row 4, so rows 4 to 7 become 6 to 9 and rows 1 to 3 stay.
    ASSERT_TRUE(s->insertRows(4, 2).ok());
    EXPECT_EQ(s->lastRow(), 9);
    EXPECT_EQ(s->cell("A3").text(), "2026010002");
    EXPECT_TRUE(s->cell("A4").isEmpty());
    EXPECT_TRUE(s->cell("A5").isEmpty());
    EXPECT_EQ(s->cell("A6").text(), "2026010003");
    // The insertion falls inside F2:F6, so the range grows to F2:F8. In G9 the reference to the
    // total follows it to F9, while $F$2 lies above the insertion and stays.
    EXPECT_EQ(s->cell("F9").formula(), "=SUM(F2:F8)");
    EXPECT_EQ(s->cell("G9").formula(), "=F9/$F$2");
    // The inserted row must be usable like any other, and the write must survive saving together
    // with the shift.
    ASSERT_TRUE(s->setText("A4", "新行").ok());
    saveOk(wb, path);

    auto sheetXml = readZip(path)["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(sheetXml.contains("<dimension ref=\"A1:G9\"/>")) << sheetXml.left(300).toStdString();
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"B2:C3\"/>"));
    // B5:C6 lies below the insertion and moves by two as a whole, whereas the validation range
    // spans it and only its end moves, from D6 to D8.
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"B7:C8\"/>"));
    EXPECT_TRUE(sheetXml.contains("sqref=\"D2:D8\""));
    // Attributes of a row that did not move, such as its height, are kept.
    EXPECT_TRUE(sheetXml.contains("<row r=\"1\" ht=\"20\" customHeight=\"1\">"));
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheet("00_总表")->cell("A4").text(), "新行");
    EXPECT_EQ(back.sheet("00_总表")->cell("E9").text(), "合计：");
}

TEST(XlsxWrite, DeletingRowsShiftsUpAndDropsWhatWasInThem)
{
    QTemporaryDir dir;
    QString path = dir.filePath("del.xlsx");
    writePackage(path, summaryLike());
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("00_总表");
    // Rows 2 and 3 go, so the old row 4 with 2026010003 becomes row 2 and the total moves from 7
    // to 5.
    ASSERT_TRUE(s->deleteRows(2, 2).ok());
    EXPECT_EQ(s->lastRow(), 5);
    EXPECT_EQ(s->cell("A2").text(), "2026010003");
    // The range F2:F6 loses its first two rows and shrinks to F2:F4. In the next formula $F$2
    // itself was deleted, so nothing is left to point at and it becomes #REF!.
    EXPECT_EQ(s->cell("F5").formula(), "=SUM(F2:F4)");
    EXPECT_EQ(s->cell("G5").formula(), "=F5/#REF!");
    // The total row, deleted and written again below the last invoice.
    ASSERT_TRUE(s->deleteRows(s->lastRow()).ok());
    // Row 5 was just deleted, so the new row takes its place. The empty cells stand for columns B
    // to E, so that the amount lands in F.
    ASSERT_TRUE(s->appendRow({Cell::fromText("2026010006"), {}, {}, {}, {}, Cell::fromNumber(70)}).ok());
    auto total =
        s->appendRow({Cell::fromText(" "), {}, {}, {}, Cell::fromText("合计："), Cell::fromNumber(220)});
    ASSERT_TRUE(total.ok());
    // appendRow returns the number of the row it wrote.
    EXPECT_EQ(total.value(), 6);
    saveOk(wb, path);

    auto sheetXml = readZip(path)["xl/worksheets/sheet1.xml"];
    // This merge lay wholly in the deleted rows and disappears; B5:C6 moves up to B3:C4, and the
    // count attribute must follow. The dimension ends at F because column G was in use only in the
    // old total row.
    EXPECT_FALSE(sheetXml.contains("B2:C3"));
    EXPECT_TRUE(sheetXml.contains("<mergeCell ref=\"B3:C4\"/>"));
    EXPECT_TRUE(sheetXml.contains("<mergeCells count=\"1\">"));
    EXPECT_TRUE(sheetXml.contains("<dimension ref=\"A1:F6\"/>"));
    Workbook back = openOk(path);
    auto texts = back.sheet("00_总表")->textRows();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[4][0], "2026010006");
    EXPECT_EQ(texts[5][4], "合计：");
    EXPECT_EQ(texts[5][5], "220");
    // Deleting below the last row changes nothing; bad arguments are refused.
    EXPECT_TRUE(back.sheet("00_总表")->deleteRows(100, 5).ok());
    EXPECT_EQ(back.sheet("00_总表")->lastRow(), 6);
    // Rows count from 1, so row 0 is refused, and so is inserting zero rows.
    EXPECT_FALSE(back.sheet("00_总表")->deleteRows(0).ok());
    EXPECT_FALSE(back.sheet("00_总表")->insertRows(1, 0).ok());
}

TEST(XlsxWrite, SharedFormulasAreWrittenOutBeforeRowsMove)
{
    QTemporaryDir dir;
    QString path = dir.filePath("shared.xlsx");
    PackageParts parts;
    parts.sheets.emplace_back(
        "S", "<sheetData>"
             "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" "
             "si=\"0\">A1*2</f><v>2</v></c></row>"
             "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
             "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
             "</sheetData>");
    writePackage(path, parts);
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("S");
    // B1 holds the text of the whole group, and B2 and B3 merely refer to it. Deleting row 1 would
    // leave them without a formula unless each gets its own first: =A2*2 from B2 then moves up and
    // becomes =A1*2.
    ASSERT_TRUE(s->deleteRows(1).ok());
    EXPECT_EQ(s->cell("B1").formula(), "=A1*2");
    EXPECT_EQ(s->cell("B2").formula(), "=A2*2");
    // Overwriting the first cell of a group keeps the others' formulas.
    Workbook wb2 = openOk(path);
    // The first workbook was not saved, so this one starts from the original file with the group
    // intact. Here B1 is overwritten instead of removed, with the same danger for B2 and B3.
    ASSERT_TRUE(wb2.sheet("S")->setNumber("B1", 0).ok());
    EXPECT_EQ(wb2.sheet("S")->cell("B3").formula(), "=A3*2");
    saveOk(wb2, path);
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheet("S")->cell("B2").formula(), "=A2*2");
    EXPECT_EQ(back.sheet("S")->cell("B1").number(), 0);
}

TEST(XlsxWrite, ReplacingContentKeepsPositionWidthsAndOtherSheets)
{
    QTemporaryDir dir;
    QString path = dir.filePath("rep.xlsx");
    writePackage(path, summaryLike());
    auto before = readZip(path);
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("00_总表");
    // The outer index is the row, starting at row 1. An empty Cell keeps the place of column A so
    // that the date goes to B3.
    std::vector<std::vector<Cell>> rows = {
        {Cell::fromText("参考序号"), Cell::fromText("金额")},
        {Cell::fromText("2026010001"), Cell::fromNumber(1.5)},
        {Cell(), Cell::fromDate(QDate(2026, 1, 31))},
    };
    ASSERT_TRUE(s->replaceContent(rows).ok());
    saveOk(wb, path);
    auto after = readZip(path);
    EXPECT_EQ(after["xl/worksheets/sheet2.xml"], before["xl/worksheets/sheet2.xml"]);
    QByteArray xml = after["xl/worksheets/sheet1.xml"];
    // Merges belong to the content that was replaced and go with it; the column settings checked
    // next describe the sheet and stay.
    EXPECT_FALSE(xml.contains("mergeCell"));
    EXPECT_TRUE(xml.contains("<col min=\"1\" max=\"4\" width=\"12\""));
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheetNames(), (QStringList {"00_总表", "01_进项"}));
    Sheet* r = back.sheet("00_总表");
    EXPECT_EQ(r->lastRow(), 3);
    // The old sheet reached column G and row 7, so nothing of it may be left beyond the new area.
    EXPECT_EQ(r->maxColumn(), 2);
    EXPECT_EQ(r->cell("B2").number(), 1.5);
    EXPECT_EQ(r->cell("B3").type(), CellType::Date);
    EXPECT_EQ(r->cell("B3").toText(), "2026-01-31");
    EXPECT_EQ(r->columnWidth(1), 12.0);
}

TEST(XlsxWrite, SheetsAreAddedWhereAskedAndSheetIndexedSettingsFollow)
{
    QTemporaryDir dir;
    QString path = dir.filePath("add.xlsx");
    writePackage(path, summaryLike());
    Workbook wb = openOk(path);
    // The second argument names the sheet after which the new one goes; without it the sheet is
    // put at the end.
    auto first = wb.addSheet("02_销项", "00_总表");
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    ASSERT_TRUE(first.value()->setText("A1", "销项").ok());
    auto last = wb.addSheet("03_费用");
    ASSERT_TRUE(last.ok());
    // Refused are names already taken, a character that sheet names may not hold, an empty name,
    // 32 characters where Excel allows 31, and an unknown sheet to insert after. The list checked
    // below shows that none of these calls left a sheet behind.
    EXPECT_FALSE(wb.addSheet("02_销项").ok());
    EXPECT_FALSE(wb.addSheet("01_进项").ok());
    EXPECT_FALSE(wb.addSheet("a/b").ok());
    EXPECT_FALSE(wb.addSheet("").ok());
    EXPECT_FALSE(wb.addSheet(QString(32, 'x')).ok());
    EXPECT_FALSE(wb.addSheet("x", "没有这个表").ok());
    EXPECT_EQ(wb.sheetNames(), (QStringList {"00_总表", "02_销项", "01_进项", "03_费用"}));
    saveOk(wb, path);

    auto parts = readZip(path);
    // The print area of "01_进项" moved from position 1 to 2 with its sheet.
    EXPECT_TRUE(parts["xl/workbook.xml"].contains("localSheetId=\"2\""))
        << parts["xl/workbook.xml"].toStdString();
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheetNames(), (QStringList {"00_总表", "02_销项", "01_进项", "03_费用"}));
    EXPECT_EQ(back.sheet("02_销项")->cell("A1").text(), "销项");
    EXPECT_EQ(back.sheet("03_费用")->lastRow(), 0);
    // A formula refers to another sheet by name, so the new order does not touch it, unlike the
    // position in localSheetId.
    EXPECT_EQ(back.sheet("01_进项")->cell("A1").formula(), "='00_总表'!F7");
}

TEST(XlsxWrite, ANewWorkbookNeedsASheetAndGetsTheWidthsSet)
{
    QTemporaryDir dir;
    QString path = dir.filePath("new.xlsx");
    Workbook wb = Workbook::create();
    EXPECT_TRUE(wb.sheetNames().isEmpty());
    // A workbook must have at least one sheet, so this save is refused and does not even leave an
    // empty file.
    Status refused = wb.save(path);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(QFile::exists(path));
    Sheet* s = wb.addSheet("00_总表").value();
    const std::vector<double> widths = {12, 10, 22, 34, 32, 15, 6, 12, 15, 12, 34, 20, 20, 30, 14, 12};
    ASSERT_TRUE(s->setColumnWidths(widths).ok());
    ASSERT_TRUE(s->appendRow({Cell::fromText("参考序号"), Cell::fromText("发票种类")}).ok());
    saveOk(wb, path);
    Workbook back = openOk(path);
    Sheet* r = back.sheet("00_总表");
    // The list starts at index 0 and columns at 1, so widths[0] belongs to column 1. Sixteen
    // widths are set, which leaves column 17 without a value of its own.
    for (size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(r->columnWidth(int(i) + 1), widths[i]) << i;
    EXPECT_FALSE(r->columnWidth(17).has_value());
    EXPECT_EQ(r->headers(), (QStringList {"参考序号", "发票种类"}));
}

TEST(XlsxWrite, ColumnWidthsSplitRangesAndKeepTheirFormat)
{
    QTemporaryDir dir;
    QString path = dir.filePath("w.xlsx");
    writePackage(path, summaryLike());  // one <col> for A-D, width 12
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("00_总表");
    // The range A-D has to be split so that B gets its own width while A, C and D keep 12.
    ASSERT_TRUE(s->setColumnWidth(2, 30).ok());
    // Column F lies outside the existing range and needs a new entry; E, between the two, must
    // still have no width.
    ASSERT_TRUE(s->setColumnWidth(6, 15).ok());
    // Columns start at 1, and a width must be above 0 and within the 255 that Excel allows.
    EXPECT_FALSE(s->setColumnWidth(0, 10).ok());
    EXPECT_FALSE(s->setColumnWidth(1, 0).ok());
    EXPECT_FALSE(s->setColumnWidth(1, 300).ok());
    saveOk(wb, path);
    Workbook back = openOk(path);
    Sheet* r = back.sheet("00_总表");
    EXPECT_EQ(r->columnWidth(1), 12.0);
    EXPECT_EQ(r->columnWidth(2), 30.0);
    EXPECT_EQ(r->columnWidth(3), 12.0);
    EXPECT_EQ(r->columnWidth(4), 12.0);
    EXPECT_FALSE(r->columnWidth(5).has_value());
    EXPECT_EQ(r->columnWidth(6), 15.0);
    // The part split off keeps the other attributes of its range, here style, with just the span
    // and the width changed.
    EXPECT_TRUE(readZip(path)["xl/worksheets/sheet1.xml"].contains(
        "<col min=\"2\" max=\"2\" width=\"30\" customWidth=\"1\" style=\"0\"/>"));
}

TEST(XlsxWrite, ElementsWithANamespacePrefixAreEditedInTheirOwnForm)
{
    QTemporaryDir dir;
    QString path = dir.filePath("prefix.xlsx");
    PackageParts parts;
    // The fixture gets a complete worksheet here instead of a fragment, since the prefix has to be
    // on the root element too.
    parts.sheets.emplace_back(
        "P",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>p</x:t></x:is></x:c></x:row>"
        "</x:sheetData></x:worksheet>");
    writePackage(path, parts);
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("P");
    EXPECT_EQ(s->cell("A1").text(), "p");
    // New rows and cells need the x: prefix as well. Without it they would be in no namespace, and
    // a reader would not take them for part of the sheet.
    ASSERT_TRUE(s->setNumber("B3", 5).ok());
    // This sheet has no column settings yet, so the whole <cols> element is created, again with
    // the prefix.
    ASSERT_TRUE(s->setColumnWidth(1, 9).ok());
    saveOk(wb, path);
    QByteArray xml = readZip(path)["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(xml.contains("<x:row r=\"3\"><x:c r=\"B3\"><x:v>5</x:v></x:c></x:row>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<x:cols>"));
    Workbook back = openOk(path);
    EXPECT_EQ(back.sheet("P")->cell("B3").number(), 5);
}

TEST(XlsxWrite, WritesKeepTheCellFormatAndRefuseBadArguments)
{
    QTemporaryDir dir;
    QString path = dir.filePath("fmt.xlsx");
    PackageParts parts;
    // Style 1 uses built-in number format 4 and style 2 built-in date format 14, so a lost or
    // swapped style would show in the checks below.
    parts.styles = QStringLiteral(
        "<fonts count=\"1\"><font/></fonts><fills count=\"2\"><fill/><fill/></fills><borders "
        "count=\"1\"><border/></borders>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"4\"/><xf numFmtId=\"14\"/></cellXfs>");
    parts.sheets.emplace_back("S", "<sheetData><row r=\"2\"><c r=\"B2\" s=\"1\"><v>3</v></c><c r=\"C2\" "
                                   "s=\"2\"><v>46000</v></c></row></sheetData>");
    writePackage(path, parts);
    Workbook wb = openOk(path);
    Sheet* s = wb.sheet("S");
    ASSERT_TRUE(s->setNumber("B2", 4.25).ok());
    ASSERT_TRUE(s->setCell("C2", Cell::fromDate(QDate(2026, 2, 1))).ok());
    // (2, 2) is B2, just written above. Clearing removes the value and keeps the style, so the
    // formatted cell remains in place.
    ASSERT_TRUE(s->clearCell(2, 2).ok());
    EXPECT_EQ(s->cell("B2").style(), 1);
    EXPECT_TRUE(s->cell("B2").isEmpty());
    EXPECT_EQ(s->cell("C2").style(), 2);
    // C2 still has a value and keeps row 2 in use. Once it is cleared as well, only styled blanks
    // remain, and these do not count towards the last row.
    EXPECT_EQ(s->lastRow(), 2);
    ASSERT_TRUE(s->clearCell(2, 3).ok());
    EXPECT_EQ(s->lastRow(), 0);

    // A cell cannot store infinity as a number. The calls after it test the edges of the sheet:
    // row 0, one column too many and a reference to row 0.
    EXPECT_FALSE(s->setNumber(1, 1, std::numeric_limits<double>::infinity()).ok());
    EXPECT_FALSE(s->setText(0, 1, "x").ok());
    EXPECT_FALSE(s->setText(1, kMaxColumns + 1, "x").ok());
    EXPECT_FALSE(s->setText("A0", "x").ok());
    // An invalid date gives an empty cell instead of a made-up day.
    EXPECT_TRUE(Cell::fromDate(QDate()).isEmpty());
    // The last row and column are still allowed. With a value there, the sheet is full downwards,
    // so inserting above it or appending below it must fail and not drop or wrap anything.
    EXPECT_TRUE(s->setText(kMaxRows, kMaxColumns, "corner").ok());
    EXPECT_FALSE(s->insertRows(1).ok());  // would push the corner off the sheet
    EXPECT_FALSE(s->appendRow({Cell::fromText("x")}).ok());
}
