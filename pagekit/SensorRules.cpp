/*
 * Turns plain inputs into the choices and numbers behind the sensor pages, keeping no state
 * between calls. Thresholds are derived from two readings, and a separate check tells whether four
 * thresholds are in order. For the pressure sensor, a packet is decoded into a sample, the sample
 * is tested for the sampling window, and two points then give slope and offset.
 */
#include "SensorRules.h"

#include <cmath>

#include "PressureSensors.h"

namespace sensorrules {

bool Px761Offered(const TConfigEdition &edition)
{
    return !edition.isEdition(21);
}

QStringList PressureSensorItems(const TConfigEdition &edition, int injectorType)
{
    QStringList names;
    // Feature 0x1000 is tested before edition 28, so an edition with both gets one of the two
    // lists here.
    if (edition.has(0x1000)) {
        if (injectorType == 33)
            names = {QStringLiteral("PX718"), QStringLiteral("SENSATA 7 bar")};
        else
            names = {QStringLiteral("PX744"), QStringLiteral("Dardel Type 97")};
    } else if (edition.isEdition(28)) {
        names = {QStringLiteral("SENSATA 7 bar"), QStringLiteral("SENSATA 3 bar"), QStringLiteral("PX761"),
                 QStringLiteral("PX744")};
    } else {
        if (Px761Offered(edition))
            names.append(QStringLiteral("PX761"));
        names.append(QStringLiteral("PX744"));
    }
    names.append(QLatin1String(CustomPressureSensorName));
    return names;
}

int VariatorPresetIndex(const TVariatorPreset &advance)
{
    for (size_t i = 0; i < VariatorAdvancePresets.size(); ++i)
        if (VariatorAdvancePresets[i] == advance)
            return int(i);
    return -1;
}

bool LevelThresholdsInOrder(const std::array<int, 4> &t, bool inverted)
{
    // Equal neighbours fail in both directions.
    for (size_t k = 1; k < t.size(); ++k)
        if (inverted ? !(t[k - 1] > t[k]) : !(t[k - 1] < t[k]))
            return false;
    return true;
}

// Readings 40 and 200 (acquired 0xC828) give 72, 104, 136, 168; swapped on an inverted sensor they
// give 168, 136, 104, 72. Readings 100 and 101 round to 100, 100, 101, 101, which
// LevelThresholdsInOrder refuses.
std::optional<std::array<int, 4>> FindLevelThresholds(int acquired, bool inverted)
{
    const int lo = acquired & 0xFF, hi = (acquired >> 8) & 0xFF;
    // Halves go to the even neighbour (the default rounding of the FPU).
    auto round = [](double x) { return int(std::nearbyint(x)); };
    std::array<int, 4> t{};
    if (inverted) {
        if (!(lo > hi))
            return std::nullopt;
        const int span = lo - hi;
        for (int k = 1; k <= 4; ++k)
            t[size_t(k - 1)] = hi + round((5 - k) * span * 0.2);
    } else {
        if (!(lo < hi))
            return std::nullopt;
        const int span = hi - lo;
        for (int k = 1; k <= 4; ++k)
            t[size_t(k - 1)] = lo + round(k * span * 0.2);
    }
    return t;
}

std::optional<TMapSample> DecodeMapPacket(const uint8_t *b, int length)
{
    if (!b || length < MapPacketMinimum)
        return std::nullopt;
    TMapSample s;
    s.rpm = b[0] | (b[1] << 8);
    s.steady = (b[2] & 0x80) != 0;
    // A raw byte of 102 gives 100, then 110, then 1100 mbar.
    s.pressure = (b[3] * 1000.0 / 1020.0 + 10.0) * 10.0;
    s.volts = b[4] * 5.0 / 255.0;
    return s;
}

bool IsSamplingWindow(const TMapSample &s)
{
    return s.steady && s.rpm >= 1900 && s.rpm <= 2100;
}

TMapCalibration ComputeMapCalibration(double p0, double v0, double p1, double v1)
{
    TMapCalibration c;
    if (v1 == v0)
        return c;
    const double slope = (p1 - p0) / (v1 - v0);
    // A rest point of 1000 mbar at 2 V and samples at 400 mbar and 0.5 V give slope 400 and offset
    // -200.
    const double offset = slope * v0 - p0;
    // Compared before the conversion, so that a huge value never overflows it.
    if (!(offset > MapOffsetMin - 1.0 && offset < MapOffsetMax + 1.0 && slope > MapSlopeMin - 1.0 &&
          slope < MapSlopeMax + 1.0)) {
        // The bounds lie one beyond the ranges because truncation still brings 2000.9 back to
        // 2000; a NaN fails the comparisons and lands here too.
        c.result = TMapCalibration::OutOfRange;
        return c;
    }
    c.offset = int(std::trunc(offset));
    c.slope = int(std::trunc(slope));
    c.result = TMapCalibration::Ok;
    return c;
}

}  // namespace sensorrules
