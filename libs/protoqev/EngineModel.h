// A small engine and gas-system model whose values move plausibly with
// simulated time: cranking, idle with noise, revving, manifold pressure with
// load, lambda switching on both banks, warming temperatures, changeover from
// petrol to gas, injection times and battery voltage.
#pragma once

#include <cstdint>
#include <vector>

namespace protoqev {

// What the model takes from the ECU's configuration on each step.
struct EngineInputs {
    int cylinders = 4;
    int changeoverRaw = 128;  // reducer raw value of the changeover temperature
    int cutOutMask = 0;       // gas injectors switched off (parameter 172)
    int positions = 0x0F;     // injector positions fitted, bit n = position A, B, C, D, E, F, G, H, I, L
    int forcedFuel = -1;      // -1 automatic, 0 petrol, 1 gas
    double batteryRatio = 3.0;
    bool pump = false;        // liquid injection: pump drive
    int obdType = 5;
};

class EngineModel {
public:
    explicit EngineModel(uint32_t seed = 1) : m_rand(seed ? seed : 1) {}
    void reset(uint32_t seed);
    // Raw value of the ECU's temperature inputs (an NTC divider) at `celsius`.
    static int temperatureRaw(double celsius);
    // Injector positions fitted for a cylinder code (low 4 bits of the
    // injection type + 1): bit n = position A, B, C, D, E, F, G, H, I, L, the
    // first bank's A-D and I, the second bank's E-H and L. 0 for a code
    // without injectors.
    static int injectorPositions(int cylinderCode);

    void setMode(int mode);
    int mode() const { return m_mode; }
    void setThrottle(int percent);
    void setTemperatures(double reducerC, double gasC);

    // Moves the model to `nowMs` (simulated), in 50 ms steps.
    void advanceTo(int64_t nowMs, const EngineInputs &in);

    double rpm() const { return m_rpm; }
    bool running() const { return m_phase >= 2; }
    bool onGas() const { return m_onGas; }
    bool cutOff() const { return m_cutOff; }
    double reducerC() const { return m_reducerC; }
    double gasC() const { return m_gasC; }
    double manifoldBar() const { return m_map; }
    double gasPressureBar() const { return m_gasPressure; }
    double petrolMs() const { return m_petrolMs; }
    double gasMs() const { return m_gasMs; }
    double lambdaV(int bank) const { return m_lambda[bank]; }
    bool closedLoop() const { return m_closedLoop; }
    double batteryV() const { return m_battery; }
    int level() const { return int(m_level); }
    double load() const { return m_load; }

    // Packets, each as the ECU sends it (the buffer's size is the packet's).
    std::vector<uint8_t> livePacket(const EngineInputs &in, double tickMs) const;   // packet 1, 46 bytes
    std::vector<uint8_t> mapPacket() const;                                          // packet 2, 30 bytes
    std::vector<uint8_t> injectionPacket(bool gas, const EngineInputs &in, double tickMs) const;  // 4, 5
    std::vector<uint8_t> obdPacket(const EngineInputs &in) const;                   // packet 8, 50 bytes

private:
    void step(int64_t t, const EngineInputs &in);
    double noise(double amplitude);
    double targetThrottle(int64_t t) const;

    uint32_t m_rand = 1;
    int m_mode = 1;
    int m_manualThrottle = 0;
    int m_phase = 0;  // 0 off, 1 cranking, 2 running
    int64_t m_time = -1;
    int64_t m_phaseSince = 0;
    int64_t m_runMs = 0;
    double m_rpm = 0, m_throttle = 0, m_load = 0, m_map = 1.01;
    double m_reducerC = 20, m_gasC = 20, m_gasPressure = 0;
    double m_petrolMs = 0, m_gasMs = 0, m_battery = 12.4;
    double m_lambda[2] = {0.45, 0.45};
    double m_level = 160;
    double m_trim = 0;
    bool m_onGas = false, m_cutOff = false, m_closedLoop = false;
};

}  // namespace protoqev
