// Workbooks written by the layer open in LibreOffice and openpyxl with the same
// values, and read back the same through the layer.
#include "tests/support/xlsx_fixtures.h"
#include "xlsx/xlsx.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace landuo::xlsx;
using namespace landuo::xlsx::testing;

namespace {

// A new summary-like workbook, then edited again after a save: rows appended,
// inserted and deleted, a formula, a date, texts that look like formulas.
QString makeWorkbook(const QString& dir)
{
    QString path = dir + "/汇总.xlsx";
    Workbook wb = Workbook::create();
    Sheet* s = wb.addSheet("00_总表").value();
    s->appendRow({Cell::fromText("参考序号"), Cell::fromText("卖方公司"), Cell::fromText("金额"),
                  Cell::fromText("日期"), Cell::fromText("备注")});
    s->appendRow({Cell::fromText("2026010001"), Cell::fromText("昆明某某有限公司"), Cell::fromNumber(100),
                  Cell::fromDate(QDate(2026, 1, 5)), Cell::fromText("=不是公式")});
    s->appendRow({Cell::fromText("2026010002"), Cell::fromText("A, \"B\" & C"), Cell::fromNumber(0.1),
                  Cell::fromText("2026-01-06"), Cell::fromBool(true)});
    s->setColumnWidths({12, 34, 15, 12, 20});
    wb.addSheet("03_费用");
    wb.addSheet("01_进项", "00_总表");
    EXPECT_TRUE(wb.save(path).ok());

    auto reopened = Workbook::open(path);
    EXPECT_TRUE(reopened.ok());
    Workbook again = std::move(reopened).value();
    Sheet* t = again.sheet("00_总表");
    t->insertRows(3);
    t->setRow(3, {Cell::fromText("2026010003"), Cell::fromText("插入的行"), Cell::fromNumber(12.25)});
    t->appendRow({Cell::fromText(" "), Cell::fromText("合计："), Cell::fromFormula("SUM(C2:C4)")});
    t->appendRow({Cell::fromText("删除")});
    t->deleteRows(t->lastRow());
    EXPECT_TRUE(again.save(path).ok());
    return path;
}

// As LibreOffice writes CSV: texts quoted, numbers and dates as shown.
const QStringList kExpectedRows = {
    R"("参考序号","卖方公司","金额","日期","备注")",
    R"("2026010001","昆明某某有限公司",100,2026-01-05,"=不是公式")",
    R"("2026010003","插入的行",12.25,,)",
    R"("2026010002","A, ""B"" & C",0.1,"2026-01-06",TRUE)",
    R"(" ","合计：",112.35,,)",
};

}  // namespace

TEST(XlsxInterop, ReadBackThroughTheLayer)
{
    QTemporaryDir dir;
    QString path = makeWorkbook(dir.path());
    auto r = Workbook::open(path);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    Workbook wb = std::move(r).value();
    EXPECT_EQ(wb.sheetNames(), (QStringList {"00_总表", "01_进项", "03_费用"}));
    Sheet* s = wb.sheet("00_总表");
    auto texts = s->textRows();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], (QStringList {"2026010001", "昆明某某有限公司", "100", "2026-01-05", "=不是公式"}));
    EXPECT_EQ(texts[2], (QStringList {"2026010003", "插入的行", "12.25", "", ""}));
    EXPECT_EQ(texts[4][2], "=SUM(C2:C4)");
    EXPECT_EQ(s->cell("D2").type(), CellType::Date);
    EXPECT_EQ(s->cell("E4").type(), CellType::Bool);
    EXPECT_EQ(s->columnWidth(2), 34.0);
}

TEST(XlsxInterop, OpenpyxlReadsTheSameValues)
{
    if (!haveOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    QString path = makeWorkbook(dir.path());
    bool ok = false;
    QString out = runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('|'.join(wb.sheetnames))
ws = wb['00_总表']
print(ws.column_dimensions['B'].width)
for row in ws.iter_rows(values_only=True):
    print('|'.join('' if v is None else (v.strftime('%Y-%m-%d') if hasattr(v, 'strftime') else str(v)) for v in row))
)"),
                            {path}, &ok);
    ASSERT_TRUE(ok);
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList {"00_总表|01_进项|03_费用", "34.0", "参考序号|卖方公司|金额|日期|备注",
                                   "2026010001|昆明某某有限公司|100|2026-01-05|=不是公式",
                                   "2026010003|插入的行|12.25||",
                                   "2026010002|A, \"B\" & C|0.1|2026-01-06|True", " |合计：|=SUM(C2:C4)||"}));
}

TEST(XlsxInterop, LibreOfficeOpensItAndComputesTheFormula)
{
    QTemporaryDir dir;
    QString path = makeWorkbook(dir.path());
    bool available = false;
    QString csv = libreOfficeCsv(path, dir.path(), &available);
    if (!available)
        GTEST_SKIP() << "soffice is not installed";
    QStringList lines = csv.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, kExpectedRows) << csv.toStdString();
}

namespace {

// One text per class of character XML 1.0 forbids, and the neighbours that must
// stay as they are: every C0 control but tab and line feed (with CR, which a
// parser would turn into a line feed), U+FFFE, U+FFFF, unpaired surrogates of
// both halves, a literal escape and what looks like one.
std::vector<QString> hostileTexts()
{
    std::vector<QString> texts;
    for (ushort c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n')
            texts.push_back(QStringLiteral("前") + QChar(c) + QStringLiteral("后"));
    texts.push_back(QStringLiteral("北京") + QChar(0xFFFE) + QStringLiteral("公司"));
    texts.push_back(QChar(0xFFFF) + QStringLiteral("办公用品"));
    texts.push_back(QStringLiteral("高") + QChar(0xD83D) + QStringLiteral("位"));  // high alone
    texts.push_back(QStringLiteral("低") + QChar(0xDE00));                         // low alone, at the end
    texts.push_back(QString(QChar(0xDE00)) + QChar(0xD83D));                       // the pair reversed
    texts.push_back(QStringLiteral("成对😀与\t制表\n换行"));                        // valid: written as is
    texts.push_back(QStringLiteral("_x0041_ _x005F_ _x000d_ _xZZZZ_ _x12_"));      // literal text
    return texts;
}

QString utf16Hex(const QString& s)
{
    QStringList units;
    for (QChar c : s)
        units << QString::number(c.unicode(), 16);
    return units.join(QLatin1Char(' '));
}

}  // namespace

TEST(XlsxInterop, CharactersXmlForbidsAreEscapedReadBackAndOpenEverywhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.xlsx");
    const std::vector<QString> texts = hostileTexts();
    {
        Workbook wb = Workbook::create();
        Sheet* s = wb.addSheet("00_总表").value();
        for (size_t i = 0; i < texts.size(); ++i)
            s->appendRow({Cell::fromText(QStringLiteral("row%1").arg(i + 1)), Cell::fromText(texts[i])});
        s->appendRow({Cell::fromText("end"), Cell::fromFormula("LEN(\"_x0041_\")")});
        // formulas are written as they are: what XML cannot carry is refused
        EXPECT_FALSE(s->setFormula("C1", QStringLiteral("LEN(\"a") + QChar(0xFFFF) + "\")").ok());
        EXPECT_FALSE(s->setFormula("C1", QStringLiteral("LEN(\"a") + QChar(0x01) + "\")").ok());
        EXPECT_TRUE(s->cell("C1").isEmpty());
        ASSERT_TRUE(wb.save(path).ok());
        // a sheet name XML cannot carry is refused, not written
        EXPECT_FALSE(wb.addSheet(QStringLiteral("坏") + QChar(0xFFFE)).ok());
        EXPECT_FALSE(wb.addSheet(QStringLiteral("坏") + QChar(0x01)).ok());
    }

    auto opened = Workbook::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    const Sheet* back = opened.value().sheet("00_总表");
    ASSERT_EQ(back->lastRow(), int(texts.size()) + 1);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(utf16Hex(back->cell(int(i) + 1, 2).text()), utf16Hex(texts[i])) << "row " << i + 1;
    EXPECT_EQ(back->cell(int(texts.size()) + 1, 2).formula(), "=LEN(\"_x0041_\")");

    if (haveOpenpyxl()) {
        // Every part is well-formed XML 1.0 (expat is strict), and openpyxl reads
        // every row; it leaves "_xHHHH_" to its own unescape().
        bool ok = false;
        QString out = runPython(QStringLiteral(R"(
import sys, zipfile, xml.parsers.expat, openpyxl
from openpyxl.utils.escape import unescape
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        if name.endswith('.xml') or name.endswith('.rels'):
            xml.parsers.expat.ParserCreate().Parse(z.read(name), True)
ws = openpyxl.load_workbook(sys.argv[1])['00_总表']
for a, b in ws.iter_rows(values_only=True):
    units = unescape(b).encode('utf-16-le', 'surrogatepass')
    print(a, ' '.join('%x' % int.from_bytes(units[i:i + 2], 'little') for i in range(0, len(units), 2)))
)"),
                                {path}, &ok);
        ASSERT_TRUE(ok) << out.toStdString();
        QStringList expected;
        for (size_t i = 0; i < texts.size(); ++i)
            expected << QStringLiteral("row%1 %2").arg(i + 1).arg(utf16Hex(texts[i]));
        QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), expected.size() + 1);
        lines.removeLast();  // the formula's row
        EXPECT_EQ(lines, expected);
    }

    // LibreOffice keeps every row, the last one included.
    bool available = false;
    const QString csv = libreOfficeCsv(path, dir.path(), &available);
    if (!available)
        GTEST_SKIP() << "soffice is not installed";
    QStringList labels;
    for (const QString& line : csv.split(QRegularExpression("\r?\n(?=\"(row\\d+|end)\")")))
        labels << line.section(QLatin1Char(','), 0, 0);
    QStringList expected;
    for (size_t i = 0; i < texts.size(); ++i)
        expected << QStringLiteral("\"row%1\"").arg(i + 1);
    expected << "\"end\"";
    EXPECT_EQ(labels, expected) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\"_x0041_ _x005F_ _x000d_ _xZZZZ_ _x12_\"\n")))
        << csv.toStdString();
    EXPECT_TRUE(csv.trimmed().endsWith(QStringLiteral("\"end\",7"))) << csv.toStdString();
}
