// The checks of a firmware file and the codes of the write's results.
#include "FirmwareCheck.h"

#include "EcuModels.h"
#include "FirmwareHeader.h"

// A bootWord of 0x3700 gives model 55; with 0x0300 the low byte of bootExtWord decides instead, so
// 0x001E there gives 30.
int BootModel(const ecu::BootIdentification &record)
{
    const int byte1 = int((record.bootWord >> 8) & 0xFF);
    return byte1 == 3 ? int(record.bootExtWord & 0xFF) : byte1;
}

bool CheckFirmwareExtension(const QString &extension, const ecu::BootIdentification &record,
                            const std::function<QByteArray(int model)> &progExt)
{
    const int model = BootModel(record);
    // The range is tested before the cast to EcuModelCode; an unknown model ends as a null entry
    // and a false result.
    const TEcuModel *m = model >= 0 && model <= 255 ? FindEcuModel(EcuModelCode(model)) : nullptr;
    if (!m)
        return false;
    const int extModel = m->FirmwareModel;
    const QString expected = QLatin1Char('.') + QString::fromLatin1(progExt(extModel));
    return extension == expected;
}

// The first check that fails decides the code: header present, header readable, same model,
// sub-version allowed, program new enough.
int CheckFirmwareImage(const uint8_t *payload, size_t size, const ecu::BootIdentification &record,
                       const std::function<int()> &subVersion, int pcVersion)
{
    const TFirmwareHeader header = ScanFirmwareHeader(payload, size);
    const int byte1 = int((record.bootWord >> 8) & 0xFF);
    if (header.headerRecords != 3) {
        if (byte1 == 3)
            return 6;
        if (byte1 == 50)
            return 7;
        return subVersion() != 0 ? 4 : 0;
    }
    if (!header.fieldsValid)
        return 8;
    // For model byte 3 the sub-version is never asked; only the extended model byte is compared.
    if (byte1 == 3) {
        if (header.modelCode != (record.bootExtWord & 0xFF))
            return 2;
    } else {
        if (header.modelCode != byte1)
            return 2;
        const int sub = subVersion();
        // Bit number sub of the mask must be set. The remainder keeps the shift below 32, since a
        // longer one is undefined: sub-version 33 tests bit 1.
        if (!((uint32_t(header.hardwareMask) >> (uint32_t(sub) % 32u)) & 1u))
            return 3;
        if (byte1 == 55 && sub == 1 && header.version < 1027)
            return 4;
    }
    // Packed like pcVersion: a minimum of 4.2 becomes 1026, so a program at 1025 gets 5.
    const int minimum = header.minPcMajor * 256 + header.minPcMinor;
    return minimum > pcVersion ? 5 : 0;
}

bool FirmwareHasProgramRecords(const uint8_t *payload, size_t size)
{
    // Written as i + 1 < size so that an empty payload does not wrap around, as size - 1 would.
    for (size_t i = 0; i + 1 < size; ++i)
        if (payload[i] == 'S' && payload[i + 1] != '0')
            return true;
    return false;
}

QString ReprogramResultCode(int32_t result)
{
    if (result == 0)
        return {};
    // Widened before negating, because the lowest int32_t has no positive counterpart. A result of
    // -1003 gives "P1003".
    if (result <= -1000)
        return QStringLiteral("P") + QString::number(-int64_t(result));
    switch (result) {
    case 1:
        return QStringLiteral("P05");
    case 2:
        return QStringLiteral("P06");
    case -1:
        return QStringLiteral("P07");
    case -2:
        return QStringLiteral("P08");
    case -3:
        return QStringLiteral("P09");
    case -4:
        return QStringLiteral("P10");
    case -5:
        return QStringLiteral("P11");
    default:
        return QStringLiteral("P12");
    }
}

int FirmwareFilterIndex(int model)
{
    // A model outside 0 to 255 or absent from the table gets the fallback index.
    const TEcuModel *m = model >= 0 && model <= 255 ? FindEcuModel(EcuModelCode(model)) : nullptr;
    return m ? m->FirmwareFilterIndex : kFallbackFirmwareFilterIndex;
}
