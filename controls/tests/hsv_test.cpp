/*
 * Checks that colour components outside their range are pulled to the nearest end, and that the
 * conversion packs red into the low byte and blue into the third.
 */
#include <gtest/gtest.h>

#include "Hsv.h"

TEST(Hsv, SettersClampToTheirRanges)
{
    const THsvColor c(400, 1.5, -0.2);
    EXPECT_EQ(c.Hue(), 360);
    EXPECT_EQ(c.Saturation(), 1);
    EXPECT_EQ(c.Value(), 0);
    EXPECT_EQ(THsvColor(-5, 0.5, 0.5).Hue(), 0);
}

TEST(Hsv, Hue360IsRedLike0)
{
    EXPECT_EQ(HsvToColor(THsvColor(360, 1, 1)), HsvToColor(THsvColor(0, 1, 1)));
    EXPECT_EQ(HsvToColor(THsvColor(0, 1, 1)), 0x0000FFu);  // 0x00BBGGRR: red
}

struct HsvCase {
    double h, s, v;
    uint32_t colour;  // 0x00BBGGRR
};

class HsvTable : public ::testing::TestWithParam<HsvCase> {};

TEST_P(HsvTable, Converts)
{
    const HsvCase c = GetParam();
    EXPECT_EQ(HsvToColor(THsvColor(c.h, c.s, c.v)), c.colour);
}

// Fractions of a channel are cut, not rounded: half of 255 is 127.5 and is expected as 0x7F. Hue
// 255 is 4.25 sectors of 60 degrees, so red is a quarter of 255, 63.75, and is expected as 0x3F.
INSTANTIATE_TEST_SUITE_P(Sectors, HsvTable,
                         ::testing::Values(HsvCase{120, 1, 1, 0x00FF00}, HsvCase{240, 1, 1, 0xFF0000},
                                           HsvCase{60, 1, 1, 0x00FFFF},       // yellow
                                           HsvCase{255, 1, 1, 0xFF003F},      // thermography's lowest: t = 0.25
                                           HsvCase{0, 0.5, 1, 0x7F7FFF},      // half saturation
                                           HsvCase{200, 0, 0.5, 0x7F7F7F}));  // no saturation: grey
