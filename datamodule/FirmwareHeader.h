// The header that a firmware image carries in its S0 records (the scan and
// the format are in FirmwareSRecords.h, shared with the simulated ECU), and
// the firmware images that our own tools build for the simulated ECU.
#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

#include "FirmwareSRecords.h"

// The scramble constants K0..K5 of our firmware format.
inline constexpr std::array<uint8_t, 6> kFirmwareHeaderKeys = firmware::kHeaderKeys;

using TFirmwareHeader = firmware::Header;

// Scans an image payload (the bytes after the length word).
inline TFirmwareHeader ScanFirmwareHeader(const uint8_t *payload, size_t size)
{
    return firmware::scanHeader(payload, size);
}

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
