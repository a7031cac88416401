// The communication library's three exports. The link object is the
// simulated ECU; a profile named by QEV_SIM_PROFILE sets its failure switches.
#include <cstdio>

#include "EcuLink.h"
#include "SimulatedEcu.h"

ECU_EXPORT ecu::EcuLink *ECU_CALL _CreateClassInstance()
{
    auto *link = new protoqev::SimulatedEcu;
    if (!link->applyEnvironmentProfile())
        std::fprintf(stderr, "ProtoQev: %s\n", link->LastError());
    return link;
}

ECU_EXPORT void ECU_CALL _DestroyClassInstance(ecu::EcuLink *link)
{
    delete static_cast<protoqev::SimulatedEcu *>(link);
}

ECU_EXPORT bool ECU_CALL _GetDLLVersion(ecu::DllVersion *version)
{
    if (!version)
        return false;
    version->major = 1;
    version->minor = 1;
    version->build = 0;
    return true;
}
