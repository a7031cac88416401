// The communication library's three exports. The link object is the
// simulated ECU behind a guard that lets no exception out; it starts as a car
// configured from the program's built-in default (ProtoQevMemory.txt beside
// this library), and a profile named by QEV_SIM_PROFILE sets its failure
// switches.
#include <cstdio>
#include <new>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "EcuLink.h"
#include "GuardedLink.h"
#include "SimulatedEcu.h"

namespace {

// The folder this library was loaded from, with its trailing separator.
std::string libraryFolder()
{
    std::string path;
#if defined(_WIN32)
    HMODULE self = nullptr;
    char buffer[MAX_PATH] = {};
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&libraryFolder), &self) &&
        GetModuleFileNameA(self, buffer, MAX_PATH) < MAX_PATH)
        path = buffer;
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) && info.dli_fname)
        path = info.dli_fname;
#endif
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Read once, at the first link object: every model's and fuel's configured
// memory. A missing or bad file leaves the built-in values, and says so.
const protoqev::ConfiguredMemory *configuredMemory()
{
    static const protoqev::ConfiguredMemory *const memory = [] {
        static protoqev::ConfiguredMemory parsed;
        std::string error;
        if (!parsed.parseFile(libraryFolder() + "ProtoQevMemory.txt", error)) {
            std::fprintf(stderr, "ProtoQev: %s; the simulated ECU keeps its built-in values\n", error.c_str());
            return static_cast<const protoqev::ConfiguredMemory *>(nullptr);
        }
        return static_cast<const protoqev::ConfiguredMemory *>(&parsed);
    }();
    return memory;
}

}  // namespace

ECU_EXPORT ecu::EcuLink *ECU_CALL _CreateClassInstance()
{
    try {
        auto *sim = new protoqev::SimulatedEcu;
        sim->useConfiguredMemory(configuredMemory());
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
