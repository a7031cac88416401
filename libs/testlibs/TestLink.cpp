// A communication library for the loader's tests.
#include "NullEcuLink.h"

namespace {

struct State {
    int created = 0;
    int destroyed = 0;
    int disconnects = 0;
    int shutdowns = 0;
    bool connected = false;  // what the next link object reports
};
State g_local;
State *g_stateP = &g_local;
#define g_state (*g_stateP)

class TestLink : public ecu::NullEcuLink {
public:
    TestLink() { m_connected = g_state.connected; }
    void Disconnect() override
    {
        ++g_state.disconnects;
        NullEcuLink::Disconnect();
    }
    void Shutdown() override { ++g_state.shutdowns; }
};

}  // namespace

ECU_EXPORT ecu::EcuLink *ECU_CALL _CreateClassInstance()
{
    ++g_state.created;
    return new TestLink;
}

ECU_EXPORT void ECU_CALL _DestroyClassInstance(ecu::EcuLink *link)
{
    ++g_state.destroyed;
    delete static_cast<TestLink *>(link);
}

#ifndef NO_VERSION_EXPORT
ECU_EXPORT bool ECU_CALL _GetDLLVersion(ecu::DllVersion *v)
{
    if (!v)
        return false;
    v->major = VER_MAJOR;
    v->minor = VER_MINOR;
    v->build = VER_BUILD;
    return true;
}
#endif

// Points the counters (five ints: created, destroyed, disconnects, shutdowns,
// connected) at the caller's memory, so that they outlive the library.
ECU_EXPORT void ECU_CALL TestLinkState(int *counters)
{
    g_stateP = counters ? reinterpret_cast<State *>(counters) : &g_local;
}
