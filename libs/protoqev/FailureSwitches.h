// The failure switches and identity settings of the simulated ECU: one table
// of keys that serves the profile file (QEV_SIM_PROFILE) and the tests alike.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace protoqev {

struct FaultEvent {
    int64_t atMs = 0;
    int faultByte = 0;
    int bit = 0;
    bool raised = false;
};

// Everything a switch can set. The defaults are a healthy, configured LPG ECU.
struct SimSettings {
    bool noEcu = false;          // nothing answers on the port
    bool noApplication = false;  // the boot loader answers, no application runs
    bool blank = false;          // asks for initialisation: bit 0 of parameter 1
    bool factoryBlank = false;   // never initialised: customer 255, its application answers
                                 // Connect but is not usable until the PC initialises it
    int model = 55;
    bool modelViaExt = false;    // the model travels as code 3 plus the extended byte
    int customer = 1;
    int subCustomer = 0;         // -1: the ECU has no sub-customer parameter
    int firmwareMajor = 4;
    int firmwareMinor = 12;
    int subVersion = 2;
    bool cng = false;
    int minPcVersion = 0x0100;   // PC program the ECU demands (major << 8 | minor)
    int recPcVersion = 0x0100;   // PC program the ECU recommends
    std::set<int> absent;        // codes this ECU lacks (status 4)
    std::set<int> refuseWrite;   // codes whose writes the ECU refuses
    // Commands the ECU refuses with the link up: (command, first data byte),
    // the byte -1 for any.
    std::set<std::pair<int, int>> refuseCommand;
    int loseLinkAfter = 0;       // the link drops at data call N + 1 (0: never)
    std::string loseLinkAt;      // the link drops at this operation...
    int loseLinkAtCount = 1;     // ...at its n-th call
    int64_t linkDownMs = -1;     // how long a dropped link stays down (-1: until reset)
    bool reprogramScripted = false;
    int reprogramResult = 0;
    std::vector<FaultEvent> faults;
    int64_t restartMs = 1000;    // link down after a restart (command 18)
    int64_t readyMs = 500;       // then parameter 2 reads 172 after this
    bool wireless = false;
    int calibrationError = 0;    // error bits of the standard calibration
    int calibrationDetail = 0;
    int obdType = 5;
    int engine = 1;              // SimEngineMode
    uint32_t seed = 1;
    // The serial number in bytes 5..19 of the identification block (parameter 0);
    // 0: derived from the seed.
    uint32_t serial = 0;
    bool pressDiffBytes = false; // parameter 124 in 8-bit coefficients
    // Bytes of the status packets that the ECU reports whatever its state:
    // (packet, byte index) -> value.
    std::map<std::pair<int, int>, int> packetBytes;
    int failPacket = -1;         // reads of this packet fail (status 2), the link stays up
    int failPacketCount = 0;     // ...this many times (0: until changed)
    int sequenceResult = 0x50;   // reply of a finished injection-sequence acquisition (command 39 poll)
    int64_t sequenceMs = 3000;   // how long the injection-sequence acquisition runs (-1: until stopped)
    bool advancedCalibration = false;  // the adaptive calibration armed (bit 0 of parameter 217) and acquiring
};

class FailureSwitches {
public:
    struct Key {
        const char *name;
        const char *help;
        bool (*apply)(SimSettings &s, const std::string &value);
    };
    // The one table of switches (README "Simulated ECU" lists the same keys).
    static const std::vector<Key> &keys();

    // Applies key=value; false with `error` set for an unknown key or bad value
    // (nothing changed then).
    static bool apply(SimSettings &s, const std::string &key, const std::string &value, std::string &error);
    // Applies every line of a profile text; bad lines are skipped and named in
    // `error`. True when every line was good.
    static bool applyText(SimSettings &s, const std::string &text, std::string &error);
    static bool loadProfile(SimSettings &s, const char *path, std::string &error);

    // Number parsing shared by the keys: decimal, or 0x hexadecimal, optional sign.
    static bool parseInt(const std::string &text, int64_t &out);
};

}  // namespace protoqev
