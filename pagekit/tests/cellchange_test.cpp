// The one rule by which every map editor applies the cell-change dialog's
// entry to a cell.
#include <gtest/gtest.h>

#include <limits>

#include "ModMappa.h"

namespace {

struct Case {
    const char *what;
    double cell;
    double entered;
    int mode;
    // Without a value the rule must refuse the entry, so the caller leaves the cell alone; 0 would
    // be a real result.
    TCellChangeRule rule;
    std::optional<double> expected;
};

constexpr TCellChangeRule kByte{0, 255, true, true};  // a K cell: |e| in mode 0, percent truncated
// Neither option is set, so 10 percent on 2.5 stays 2.75, and an absolute 9 still clamps to 5.
constexpr TCellChangeRule kVolts{0, 5, false, false};

class ApplyCellChangeTest : public testing::TestWithParam<Case> {};

TEST_P(ApplyCellChangeTest, NewValue)
{
    const Case &c = GetParam();
    const std::optional<double> v = ApplyCellChange(c.cell, c.entered, c.mode, c.rule);
    // Whether there is a value is compared first, and a mismatch ends the case here, so the
    // dereferences below run only when both sides hold one.
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.what;
    if (v) {
        EXPECT_DOUBLE_EQ(*v, *c.expected) << c.what;
    }
}

// Mode 0 replaces the cell, 1 adds the entry and 2 changes the cell by a percentage; clamping to
// the rule's range comes last. 101 less 10 percent is 90.9, truncated to 90. 255 + 2147483647
// would overflow a 32-bit int, but as doubles the sum is simply too large and becomes 255.
// Infinity gives no value instead of the upper limit.
INSTANTIATE_TEST_SUITE_P(
    Modes, ApplyCellChangeTest,
    testing::Values(Case{"absolute", 10, 42, 0, kByte, 42.0},
                    Case{"absolute value of a negative entry", 10, -42, 0, kByte, 42.0},
                    Case{"absolute keeps the sign without the option", 3, -1, 0, {-5, 5}, -1.0},
                    Case{"linear", 100, -30, 1, kByte, 70.0},
                    Case{"percent -10 on 200", 200, -10, 2, kByte, 180.0},
                    Case{"percent -10 on 101, truncated", 101, -10, 2, kByte, 90.0},
                    Case{"percent -10 on 0", 0, -10, 2, kByte, 0.0},
                    Case{"percent not truncated", 2.5, 10, 2, kVolts, 2.75},
                    Case{"linear beyond 32 bits clamps, never wraps", 255, 2147483647, 1, kByte, 255.0},
                    Case{"linear below the range", 3, -2147483648.0, 1, kByte, 0.0},
                    Case{"percent beyond the range", 200, 1000, 2, kByte, 255.0},
                    Case{"absolute beyond the range", 0, 9, 0, kVolts, 5.0},
                    Case{"unknown mode writes nothing", 10, 5, 3, kByte, std::nullopt},
                    Case{"negative mode writes nothing", 10, 5, -1, kByte, std::nullopt},
                    Case{"no finite result", 1, std::numeric_limits<double>::infinity(), 1, kByte,
                         std::nullopt}));

}  // namespace
