// Moving references in formulas and reference lists when rows move.
#include "xlsx/formula_refs.h"

#include <gtest/gtest.h>

using namespace landuo::xlsx::detail;

namespace {

std::string shifted(const std::string& f, int at, int delta, const QString& sheet = QStringLiteral("00_总表"))
{
    auto moved = shiftFormulaRows(f, sheet, {at, delta});
    return moved ? *moved : f;
}

}  // namespace

TEST(FormulaShift, InsertingRowsMovesReferencesAtOrBelow)
{
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"SUM(F2:F9)", "SUM(F2:F11)"},  // insertion inside the range grows it
        {"F4*2", "F4*2"},               // above: unchanged
        {"F5+$F$5", "F7+$F$7"},         // absolute references move with their cells
        {"SUM(F5:F9)", "SUM(F7:F11)"},
        {"\"F5 stays\"&F5", "\"F5 stays\"&F7"},  // quoted text is not a reference
        {"LOG10(F5)", "LOG10(F7)"},              // a function name that looks like a cell
        {"'00_总表'!F5+其他!F5", "'00_总表'!F7+其他!F5"},
        {"SUM(5:9)", "SUM(7:11)"},         // whole rows
        {"SUM(A:A)", "SUM(A:A)"},          // whole columns
        {"[1]Sheet1!F5", "[1]Sheet1!F5"},  // another workbook
        {"Table1[金额]+F5", "Table1[金额]+F7"},
        {"F1048575", "#REF!"},  // pushed off the sheet
    };
    for (const auto& c : cases)
        EXPECT_EQ(shifted(c.formula, 5, 2), c.expected) << c.formula;
    EXPECT_FALSE(shiftFormulaRows("SUM(F2:F4)", "S", {5, 2}).has_value());
}

TEST(FormulaShift, DeletingRowsMovesShrinksOrBreaksReferences)
{
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"SUM(F2:F9)", "SUM(F2:F7)"},  // rows 5-6 deleted from inside
        {"F5", "#REF!"},
        {"F6*2", "#REF!*2"},
        {"F7", "F5"},
        {"F4", "F4"},
        {"SUM(F5:F6)", "SUM(#REF!)"},
        {"SUM(F6:F9)", "SUM(F5:F7)"},  // starts inside: begins at the first row after
        {"SUM(F2:F5)", "SUM(F2:F4)"},
        {"Sheet2!F7", "Sheet2!F7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shifted(c.formula, 5, -2), c.expected) << c.formula;
}

TEST(FormulaTranslate, SharedFormulasMoveRelativePartsOnly)
{
    EXPECT_EQ(translateFormula("F2*G2", 3, 0), "F5*G5");
    EXPECT_EQ(translateFormula("$F2*G$2+$H$2", 3, 1), "$F5*H$2+$H$2");
    EXPECT_EQ(translateFormula("SUM(A1:B1)", 0, 2), "SUM(C1:D1)");
    EXPECT_EQ(translateFormula("Sheet2!A1&\"A1\"", 1, 0), "Sheet2!A2&\"A1\"");
    EXPECT_EQ(translateFormula("A1", -1, 0), "#REF!");
}

TEST(RefLists, MergesAndRangesFollowTheRows)
{
    EXPECT_EQ(shiftRefList("A1:B2 D5 E7:F9", {5, 3}), "A1:B2 D8 E10:F12");
    EXPECT_EQ(shiftRefList("A1:B2 D5 E7:F9", {5, -2}), "A1:B2 E5:F7");
    EXPECT_EQ(shiftRefList("A5:B6", {5, -2}), "");
    EXPECT_EQ(shiftRefList("A4:B6", {5, -2}), "A4:B4");
}
