// The communication library's three exports. The link object is the
// simulated ECU behind a guard that lets no exception out; a profile named by
// QEV_SIM_PROFILE sets its failure switches.
#include <cstdio>
#include <new>

#include "EcuLink.h"
#include "GuardedLink.h"
#include "SimulatedEcu.h"

ECU_EXPORT ecu::EcuLink *ECU_CALL _CreateClassInstance()
{
    try {
        auto *sim = new protoqev::SimulatedEcu;
        if (!sim->applyEnvironmentProfile())
            std::fprintf(stderr, "ProtoQev: %s\n", sim->LastError());
        try {
            return new protoqev::GuardedLink(sim, sim, [sim] { delete sim; });
        } catch (...) {
            delete sim;
            throw;
        }
    } catch (...) {
        return nullptr;
    }
}

ECU_EXPORT void ECU_CALL _DestroyClassInstance(ecu::EcuLink *link)
{
    try {
        delete static_cast<protoqev::GuardedLink *>(link);
    } catch (...) {
    }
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
