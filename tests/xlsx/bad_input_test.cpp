// Files that are not workbooks, broken workbooks and hostile ones: a clear error,
// never a crash, and bounded work.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;
using landuo::Status;

namespace {

// Feeds Workbook::open with missing, foreign, damaged and oversized input, and checks that it
// either fails with a message or yields a workbook that still reads, edits and saves. Tests build
// a one-sheet package named S, change its zip entries or raw bytes, write it to a temporary
// directory and open it. Refusals go through openError, while accepted files are edited, saved
// over and reopened to compare. Entries are damaged by position, so the tests rely on the order
// packageEntries gives: workbook at index 2, its relationships at 3, styles at 4, the sheet last.
PackageParts oneSheet(const QString& sheetXml)
{
    PackageParts parts;
    parts.sheets.emplace_back(QStringLiteral("S"), sheetXml);
    return parts;
}

// Opens the file expecting a refusal and returns the message. If the file opens after all, the
// check here fails without stopping the test and the result is an empty string, so the caller's
// contains() or isEmpty() check fails as well.
QString openError(const QString& path, const Limits& limits = Limits())
{
    auto r = Workbook::open(path, limits);
    EXPECT_FALSE(r.ok()) << path.toStdString();
    return r.ok() ? QString() : r.error();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A fatal assertion returns only from this helper, not from the calling test, which is also
    // why the helper has to be void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets the uncompressed size of every entry, in the local headers and the central
// directory, to `size` (a zip that lies about what it holds).
void patchDeclaredSizes(const QString& path, quint32 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // Zip fields are little-endian, so the low byte goes first: 1000 is 0x3E8 and is stored as E8
    // 03 00 00.
    auto put = [&](int at) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((size >> (8 * k)) & 0xff);
    };
    for (int i = 0; i + 4 <= b.size(); ++i) {
        // The uncompressed size sits 22 bytes into a local header and 24 bytes into a central
        // directory record, which has one more two-byte version field in front. Both copies must
        // change, since a reader may take the size from either.
        if (b.mid(i, 4) == QByteArray("PK\x03\x04", 4))
            put(i + 22);
        else if (b.mid(i, 4) == QByteArray("PK\x01\x02", 4))
            put(i + 24);
    }
    // Reading left the position at the end of the file. The buffer keeps its length, so writing
    // from the start replaces the old bytes exactly and nothing needs truncating.
    f.seek(0);
    f.write(b);
}

}  // namespace

TEST(XlsxBadInput, FilesThatAreNotWorkbooks)
{
    QTemporaryDir dir;
    EXPECT_TRUE(openError(dir.filePath("missing.xlsx")).contains("不存在"));
    EXPECT_TRUE(openError(dir.path()).contains("不是文件"));
    writeFile(dir.filePath("empty.xlsx"), QByteArray());
    EXPECT_TRUE(openError(dir.filePath("empty.xlsx")).contains("空文件"));
    writeFile(dir.filePath("text.xlsx"), "发票号码,金额\n1,2\n");
    EXPECT_TRUE(openError(dir.filePath("text.xlsx")).contains("zip"));
    QByteArray pdf = "%PDF-1.7\n" + QByteArray(4000, 'x');
    writeFile(dir.filePath("pdf.xlsx"), pdf);
    EXPECT_TRUE(openError(dir.filePath("pdf.xlsx")).contains("不是有效的 xlsx"));
    // A truncated workbook.
    writePackage(dir.filePath("whole.xlsx"), oneSheet("<sheetData/>"));
    QFile whole(dir.filePath("whole.xlsx"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // A zip keeps its central directory and end record in its last bytes, so the first half has
    // local entries but no index to find them by.
    writeFile(dir.filePath("cut.xlsx"), whole.readAll().left(int(whole.size() / 2)));
    // Only the presence of a message is required here, not its wording.
    EXPECT_FALSE(openError(dir.filePath("cut.xlsx")).isEmpty());
    // A zip that holds something else.
    writeZip(dir.filePath("other.xlsx"), {{"readme.txt", "hello"}});
    // The archive itself is valid, so the refusal has to come from the package check, which names
    // the part it could not find.
    EXPECT_TRUE(openError(dir.filePath("other.xlsx")).contains("[Content_Types].xml"));
}

TEST(XlsxBadInput, MissingAndMalformedParts)
{
    QTemporaryDir dir;
    // The name serves as file name and failure label, damage edits the entry list in place, and
    // expected is a UTF-8 fragment that the message must contain: the part at fault, the cell or
    // the kind of error.
    struct Case {
        const char* name;
        std::function<void(ZipEntries&)> damage;
        const char* expected;
    } cases[] = {
        {"no-workbook", [](ZipEntries& e) { e.erase(e.begin() + 2); }, "xl/workbook.xml"},
        {"no-sheet-part", [](ZipEntries& e) { e.pop_back(); }, "xl/worksheets/sheet1.xml"},
        {"bad-sheet-xml",
         [](ZipEntries& e) { e.back().second = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"></row>"; },
         "不是有效的 XML"},
        {"bad-workbook-xml", [](ZipEntries& e) { e[2].second.chop(20); }, "不是有效的 XML"},
        {"bad-styles", [](ZipEntries& e) { e[4].second = "<styleSheet"; }, "xl/styles.xml"},
        {"not-a-worksheet", [](ZipEntries& e) { e.back().second = "<chartsheet/>"; }, "不是工作表"},
        {"row-out-of-range",
         [](ZipEntries& e) {
             // One past the last row, 1048576.
             e.back().second = "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>";
         },
         "超出范围"},
        {"bad-cell-ref",
         [](ZipEntries& e) {
             // One past the last column: XFD is column 16384, so XFE would be 16385.
             e.back().second =
                 "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData></worksheet>";
         },
         "XFE1"},
        {"row-twice",
         [](ZipEntries& e) {
             // Rows may come out of order, but the same row number twice is refused, as there
             // would be two contents for one row. The next case holds the same rule for cells.
             e.back().second = "<worksheet><sheetData><row r=\"2\"/><row r=\"2\"/></sheetData></worksheet>";
         },
         "两次"},
        {"cell-twice",
         [](ZipEntries& e) {
             e.back().second = "<worksheet><sheetData><row r=\"2\"><c r=\"B2\"/><c "
                               "r=\"B2\"/></row></sheetData></worksheet>";
         },
         "两次"},
        {"no-sheets", [](ZipEntries& e) { e[2].second = "<workbook><sheets/></workbook>"; }, "没有工作表"},
        {"dangling-sheet", [](ZipEntries& e) { e[3].second = "<Relationships/>"; }, "找不到"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh, valid package, so damage does not add up and the message
        // can only come from this case's change.
        ZipEntries entries =
            packageEntries(oneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"));
        c.damage(entries);
        QString path = dir.filePath(QString::fromLatin1(c.name) + ".xlsx");
        writeZip(path, entries);
        QString error = openError(path);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.name << ": " << error.toStdString();
    }
}

TEST(XlsxBadInput, OddButValidSheetsAreRead)
{
    QTemporaryDir dir;
    QString path = dir.filePath("odd.xlsx");
    // Rows and cells out of order, a shared string index out of range, an empty
    // value, a number that is not one.
    writePackage(
        path,
        oneSheet("<sheetData><row r=\"3\"><c r=\"B3\"><v>3</v></c><c r=\"A3\" t=\"s\"><v>99</v></c></row>"
                 "<row r=\"1\"><c r=\"A1\"><v/></c><c r=\"B1\"><v>abc</v></c></row></sheetData>"));
    // Opening must succeed: unlike a repeated row or a bad reference, none of these oddities makes
    // the file ambiguous.
    auto r = Workbook::open(path);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    // The sheet belongs to the workbook inside r, so r has to stay alive while s is used.
    Sheet* s = r.value().sheet("S");
    EXPECT_EQ(s->cell("B3").number(), 3);
    // A missing shared string reads as empty text instead of failing the open.
    EXPECT_EQ(s->cell("A3").text(), "");
    EXPECT_TRUE(s->cell("A1").isEmpty());
    // The cell has no type attribute and would be a number, but what cannot be parsed as one is
    // kept as text, so the content is not lost.
    EXPECT_EQ(s->cell("B1").text(), "abc");
    // Row 2 is absent from the XML but still counts, so that an index into the result matches a
    // row number.
    EXPECT_EQ(s->textRows().size(), 3u);
    // Saved, the rows and cells come out in order.
    ASSERT_TRUE(s->setText("C2", "中").ok());
    ASSERT_TRUE(r.value().save(path).ok());
    // The new row 2 has to land between two rows that were stored in reverse, and A3 has to move
    // ahead of B3.
    QByteArray xml = readZip(path)["xl/worksheets/sheet1.xml"];
    EXPECT_LT(xml.indexOf("<row r=\"1\""), xml.indexOf("<row r=\"2\""));
    EXPECT_LT(xml.indexOf("<row r=\"2\""), xml.indexOf("<row r=\"3\""));
    EXPECT_LT(xml.indexOf("r=\"A3\""), xml.indexOf("r=\"B3\""));
    auto back = Workbook::open(path);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    // C2 widened the sheet to three columns, so the other rows are padded with empty texts to the
    // same width.
    EXPECT_EQ(back.value().sheet("S")->textRows(),
              (std::vector<QStringList> {{"", "abc", ""}, {"", "", "中"}, {"", "3", ""}}));
}

TEST(XlsxBadInput, CommentsCdataAndOtherEncodingsAreRead)
{
    QTemporaryDir dir;
    // The comment inside row 2 contains a closing row tag. A reader that searched for tags as
    // plain text would end the row there and lose A2.
    const QString rows =
        QStringLiteral("<sheetData><!-- rows follow --><row r=\"1\"><c r=\"A1\" "
                       "t=\"inlineStr\"><is><t><![CDATA[a<b>&c]]></t></is></c></row>"
                       "<?app hint?><row r=\"2\"><!-- </row> --><c r=\"A2\"><v>2</v></c></row></sheetData>");
    writePackage(dir.filePath("comments.xlsx"), oneSheet(rows));
    // The same sheet in UTF-16.
    ZipEntries entries = packageEntries(oneSheet(rows));
    // The declaration has to name the new encoding too, or it would contradict the bytes that
    // follow.
    QString utf8 =
        QString::fromUtf8(entries.back().second).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    // The byte order mark FF FE announces little-endian units. QString already holds UTF-16, two
    // bytes per unit, so its buffer is appended as it is.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(utf8.utf16()), utf8.size() * 2);
    entries.back().second = utf16;
    writeZip(dir.filePath("utf16.xlsx"), entries);

    for (const char* name : {"comments.xlsx", "utf16.xlsx"}) {
        QString path = dir.filePath(name);
        auto r = Workbook::open(path);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error().toStdString();
        // The workbook is moved out of the result before the sheet is fetched, so s points into
        // wb, the object that is edited and saved.
        Workbook wb = std::move(r).value();
        Sheet* s = wb.sheet("S");
        EXPECT_EQ(s->cell("A1").text(), "a<b>&c") << name;
        EXPECT_EQ(s->cell("A2").number(), 2) << name;
        // The edit makes the save deal with a row that holds a comment, and not just copy an
        // untouched sheet.
        ASSERT_TRUE(s->setNumber("B2", 3).ok());
        ASSERT_TRUE(wb.save(path).ok());
        auto back = Workbook::open(path);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back.value().sheet("S")->textRows(),
                  (std::vector<QStringList> {{"a<b>&c", ""}, {"2", "3"}}))
            << name;
    }
}

TEST(XlsxBadInput, DamagedSheetsNeverCrash)
{
    // A workbook whose sheet holds most of what sheets hold, damaged byte by byte in
    // many ways (a fixed start value, so every run is the same): opening either fails with a
    // message or gives a workbook that reads, edits and saves.
    QTemporaryDir dir;
    // The sheet mixes inline, shared, boolean, numeric and styled cells with a shared formula over
    // B2:B3 and a merge over A2:A3. The row insertion and deletion below then have formulas and
    // ranges to move.
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1:C3\"/><cols><col min=\"1\" max=\"2\" width=\"12\"/></cols><sheetData>"
        "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 参考 "
        "</t></is></c>"
        "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" "
        "si=\"0\">A2*2</f><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>46027</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>0</v></c>"
        "<c r=\"C3\" t=\"str\"><f>A1&amp;\"x\"</f><v>x</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A2:A3\"/></mergeCells></worksheet>";
    // The list holds XML punctuation, characters that occur in references, a NUL and a byte that
    // is never valid in UTF-8. Because of the embedded NUL its length must come from sizeof, less
    // one for the terminator, and not from strlen.
    const char damage[] = "<>\"'/=&;!?r1A0 \n\x00\xff";
    quint32 state = 20260115;
    // A linear congruential generator; unsigned arithmetic wraps modulo 2^32 by definition, so the
    // sequence is the same on each platform. Adding, removing or reordering a call changes the
    // damage in all later rounds.
    auto next = [&state]() { return state = state * 1664525u + 1013904223u; };
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        PackageParts parts = oneSheet(QString());
        ZipEntries entries = packageEntries(parts);
        entries.back().second = sheet;
        // Appended after the sheet, which therefore becomes the last entry but one; the choice of
        // target below counts on that.
        entries.emplace_back(
            "xl/sharedStrings.xml",
            "<sst "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>共享</t></si></sst>");
        // Half of the rounds damage the sheet, the others any part.
        size_t target = next() % 2 ? entries.size() - 2 : next() % entries.size();
        QByteArray& broken = entries[target].second;
        // One to three changes per round. Removals can empty the part, and the check stops the
        // loop before the modulo below would divide by zero.
        for (int k = 0, n = 1 + int(next() % 3); k < n && !broken.isEmpty(); ++k) {
            int at = int(next() % quint32(broken.size()));
            char c = damage[next() % (sizeof damage - 1)];
            switch (next() % 3) {
            case 0:
                broken[at] = c;
                break;
            case 1:
                broken.insert(at, c);
                break;
            default:
                // Removes one to eight bytes; near the end of the part QByteArray removes just
                // what is left.
                broken.remove(at, 1 + int(next() % 8));
                break;
            }
        }
        QString path = dir.filePath(QStringLiteral("damaged%1.xlsx").arg(round));
        writeZip(path, entries);
        auto r = Workbook::open(path);
        if (!r.ok()) {
            EXPECT_FALSE(r.error().isEmpty());
            continue;
        }
        ++opened;
        Workbook wb = std::move(r).value();
        // Fetched by position because the damage may have changed the name S.
        Sheet* s = wb.sheetAt(0);
        if (!s)
            continue;  // the damage made it another kind of sheet
        s->textRows();
        s->rows();
        // The results of these edits are ignored: on a damaged sheet they may be refused. What
        // counts is that the workbook can still be saved and opened afterwards.
        s->setText(2, 2, QStringLiteral("改"));
        s->insertRows(2);
        s->deleteRows(1);
        s->appendRow({Cell::fromNumber(1)});
        Status saved = wb.save(path);
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        auto back = Workbook::open(path);
        EXPECT_TRUE(back.ok()) << "round " << round << ": " << back.error().toStdString();
    }
    // Guards against an empty pass: if no round opened, the editing and saving above would never
    // have run.
    EXPECT_GT(opened, 0);
}

TEST(XlsxBadInput, CellsThatCannotBeReadTrulyAreNamed)
{
    QTemporaryDir dir;
    // Holds the sheet XML, the shared string items and the damage text expected, which names the
    // cell first. An empty text means no damage: the last case has character references to a tab,
    // a line feed and an ordinary character, which XML allows.
    const struct {
        const char* sheet;
        const char* strings;
        const char* damage;
    } cases[] = {
        {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>3</v></c>"
         "</row></sheetData>",
         "<si><t>a</t></si>", "B1：共享字符串 3 不存在"},
        {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c>"
         "</row></sheetData>",
         "<si><t>a</t></si><si><t>12&#0;34</t></si>", "C1：含有 XML 不允许的字符"},
        {"<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>x&#x1;y</t></is></c></row></sheetData>",
         "", "B2：含有 XML 不允许的字符"},
        {"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>1.5</v></c>"
         "<c r=\"C1\" t=\"inlineStr\"><is><t>&#9;&#x4E2D;</t></is></c></row></sheetData>",
         "<si><t>a&#10;b</t></si>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        PackageParts parts = oneSheet(QString::fromUtf8(c.sheet));
        parts.sharedStrings = QString::fromUtf8(c.strings);
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        writePackage(path, parts);
        auto wb = Workbook::open(path);
        // Such cells do not stop the workbook from opening; they are reported through the sheet
        // instead.
        ASSERT_TRUE(wb.ok()) << wb.error().toStdString();
        const Sheet* sheet = wb.value().sheet(QStringLiteral("S"));
        ASSERT_NE(sheet, nullptr);
        // Called for the reading alone, before damage() is asked; the returned rows are dropped.
        sheet->textRows();
        EXPECT_EQ(sheet->damage(), QString::fromUtf8(c.damage));
    }
}

TEST(XlsxBadInput, ZipBombsAreRefusedByTheirSize)
{
    QTemporaryDir dir;
    // 130 MB of blanks in one part, a few hundred kB zipped: above the default
    // bound for one part.
    {
        ZipEntries entries = packageEntries(oneSheet("<sheetData/>"));
        // 130 << 20 is 136,314,880 bytes. The enclosing block releases the buffer and the entries
        // before the next archives are built.
        QByteArray big(130 << 20, ' ');
        // The opening tag is 11 characters long, so it overwrites as many blanks and the size
        // stays the same.
        big.replace(0, 11, "<worksheet>");
        entries.back().second = big + "</worksheet>";
        writeZip(dir.filePath("bomb.xlsx"), entries, 1);
    }
    QFileInfo info(dir.filePath("bomb.xlsx"));
    // Shows that the input really is a bomb: under 2 MiB on disk for more than 130 MiB of content,
    // a ratio above 65.
    EXPECT_LT(info.size(), 2 << 20);
    QString error = openError(dir.filePath("bomb.xlsx"));
    // The file breaks more than one bound, so either message will do, whichever check comes first.
    EXPECT_TRUE(error.contains("过大") || error.contains("压缩比")) << error.toStdString();

    // The ratio bound, and the total over all parts.
    QByteArray rows = "<worksheet><sheetData>";
    // Gives about 2.3 MB of regular XML: small enough for the default limits, yet above the 1 MiB
    // bounds used below, and easy to compress.
    for (int r = 1; r <= 50000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                "\"><v>1</v></c></row>";
    rows += "</sheetData></worksheet>";
    ZipEntries entries = packageEntries(oneSheet("<sheetData/>"));
    entries.back().second = rows;
    writeZip(dir.filePath("ratio.xlsx"), entries, 9);
    // Each Limits object below tightens one field and leaves the others at their defaults, so the
    // message shows which bound was hit.
    Limits strictRatio;
    strictRatio.maxCompressionRatio = 5;
    EXPECT_TRUE(openError(dir.filePath("ratio.xlsx"), strictRatio).contains("压缩比"));
    Limits smallTotal;
    smallTotal.maxTotalSize = 1 << 20;
    EXPECT_TRUE(openError(dir.filePath("ratio.xlsx"), smallTotal).contains("过大"));
    Limits smallFile;
    smallFile.maxFileSize = 100;
    EXPECT_TRUE(openError(dir.filePath("ratio.xlsx"), smallFile).contains("文件过大"));
    Limits fewEntries;
    // The package has at least six entries: the five at indexes 0 to 4 and the sheet after them.
    fewEntries.maxEntries = 3;
    EXPECT_TRUE(openError(dir.filePath("ratio.xlsx"), fewEntries).contains("过多"));
    // The control: the same file opens under the default limits, so the refusals above came from
    // the tightened ones. It has to run before the sizes are patched.
    EXPECT_TRUE(Workbook::open(dir.filePath("ratio.xlsx")).ok());

    // A part that claims to be small and inflates beyond the bound.
    patchDeclaredSizes(dir.filePath("ratio.xlsx"), 1000);
    Limits small;
    small.maxPartSize = 1 << 20;
    EXPECT_FALSE(openError(dir.filePath("ratio.xlsx"), small).isEmpty());
}

TEST(XlsxBadInput, AMillionRowsAreReadWithinBoundsOrRefused)
{
    QTemporaryDir dir;
    QByteArray rows;
    // The rows come to about 56 MB, at most 57 bytes each, so this one reservation of 60 MiB
    // avoids repeated growth and copying.
    rows.reserve(60 << 20);
    rows += "<worksheet><sheetData>";
    for (int r = 1; r <= kMaxRows; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                QByteArray::number(r) + "</v></c></row>";
    }
    rows += "</sheetData></worksheet>";
    ZipEntries entries = packageEntries(oneSheet("<sheetData/>"));
    entries.back().second = rows;
    writeZip(dir.filePath("million.xlsx"), entries, 1);

    auto r = Workbook::open(dir.filePath("million.xlsx"));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    Sheet* s = r.value().sheet("S");
    EXPECT_EQ(s->lastRow(), kMaxRows);
    // Each cell holds its own row number, so a row lost or shifted on the way would show in the
    // last value.
    EXPECT_EQ(s->cell(kMaxRows, 1).number(), kMaxRows);
    // The sheet is full. Appending would need row 1048577 and inserting would push the last row
    // off the sheet, so both must fail instead of dropping data.
    EXPECT_FALSE(s->appendRow({Cell::fromNumber(1)}).ok());
    EXPECT_FALSE(s->insertRows(2).ok());

    Limits small;
    // The same file against a 16 MiB part bound: its sheet is more than three times that size.
    small.maxPartSize = 16 << 20;
    EXPECT_TRUE(openError(dir.filePath("million.xlsx"), small).contains("过大"));
}
