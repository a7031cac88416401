// The decisions of the SENSORI and PRESSIONE pages that depend on nothing but
// their inputs: the gas pressure sensors an edition offers, the advance
// variator presets, the level thresholds found from the acquired empty and
// full readings, and the external MAP sensor's calibration learnt from ECU
// packet 2. No widgets here; the pages apply them.
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "ConfigLists.h"

namespace sensorrules {

// ---- gas pressure sensor list

// The edition lists PX761 (not the editions of code 21).
bool Px761Offered(const TConfigEdition &edition);
// The names of ComboSensorePressione, "Custom" last. `injectorType` is the
// injector type of bank 1.
QStringList PressureSensorItems(const TConfigEdition &edition, int injectorType);

// ---- advance variator: parameter 39 elements 0-7 per ComboVariatore item
using TVariatorPreset = std::array<int, 8>;
inline constexpr std::array<TVariatorPreset, 5> VariatorAdvancePresets = {{
    {0, 0, 0, 0, 0, 0, 0, 0},         // not used
    {6, 6, 6, 6, 6, 6, 6, 6},         // 3 degrees
    {8, 8, 8, 8, 8, 8, 8, 8},         // 6 degrees
    {9, 10, 12, 12, 12, 12, 12, 12},  // 9 degrees
    {11, 12, 15, 15, 15, 15, 15, 15}, // 12 degrees
}};
// The first preset equal to `advance`, -1 when none is.
int VariatorPresetIndex(const TVariatorPreset &advance);

// ---- level sensor

// Thresholds 1..4 strictly rising (falling for an inverted sensor).
bool LevelThresholdsInOrder(const std::array<int, 4> &thresholds, bool inverted);
// The thresholds at 20, 40, 60 and 80 % from the empty reading (low byte of
// parameter 18) towards the full reading (high byte), halves to even; none
// when the two readings are not in the sensor's order (nothing acquired
// included).
std::optional<std::array<int, 4>> FindLevelThresholds(int acquired, bool inverted);

// ---- external MAP sensor (packet 2 of the ECU)

inline constexpr int MapPacketSize = 30;
// Shorter replies count as failed reads.
inline constexpr int MapPacketMinimum = 5;

struct TMapSample {
    int rpm = 0;
    bool steady = false;   // bit 7 of byte 2
    double pressure = 0;   // the ECU's reference manifold pressure, mbar
    double volts = 0;      // the external sensor's voltage
};
// None for a reply shorter than MapPacketMinimum bytes.
std::optional<TMapSample> DecodeMapPacket(const uint8_t *bytes, int length);
// A sample that counts in the sampling phase: steady at 1900..2100 rpm.
bool IsSamplingWindow(const TMapSample &s);

// The calibration edits' ranges.
inline constexpr int MapOffsetMin = -2000, MapOffsetMax = 2000;
inline constexpr int MapSlopeMin = 0, MapSlopeMax = 2000;

struct TMapCalibration {
    enum TResult { Ok, NoSignal, OutOfRange } result = NoSignal;
    int offset = 0;  // calibration word 2, mbar
    int slope = 0;   // calibration word 3, mbar/V
};
// pressure = slope x volts - offset through the rest point (p0, v0) and the
// mean of the samples (p1, v1); truncated toward zero, the offset from the
// untruncated slope. NoSignal when v1 equals v0; OutOfRange when either
// word falls outside the calibration edits' ranges.
TMapCalibration ComputeMapCalibration(double p0, double v0, double p1, double v1);

}  // namespace sensorrules
