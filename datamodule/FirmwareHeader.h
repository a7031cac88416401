// The header that a firmware image carries in its S0 records, and the
// firmware images that our own tools build for the simulated ECU.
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
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

// The scramble constants K0..K5 of our firmware format.
inline constexpr std::array<uint8_t, 6> kFirmwareHeaderKeys = {0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xD4};

struct TFirmwareHeader {
    int headerRecords = 0;      // S0 records counted by the scan
    bool fieldsValid = false;   // three records and ten hexadecimal bytes in the second
    uint16_t version = 0;       // major * 256 + minor
    uint8_t modelCode = 0;
    uint8_t hardwareMask = 0;   // bit n: sub-version n is supported
    uint8_t minPcMajor = 0;
    uint8_t minPcMinor = 0;
};

// Scans an image payload (the bytes after the length word).
TFirmwareHeader ScanFirmwareHeader(const uint8_t *payload, size_t size);

// What a firmware image to build says of itself.
struct TFirmwareBuild {
    uint16_t version = 0x0400;
    uint8_t modelCode = 55;
    uint8_t hardwareMask = 0xFF;
    uint8_t minPcMajor = 0;
    uint8_t minPcMinor = 0;
    QByteArray program;         // the program bytes written as S1 data records
};

// S-record text with the three header records, the program's data records and
// the end record; every record carries its count and checksum.
QByteArray BuildFirmwarePayload(const TFirmwareBuild &build);

// One S-record line (without line end) of the given type, address and data.
// The address has 2 bytes for types 0, 1, 5 and 9, 3 for 2 and 8, 4 for 3 and 7.
QByteArray MakeSRecord(int type, uint32_t address, const QByteArray &data);
