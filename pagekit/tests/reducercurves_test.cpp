// The reducer's pressure-correction curves: the computed curve, the presets
// of the edition groups, the preset key, the split-fuel axis.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "DataModuleOps.h"
#include "InjectorRules.h"
#include "ReducerCurves.h"

using namespace reducer;

// A computed curve is checked as two straight pieces, from the low pressure at point 0 to the
// nominal at point 11, then on to point 14. Point 5 lies 5/11 of the way up the first piece, 0.5 +
// 0.227 = 0.727 bar, and point 12 a third of the way along the second, about 1.053 bar.
TEST(ReducerCurve, ComputedFromNominalAndLowPressure)
{
    const double L = TDataModuleOps::AdjustLowPressure(LowPressureFor(1.00));
    EXPECT_NEAR(L, 0.5, 1e-12);
    const TCurve c = ComputedCurve(1.00, L);
    EXPECT_DOUBLE_EQ(c.bar[0], 0.5);
    EXPECT_DOUBLE_EQ(c.bar[11], 1.00);
    EXPECT_NEAR(c.bar[14], 1.1588235, 1e-6);
    EXPECT_NEAR(c.bar[5], 0.5 + 0.5 * 5 / 11, 1e-12);
    EXPECT_NEAR(c.bar[12], 1.0 + 0.1588235 / 3, 1e-6);
    EXPECT_NEAR(c.percent[0], 36.61, 0.005);
    EXPECT_DOUBLE_EQ(c.percent[11], 0.0);
    // Both comparisons are strict, so a repeated value fails too. With 0 percent at point 11, a
    // falling correction has to be positive below the nominal pressure and negative above it.
    for (int i = 1; i < kPoints; ++i) {
        EXPECT_GT(c.bar[size_t(i)], c.bar[size_t(i - 1)]) << i;
        EXPECT_LT(c.percent[size_t(i)], c.percent[size_t(i - 1)]) << i;
    }
    // A high nominal pressure: the low end above 5 bar comes down by one.
    EXPECT_NEAR(LowPressureFor(7.25), 5.5, 1e-9);
    EXPECT_NEAR(TDataModuleOps::AdjustLowPressure(LowPressureFor(7.25)), 4.5, 1e-9);
}

// The key is an integer so that presets can be matched exactly. Cutting instead of rounding would
// turn 1.2699999 into 126 and miss the preset stored for 127.
TEST(ReducerCurve, PresetKeyRoundsToHundredths)
{
    EXPECT_EQ(PresetKey(1.27), 127);
    EXPECT_EQ(PresetKey(1.2699999), 127);  // a pressure typed in psi, converted
    EXPECT_EQ(PresetKey(1.2700001), 127);
    EXPECT_EQ(PresetKey(0.9), 90);
    EXPECT_EQ(PresetKey(1.3), 130);
}

TEST(ReducerCurve, EditionGroupsAndTheirPresets)
{
    // The first group whose joined codes the edition has decides.
    auto groupOf = [](std::set<uint32_t> features, bool code4 = false) {
        // The predicate plays the edition: it holds when all the masks it is asked about are in
        // the set, so one missing code rules a combination out.
        return EditionGroup(
            [&features](std::initializer_list<uint32_t> masks) {
                for (uint32_t m : masks)
                    if (!features.count(m))
                        return false;
                return true;
            },
            code4);
    };
    EXPECT_EQ(groupOf({0x20, 0x10000, 0x20000, 0x8000, 0x80}), 1);
    EXPECT_EQ(groupOf({0x20, 0x10000, 0x8000, 0x80}), 3);  // group 1 needs all four
    EXPECT_EQ(groupOf({0x200, 0x800}), 2);
    // 0x1000 alone gives group 5, so the pair with 0x4000 has to be tried before it.
    EXPECT_EQ(groupOf({0x4000, 0x1000}), 4);
    EXPECT_EQ(groupOf({0x1000}), 5);
    EXPECT_EQ(groupOf({0x4}), 6);
    EXPECT_EQ(groupOf({}, true), 7);
    EXPECT_EQ(groupOf({}), 0);

    // A row with found false carries 0 as a filler, since bar0 is read only when a preset came
    // back. The group 7 rows show that the fuel is part of the lookup: key 100 exists only without
    // cng and key 200 only with it.
    const struct {
        int group;
        bool cng;
        int key;
        bool found;
        double bar0;
    } cases[] = {
        {1, false, 127, true, 0.66}, {1, false, 130, false, 0}, {1, true, 90, true, 0.5},
        {2, false, 140, true, 0.5},  {3, true, 150, true, 0.8}, {4, false, 160, true, 0.9},
        {5, false, 105, true, 0.5},  {6, false, 120, true, 0.76}, {7, false, 100, true, 0.5},
        {7, true, 100, false, 0},    {7, true, 200, true, 1.3}, {7, false, 200, false, 0},
        {0, false, 127, false, 0},
    };
    for (const auto &c : cases) {
        const TCurve *p = Preset(c.group, c.cng, c.key);
        ASSERT_EQ(p != nullptr, c.found) << c.group << " " << c.key;
        if (p) {
            EXPECT_DOUBLE_EQ(p->bar[0], c.bar0);
            // The key must agree with the curve it finds: key 127 has to lead to 1.27 bar at the
            // nominal point.
            EXPECT_DOUBLE_EQ(p->bar[kNominalPoint], c.key / 100.0);
        }
    }
}

TEST(ReducerCurve, ReducerTypesAreGroupOnePresets)
{
    const double nominal[] = {0.9, 1.27, 1.8};
    for (int i = 0; i < 3; ++i) {
        const TCurve *c = ReducerTypeCurve(i);
        ASSERT_NE(c, nullptr);
        // This compares addresses, not contents: both lookups must hand out the same stored curve,
        // and an equal copy would fail.
        EXPECT_EQ(c, Preset(1, false, PresetKey(nominal[i])));
        EXPECT_DOUBLE_EQ(c->bar[kNominalPoint], nominal[i]);
    }
    EXPECT_EQ(ReducerTypeCurve(-1), nullptr);
    EXPECT_EQ(ReducerTypeCurve(3), nullptr);
    EXPECT_DOUBLE_EQ(ReducerTypeCurve(2)->percent[14], -10.0);
}

TEST(ReducerCurve, ReducerTypeOfTheNominalPoint)
{
    // The match is tighter than the preset key's rounding: 1.271 would round to key 127 yet gives
    // -1, while 1.2700000000000002, one floating-point step above 1.27, is still accepted. 1.05
    // shares index 0 with 0.90, and -1 means no type.
    const struct {
        double bar;
        int index;
    } cases[] = {{0.90, 0}, {1.05, 0}, {1.27, 1}, {1.8, 2}, {1.00, -1}, {1.2700000000000002, 1}, {1.271, -1}, {0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(ReducerTypeIndex(c.bar), c.index) << c.bar;
}

TEST(ReducerCurve, HintTitlesByGroupAndFuel)
{
    EXPECT_EQ(GroupHintTitle(1, false, 0), QStringLiteral("[0,90 | 1,27]"));
    EXPECT_EQ(GroupHintTitle(1, true, 0), QStringLiteral("[1,80]"));
    // For group 5 with cng the last argument selects the title: 33 gives 7,25 and 32 gives 2,00.
    EXPECT_EQ(GroupHintTitle(5, true, 33), QStringLiteral("[7,25]"));
    EXPECT_EQ(GroupHintTitle(5, true, 32), QStringLiteral("[2,00]"));
    EXPECT_EQ(GroupHintTitle(3, true, 0), QStringLiteral("[1,00 | 1,50]"));  // the list, not the preset 1.05
    EXPECT_TRUE(GroupHintTitle(0, false, 0).isEmpty());
}

TEST(ReducerCurve, SplitFuelAxisAroundTheNominalPoint)
{
    // The expected values fit a centre at index 4 of nominal + 0.505, with the others at centre +
    // (i - 4) x step + 0.005. Here index 0 is 1.505 - 0.4 + 0.005 = 1.11, and index 4 itself goes
    // without the extra 0.005.
    const auto a = SplitFuelAxis(1.0, 0.1);
    EXPECT_NEAR(a[0], 1.11, 1e-9);
    EXPECT_NEAR(a[3], 1.41, 1e-9);
    EXPECT_NEAR(a[4], 1.505, 1e-9);
    EXPECT_NEAR(a[5], 1.61, 1e-9);
    EXPECT_NEAR(a[9], 2.01, 1e-9);
    // The centre does not depend on the step: 7.25 + 0.505 = 7.755, with index 0 four steps of 0.5
    // below it and index 9 five above.
    const auto wide = SplitFuelAxis(7.25, 0.5);
    EXPECT_NEAR(wide[0], 7.755 - 2.0 + 0.005, 1e-9);
    EXPECT_NEAR(wide[9], 7.755 + 2.5 + 0.005, 1e-9);
}

// The injector choice's rules (beside the reducer's on the same page).
TEST(InjectorRules, OfferedNamesAndFirmwareRefusals)
{
    const QStringList four = {"A", "B", "C", "D"}, two = {"A", "B"};
    // The flag cuts the list to its first three names; a shorter list passes through unchanged.
    EXPECT_EQ(injectors::OfferedNames(four, true), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(injectors::OfferedNames(four, false), four);
    EXPECT_EQ(injectors::OfferedNames(two, true), two);
    EXPECT_TRUE(injectors::OfferedNames({}, true).isEmpty());

    // The major number is compared before the minor: for model 30, 3.99 is refused and 5.0
    // accepted around the limit of 4.6. A result of 0 means no refusal, as for model 55, and other
    // values are text numbers.
    const struct {
        int model, major, minor, text;
    } cases[] = {{30, 4, 5, 535}, {30, 4, 6, 0}, {30, 3, 99, 535}, {30, 5, 0, 0},
                 {31, 9, 99, 536}, {31, 10, 0, 0}, {55, 1, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(injectors::FirmwareRefusal(c.model, c.major, c.minor), c.text) << c.model << " " << c.major;
}
