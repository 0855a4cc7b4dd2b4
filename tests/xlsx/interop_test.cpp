// Workbooks written by the layer open in LibreOffice and openpyxl with the same
// values, and read back the same through the layer.
#include "tests/xlsx/xlsx_fixtures.h"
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
    s->appendRow({Cell::fromText("参考序号"), Cell::fromText("卖方公司"), Cell::fromText("金额"), Cell::fromText("日期"),
                  Cell::fromText("备注")});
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
    EXPECT_EQ(wb.sheetNames(), (QStringList{"00_总表", "01_进项", "03_费用"}));
    Sheet* s = wb.sheet("00_总表");
    auto texts = s->textRows();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[1], (QStringList{"2026010001", "昆明某某有限公司", "100", "2026-01-05", "=不是公式"}));
    EXPECT_EQ(texts[2], (QStringList{"2026010003", "插入的行", "12.25", "", ""}));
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
)"), {path}, &ok);
    ASSERT_TRUE(ok);
    QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"00_总表|01_进项|03_费用", "34.0", "参考序号|卖方公司|金额|日期|备注",
                                  "2026010001|昆明某某有限公司|100|2026-01-05|=不是公式", "2026010003|插入的行|12.25||",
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
