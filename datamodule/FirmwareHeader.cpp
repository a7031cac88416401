#include "FirmwareHeader.h"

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
