// The conversions of the engine-temperature sensor curve: a typed voltage or
// resistance to the raw reading the ECU stores, and a raw reading back.
#include <gtest/gtest.h>

#include "TempCurveGrid.h"

namespace {

TEST(TempCurveConversion, VoltsAndOhmsToRaw)
{
    const struct {
        const char *what;
        int raw;
        int expected;
    } cases[] = {
        {"2.5 V", tempcurve::RawFromVolts(2.5), 127},
        {"6 V is past the top", tempcurve::RawFromVolts(6.0), 255},
        {"a negative voltage", tempcurve::RawFromVolts(-1.0), 0},
        {"the pull-up itself", tempcurve::RawFromOhms(4700, 4700), 127},
        {"X + R = 0 divides nothing", tempcurve::RawFromOhms(-4700, 4700), 0},
        {"X + R below 0", tempcurve::RawFromOhms(-5000, 4700), 0},
        {"a huge resistance", tempcurve::RawFromOhms(1e12, 4700), 254},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.raw, c.expected) << c.what;
}

TEST(TempCurveConversion, RawToOhms)
{
    EXPECT_EQ(tempcurve::Ohms(255, 4700), 0);
    EXPECT_EQ(tempcurve::Ohms(254, 1000), 254000);
    EXPECT_EQ(tempcurve::Ohms(127, 4700), 4663);  // 4700 x 127 / 128, cut
    EXPECT_EQ(tempcurve::Ohms(0, 4700), 0);
    EXPECT_DOUBLE_EQ(tempcurve::Volts(255), 5.0);
}

}  // namespace
