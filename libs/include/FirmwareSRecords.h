// The S-record rules of a firmware image, shared by the program (which checks
// a firmware file before it writes it) and the simulated ECU (which checks
// what it is given and answers the version it was programmed with).
//
// A firmware image (the payload of an encrypted container) is Motorola
// S-record text. Its header is the text of its S0 records: the scan keeps up
// to 20 characters of each S0 record (everything after "S0", line ends
// included) and ends at the first other "S" record. A firmware with a header
// has exactly three S0 records; the first 20 characters of the second one are
// ten hexadecimal bytes b0..b9, and each header field is one byte made of two
// neighbouring bytes and a scramble constant of the format:
//
//   firmware version high byte = b0 ^ b1 ^ K0, low byte = b1 ^ b2 ^ K1
//   model code                 = b3 ^ b4 ^ K2
//   hardware mask              = b4 ^ b5 ^ K3
//   minimum PC program, major  = b5 ^ b6 ^ K4, minor = b6 ^ b7 ^ K5
//
// Plain C++ with no library behind it: the communication library builds it
// without Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace firmware {

// The scramble constants K0..K5 of our firmware format.
inline constexpr std::array<uint8_t, 6> kHeaderKeys = {0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xD4};

struct Header {
    int headerRecords = 0;     // S0 records counted by the scan
    bool fieldsValid = false;  // three records and ten hexadecimal bytes in the second
    uint16_t version = 0;      // major * 256 + minor
    uint8_t modelCode = 0;
    uint8_t hardwareMask = 0;  // bit n: sub-version n is supported
    uint8_t minPcMajor = 0;
    uint8_t minPcMinor = 0;
};

inline int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The address bytes of a record type; -1 for a type that carries no record
// (S4 is reserved).
inline int addressBytes(int type)
{
    switch (type) {
    case 0: case 1: case 5: case 9: return 2;
    case 2: case 6: case 8: return 3;
    case 3: case 7: return 4;
    default: return -1;
    }
}

// Scans an image payload (the bytes after the length word) for its header.
inline Header scanHeader(const uint8_t *payload, size_t size)
{
    constexpr size_t kKept = 20;
    Header header;
    std::string second;  // the first 20 characters of the second S0 record
    int current = 0;     // number of the record being collected, 0 = none
    std::string kept;
    for (size_t i = 0; payload && i < size; ++i) {
        const uint8_t c = payload[i];
        if (c == 'S' && i + 1 < size) {
            if (payload[i + 1] != '0')
                break;
            if (current == 2)
                second = kept;
            ++header.headerRecords;
            current = header.headerRecords;
            kept.clear();
            ++i;
            continue;
        }
        if (c == 'S')
            break;  // an "S" at the very end: nothing follows
        if (current > 0 && current <= 3 && kept.size() < kKept)
            kept.push_back(char(c));
    }
    if (current == 2)
        second = kept;
    if (header.headerRecords != 3 || second.size() < kKept)
        return header;

    uint8_t b[10];
    for (int k = 0; k < 10; ++k) {
        const int hi = hexDigit(uint8_t(second[size_t(2 * k)])), lo = hexDigit(uint8_t(second[size_t(2 * k + 1)]));
        if (hi < 0 || lo < 0)
            return header;
        b[k] = uint8_t(hi * 16 + lo);
    }
    const auto &key = kHeaderKeys;
    header.version = uint16_t(((b[0] ^ b[1] ^ key[0]) << 8) | (b[1] ^ b[2] ^ key[1]));
    header.modelCode = uint8_t(b[3] ^ b[4] ^ key[2]);
    header.hardwareMask = uint8_t(b[4] ^ b[5] ^ key[3]);
    header.minPcMajor = uint8_t(b[5] ^ b[6] ^ key[4]);
    header.minPcMinor = uint8_t(b[6] ^ b[7] ^ key[5]);
    header.fieldsValid = true;
    return header;
}

// The results of checkRecords.
inline constexpr int32_t kRecordsGood = 0;
inline constexpr int32_t kNotRecords = 2;  // not S-record text, or a reserved record type
inline constexpr int32_t kBadRecord = -3;  // a count that does not fit, or a wrong checksum

// Checks every record of a payload: the type is one that carries a record,
// the count is the number of bytes that follow it and leaves room for the
// type's address and the checksum, and the checksum is right.
inline int32_t checkRecords(const uint8_t *p, size_t size)
{
    size_t records = 0;
    size_t i = 0;
    while (p && i < size) {
        if (p[i] == '\r' || p[i] == '\n' || p[i] == 0x1A) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < size && p[end] != '\r' && p[end] != '\n')
            ++end;
        const size_t len = end - i;
        if (len < 4 || p[i] != 'S' || p[i + 1] < '0' || p[i + 1] > '9' || len % 2 != 0)
            return kNotRecords;
        const int address = addressBytes(p[i + 1] - '0');
        if (address < 0)
            return kNotRecords;
        std::vector<int> bytes;
        for (size_t k = i + 2; k + 1 < end; k += 2) {
            const int hi = hexDigit(p[k]), lo = hexDigit(p[k + 1]);
            if (hi < 0 || lo < 0)
                return kNotRecords;
            bytes.push_back(hi * 16 + lo);
        }
        if (bytes.empty() || size_t(bytes[0]) != bytes.size() - 1 || bytes[0] < address + 1)
            return kBadRecord;
        int sum = 0;
        for (int b : bytes)
            sum += b;
        if ((sum & 0xFF) != 0xFF)
            return kBadRecord;
        ++records;
        i = end;
    }
    return records ? kRecordsGood : kNotRecords;
}

}  // namespace firmware
