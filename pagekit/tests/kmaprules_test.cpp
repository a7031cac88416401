// The K-map editor's rules without widgets: the colour scale, the clipboard
// text both ways, the selection growth and the map reset's default choice.
#include <gtest/gtest.h>

#include "KMapRules.h"

using namespace kmap;

TEST(KMapColour, ScaleAndHueFollowTheSkin)
{
    constexpr uint32_t red = 0x261FE1, green = 0x498407, blue = 0xB36A2E;
    const struct {
        uint32_t skin;
        int value;
        bool coloured;
        Rgb expected;
    } cases[] = {
        {red, 200, true, {255, 128, 128}},    // the largest value: deepest
        {red, 100, true, {255, 255, 255}},    // the smallest: white
        {red, 150, true, {255, 191, 191}},    // halfway: 50 * 127 div 100 + 128
        {red, 200, false, {255, 255, 255}},   // not coloured: white
        {green, 200, true, {128, 255, 128}},  // green strongest
        {blue, 200, true, {64, 128, 255}},    // blue strongest: red from 64
        {blue, 100, true, {255, 255, 255}},
        {0x808080, 200, true, {255, 128, 128}},  // no strongest part: red
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellColour(c.skin, c.value, 100, 200, c.coloured), c.expected)
            << std::hex << c.skin << std::dec << " value " << c.value;
    // A flat map is white everywhere.
    EXPECT_EQ(CellColour(red, 7, 7, 7, true), (Rgb{255, 255, 255}));
}

TEST(KMapClipboard, CopyTextIsExact)
{
    EXPECT_EQ(BlockText({{128, 130, 131}, {127, 129, 130}}), QStringLiteral("128\t130\t131\r\n127\t129\t130"));
    EXPECT_EQ(BlockText({{5}}), QStringLiteral("5"));
}

TEST(KMapClipboard, PastedTextIsReadSafely)
{
    // A spreadsheet's trailing line break adds no line; LF alone ends a line too.
    for (const QString &text : {QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n"), QStringLiteral("1\t2\t3\n4\t5\t6\n"),
                                QStringLiteral("1\t2\t3\r\n4\t5\t6")}) {
        const Block b = ParseBlock(text);
        EXPECT_EQ(b.height, 2) << qPrintable(text);
        EXPECT_EQ(b.width, 3);
        EXPECT_EQ(b.lines[1][2], 6);
    }
    // A field that is no whole number is skipped, its neighbours are read.
    const Block b = ParseBlock(QStringLiteral("7\tx\t1.5\t 9 \t\t300"));
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_EQ(b.lines[0], (QList<std::optional<int>>{7, std::nullopt, std::nullopt, 9, std::nullopt, 300}));
    EXPECT_EQ(ParseBlock(QString()).height, 0);
    EXPECT_EQ(ParseBlock(QStringLiteral("\r\n")).height, 1);  // one empty line: nothing to write
}

TEST(KMapSelection, GrowsOnlyWhereThereIsRoom)
{
    EXPECT_EQ(GrowSelection({3, 3, 4, 4}, 12, 12), (Rect{2, 2, 5, 5}));
    EXPECT_EQ(GrowSelection({11, 11, 12, 12}, 12, 12), (Rect{10, 10, 12, 12}));  // upwards and left only
    EXPECT_EQ(GrowSelection({1, 1, 1, 1}, 6, 8), (Rect{1, 1, 2, 2}));
    EXPECT_EQ(WholeRows({3, 4, 5, 6}, 6), (Rect{1, 4, 6, 6}));
    EXPECT_EQ(WholeColumns({3, 4, 5, 6}, 12), (Rect{3, 1, 5, 12}));
}

TEST(KMapReset, DefaultConfigurationChoice)
{
    const struct {
        ResetChoice c;
        int id;
    } cases[] = {
        {{55, false, false, 32, 1.6, true}, 55},  // no feature: the edition's id
        {{55, true, false, 32, 1.6, false}, 9},
        {{55, true, false, 32, 23.2 * 0.0689475729, false}, 9},  // 1.60 typed in psi
        {{55, true, false, 32, 1.7, false}, 55},
        {{55, true, false, 33, 1.6, false}, 55},
        {{55, true, true, 32, 1.7, true}, 55},  // 0x4000 decides, 0x1000 is not asked
        {{55, false, true, 32, 1.0, true}, 769},
        {{55, false, true, 33, 1.0, true}, 55},
        {{55, false, true, 32, 1.0, false}, 55},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResetResourceId(c.c), c.id) << c.c.feature4000 << c.c.feature1000 << " inj " << c.c.injectorType
                                              << " bar " << c.c.reducerBar;
}
