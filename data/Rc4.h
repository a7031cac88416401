// The RC4 stream cipher (one key stream that runs on across calls).
#pragma once

#include <cstddef>
#include <cstdint>

class TRc4
{
public:
    TRc4(const uint8_t *key, size_t keyLength);
    // XORs the next bytes of the key stream into data (encrypts or decrypts).
    void apply(uint8_t *data, size_t length);

private:
    uint8_t m_s[256];
    uint8_t m_i = 0;
    uint8_t m_j = 0;
};
