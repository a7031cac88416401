// The sensor temperature curves: tables, type selection, conversions both
// ways, extrapolation and the vehicle curve.
#include <gtest/gtest.h>

#include <cmath>

#include "SensorCurves.h"

namespace {

// Uses EXPECT_TRUE because gtest's fatal ASSERT macros need a function that returns void. A failed
// build is therefore recorded, and the test carries on with whatever curve is in c.
TSensorCurve built(const TCurveDef &def)
{
    TSensorCurve c;
    EXPECT_TRUE(c.BuildFromDef(def));
    return c;
}

// Packs the points and their layout into the two arrays BuildFromVehicle takes: the pull-up as two
// bytes (high byte first), step, first temperature and point count, then the points themselves.
TSensorCurve vehicle(std::vector<int32_t> points, int first = 0, int step = 10)
{
    // The count has to be read before the resize below, or the zero padding would be counted as
    // curve points.
    const int32_t p138[5] = {0x12, 0x34, step, first, int32_t(points.size())};
    points.resize(TSensorCurve::VehiclePoints, 0);
    TSensorCurve c;
    EXPECT_TRUE(c.BuildFromVehicle(p138, 5, points.data(), int(points.size())));
    return c;
}

}  // namespace

TEST(SensorCurves, TableLengthsMatchTheirCurves)
{
    const int lengths[] = {34, 48, 27, 35, 29, 35, 34, 37};
    for (int t = 1; t <= 8; ++t) {
        int n = 0;
        ASSERT_NE(TSensorCurve::ResistanceTable(t, &n), nullptr);
        EXPECT_EQ(n, lengths[t - 1]) << "table " << t;
    }
    EXPECT_EQ(TSensorCurve::ResistanceTable(9, nullptr), nullptr);
}

TEST(SensorCurves, PointsFollowTheDividerFormula)
{
    // T0 type 0: 255 x 4700 x 97.578 / (4700 x 97.578 + 4700) = 252.4
    const TSensorCurve c = built({2, -55, 5, 4700, 4700});
    // All 48 entries of table 2 become points, the length listed for it in the test above.
    EXPECT_EQ(c.Count(), 48);
    EXPECT_EQ(c.Point(0), 252);
    // T0 type 1, 25 degrees: table value 1, k = pull-up = 1000: 127.5
    const TSensorCurve t1 = built({3, -10, 5, 1000, 1000});
    // Point 7 lies at -10 + 7 x 5 = 25 degrees. 127.5 has to come out as 127, so the fraction is
    // cut off, not rounded.
    EXPECT_EQ(t1.Point(7), 127);
    EXPECT_EQ(double(t1.RawToTemp(127)), 25.0);
    EXPECT_EQ(t1.TempToRaw(25.0f), 127);
}

// Every point of every sensor curve converts to its own temperature and back.
TEST(SensorCurves, EveryPointRoundTripsOnEveryCurve)
{
    // Collects 28 gas definitions (2 x 2 x 7) and 16 reducer definitions (2 x 8).
    std::vector<TCurveDef> specs;
    for (bool table1 : {false, true})
        for (int model : {0, 56})
            for (int type = 0; type <= 6; ++type) {
                TCurveDef s;
                ASSERT_TRUE(TSensorCurve::GasDef(type, {table1, false, model}, &s));
                specs.push_back(s);
            }
    for (bool table7 : {false, true})
        for (int type = 0; type <= 7; ++type)
            specs.push_back(TSensorCurve::ReducerDef(type, {false, table7, 0}));
    for (const TCurveDef &s : specs) {
        const TSensorCurve c = built(s);
        for (int i = 0; i < c.Count(); ++i) {
            SCOPED_TRACE(testing::Message() << "table " << s.table << " point " << i);
            const float degrees = float(c.First() + i * c.Step());
            EXPECT_EQ(c.TempToRaw(degrees), c.Point(i));
            // Cutting to whole raw values can make neighbours equal. Such a value stands for
            // several temperatures and reads back as the first of them, so only the first point of
            // an equal run is checked.
            if (i == 0 || c.Point(i) != c.Point(i - 1)) {
                EXPECT_NEAR(double(c.RawToTemp(c.Point(i))), degrees, 1e-12);
            }
            if (i > 0) {
                EXPECT_LE(c.Point(i), c.Point(i - 1));  // falling as it warms
            }
        }
    }
}

TEST(SensorCurves, SensorTypeTable)
{
    TCurveDef s;
    ASSERT_TRUE(TSensorCurve::GasDef(0, {true, false, 0}, &s));
    EXPECT_EQ(s.table, 1);
    EXPECT_EQ(s.first, -40);
    EXPECT_EQ(s.k, 5000);
    ASSERT_TRUE(TSensorCurve::GasDef(2, {false, false, 56}, &s));
    EXPECT_EQ(s.pullUp, 4700);
    // For type 2 the pull-up depends on the model: 56 gives 4700 and 55 gives 2200.
    ASSERT_TRUE(TSensorCurve::GasDef(2, {false, false, 55}, &s));
    EXPECT_EQ(s.pullUp, 2200);
    ASSERT_TRUE(TSensorCurve::GasDef(5, {}, &s));
    EXPECT_EQ(s.table, 6);
    // Gas types end at 6, and a type beyond that is reported through the return value.
    EXPECT_FALSE(TSensorCurve::GasDef(7, {}, &s));

    EXPECT_EQ(TSensorCurve::ReducerDef(1, {}).table, 8);
    EXPECT_EQ(TSensorCurve::ReducerDef(2, {}).table, 6);
    EXPECT_EQ(TSensorCurve::ReducerDef(0, {}).table, 2);
    EXPECT_EQ(TSensorCurve::ReducerDef(5, {false, true, 0}).table, 7);
}

TEST(SensorCurves, ExtrapolatesAlongTheEndSegmentsAndClamps)
{
    const TSensorCurve c = vehicle({200, 150, 100, 60, 40});  // 0, 10 .. 40 degrees
    // above the first point: colder than the first temperature
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(225)), -5.0);
    // below the last point: hotter than the last temperature
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(30)), 45.0);
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(125)), 15.0);
    // The first segment falls 50 per 10 degrees, so 5 degrees below the start adds 25 to 200.
    EXPECT_EQ(c.TempToRaw(-5.0f), 225);
    // The last segment falls 20 per 10 degrees: 40 - 10 = 30.
    EXPECT_EQ(c.TempToRaw(45.0f), 30);
    EXPECT_EQ(c.TempToRaw(15.0f), 125);
    // The extended line would give 40 - 960 x 2 = -1880, which is held at 0, the bottom of the raw
    // byte.
    EXPECT_EQ(c.TempToRaw(1000.0f), 0);
    EXPECT_EQ(c.TempToRaw(-1000.0f), 255);
    // Far outside the range of int, so the limit must be applied before the conversion to an
    // integer.
    EXPECT_EQ(c.TempToRaw(1e30f), 0);
    // NaN compares false with everything and would slip through plain range checks; the expected
    // answer is 0.
    EXPECT_EQ(c.TempToRaw(std::nanf("")), 0);
}

TEST(SensorCurves, EqualNeighbourPointsNeverDivideByZero)
{
    // Both end segments are flat, so neither has a slope to extrapolate along; half a step is used
    // instead.
    const TSensorCurve c = vehicle({200, 200, 150, 100, 100});
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(210)), -5.0);  // first - step / 2
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(90)), 35.0);   // between the two equal last points
    // Raw 100 is the point at both 30 and 40 degrees; the earlier one wins.
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(100)), 30.0);
}

TEST(SensorCurves, VehicleCurve)
{
    const int32_t p138[5] = {-1, 0x10, 5, -20, 3};  // pull-up bytes are taken as unsigned
    std::vector<int32_t> p139(30, 0);
    // The other 27 entries stay zero and are not points, since the count in p138 is 3.
    p139[0] = 230, p139[1] = 180, p139[2] = 120;
    TSensorCurve c;
    ASSERT_TRUE(c.BuildFromVehicle(p138, 5, p139.data(), 30));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.PullUp(), 0xFF10);
    EXPECT_EQ(c.First(), -20);
    EXPECT_EQ(c.Step(), 5);
    EXPECT_DOUBLE_EQ(double(c.RawToTemp(180)), -15.0);

    // unusable descriptions leave the curve as it was
    for (auto [count, step] : {std::pair{1, 5}, {31, 5}, {0, 5}, {-4, 5}, {10, 0}}) {
        // One point makes no segment, 31 exceeds the 30 values passed, and a step of 0 gives no
        // temperature scale.
        const int32_t bad[5] = {0, 0, step, 0, count};
        EXPECT_FALSE(c.BuildFromVehicle(bad, 5, p139.data(), 30)) << count << " " << step;
    }
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.PullUp(), 0xFF10);
}

TEST(SensorCurves, EmptyCurveConvertsToZero)
{
    TSensorCurve c;
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(double(c.RawToTemp(100)), 0.0);
    // Zero is also a valid result of a filled curve, so only IsEmpty tells the two cases apart.
    EXPECT_EQ(c.TempToRaw(20.0f), 0);
}
