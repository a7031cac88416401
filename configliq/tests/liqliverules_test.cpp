// The plain rules of the liquid-injection screen's live displays: the live
// column of a temperature table, the filter map's marker and the colour
// scale of the temperature tables.
#include <gtest/gtest.h>

#include "CellLimits.h"
#include "LiqLiveRules.h"

namespace {

struct ColumnCase {
    int t;
    bool connected;
    int column;
};

class NearestColumn : public testing::TestWithParam<ColumnCase> {};

const std::vector<int> kDelayBreakpoints{-20, 0, 20, 40, 60, 80};

TEST_P(NearestColumn, ChangeoverDelayTable)
{
    const ColumnCase &c = GetParam();
    EXPECT_EQ(liqlive::NearestColumn(kDelayBreakpoints, liqlive::TableTemperature(c.t, c.connected)), c.column);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, NearestColumn,
                         testing::Values(ColumnCase{10, true, 1},    // a tie keeps the lower column
                                         ColumnCase{11, true, 2},    // nearer the upper one
                                         ColumnCase{80, true, 5},    // on the last breakpoint
                                         ColumnCase{145, true, 5},   // above it, connected
                                         ColumnCase{145, false, 1},  // 145 offline reads 0
                                         ColumnCase{-40, true, 0},   // below the first
                                         ColumnCase{79, true, 5}, ColumnCase{50, true, 3}));

TEST(NearestColumn, ShortTables)
{
    EXPECT_EQ(liqlive::NearestColumn({}, 30), 0);
    EXPECT_EQ(liqlive::NearestColumn({20}, 30), 0);
    // Eight cold-cranking breakpoints: the top column is 7.
    EXPECT_EQ(liqlive::NearestColumn({-30, -20, -10, 0, 10, 20, 30, 40}, 41), 7);
}

// The filter map: 4 rpm columns, 3 pressure rows; cells 100 x 40 pixels.
struct FilterFixture : testing::Test {
    std::vector<int> rpm{1000, 2000, 3000, 4000};
    std::vector<double> press{0.25, 0.75, 1.25};
    std::vector<uint32_t> rpmLimits =
        cfglimits::ruleAInt(std::vector<uint32_t>(rpm.begin(), rpm.end()), 1000);  // 0 1500 2500 3500 4500
    std::vector<double> rowLimits = cfglimits::ruleAReal(press, 0.5);              // 0 .5 1 1.5
    static QRect cell(int c, int r) { return QRect(QPoint(c * 100, r * 40), QPoint(c * 100 + 99, r * 40 + 39)); }
    liqlive::TFilterPoint at(double n, double p)
    {
        return liqlive::FilterPoint(rpmLimits, rpm, rowLimits, press, n, p, &FilterFixture::cell);
    }
};

TEST_F(FilterFixture, BreakpointsAtTheCentreLimitsAtTheEdges)
{
    const auto p = at(2000, 0.75);
    EXPECT_EQ(p.col, 1);
    EXPECT_EQ(p.row, 1);
    EXPECT_EQ(p.marker, QPoint(100 + 49, 40 + 19));
    EXPECT_EQ(at(1500, 0.5).col, 1);  // a limit opens the next cell, at its left edge
    EXPECT_EQ(at(1500, 0.5).marker, QPoint(100, 40));
}

TEST_F(FilterFixture, AboveTheLastLimitsOnTheLastEdges)
{
    // rpm above L(n): the last column's right edge; P = F(m): the last row's bottom.
    const auto p = at(9000, 1.5);
    EXPECT_EQ(p.col, 3);
    EXPECT_EQ(p.row, 2);
    EXPECT_EQ(p.marker, QPoint(399, 119));
}

TEST_F(FilterFixture, EqualBreakpointsPutTheMarkerAtTheCentre)
{
    press = {0.5, 0.5, 0.5};
    rowLimits = cfglimits::ruleAReal(press, 0.5);  // 0 .5 .5 1.0
    const auto p = at(1000, 0.5);
    EXPECT_EQ(p.row, 2);
    EXPECT_EQ(p.marker.y(), 80 + 19);
    EXPECT_EQ(at(1000, 0.2).marker.y(), 0 + 19 * 2 / 5);
}

TEST(ColourScale, Levels)
{
    // All equal up to 255: every cell white (255); all equal above 255: 128.
    EXPECT_EQ(liqlive::ScaleLevel({7, 7, 7}, 7), 255);
    EXPECT_EQ(liqlive::ScaleLevel({255, 255}, 255), 255);
    EXPECT_EQ(liqlive::ScaleLevel({300, 300}, 300), 128);
    // The smallest value 255, the largest 128.
    const std::vector<int> v{10, 137, 264};
    EXPECT_EQ(liqlive::ScaleLevel(v, 10), 255);
    EXPECT_EQ(liqlive::ScaleLevel(v, 264), 128);
    EXPECT_EQ(liqlive::ScaleLevel(v, 137), 191);
    // The stored integer of 0.29 is 29 (the user value x 100 truncates to 28).
    EXPECT_EQ(liqlive::ScaleLevel({29, 100}, 29), 255);
}

TEST(ColourScale, SkinColours)
{
    // The three skins: the default red look, green and blue.
    EXPECT_EQ(liqlive::ScaleColour(200, 0xE1, 0x1F, 0x26), 0xFFC8C8u);
    EXPECT_EQ(liqlive::ScaleColour(200, 0x07, 0x84, 0x49), 0xC8FFC8u);
    EXPECT_EQ(liqlive::ScaleColour(200, 0x2E, 0x6A, 0xB3), (uint32_t((72 * 191 / 127 + 64)) << 16) | 0xC8FFu);
    EXPECT_EQ(liqlive::ScaleColour(128, 0x2E, 0x6A, 0xB3), 0x4080FFu);
}

}  // namespace
