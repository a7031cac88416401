/*
 * Builds a key-dependent permutation of the 256 byte values, then steps through it to produce the
 * key stream.
 */
#include "Rc4.h"

#include <utility>

TRc4::TRc4(const uint8_t *key, size_t keyLength)
{
    for (int i = 0; i < 256; ++i)
        m_s[i] = uint8_t(i);
    // An empty key keeps the identity order; the modulo below would divide by zero.
    if (keyLength == 0)
        return;
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + m_s[i] + key[size_t(i) % keyLength]);
        std::swap(m_s[i], m_s[j]);
    }
}

void TRc4::apply(uint8_t *data, size_t length)
{
    for (size_t n = 0; n < length; ++n) {
        m_i = uint8_t(m_i + 1);
        m_j = uint8_t(m_j + m_s[m_i]);
        std::swap(m_s[m_i], m_s[m_j]);
        data[n] ^= m_s[uint8_t(m_s[m_i] + m_s[m_j])];
    }
}
