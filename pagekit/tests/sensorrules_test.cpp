// The pure rules of the SENSORI and PRESSIONE pages: the pressure sensors an
// edition lists and how a stored pair is recognised, the level thresholds
// found from the acquired readings, the variator presets, and the external
// MAP sensor's calibration from packet 2.
#include <gtest/gtest.h>

#include <array>

#include "PressureSensors.h"
#include "SensorRules.h"

using namespace sensorrules;

namespace {

TConfigEdition edition(uint32_t features, int code = 0)
{
    TConfigEdition e;
    e.features = features;
    e.code = code;
    return e;
}

}  // namespace

TEST(SensorRules, PressureSensorListByEdition)
{
    const struct {
        TConfigEdition edition;
        int injectorType;
        QStringList names;
    } cases[] = {
        {edition(0), 0, {"PX761", "PX744", "Custom"}},
        {edition(0x800000, 21), 0, {"PX744", "Custom"}},
        {edition(0x800000, 28), 0, {"SENSATA 7 bar", "SENSATA 3 bar", "PX761", "PX744", "Custom"}},
        {edition(0x800000, 6), 0, {"PX761", "PX744", "Custom"}},
        // The sub-customer code counts only with the editions feature.
        {edition(0, 21), 0, {"PX761", "PX744", "Custom"}},
        {edition(0x1000), 33, {"PX718", "SENSATA 7 bar", "Custom"}},
        {edition(0x1000), 32, {"PX744", "Dardel Type 97", "Custom"}},
        {edition(0x1000 | 0x800000, 28), 33, {"PX718", "SENSATA 7 bar", "Custom"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PressureSensorItems(c.edition, c.injectorType), c.names)
            << c.edition.features << "/" << c.edition.code << " type " << c.injectorType;
}

TEST(SensorRules, PressureSensorRecognition)
{
    auto name = [](int row) { return row < 0 ? QStringLiteral("Custom") : QLatin1String(PressureSensorTable[size_t(row)].name); };
    const struct {
        int offset, slope;
        bool px761;
        QString name;
    } cases[] = {
        {-108, 542, true, "PX761"},     {-108, 542, false, "Custom"}, {35, 826, true, "PX744"},
        {125, 750, true, "Dardel Type 97"}, {556, 2222, true, "PX718"}, {-444, 2222, false, "PX718"},
        {-937, 2875, true, "SENSATA 7 bar"}, {0, 1000, true, "SENSATA 3 bar"}, {-444, 2221, true, "Custom"},
        {556, 542, true, "Custom"},     {0, 0, true, "Custom"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(name(pressuresensors::FindByCalibration(c.offset, c.slope, c.px761)), c.name)
            << c.offset << "," << c.slope;
    // Written with its first offset.
    const int px718 = pressuresensors::FindByName(QStringLiteral("PX718"));
    ASSERT_GE(px718, 0);
    EXPECT_EQ(PressureSensorTable[size_t(px718)].offset, 556);
    EXPECT_EQ(pressuresensors::FindByName(QStringLiteral("Custom")), -1);
    EXPECT_EQ(pressuresensors::FindByName(QStringLiteral("px744")), -1);
}

TEST(SensorRules, LevelThresholdsFromTheAcquiredReadings)
{
    using T = std::optional<std::array<int, 4>>;
    const struct {
        int lo, hi;
        bool inverted;
        T thresholds;
    } cases[] = {
        {40, 240, false, std::array<int, 4>{80, 120, 160, 200}},
        {240, 40, true, std::array<int, 4>{200, 160, 120, 80}},
        {10, 13, false, std::array<int, 4>{11, 11, 12, 12}},  // 0.6, 1.2, 1.8, 2.4 rounded
        {0, 0, false, std::nullopt},                          // nothing acquired
        {0, 0, true, std::nullopt},
        {240, 40, false, std::nullopt},  // readings the wrong way round
        {40, 240, true, std::nullopt},
        {100, 100, false, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindLevelThresholds(c.lo | (c.hi << 8), c.inverted), c.thresholds) << c.lo << "/" << c.hi;
}

TEST(SensorRules, LevelThresholdOrder)
{
    EXPECT_TRUE(LevelThresholdsInOrder({1, 2, 3, 4}, false));
    EXPECT_FALSE(LevelThresholdsInOrder({1, 2, 2, 4}, false));
    EXPECT_FALSE(LevelThresholdsInOrder({4, 3, 2, 1}, false));
    EXPECT_TRUE(LevelThresholdsInOrder({4, 3, 2, 1}, true));
    EXPECT_FALSE(LevelThresholdsInOrder({4, 3, 3, 1}, true));
    EXPECT_FALSE(LevelThresholdsInOrder({1, 2, 3, 4}, true));
}

TEST(SensorRules, VariatorPresets)
{
    EXPECT_EQ(VariatorPresetIndex({0, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(VariatorPresetIndex({9, 10, 12, 12, 12, 12, 12, 12}), 3);
    EXPECT_EQ(VariatorPresetIndex({11, 12, 15, 15, 15, 15, 15, 15}), 4);
    EXPECT_EQ(VariatorPresetIndex({6, 6, 6, 6, 6, 6, 6, 7}), -1);
}

TEST(SensorRules, MapPacket)
{
    const uint8_t bytes[5] = {0xD0, 0x07, 0x80, 102, 51};
    const auto s = DecodeMapPacket(bytes, 5);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rpm, 2000);
    EXPECT_TRUE(s->steady);
    EXPECT_DOUBLE_EQ(s->pressure, 1100.0);  // (102 x 1000 / 1020 + 10) x 10
    EXPECT_DOUBLE_EQ(s->volts, 1.0);
    EXPECT_TRUE(IsSamplingWindow(*s));
    EXPECT_FALSE(DecodeMapPacket(bytes, 4));  // a short reply is a failed read
    EXPECT_FALSE(DecodeMapPacket(bytes, 0));
    for (int rpm : {1899, 2101}) {
        TMapSample out = *s;
        out.rpm = rpm;
        EXPECT_FALSE(IsSamplingWindow(out)) << rpm;
    }
    TMapSample unsteady = *s;
    unsteady.steady = false;
    EXPECT_FALSE(IsSamplingWindow(unsteady));
}

TEST(SensorRules, MapCalibration)
{
    // Rest 1000 mbar at 1.0 V, 400 mbar at 0.2 V: slope 750, offset 750 x 1.0 - 1000.
    TMapCalibration c = ComputeMapCalibration(1000, 1.0, 400, 0.2);
    EXPECT_EQ(c.result, TMapCalibration::Ok);
    EXPECT_EQ(c.slope, 750);
    EXPECT_EQ(c.offset, -250);
    // Truncated toward zero; the offset from the untruncated slope.
    c = ComputeMapCalibration(1000, 1.0, 400, 0.3);  // slope 857.14..., offset -142.86...
    EXPECT_EQ(c.result, TMapCalibration::Ok);
    EXPECT_EQ(c.slope, 857);
    EXPECT_EQ(c.offset, -142);
    EXPECT_EQ(ComputeMapCalibration(1000, 1.0, 400, 1.0).result, TMapCalibration::NoSignal);
    // Outside the edits' ranges: a negative slope, a slope above 2000, an offset beyond 2000.
    EXPECT_EQ(ComputeMapCalibration(400, 1.0, 1000, 0.2).result, TMapCalibration::OutOfRange);
    EXPECT_EQ(ComputeMapCalibration(1000, 1.0, 400, 0.8).result, TMapCalibration::OutOfRange);
    EXPECT_EQ(ComputeMapCalibration(100, 4.0, 0, 3.9).result, TMapCalibration::OutOfRange);
    // The edge of the range is kept.
    c = ComputeMapCalibration(1000, 0.5, 0, 0.0);
    EXPECT_EQ(c.result, TMapCalibration::Ok);
    EXPECT_EQ(c.slope, 2000);
    EXPECT_EQ(c.offset, 0);
}
