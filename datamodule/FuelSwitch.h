// The manual switch between gas and petrol of the live screens (the fuel
// picture of the diagnosis screen, the live view and the configuration
// screen's status bar).
#pragma once

class TParamAccessors;
class TStreamDati;
namespace ecu {
class EcuLink;
}
namespace qev {
class IClock;
}

namespace fuelswitch {

// The three waits of the switch in milliseconds: 500, 500, 500, or 300, 150,
// 100 on ECU model 93.
struct TFuelSwitchDelays {
    int d1, d2, d3;
};
TFuelSwitchDelays FuelSwitchDelays(int modelCode);

// With the ECU connected: general flag 5 := the fuel in use (`runningOnGas`,
// bit 4 of the live status byte), flag 4 raised, wait d1, flag 5 inverted,
// wait d2, flag 4 lowered, wait d3. The waits go through the data module's
// clock. The writes are one row: the first refusal ends it (flag 4, once
// raised, is lowered again) and the answer is false. Without a connection
// nothing is written and the answer is false (offline the writes would only
// flip the flag in the configuration in memory and mark it modified).
[[nodiscard]] bool RunFuelSwitch(TParamAccessors &flags, ecu::EcuLink *link, qev::IClock &clock, int modelCode, bool runningOnGas);
// The same with the data module's link, clock and ECU model.
[[nodiscard]] bool RunFuelSwitch(TStreamDati &dm, bool runningOnGas);

}  // namespace fuelswitch
