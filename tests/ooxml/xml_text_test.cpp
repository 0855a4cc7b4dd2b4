// Texts in OOXML parts: what XML forbids is written in Excel's escaped form and
// read back to the same text.
#include "ooxml/xml_util.h"

#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

TEST(OoxmlText, WhatXmlForbidsIsWrittenInExcelsEscapedForm)
{
    struct Case {
        QString text;
        std::string written;
    };
    const Case cases[] = {
        {QStringLiteral("普通文字 A1"), "普通文字 A1"},
        {QStringLiteral("a\tb\nc"), "a\tb\nc"},
        {QStringLiteral("a\rb"), "a_x000D_b"},
        {QString(QChar(0)) + QChar(0x1F), "_x0000__x001F_"},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF), "_xFFFE__xFFFF_"},
        {QStringLiteral("x") + QChar(0xD800), "x_xD800_"},
        {QString(QChar(0xDC00)) + QStringLiteral("x"), "_xDC00_x"},
        {QString(QChar(0xDC00)) + QChar(0xD800), "_xDC00__xD800_"},
        {QStringLiteral("😀"), "😀"},
        {QStringLiteral("_x0041_"), "_x005F_x0041_"},
        {QStringLiteral("_x005f_"), "_x005F_x005f_"},
        {QStringLiteral("_x12_ _x1_ _x12345678_"), "_x005F_x12_ _x005F_x1_ _x005F_x12345678_"},
        {QStringLiteral("_x_ _xlfn. _x00G1_ _x123456789_ _x12"), "_x_ _xlfn. _x00G1_ _x123456789_ _x12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(landuo::ooxml::escapeOoxmlText(c.text), c.written) << c.written;
        const QString back = landuo::ooxml::unescapeOoxmlText(c.written.c_str());
        EXPECT_TRUE(back == c.text) << c.written;
    }
    // Excel's lower-case hex digits and escaped surrogate pairs read back too;
    // only the four-digit form is an escape.
    EXPECT_EQ(landuo::ooxml::unescapeOoxmlText("_x000d__xD83D__xDE00_ _x41_"), QStringLiteral("\r😀 _x41_"));
    EXPECT_EQ(landuo::ooxml::firstXmlForbiddenCharacter(QStringLiteral("a\rb\tc😀")), -1);
    EXPECT_EQ(landuo::ooxml::firstXmlForbiddenCharacter(QStringLiteral("ab") + QChar(0xFFFE)), 2);
}
