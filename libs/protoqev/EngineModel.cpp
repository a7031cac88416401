/*
 * Simulates an engine that changes over from petrol to gas and encodes its state as byte packets.
 * advanceTo() moves the clock in fixed steps, and step() settles the phase first, then speed,
 * load, pressure, temperatures, fuel and injection times, as later values read earlier ones. The
 * packet methods only read the state left by the last step, so advance the model before calling
 * them. Noise comes from a seeded generator, so the same seed, inputs and call times repeat a run.
 */
#include "EngineModel.h"

#include <algorithm>
#include <cmath>

namespace protoqev {

namespace {

constexpr int64_t kStepMs = 50;
constexpr int64_t kCatchUpMs = 120000;  // longer gaps jump ahead
constexpr double kIdleRpm = 800.0;

// Low byte first; the buffer must reach at + 1, and only the low 16 bits are kept.
void put16(std::vector<uint8_t> &b, size_t at, int value)
{
    b[at] = uint8_t(value & 0xFF);
    b[at + 1] = uint8_t((value >> 8) & 0xFF);
}

uint8_t clampByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// The result falls as the temperature rises. At 25 degrees r is 1, so 127.5 rounds to 128.
int EngineModel::temperatureRaw(double celsius)
{
    const double r = std::exp(3950.0 * (1.0 / (celsius + 273.15) - 1.0 / 298.15));
    return int(std::lround(255.0 * r / (r + 1.0)));
}

int EngineModel::injectorPositions(int w)
{
    int mask = 0;
    if (w >= 2)
        mask |= 0x003;  // A, B
    if (w >= 3)
        mask |= 0x004;  // C
    // D is left out for codes 5 to 7, which go on to the second bank instead: 5 gives 0x37, 8
    // gives 0xFF.
    if (w == 4 || w >= 8)
        mask |= 0x008;  // D
    if (w >= 5)
        mask |= 0x030;  // E, F: the second bank's A, B
    if (w >= 6)
        mask |= 0x040;  // G
    if (w >= 8)
        mask |= 0x080;  // H
    if (w >= 10)
        mask |= 0x300;  // I, L: each bank's fifth
    return mask;
}

void EngineModel::reset(uint32_t seed)
{
    *this = EngineModel(seed);
}

void EngineModel::setMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    m_mode = mode;
    if (mode == 0) {
        // Modes 2 and 3 crank at once from off, while mode 1 leaves the start to step(). Other
        // mode numbers are ignored.
        m_phase = 0;
    } else if (mode != 1 && m_phase == 0) {
        m_phase = 1;  // the key turns: crank now
        m_phaseSince = std::max<int64_t>(m_time, 0);
    }
}

void EngineModel::setThrottle(int percent) { m_manualThrottle = std::clamp(percent, 0, 100); }

void EngineModel::setTemperatures(double reducerC, double gasC)
{
    m_reducerC = reducerC;
    m_gasC = gasC;
}

// Returns a value within plus or minus the amplitude. The xorshift state must never be zero, which
// the constructor ensures, and each call advances it, so an added call changes all later noise.
double EngineModel::noise(double amplitude)
{
    m_rand ^= m_rand << 13;
    m_rand ^= m_rand >> 17;
    m_rand ^= m_rand << 5;
    return amplitude * (double(m_rand % 2001) / 1000.0 - 1.0);
}

double EngineModel::targetThrottle(int64_t t) const
{
    if (m_mode == 3)
        return m_manualThrottle;
    if (m_mode != 1 || t < 10000)
        return 0;
    // A rev every 20 s: one second up to 35 %, two seconds held, one second down.
    const int64_t c = (t - 10000) % 20000;
    // At t = 10500, c is 500 and the throttle 17.5 %.
    if (c < 1000)
        return 35.0 * double(c) / 1000.0;
    if (c < 3000)
        return 35.0;
    if (c < 4000)
        return 35.0 * double(4000 - c) / 1000.0;
    return 0;
}

void EngineModel::advanceTo(int64_t nowMs, const EngineInputs &in)
{
    // The first call only sets the clock and takes no step.
    if (m_time < 0) {
        m_time = nowMs;
        m_phaseSince = nowMs;
    }
    // Limits one call to 2400 steps; the skipped time is not simulated.
    if (nowMs - m_time > kCatchUpMs)
        m_time = nowMs - kCatchUpMs;
    // Time short of a full step waits for the next call: 120 ms runs two steps and leaves 20 ms.
    while (m_time + kStepMs <= nowMs) {
        m_time += kStepMs;
        step(m_time, in);
    }
}

void EngineModel::step(int64_t t, const EngineInputs &in)
{
    const double dt = double(kStepMs);
    // Key and starter.
    if (m_mode == 1 && m_phase == 0 && t >= 1000) {
        m_phase = 1;
        m_phaseSince = t;
    }
    if (m_phase == 1 && t - m_phaseSince >= 1000) {
        m_phase = 2;
        m_phaseSince = t;
        m_runMs = 0;
    }
    if (m_mode == 0)
        m_phase = 0;

    double targetRpm = 0;
    m_throttle = 0;
    if (m_phase == 1) {
        targetRpm = 230 + noise(20);
    } else if (m_phase == 2) {
        m_runMs += kStepMs;
        m_throttle = targetThrottle(t);
        targetRpm = kIdleRpm + m_throttle * 70.0 + noise(15);
    }
    // The share of the gap to the target closed per step, so a running engine answers more slowly
    // than the starter.
    const double lag = m_phase == 2 ? 0.15 : 0.5;
    m_rpm += (targetRpm - m_rpm) * lag;
    if (m_rpm < 1)
        m_rpm = 0;
    m_load += (m_throttle / 100.0 - m_load) * 0.3;
    // Closed throttle with the speed still high, as after a rev; it ends once the speed decays to
    // 1300.
    m_cutOff = m_phase == 2 && m_throttle < 0.5 && m_rpm > 1300;

    // Manifold pressure (bar absolute) follows the load.
    const double mapTarget = m_phase == 0 ? 1.01 : (m_phase == 1 ? 0.9 : (m_cutOff ? 0.22 : 0.33 + 0.67 * m_load));
    m_map += (mapTarget - m_map) * 0.3;

    // Temperatures: the reducer warms with the engine's water, the gas slower.
    if (m_phase == 2) {
        // Each step closes 50/90000 of the gap, a time constant of 90 s.
        m_reducerC += (85.0 - m_reducerC) * dt / 90000.0;
        m_gasC += (40.0 - m_gasC) * dt / 200000.0;
    } else {
        m_reducerC += (20.0 - m_reducerC) * dt / 600000.0;
        m_gasC += (20.0 - m_gasC) * dt / 600000.0;
    }

    // Changeover: to gas when the reducer is warm enough, back to petrol with the key off.
    const bool warm = temperatureRaw(m_reducerC) <= in.changeoverRaw;
    // The order sets the priority: a stopped engine overrides a forced fuel, which overrides the
    // automatic choice. Once on gas the automatic choice holds, even if the reducer cools.
    if (m_phase != 2)
        m_onGas = false;
    else if (in.forcedFuel >= 0)
        m_onGas = in.forcedFuel == 1;
    else if (!m_onGas && warm && m_runMs >= 5000)
        m_onGas = true;

    // Injection times (ms).
    if (m_phase == 1)
        m_petrolMs = 6.0;
    else if (m_phase == 2 && !m_cutOff)
        m_petrolMs = 2.4 + 9.0 * m_load + noise(0.05);
    else
        m_petrolMs = 0;
    // 4 ms of petrol gives about 5.3 ms of gas; no petrol time means no gas time.
    m_gasMs = m_onGas && m_petrolMs > 0 ? m_petrolMs * 1.25 + 0.3 + noise(0.03) : 0;
    m_gasPressure = m_phase == 2 ? 1.20 + 0.05 * m_load + noise(0.01) : 0;

    // Lambda: closed-loop switching around stoichiometric once warm, banks out of phase.
    m_closedLoop = m_phase == 2 && m_runMs >= 10000 && !m_cutOff;
    if (m_closedLoop) {
        const bool rich1 = (t / 600) % 2 == 0;
        const bool rich2 = (t / 700) % 2 == 1;
        m_lambda[0] = (rich1 ? 0.80 : 0.12) + noise(0.03);
        m_lambda[1] = (rich2 ? 0.78 : 0.14) + noise(0.03);
    } else {
        m_lambda[0] = m_lambda[1] = m_phase == 2 ? (m_cutOff ? 0.05 : 0.45) : 0.0;
    }
    // A random walk, held within 6 either way so that its packet bytes stay in range.
    m_trim += noise(0.05);
    m_trim = std::clamp(m_trim, -6.0, 6.0);

    m_battery = m_phase == 0 ? 12.4 : (m_phase == 1 ? 10.5 + noise(0.2) : 13.9 + noise(0.05));
    // One unit per minute on gas, so 160 lasts 160 minutes.
    if (m_onGas)
        m_level = std::max(0.0, m_level - dt / 60000.0);
}

std::vector<uint8_t> EngineModel::livePacket(const EngineInputs &in, double tickMs) const
{
    std::vector<uint8_t> b(46, 0);
    const auto ticks = [tickMs](double ms) { return int(std::lround(ms / tickMs)); };
    put16(b, 0, int(std::lround(m_rpm)));
    b[2] = clampByte(m_lambda[0] * 255.0 / 5.0);
    b[3] = clampByte((m_map * 100.0 - 10.0) * 1.02);
    b[4] = clampByte(0.9 * 255.0 / 5.0);
    put16(b, 6, ticks(m_gasMs));
    put16(b, 8, ticks(m_petrolMs));
    // Cell of a 4 by 4 grid: load 0.6 at 3200 rpm gives 2 * 4 + 2 = 10.
    b[10] = uint8_t(std::min(3, int(m_load * 4.0)) * 4 + std::min(3, int(m_rpm / 1500.0)));
    uint8_t status = 0;
    if (m_cutOff)
        status |= 0x04;
    if (m_onGas)
        status |= 0x18;
    if (m_closedLoop)
        status |= 0x60;
    if (m_phase != 0)
        status |= 0x80;
    b[11] = status;
    b[12] = uint8_t(temperatureRaw(m_reducerC));
    b[13] = uint8_t(m_level);
    put16(b, 14, int(std::lround(m_gasPressure * 1000.0)));
    b[16] = uint8_t(temperatureRaw(m_gasC));
    put16(b, 17, int(std::lround(m_map * 1000.0)));
    // 13.9 V over a ratio of 3 is 4.63 V, sent as 236 on the 5 V scale.
    b[19] = clampByte(m_battery / in.batteryRatio * 255.0 / 5.0);
    // Signed byte: a trim of -2 is sent as 0xFE.
    b[20] = uint8_t(int8_t(std::lround(m_trim)));
    b[21] = clampByte(m_lambda[1] * 255.0 / 5.0);
    put16(b, 24, ticks(m_gasMs * 1.02));
    put16(b, 28, ticks(m_petrolMs * 1.02));
    b[30] = in.pump && m_phase == 2 ? clampByte(40.0 + 60.0 * m_load) : 0;
    return b;
}

std::vector<uint8_t> EngineModel::mapPacket() const
{
    std::vector<uint8_t> b(30, 0);
    put16(b, 0, int(std::lround(m_rpm)));
    // Bit 7: a steady reading of a running engine (the guided MAP search samples only those).
    const bool steady = m_phase == 2 && std::fabs(m_rpm - (kIdleRpm + m_throttle * 70.0)) <= 100.0;
    b[2] = steady ? 0x80 : 0;
    b[3] = clampByte((m_map * 100.0 - 10.0) * 1.02);
    b[4] = clampByte((0.5 + 4.0 * m_map / 2.5) * 255.0 / 5.0);
    return b;
}

std::vector<uint8_t> EngineModel::injectionPacket(bool gas, const EngineInputs &in, double tickMs) const
{
    // Word n belongs to injector position n (A, B, C, D, E, F, G, H, I, L);
    // 0xFFFF marks a position the engine does not have.
    std::vector<uint8_t> b(40, 0xFF);
    for (int i = 0; i < 10; ++i) {
        if (!(in.positions & (1 << i)))
            continue;
        double ms = gas ? m_gasMs : m_petrolMs;
        // A fitted injector that is cut out reports 0, which keeps it distinct from a missing
        // position's 0xFFFF.
        if (gas && (in.cutOutMask & (1 << i)))
            ms = 0;
        put16(b, size_t(2 * i), int(std::lround(ms / tickMs)));
    }
    return b;
}

std::vector<uint8_t> EngineModel::obdPacket(const EngineInputs &in) const
{
    std::vector<uint8_t> b(50, 0);
    // Without a running engine the packet stays all zero.
    if (m_phase != 2)
        return b;
    b[0] = 0x0E;
    b[1] = 0x0E;
    b[2] = m_closedLoop ? 0x01 : 0x04;
    // 128 stands for no correction. A trim of 3 gives 134 and 131 here, then 122 and 125 in the
    // mirrored pair below.
    b[4] = clampByte(128 + m_trim * 2);
    b[5] = clampByte(128 + m_trim);
    b[6] = clampByte(128 - m_trim * 2);
    b[7] = clampByte(128 - m_trim);
    b[8] = clampByte(0.7 / 0.005);
    b[9] = clampByte(0.68 / 0.005);
    b[10] = in.obdType != 0 ? 0x03 : 0x00;
    return b;
}

}  // namespace protoqev
