// Test hooks of a communication library that simulates its ECU.
//
// `EcuLink::Simulation()` returns this interface (null for a library that
// drives hardware). Tests and the program's fake clock use it to drive the
// simulated ECU: its time, its failure switches, its memory and its engine.
// Like EcuLink.h it carries only plain types across the library boundary.
#pragma once

#include <cstdint>

namespace ecu {

// Milliseconds of a monotonic clock; `ctx` is handed back unchanged.
using SimNowFn = int64_t (*)(void *ctx);

// How the simulated engine is driven.
enum SimEngineMode : int32_t {
    kEngineOff = 0,     // key off: no rpm, cold start next time
    kEngineAuto = 1,    // cranks one second after start, idles, revs every 20 s (default)
    kEngineIdle = 2,    // runs at idle, no revving
    kEngineManual = 3,  // runs, load set by SetThrottle
};

// What the ECU took: a write it stored, a command it ran, or a firmware it
// began to write (the old application is gone from then on), with the car's
// identity at that moment: its model and serial, bytes 0 and 5..19 of its
// identification block, which a reprogramming leaves as they are.
struct SimTaken {
    enum Kind : int32_t { kWrite = 0, kCommand = 1, kFirmware = 2 };
    int32_t kind = kWrite;
    int32_t code = 0;       // the serial code written; the command; 0 for a firmware
    int32_t argument = -1;  // the first element written; the command's first data byte (-1: none)
    static constexpr int kIdentityBytes = 16;
    int32_t identity[kIdentityBytes] = {};  // byte 0, then bytes 5..19
};
// Called inside the call that the ECU took, before it answers.
using SimTakenFn = void (*)(void *ctx, const SimTaken *taken);

class EcuSimulation {
public:
    // Where simulated time comes from; null goes back to the library's own
    // steady clock. Time never runs backwards for the ECU: a source that goes
    // back is treated as standing still.
    virtual void SetTimeSource(SimNowFn nowMs, void *ctx) = 0;
    // Simulated milliseconds since the simulation (re)started.
    virtual int64_t SimTimeMs() = 0;

    // One failure switch or identity setting, with the keys and values of the
    // profile file (README, "Simulated ECU"). False: unknown key or bad value,
    // nothing changed (LastError says why).
    virtual bool SetSwitch(const char *key, const char *value) = 0;
    // Applies a profile file of key=value lines ('#' starts a comment).
    // False when the file cannot be read or a line is bad; the good lines are
    // applied, the bad ones skipped and named in LastError.
    virtual bool LoadProfile(const char *path) = 0;
    virtual const char *LastError() = 0;
    // Back to a healthy, configured ECU: switches cleared, memory and engine
    // re-initialised, link down, simulated time restarted.
    virtual void ResetSimulation() = 0;

    // The ECU's memory, bypassing the link (no status, no call counted).
    // index counts elements row by row. False: code absent or index outside.
    virtual bool PeekValue(int32_t code, int32_t index, int32_t *value) = 0;
    virtual bool PokeValue(int32_t code, int32_t index, int32_t value) = 0;

    // Engine model.
    virtual void SetEngineMode(int32_t mode) = 0;       // SimEngineMode
    virtual void SetThrottle(int32_t percent) = 0;      // 0..100, kEngineManual
    virtual void SetTemperatures(int32_t reducerC, int32_t gasC) = 0;  // skips the warm-up

    // Sets fault bit `bit` (0..7) of fault byte `faultByte` (0..4) now.
    virtual void RaiseFault(int32_t faultByte, int32_t bit) = 0;
    // Data, command and packet calls answered since the last reset.
    virtual int32_t CallCount() = 0;
    // Who hears of everything the ECU takes (SimTaken); null: nobody. It
    // stays across ResetSimulation, as the time source does.
    virtual void SetTakenObserver(SimTakenFn onTaken, void *ctx) = 0;

protected:
    ~EcuSimulation() = default;
};

}  // namespace ecu
