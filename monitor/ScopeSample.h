// One 20 ms sample of the chart, as the recording stores it per line, and the
// fuel-trim corrections and oxygen voltages the chart takes from ECU packet 8.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScopeSample {
    int32_t Giri = 0;   // engine speed, rpm (rounded)
    int32_t Liv = 0;    // tank level (rounded)
    double Press = 0;   // gas pressure, the item's unit
    double Map = 0;     // manifold pressure, the item's unit
    double Lambda = 0;
    double Lambda2 = 0;
    double TRid = 0;    // reducer temperature, whole degrees Celsius
    double TGas = 0;    // gas temperature, whole degrees Celsius
    double Gas = 0;     // gas injection time, ms
    double Gas2 = 0;
    double Benz = 0;    // petrol injection time, ms
    double Benz2 = 0;
    int32_t Tempo = 0;  // milliseconds since the recording started
    float Slow = 0, Fast = 0, Ox = 0;
    float Slow2 = 0, Fast2 = 0, Ox2 = 0;
};

// The packet-8 values of both banks; a value whose validity bit is clear is 0.
struct TScopeObdValues {
    float Slow[2] = {0, 0};
    float Fast[2] = {0, 0};
    float Ox[2] = {0, 0};
};

// Capacity of the packet-8 buffer handed to the link.
inline constexpr int kScopePacket8Size = 50;

// Decodes packet 8 from the `length` bytes received (missing bytes count as 0):
// bytes 0 and 1 the validity bits of banks 1 and 2 (4 slow, 2 fast, 8 oxygen),
// slow (byte - 128) x 0.78125 from bytes 5/7, fast from 4/6, oxygen
// byte x 5 x 0.001 volt from 8/9.
TScopeObdValues DecodeScopePacket8(const uint8_t *data, size_t length);
