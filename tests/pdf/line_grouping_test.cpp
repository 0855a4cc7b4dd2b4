// The line grouping on its own: whatever order the characters come in, the
// same lines; chains of characters linked by top and baseline.
#include "pdf/text_lines.h"
#include "tests/support/gtest_qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace landuo::pdf::detail {
namespace {

RawChar upright(char32_t code, float x, float base, float size)
{
    RawChar c;
    c.code = code;
    c.x0 = x;
    c.x1 = x + size;
    c.y0 = base - 0.9f * size;
    c.y1 = base + 0.2f * size;
    c.ox = x;
    c.oy = base;
    c.size = size;
    c.blank = isBlankCode(code);
    return c;
}

RawChar rotated(char32_t code, float x, float middle, float size)
{
    RawChar c = upright(code, x, middle, size);
    c.y0 = middle - 0.6f * size;
    c.y1 = middle + 0.6f * size;
    c.oy = middle + 0.3f * size;  // meaningless for a rotated character
    c.upright = false;
    return c;
}

QStringList linesOf(std::vector<RawChar> chars)
{
    QStringList lines;
    for (const auto& range : groupIntoLines(chars))
        lines << lineText(chars, range);
    return lines;
}

TEST(LineGrouping, AChainOfLinkedCharactersIsOneLineWhateverComesFirst)
{
    // Cipher characters 2 pt above a value that stands on its label's baseline:
    // the label's top is 4.6 pt below the cipher's, yet the three are one line.
    std::vector<RawChar> chars;
    for (int i = 0; i < 4; ++i)
        chars.push_back(upright(U'0' + i, 300 + 8 * i, 110, 12));
    for (int i = 0; i < 3; ++i)
        chars.push_back(upright(U'A' + i, 100 + 8 * i, 112, 12));
    for (int i = 0; i < 3; ++i)
        chars.push_back(upright(U'a' + i, 40 + 9 * i, 112, 9));
    const QStringList expected {QStringLiteral("abc ABC 0123")};
    EXPECT_EQ(linesOf(chars), expected);
    std::reverse(chars.begin(), chars.end());
    EXPECT_EQ(linesOf(chars), expected);
}

TEST(LineGrouping, SameTopButFarApartBaselinesAreSeparateLines)
{
    // The same top, the baselines 5 pt apart (sizes 9, 14.8, 20.6): no links.
    std::vector<RawChar> chars;
    for (int i = 0; i < 3; ++i) {
        const float size = 9 + 5 * i / 0.86f;
        chars.push_back(upright(U'a' + i, 40 + 30 * i, 20 + 0.86f * size, size));
    }
    QStringList lines = linesOf(chars);
    lines.sort();  // their tops are equal up to rounding
    EXPECT_EQ(lines, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(LineGrouping, EveryOrderOfTheSameCharactersGivesTheSameLines)
{
    // Crowded rows of mixed sizes, rotated characters between them, blanks and
    // characters drawn twice at the same place.
    std::mt19937 random(1501);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    std::vector<RawChar> chars;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 25; ++col) {
            const float size = (col % 3 == 0) ? 12.0f : 9.0f;
            const char32_t code = (col % 7 == 6) ? U' ' : char32_t(U'一' + row * 25 + col);
            chars.push_back(upright(code, 20.0f + 20 * col, 40.0f + 12.0f * row + jitter(random), size));
        }
        chars.push_back(rotated(U'章', 250 + jitter(random), 44.0f + 12.0f * row + jitter(random), 6));
        chars.push_back(chars[chars.size() - 3]);
    }
    const QStringList expected = linesOf(chars);
    ASSERT_GT(expected.size(), 20);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(chars.begin(), chars.end(), random);
        ASSERT_EQ(linesOf(chars), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace landuo::pdf::detail
