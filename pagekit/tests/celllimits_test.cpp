// Limit rules A and B, the cell searches and the marker placement.
#include <gtest/gtest.h>

#include "CellLimits.h"

using namespace cfglimits;

TEST(CellLimits, RuleAIntegerHalvesDownAndAddsTheEndStep)
{
    EXPECT_EQ(ruleAInt({1000, 2000, 3000}, 1000), (std::vector<uint32_t>{0, 1500, 2500, 3500}));
    EXPECT_EQ(ruleAInt({1000, 1001}, 1000), (std::vector<uint32_t>{0, 1000, 2000}));
    EXPECT_EQ(ruleAInt({}, 1000), (std::vector<uint32_t>{1000}));
}

TEST(CellLimits, RuleARealAndTheRepeatedLastStep)
{
    const auto m = ruleAReal({0.2, 0.4, 0.8, 1.2}, 0.5);
    const double expected[] = {0, 0.3, 0.6, 1.0, 1.5};
    ASSERT_EQ(m.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(m[i], expected[i]);
    // Delay times: 0, 3, 5, 8, then the last step (8 - 5) again.
    const auto d = ruleARealRepeatLastStep({2, 4, 6, 10});
    ASSERT_EQ(d.size(), 5u);
    EXPECT_DOUBLE_EQ(d[3], 8);
    EXPECT_DOUBLE_EQ(d[4], 11);
}

TEST(CellLimits, RuleBMidpoints)
{
    EXPECT_EQ(ruleB({0, 1, 3}), (std::vector<double>{0.5, 2}));
    EXPECT_TRUE(ruleB({5}).empty());
}

struct SearchCase {
    double v;
    int cell;
};
class SearchAOnRpm : public ::testing::TestWithParam<SearchCase> {};
TEST_P(SearchAOnRpm, FindsTheCell)
{
    const auto l = ruleAInt({1000, 2000, 3000}, 1000);  // 0, 1500, 2500, 3500
    EXPECT_EQ(searchA(l, GetParam().v), GetParam().cell);
}
INSTANTIATE_TEST_SUITE_P(Table, SearchAOnRpm,
                         ::testing::Values(SearchCase{0, 0}, SearchCase{1499, 0}, SearchCase{1500, 1},
                                           SearchCase{2499, 1}, SearchCase{2500, 2}, SearchCase{3500, 2},
                                           SearchCase{9000, 2}));

TEST(CellLimits, SearchesNeverReadPastTheirLimits)
{
    EXPECT_EQ(searchA(std::vector<double>{}, 5), 0);
    EXPECT_EQ(searchA(std::vector<double>{0}, 5), 0);
    EXPECT_EQ(searchB({}, 5), 0);
    const auto m = ruleB({0, 1, 3});  // 0.5, 2: three columns
    EXPECT_EQ(searchB(m, 0.2), 0);
    EXPECT_EQ(searchB(m, 0.5), 1);
    EXPECT_EQ(searchB(m, 2), 2);
    EXPECT_EQ(searchB(m, 100), 2);
}

TEST(CellLimits, MarkerPlacementMapsLimitsAndBreakpoint)
{
    // Cell 1 of the rpm axis above: 1500..2500, breakpoint 2000, pixels 100..140.
    EXPECT_EQ(placeInCell(100, 140, 1500, 2500, 2000, 1500, 3500), 100);
    EXPECT_EQ(placeInCell(100, 140, 1500, 2500, 2000, 2000, 3500), 120);
    EXPECT_EQ(placeInCell(100, 140, 1500, 2500, 2000, 2250, 3500), 130);
    EXPECT_EQ(placeInCell(100, 140, 2500, 3500, 3000, 3500, 3500), 140);
    // A breakpoint equal to its limit: the cell's centre, no division by zero.
    EXPECT_EQ(placeInCell(100, 140, 2000, 2500, 2000, 2000, 3500), 120);
    EXPECT_EQ(placeInCell(100, 140, 1500, 2000, 2000, 2100, 3500), 120);
}

TEST(CellLimits, TemperatureColumnsColdestFirst)
{
    // Breakpoints 1..8 from hot to cold; column k shows breakpoint 8 - k.
    const std::array<int, 10> ref{0, 90, 70, 50, 40, 30, 20, 10, -10, 255};
    const struct {
        int v, column;
    } cases[] = {{91, 8}, {90, 7}, {71, 7}, {70, 6}, {25, 3}, {-10, 0}, {-40, 0}, {11, 2}, {10, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(tempColumn(ref, c.v), c.column) << "v " << c.v;
}

TEST(CellLimits, VariatorColumnAndRow)
{
    // Rpm midpoints halved as integers: 1250 (1000 + 1501 = 2501 -> 1250), 2000, ... 6500.
    const std::vector<int> rpm{1000, 1501, 2500, 3500, 4500, 5500, 6000, 7000};
    const struct {
        double v;
        int column;
    } columns[] = {{0, 0}, {1249, 0}, {1250, 1}, {2000, 2}, {6499, 6}, {6500, 7}, {9000, 7}};
    for (const auto &c : columns)
        EXPECT_EQ(variatorColumn(rpm, c.v), c.column) << "rpm " << c.v;
    // Pressure midpoints 0.5, 1.0, 1.5, 2.0.
    const std::vector<double> map{0.25, 0.75, 1.25, 1.75, 2.25};
    const struct {
        double v;
        int row;
    } rows[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.99, 3}, {2.0, 4}, {3, 4}};
    for (const auto &r : rows)
        EXPECT_EQ(variatorRow(map, r.v), r.row) << "bar " << r.v;
    // Too few breakpoints: one cell, nothing read past them.
    EXPECT_EQ(variatorColumn({}, 5000), 0);
    EXPECT_EQ(variatorRow({0.5}, 1), 0);
}

TEST(CellLimits, CorrectionBallOnItsScale)
{
    // Row 2 of a K-map time axis: 3.0..5.0 ms around 4.0; rows of 16 pixels.
    const struct {
        double v;
        int y;
    } cases[] = {{3.0, 32}, {4.0, 40}, {4.5, 44}, {5.0, 48}, {7.5, 48}, {7.6, 184}};
    for (const auto &c : cases)
        EXPECT_EQ(correctionBallY(2, 16, 3.0, 5.0, 4.0, c.v, 7.5, 184), c.y) << "ms " << c.v;
    // A scale without rows keeps the ball at the top of its row.
    EXPECT_EQ(correctionBallY(3, 0, 3.0, 5.0, 4.0, 4.5, 7.5, 184), 0);
}
