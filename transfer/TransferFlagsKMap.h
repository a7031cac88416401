// Helpers of the flag and K-map blocks that the tests check on their own.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace flags_kmap {

// The configuration note as the ECU keeps it: 64 characters (NUL-padded, 32
// subtracted from each that is not NUL) packed four into three bytes.
std::array<uint8_t, 48> encodeNote(const QByteArray &text);
// The 64 characters back from the 48 bytes (32 added to each).
QByteArray decodeNote(const std::array<uint8_t, 48> &bytes);

// Row r (0..13) of the default K map.
const std::array<int32_t, 12> &defaultKMapRow(int r);

// Ticks of the ECU's base clock `baseClock` for `ms`, to the nearest integer.
int32_t msToTicks(double ms, int baseClock);

}  // namespace flags_kmap
