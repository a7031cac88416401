#include "FuelSwitch.h"

#include "Clock.h"
#include "EcuLink.h"
#include "QevConnection.h"
#include "WriteRow.h"
#include "iodata.h"

namespace fuelswitch {

TFuelSwitchDelays FuelSwitchDelays(int modelCode)
{
    if (modelCode == 93)
        return {300, 150, 100};
    return {500, 500, 500};
}

bool RunFuelSwitch(TParamAccessors &flags, ecu::EcuLink *link, qev::IClock &clock, int modelCode, bool runningOnGas)
{
    if (!link || !link->IsConnected())
        return false;
    const TFuelSwitchDelays d = FuelSwitchDelays(modelCode);
    // One row: the first refusal ends the pulse, though flag 4 once raised
    // is always lowered again (when the link is back, if it went away).
    TWriteRow writes(flags);
    const bool raised = writes([&] { return flags.SetGeneralFlag(5, runningOnGas); }) &&
                        writes([&] { return flags.SetGeneralFlag(4, true); });
    if (raised) {
        clock.sleepMs(d.d1);
        if (writes([&] { return flags.SetGeneralFlag(5, !flags.GetGeneralFlag(5)); }))
            clock.sleepMs(d.d2);
    }
    const bool taken = writes.Taken();
    if (raised) {
        if (!flags.SetGeneralFlag(4, false))
            flags.LowerFuelSwitchFlagLater();
        clock.sleepMs(d.d3);
    }
    return taken && writes.Taken();
}

bool RunFuelSwitch(TStreamDati &dm, bool runningOnGas)
{
    return RunFuelSwitch(dm, dm.QevConnection() ? dm.QevConnection()->Link() : nullptr, dm.Clock(),
                         dm.GetEcuModelCode(), runningOnGas);
}

}  // namespace fuelswitch
