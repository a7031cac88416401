// Limit rules A and B, the cell searches and the marker placement.
#include <gtest/gtest.h>

#include "CellLimits.h"

using namespace cfglimits;

// Checks the cell limits built from breakpoints, then the searches and the marker placement that
// work on such limits. On these axes rule A yields one limit more than there are breakpoints, from
// 0 to an end limit, and rule B only the midpoints, one fewer. The two searches therefore count
// cells differently: limits less one for A, limits plus one for B.
TEST(CellLimits, RuleAIntegerHalvesDownAndAddsTheEndStep)
{
    EXPECT_EQ(ruleAInt({1000, 2000, 3000}, 1000), (std::vector<uint32_t>{0, 1500, 2500, 3500}));
    // The midpoint 1000.5 drops to 1000; the end limit is that last midpoint plus the step, 1000 +
    // 1000.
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
// A value equal to a limit belongs to the cell above it, and one past the end limit stays in the
// last cell.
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
    // Each half of the cell has its own scale: 1500..2000 covers pixels 100..120 and 2000..2500
    // covers 120..140, so 2250 lands on 130.
    EXPECT_EQ(placeInCell(100, 140, 1500, 2500, 2000, 2000, 3500), 120);
    EXPECT_EQ(placeInCell(100, 140, 1500, 2500, 2000, 2250, 3500), 130);
    EXPECT_EQ(placeInCell(100, 140, 2500, 3500, 3000, 3500, 3500), 140);
    // A breakpoint equal to its limit: the cell's centre, no division by zero.
    EXPECT_EQ(placeInCell(100, 140, 2000, 2500, 2000, 2000, 3500), 120);
    EXPECT_EQ(placeInCell(100, 140, 1500, 2000, 2000, 2100, 3500), 120);
}
