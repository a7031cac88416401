// The communication library's contract, through the real shared library, as
// the program meets it: the probe and the identification, and the shapes of
// what it reads and writes (widths and signs, whole items, elements, rows and
// cells, far addresses, counts, codes the model lacks, the link down).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "ProtoQevContract.h"

using namespace protoqevtest;

namespace {

TEST_F(Ecu, ProbeConnectsAndIdentifiesAHealthyConfiguredEcu)
{
    EXPECT_FALSE(link->IsConnected());
    ASSERT_TRUE(probe());
    EXPECT_TRUE(link->IsApplicationPresent());
    EXPECT_TRUE(link->IsConnected());
    EXPECT_TRUE(kinds({1}));

    EcuIdentification id;
    ASSERT_TRUE(link->ReadIdentification(&id));
    EXPECT_EQ(id.modelCode, 55);
    EXPECT_EQ(id.firmwareMajor, 4);
    EXPECT_EQ(id.firmwareMinor, 12);
    EXPECT_EQ(id.subCustomerCode, 0);
    EXPECT_EQ(read1(64), id.customerCode);
    EXPECT_EQ(read1(2), 172);          // ready
    EXPECT_EQ(read1(1) & 1, 0);        // configured: no initialisation asked
    EXPECT_EQ(read1(53) & 0x80, 0x80); // official configuration
    EXPECT_EQ(link->GetElementSize(124, 1), 2);
    EXPECT_EQ(link->GetElementSize(40, 1), -1);

    int32_t block[20];
    ASSERT_TRUE(link->ReadValue(arr(0, 20), block, 20));
    EXPECT_EQ(block[0], 55);

    link->Disconnect();
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(kinds({1, 0}));
}

// ---- shapes ---------------------------------------------------------------

struct WidthCase {
    uint32_t descriptor;
    int32_t value;
    bool accepted;
};

class Widths : public Ecu, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(Widths, ValuesOutsideWidthAndSignAreRefusedNeverWrapped)
{
    const auto c = GetParam();
    ASSERT_TRUE(probe());
    const int code = descCode(c.descriptor);
    const int32_t before = peek(code);
    EXPECT_EQ(link->WriteValue(c.descriptor, c.value), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(link->GetStatus(), kStatusOk);
        EXPECT_EQ(read1(c.descriptor), c.value);
    } else {
        EXPECT_TRUE(isError(link->GetStatus()));
        EXPECT_EQ(peek(code), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, Widths,
                         ::testing::Values(WidthCase{5, 255, true}, WidthCase{5, 256, false},
                                           WidthCase{5, -1, false}, WidthCase{59 | kDescWord, 65535, true},
                                           WidthCase{59 | kDescWord, 65536, false},
                                           WidthCase{138 | kDescSigned, -128, true},
                                           WidthCase{138 | kDescSigned, -129, false},
                                           WidthCase{120 | kDescWord | kDescSigned, -32768, true},
                                           WidthCase{120 | kDescWord | kDescSigned, 32768, false},
                                           // a 16-bit value does not fit an 8-bit code
                                           WidthCase{5 | kDescWord, 300, false}));

TEST_F(Ecu, WholeItemsElementsRowsAndCellsActOnTheRightCells)
{
    ASSERT_TRUE(probe());
    // Whole vector.
    const int32_t rpm[12] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
    ASSERT_TRUE(link->WriteArray(arr(12, 12, kDescWord), rpm, 12));
    int32_t back[16];
    std::fill(std::begin(back), std::end(back), -7);
    ASSERT_TRUE(link->ReadValue(arr(12, 12, kDescWord), back, 16));
    EXPECT_TRUE(std::equal(rpm, rpm + 12, back));
    EXPECT_EQ(back[12], -7);
    // A buffer too small for the item: refused, nothing written.
    std::fill(std::begin(back), std::end(back), -7);
    EXPECT_FALSE(link->ReadValue(arr(12, 12, kDescWord), back, 11));
    EXPECT_EQ(link->GetStatus(), kStatusBadArg);
    EXPECT_EQ(back[0], -7);

    // Element of a vector.
    ASSERT_TRUE(link->WriteIndexedValue(53, 2, 'X'));
    int32_t one = 0;
    ASSERT_TRUE(link->ReadIndexedValue(53, &one, 1, 2));
    EXPECT_EQ(one, 'X');
    EXPECT_FALSE(link->WriteIndexedValue(53, 30, 1));  // outside the 30 elements

    // K map 14 x 12: rows and cells.
    const uint32_t kRow = arr(84, 12);
    int32_t row[12];
    for (int c = 0; c < 12; ++c)
        row[c] = 10 * c + 5;
    ASSERT_TRUE(link->WriteRow(kRow, row, 12, 5));
    ASSERT_TRUE(link->WriteMatrixValue(84, 13, 11, 77));  // last row of 14
    EXPECT_FALSE(link->WriteMatrixValue(84, 14, 0, 1));
    EXPECT_FALSE(link->WriteMatrixValue(84, 0, 12, 1));
    int32_t cell = 0;
    ASSERT_TRUE(link->ReadMatrixValue(84, &cell, 5, 3));
    EXPECT_EQ(cell, 35);
    EXPECT_EQ(peek(84, 13 * 12 + 11), 77);
    int32_t rowBack[12];
    ASSERT_TRUE(link->ReadIndexedValue(kRow, rowBack, 12, 5));
    EXPECT_TRUE(std::equal(row, row + 12, rowBack));

    // Petrol map 18 x 12 read with row descriptors that carry 18: rows stay apart.
    int32_t petrol[20];
    std::fill(std::begin(petrol), std::end(petrol), -7);
    ASSERT_TRUE(link->ReadIndexedValue(204 | 0x12300, petrol, 12, 17));
    EXPECT_EQ(petrol[0], peek(204, 17 * 12));
    EXPECT_EQ(petrol[11], peek(204, 17 * 12 + 11));
    EXPECT_EQ(petrol[12], -7);
    // A short buffer takes only what it holds.
    std::fill(std::begin(petrol), std::end(petrol), -7);
    ASSERT_TRUE(link->ReadIndexedValue(204 | 0x12300, petrol, 5, 0));
    EXPECT_EQ(petrol[5], -7);

    // Extended codes 261 and 270 (255 + 6, 255 + 15).
    int32_t ext[8];
    ASSERT_TRUE(link->ReadValue(arr(6, 6, kDescExtended), ext, 8));
    EXPECT_EQ(ext[0], 231);
    ASSERT_TRUE(link->ReadValue(arr(15, 8, kDescExtended), ext, 8));
    EXPECT_EQ(ext[7], 10);

    // A signed read of an unsigned stored byte sees its sign bit.
    ASSERT_TRUE(link->WriteValue(183 | kDescSigned, -2));
    EXPECT_EQ(read1(183), 254);

    // By address.
    ASSERT_TRUE(link->WriteValueByAddress(kDescWord, 0x100, 0x1234));
    int32_t byAddr = 0;
    ASSERT_TRUE(link->ReadValueByAddress(0, 0x101, &byAddr));
    EXPECT_EQ(byAddr, 0x12);
}

// Addresses and indexes at the far end of the int range never wrap: each
// call answers an error and the ECU's memory stays as it was.
TEST_F(Ecu, FarAddressesAndIndexesAreRefusedAndStoreNothing)
{
    ASSERT_TRUE(probe());
    std::vector<int32_t> before(30);
    for (int i = 0; i < 30; ++i)
        before[size_t(i)] = peek(53, i);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    int32_t v = -7;
    const std::function<bool()> calls[] = {
        [&] { return link->ReadValueByAddress(kDescWord, kMax, &v); },
        [&] { return link->ReadValueByAddress(kDescWord, kMax - 1, &v); },
        [&] { return link->ReadValueByAddress(kDescWord, 0xFFFF, &v); },  // a word at the last byte
        [&] { return link->ReadValueByAddress(0, -1, &v); },
        [&] { return link->WriteValueByAddress(kDescWord, kMax, 1); },
        [&] { return link->WriteValueByAddress(kDescWord, kMax - 1, 1); },
        [&] { return link->WriteValueByAddress(kDescWord, 0xFFFF, 1); },
        [&] { return link->WriteIndexedValue(53, kMax, 1); },
        [&] { return link->WriteIndexedValue(53, kMax - 29, 1); },
        [&] { return link->WriteIndexedValue(53, -1, 1); },
        [&] { return link->ReadIndexedValue(53, &v, 1, kMax); },
        [&] { return link->WriteMatrixValue(84, kMax, kMax, 1); },
        [&] { return link->WriteRow(arr(84, 12), std::vector<int32_t>(12, 1).data(), 12, kMax); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_FALSE(calls[i]()) << "call " << i;
        EXPECT_TRUE(isError(link->GetStatus())) << "call " << i;
        EXPECT_EQ(v, -7) << "call " << i;
    }
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(peek(53, i), before[size_t(i)]) << i;
}

// A whole-item write whose count is not the descriptor's is refused whole.
TEST_F(Ecu, WriteCountMustBeTheDescriptorsCount)
{
    ASSERT_TRUE(probe());
    const int32_t rpm[12] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
    const int32_t first = peek(12, 0);
    struct Case {
        uint32_t descriptor;
        int32_t count;
    };
    const Case cases[] = {
        {arr(12, 12, kDescWord), 6}, {arr(12, 6, kDescWord), 12}, {12 | kDescWord, 2}, {arr(12, 0, kDescWord), 12}};
    for (const Case &c : cases) {
        EXPECT_FALSE(link->WriteArray(c.descriptor, rpm, c.count)) << std::hex << c.descriptor << " " << c.count;
        EXPECT_EQ(link->GetStatus(), kStatusBadArg);
        EXPECT_EQ(peek(12, 0), first);
    }
    EXPECT_TRUE(link->WriteArray(arr(12, 12, kDescWord), rpm, 12));
    EXPECT_EQ(peek(12, 11), 1200);
}

TEST_F(Ecu, CodesTheModelLacksAnswerStatusFour)
{
    ASSERT_TRUE(probe());
    for (uint32_t d : {40u, 252u, uint32_t(kDescExtended | 12)}) {  // no such code; liquid codes on model 55
        int32_t v = 99;
        EXPECT_FALSE(link->ReadValue(d, &v, 1));
        EXPECT_EQ(link->GetStatus(), kStatusAbsent);
        EXPECT_EQ(v, 99);
        EXPECT_FALSE(link->WriteValue(d, 1));
        EXPECT_EQ(link->GetStatus(), kStatusAbsent);
    }
}

TEST_F(Ecu, OfflineWritesAreAcceptedAndReadsChangeNothing)
{
    const int32_t before = peek(5);
    EXPECT_TRUE(link->WriteValue(5, 17));
    EXPECT_EQ(link->GetStatus(), kStatusOk);
    EXPECT_TRUE(link->WriteRow(arr(84, 12), std::vector<int32_t>(12, 1).data(), 12, 0));
    EXPECT_EQ(peek(5), before);
    EXPECT_FALSE(link->WriteValue(5, 256));  // still not a byte
    int32_t v = 99;
    EXPECT_FALSE(link->ReadValue(5, &v, 1));
    EXPECT_EQ(v, 99);
    EXPECT_TRUE(notices.empty());
}

}  // namespace
