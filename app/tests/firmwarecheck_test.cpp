// The firmware checks as plain functions: the extension by model and the
// header against the boot record.
#include <gtest/gtest.h>

#include "FirmwareCheck.h"
#include "FirmwareHeader.h"

namespace {

// Packs the customer into bits 0 to 7 and byte1 into the bits from 8 up: boot(1, 55) gives 0x3701.
// Nothing is masked, so a customer above 255 would spill into byte1.
ecu::BootIdentification boot(int customer, int byte1, int ext = 0)
{
    ecu::BootIdentification r;
    r.bootWord = uint32_t(customer) | (uint32_t(byte1) << 8);
    r.bootExtWord = uint16_t(ext);
    return r;
}

// Gives the extension without its dot, "q55" for 55, while the table's strings carry the dot.
QByteArray progExt(int model)
{
    return model == 30 ? QByteArray("q30") : "q" + QByteArray::number(model);
}

}  // namespace

TEST(FirmwareCheck, ExtensionByModel)
{
    // Byte 80 takes .q30 and not .q80, and 60 refuses even .q60. With byte 3 the model comes from
    // the extension word, so 94 there needs .q94. Case counts: .Q55 fails.
    struct Case {
        int byte1, ext;
        const char *extension;
        bool fits;
    } cases[] = {
        {80, 0, ".q30", true}, {50, 0, ".q30", true},  {30, 0, ".q30", true}, {80, 0, ".q80", false},
        {55, 0, ".q55", true}, {55, 0, ".Q55", false}, {55, 0, "", false},    {3, 94, ".q94", true},
        {3, 94, ".q3", false}, {60, 0, ".q60", false}, {99, 0, ".q99", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckFirmwareExtension(QString::fromLatin1(c.extension), boot(1, c.byte1, c.ext), progExt), c.fits)
            << c.byte1 << " " << c.extension;
}

TEST(FirmwareCheck, ImageAgainstTheBootRecord)
{
    auto image = [](uint8_t model, uint8_t mask, uint16_t version, uint16_t minPc) {
        TFirmwareBuild b;
        b.modelCode = model;
        b.hardwareMask = mask;
        b.version = version;
        // The minimum PC version is split into high and low bytes: 0x0101 becomes major 1, minor
        // 1.
        b.minPcMajor = uint8_t(minPc >> 8);
        b.minPcMinor = uint8_t(minPc & 0xFF);
        b.program = QByteArray(32, 'x');
        return BuildFirmwarePayload(b);
    };
    // A payload without a header, so its result depends on the boot record and the sub-version
    // alone.
    const QByteArray noHeader = MakeSRecord(1, 0, QByteArray(8, 'x')) + "\r\n";
    struct Case {
        QByteArray payload;
        ecu::BootIdentification record;
        // With sub-version 1, version 0x0402 gives 4 while 0x0403 passes.
        int subVersion;
        int expected;
    } cases[] = {
        {image(55, 0xFF, 0x0500, 0x0100), boot(1, 55), 0, 0},
        {image(55, 0xFF, 0x0500, 0x0101), boot(1, 55), 0, 5},
        {image(79, 0xFF, 0x0500, 0), boot(1, 55), 0, 2},
        {image(55, 0x01, 0x0500, 0), boot(1, 55), 1, 3},
        {image(55, 0xFF, 0x0402, 0), boot(1, 55), 1, 4},
        {image(55, 0xFF, 0x0403, 0), boot(1, 55), 1, 0},
        {image(94, 0x00, 0x0500, 0), boot(1, 3, 94), 5, 0},  // model byte 3: no mask check
        {image(93, 0xFF, 0x0500, 0), boot(1, 3, 94), 0, 2},
        {noHeader, boot(1, 3, 94), 0, 6},
        {noHeader, boot(1, 50), 0, 7},
        {noHeader, boot(1, 55), 1, 4},
        {noHeader, boot(1, 55), 0, 0},
    };
    for (const Case &c : cases) {
        const int sv = c.subVersion;
        // The PC version is 0x0100: a minimum equal to it passes, 0x0101 gives 5.
        EXPECT_EQ(CheckFirmwareImage(
                      reinterpret_cast<const uint8_t *>(c.payload.constData()), size_t(c.payload.size()), c.record,
                      [sv] { return sv; }, 0x0100),
                  c.expected);
    }
}

TEST(FirmwareCheck, ResultCodes)
{
    // From -1 to -5 the number is 6 minus the result, so -5 gives P11. From -1000 down it is the
    // magnitude, and INT32_MIN's does not fit in an int32_t, so a 32-bit negation would overflow.
    const std::pair<int32_t, const char *> cases[] = {
        {0, ""},     {1, "P05"}, {2, "P06"},    {-1, "P07"},      {-5, "P11"},
        {-6, "P12"}, {3, "P12"}, {-999, "P12"}, {-1000, "P1000"}, {INT32_MIN, "P2147483648"}};
    for (const auto &[result, code] : cases)
        EXPECT_EQ(ReprogramResultCode(result), QString::fromLatin1(code)) << result;
}

TEST(FirmwareCheck, OfflineFilterIndexByModel)
{
    // 93 gets 1 although 94 gets 2, so neighbouring models cannot be grouped as a range.
    const std::pair<int, int> cases[] = {{31, 2}, {53, 2}, {56, 2}, {94, 2}, {99, 2}, {37, 3},
                                         {38, 4}, {55, 1}, {30, 1}, {0, 1},  {93, 1}};
    for (const auto &[model, index] : cases)
        EXPECT_EQ(FirmwareFilterIndex(model), index) << model;
}
