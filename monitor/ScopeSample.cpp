/*
 * Unpacks ECU packet 8 into both banks' corrections and oxygen voltages, leaving 0 wherever the
 * validity bit is clear.
 */
#include "ScopeSample.h"

TScopeObdValues DecodeScopePacket8(const uint8_t *data, size_t length)
{
    auto byte = [&](size_t i) -> int { return data && i < length ? data[i] : 0; };
    TScopeObdValues v;
    for (int bank = 0; bank < 2; ++bank) {
        const int valid = byte(size_t(bank));
        // 128 is the zero point: 138 gives 7.8125, 0 gives -100.
        if (valid & 0x04)
            v.Slow[bank] = float((byte(size_t(5 + 2 * bank)) - 128) * 0.78125);
        if (valid & 0x02)
            v.Fast[bank] = float((byte(size_t(4 + 2 * bank)) - 128) * 0.78125);
        if (valid & 0x08)
            v.Ox[bank] = float(byte(size_t(8 + bank)) * 5 * 0.001);
    }
    return v;
}
