#include "FirmwareHeader.h"

#include <string>

namespace {

int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr int kKeptCharacters = 20;

}  // namespace

TFirmwareHeader ScanFirmwareHeader(const uint8_t *payload, size_t size)
{
    TFirmwareHeader header;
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
        if (current > 0 && current <= 3 && int(kept.size()) < kKeptCharacters)
            kept.push_back(char(c));
    }
    if (current == 2)
        second = kept;
    if (header.headerRecords != 3 || second.size() < size_t(kKeptCharacters))
        return header;

    uint8_t b[10];
    for (int k = 0; k < 10; ++k) {
        const int hi = hexDigit(uint8_t(second[2 * k])), lo = hexDigit(uint8_t(second[2 * k + 1]));
        if (hi < 0 || lo < 0)
            return header;
        b[k] = uint8_t(hi * 16 + lo);
    }
    const auto &key = kFirmwareHeaderKeys;
    header.version = uint16_t(((b[0] ^ b[1] ^ key[0]) << 8) | (b[1] ^ b[2] ^ key[1]));
    header.modelCode = b[3] ^ b[4] ^ key[2];
    header.hardwareMask = b[4] ^ b[5] ^ key[3];
    header.minPcMajor = b[5] ^ b[6] ^ key[4];
    header.minPcMinor = b[6] ^ b[7] ^ key[5];
    header.fieldsValid = true;
    return header;
}

QByteArray MakeSRecord(int type, uint32_t address, const QByteArray &data)
{
    int addressBytes = 2;
    if (type == 2 || type == 8)
        addressBytes = 3;
    else if (type == 3 || type == 7)
        addressBytes = 4;
    QByteArray bytes;
    bytes.append(char(addressBytes + data.size() + 1));
    for (int k = addressBytes - 1; k >= 0; --k)
        bytes.append(char((address >> (8 * k)) & 0xFF));
    bytes.append(data);
    unsigned sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    bytes.append(char(~sum & 0xFF));
    return "S" + QByteArray::number(type) + bytes.toHex().toUpper();
}

QByteArray BuildFirmwarePayload(const TFirmwareBuild &build)
{
    const auto &key = kFirmwareHeaderKeys;
    // The second header record: count byte b0 (2 address bytes + 7 data bytes
    // + checksum), address b1 b2, data b3..b9. The free bytes b3, b8 and b9
    // are fixed; the others are chosen so that the fields read back.
    uint8_t b[10];
    b[0] = 10;
    b[1] = uint8_t((build.version >> 8) ^ b[0] ^ key[0]);
    b[2] = uint8_t((build.version & 0xFF) ^ b[1] ^ key[1]);
    b[3] = 0x51;
    b[4] = uint8_t(build.modelCode ^ b[3] ^ key[2]);
    b[5] = uint8_t(build.hardwareMask ^ b[4] ^ key[3]);
    b[6] = uint8_t(build.minPcMajor ^ b[5] ^ key[4]);
    b[7] = uint8_t(build.minPcMinor ^ b[6] ^ key[5]);
    b[8] = 0x4E;
    b[9] = 0x44;

    QByteArray out;
    auto line = [&out](const QByteArray &record) { out += record + "\r\n"; };
    line(MakeSRecord(0, 0, QByteArray("QEV FIRMWARE")));
    line(MakeSRecord(0, uint32_t(b[1]) << 8 | b[2], QByteArray(reinterpret_cast<const char *>(b + 3), 7)));
    line(MakeSRecord(0, 0, QByteArray("MODEL ") + QByteArray::number(build.modelCode)));
    constexpr int kChunk = 32;
    uint32_t address = 0x1000;
    for (qsizetype at = 0; at < build.program.size(); at += kChunk) {
        line(MakeSRecord(1, address, build.program.mid(at, kChunk)));
        address += kChunk;
    }
    line(MakeSRecord(9, 0x1000, QByteArray()));
    return out;
}
