// The gas pressure sensors the system knows: the SENSORI page writes a row's
// calibration (sensor calibration words 4 and 5), general flags 14 and 13 and
// the gas-temperature NTC type; the live refreshes name the fitted sensor by
// its stored (offset, slope) pair. A pair that matches no row is a custom
// sensor.
#pragma once

#include <QString>
#include <array>

struct TPressureSensor {
    const char *name;     // the list's item
    int offset;           // mbar, the value written
    int otherOffset;      // a second stored offset recognised as this sensor (== offset: none)
    int slope;            // mbar/V
    bool differential;    // general flag 14
    bool absoluteDerived; // general flag 13: differential pressure from an absolute sensor and the MAP
    int gasNtcType;       // the gas-temperature sensor type written with it
    int statusTextId;     // the status bar's translated name; -1: see statusName
    // With statusTextId -1: the status bar shows the name in editions with the
    // feature of mask 0x1000, else this text.
    const char *statusName;

    bool Matches(int storedOffset, int storedSlope) const
    {
        return storedSlope == slope && (storedOffset == offset || storedOffset == otherOffset);
    }
};

// In recognition order.
inline constexpr std::array<TPressureSensor, 6> PressureSensorTable = {{
    {"PX761", -108, -108, 542, true, false, 0, 517, nullptr},
    {"PX744", 35, 35, 826, false, true, 0, 518, nullptr},
    {"Dardel Type 97", 125, 125, 750, false, true, 2, -1, "BOSCH"},
    {"PX718", 556, -444, 2222, false, true, 0, 596, nullptr},
    {"SENSATA 7 bar", -937, -937, 2875, false, true, 5, 980, nullptr},
    {"SENSATA 3 bar", 0, 0, 1000, false, true, 5, 981, nullptr},
}};

// The list's last item: a sensor whose offset and slope the user types.
inline constexpr const char *CustomPressureSensorName = "Custom";
inline constexpr int CustomPressureSensorTextId = 519;
// The row of PX761, which some editions do not offer.
inline constexpr int Px761Row = 0;

namespace pressuresensors {

// The row of a stored pair, -1 for a custom sensor. With `px761Offered`
// false the PX761 row is not considered.
int FindByCalibration(int offset, int slope, bool px761Offered = true);
// The row of a list item's text, -1 for "Custom" or an unknown name.
int FindByName(const QString &name);

}  // namespace pressuresensors
