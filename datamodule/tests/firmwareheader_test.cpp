/*
 * Checks the firmware header by writing it and reading it back. Chosen field values are built into
 * an S-record payload, scanned, and compared with what went in. Hand-written payloads then cover
 * images whose fields must be reported as not valid, although their header records are still
 * counted. The last test takes a built payload through encryption and decryption and hands the
 * result to the simulated ECU for reprogramming.
 */
#include <gtest/gtest.h>

#include "EncryptedFile.h"
#include "FirmwareHeader.h"
#include "SimulatedEcuFixture.h"

namespace {

// An empty QByteArray still has a non-null data pointer, so this helper cannot produce the null
// case; that one calls the scanner directly.
TFirmwareHeader scan(const QByteArray &payload)
{
    return ScanFirmwareHeader(reinterpret_cast<const uint8_t *>(payload.constData()), size_t(payload.size()));
}

// The cases fill this by position, so the field order matters: {0x0403, 55, 0x03, 1, 0} is version
// 0x0403, model 55, mask 0x03 and minimum PC version 1.0.
struct HeaderCase {
    uint16_t version;
    uint8_t model, mask, pcMajor, pcMinor;
};

class FirmwareHeaderRoundTrip : public testing::TestWithParam<HeaderCase> {};

TEST_P(FirmwareHeaderRoundTrip, BuiltFieldsReadBack)
{
    const HeaderCase c = GetParam();
    TFirmwareBuild build;
    build.version = c.version;
    build.modelCode = c.model;
    build.hardwareMask = c.mask;
    build.minPcMajor = c.pcMajor;
    build.minPcMinor = c.pcMinor;
    build.program = QByteArray(100, '\x5A');
    const TFirmwareHeader h = scan(BuildFirmwarePayload(build));
    ASSERT_TRUE(h.fieldsValid);
    // The count stays 3 whatever the field values are and with a 100-byte program in the image.
    EXPECT_EQ(h.headerRecords, 3);
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.modelCode, c.model);
    EXPECT_EQ(h.hardwareMask, c.mask);
    EXPECT_EQ(h.minPcMajor, c.pcMajor);
    EXPECT_EQ(h.minPcMinor, c.pcMinor);
}

// The all-zero and all-ones rows show that no field value is taken as "absent"; 0x0403 and 0x0A05
// have unequal bytes, so a swapped byte order would show.
INSTANTIATE_TEST_SUITE_P(Fields, FirmwareHeaderRoundTrip,
                         testing::Values(HeaderCase{0x0403, 55, 0x03, 1, 0}, HeaderCase{0x0000, 0, 0, 0, 0},
                                         HeaderCase{0xFFFF, 255, 0xFF, 255, 255},
                                         HeaderCase{0x0A05, 31, 0x80, 6, 3}));

// The count covers address, data and checksum: 2 + 2 + 1 = 5. The checksum is the ones' complement
// of the low byte of the sum: 05 + 10 + 00 + 01 + 02 = 18 hex, giving E7. With no data, 03 gives
// FC.
TEST(FirmwareHeader, RecordsCarryCountAndChecksum)
{
    // A standard record: S1, count 5, address 0x1000, data 01 02, checksum.
    EXPECT_EQ(MakeSRecord(1, 0x1000, QByteArray("\x01\x02", 2)), QByteArray("S105100001 02E7").replace(' ', ""));
    EXPECT_EQ(MakeSRecord(9, 0, QByteArray()), QByteArray("S9030000FC"));
}

TEST(FirmwareHeader, ImagesWithoutAReadableHeader)
{
    // Counting and validity are separate: a header record that is too short or not hexadecimal
    // still counts, and counting goes on past three.
    struct {
        const char *payload;
        int records;
    } cases[] = {
        {"", 0},
        {"S1051000010 2E7", 0},                      // data before any header record
        {"S00600004844521B\r\nS9030000FC", 1},       // one header record
        {"S0030000FC\r\nS0030000FC\r\nS0030000FC", 3},  // three, the second too short
        {"S0030000FC\r\nS0XYZXYZXYZXYZXYZXYZXYZ\r\nS0030000FC", 3},  // not hexadecimal
        {"S0030000FC\r\nS0030000FC\r\nS0030000FC\r\nS0030000FC", 4},
        {"S", 0},
    };
    for (const auto &c : cases) {
        const TFirmwareHeader h = scan(QByteArray(c.payload));
        EXPECT_EQ(h.headerRecords, c.records) << c.payload;
        EXPECT_FALSE(h.fieldsValid) << c.payload;
    }
    // A null pointer must be answered before the length is believed.
    EXPECT_EQ(ScanFirmwareHeader(nullptr, 10).headerRecords, 0);
}

using FirmwareImageOnSimulatedEcu = qevtest::SimulatedEcuFixture;

// A built image, put in a container and decrypted as the program does, is
// accepted by the simulated ECU's boot loader.
TEST_F(FirmwareImageOnSimulatedEcu, BuiltImageFlashes)
{
    TFirmwareBuild build;
    build.program = QByteArray(300, '\x11');
    const QByteArray container = EncryptContainer(BuildFirmwarePayload(build));
    void *image = nullptr;
    ASSERT_TRUE(DecryptEncryptedBuffer(reinterpret_cast<const uint8_t *>(container.constData()),
                                       int(container.size()), &image));
    uint32_t length = 0;
    // The decrypted buffer starts with a 4-byte length that does not include itself, hence length
    // + 4 below: a stored 1000 passes 1004 bytes.
    std::memcpy(&length, image, 4);
    // EXPECT rather than ASSERT, so that a failure still reaches the release of the buffer.
    EXPECT_EQ(link->ReprogramFromImage(static_cast<const uint8_t *>(image), length + 4, 2, 0, 1), 0);
    FreeEncryptedBuffer(image);
}

}  // namespace
