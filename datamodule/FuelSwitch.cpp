#include "FuelSwitch.h"

#include "Clock.h"
#include "EcuLink.h"
#include "QevConnection.h"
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
    flags.SetGeneralFlag(5, runningOnGas);
    flags.SetGeneralFlag(4, true);
    clock.sleepMs(d.d1);
    flags.SetGeneralFlag(5, !flags.GetGeneralFlag(5));
    clock.sleepMs(d.d2);
    flags.SetGeneralFlag(4, false);
    clock.sleepMs(d.d3);
    return true;
}

bool RunFuelSwitch(TStreamDati &dm, bool runningOnGas)
{
    return RunFuelSwitch(dm, dm.QevConnection() ? dm.QevConnection()->Link() : nullptr, dm.Clock(),
                         dm.GetEcuModelCode(), runningOnGas);
}

}  // namespace fuelswitch
