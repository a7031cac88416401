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
    // is always lowered again.
    const TWriteRow writes(flags);
    flags.SetGeneralFlag(5, runningOnGas);
    const bool raised = writes.Taken() && flags.SetGeneralFlag(4, true);
    if (writes.Taken()) {
        clock.sleepMs(d.d1);
        flags.SetGeneralFlag(5, !flags.GetGeneralFlag(5));
    }
    if (writes.Taken())
        clock.sleepMs(d.d2);
    const bool taken = writes.Taken();
    if (raised) {
        flags.SetGeneralFlag(4, false);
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
