// The communication library's contract, through the real shared library and
// the connection component, as the program meets it.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Clock.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "QevConnection.h"
#include "../../../data/testing/SimulatedEcu.h"  // the shared fixture (this folder has a SimulatedEcu.h of its own)

using namespace ecu;

namespace {

constexpr uint32_t kArray = kDescArray;
uint32_t arr(uint32_t code, int count, uint32_t flags = 0) { return code | kArray | flags | (uint32_t(count) << 12); }

struct Notice {
    uint32_t msg;
    intptr_t wParam, lParam;
};

class Ecu : public ::testing::Test {
public:
    // The library loaded and reset, not connected: each test opens the link itself.
    void SetUp() override
    {
        ASSERT_TRUE(ecu.load(false)) << ecu.errorString().toStdString();
        ecu.useClock(&clock);
        link = ecu.link();
        sim = ecu.sim();
        link->SetNotifyWindow({this, &Ecu::record, &Ecu::record});
    }
    void TearDown() override
    {
        if (link)
            link->SetNotifyWindow({});
        ecu.release();
    }

    static int64_t clockNow(void *c) { return static_cast<qev::FakeClock *>(c)->nowMs(); }
    static void record(void *self, uint32_t msg, intptr_t w, intptr_t l)
    {
        static_cast<Ecu *>(self)->notices.push_back({msg, w, l});
    }
    // The program's connect road: probe, then talk without Connect.
    bool probe()
    {
        BootIdentification boot;
        return link->ReadBootIdentification(&boot);
    }
    int32_t read1(uint32_t d)
    {
        int32_t v = -12345;
        link->ReadValue(d, &v, 1);
        return v;
    }
    int32_t peek(int code, int index = 0)
    {
        int32_t v = -1;
        sim->PeekValue(code, index, &v);
        return v;
    }
    std::vector<uint8_t> packet(int32_t p, int32_t capacity = 60)
    {
        std::vector<uint8_t> b(size_t(capacity) + 8, 0xEE);
        int32_t len = capacity;
        if (!link->ReadPacket(p, b.data(), &len))
            return {};
        EXPECT_LE(len, capacity);
        EXPECT_EQ(b[size_t(capacity)], 0xEE);  // nothing past the capacity
        b.resize(size_t(len));
        return b;
    }
    int liveRpm()
    {
        const auto b = packet(0x801, 46);
        return b.size() >= 2 ? b[0] | (b[1] << 8) : -1;
    }
    bool kinds(std::initializer_list<intptr_t> want)
    {
        std::vector<intptr_t> got;
        for (const auto &n : notices) {
            if (n.msg == kMsgMainNotify)
                got.push_back(n.lParam);
        }
        return got == std::vector<intptr_t>(want);
    }

    qev::FakeClock clock;
    qevtest::SimulatedEcu ecu;
    EcuLink *link = nullptr;
    EcuSimulation *sim = nullptr;
    std::vector<Notice> notices;
};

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

// ---- commands ---------------------------------------------------------------

TEST_F(Ecu, CommandsAnswerWithTheirReplyLayouts)
{
    ASSERT_TRUE(probe());
    uint8_t buf[8] = {84, 0};
    int32_t len = 1;
    ASSERT_TRUE(link->SendCommand(4, buf, &len, 2, 8));
    EXPECT_EQ(len, 2);
    EXPECT_EQ(buf[0], 12);  // columns
    EXPECT_EQ(buf[1], 13);  // rows + 1
    uint8_t small[1] = {84};
    len = 1;
    ASSERT_TRUE(link->SendCommand(4, small, &len, 1, 1));
    EXPECT_EQ(len, 1);  // the reply is cut at the capacity

    uint8_t five[5] = {};
    len = 1;
    EXPECT_TRUE(link->SendCommand(17, five, &len, 5, 5));
    buf[0] = 0;
    len = 1;
    ASSERT_TRUE(link->SendCommand(38, buf, &len, 1, 1));
    EXPECT_EQ(buf[0], 5);

    // Adaptive calibration: restart, end while acquiring, reset.
    for (uint8_t op : {2, 3, 1}) {
        buf[0] = op;
        len = 1;
        ASSERT_TRUE(link->SendCommand(36, buf, &len, 1, 1));
        EXPECT_EQ(buf[0], 1) << int(op);
    }
    buf[0] = 9;
    ASSERT_TRUE(link->SendCommand(36, buf, &len, 1, 1));
    EXPECT_EQ(buf[0], 0);

    EXPECT_FALSE(link->SendCommand(99, buf, &len, 1, 8));
    EXPECT_EQ(link->GetStatus(), kStatusRefused);
    EXPECT_EQ(len, 0);
}

TEST_F(Ecu, InjectionSequenceAcquisitionFinishesAndFillsTheSequence)
{
    ASSERT_TRUE(probe());
    ASSERT_TRUE(sim->PokeValue(52, 0, 3));  // a four-cylinder engine ("4 cilindri")
    clock.advance(3000);  // engine running
    uint8_t start[5] = {0, 0xB8, 0x0B, 0, 0};
    int32_t len = 3;
    ASSERT_TRUE(link->SendCommand(39, start, &len, 5, 5));
    EXPECT_EQ(len, 3);
    uint8_t poll[2] = {1, 0};
    len = 1;
    ASSERT_TRUE(link->SendCommand(39, poll, &len, 2, 2));
    EXPECT_EQ(poll[0] & 0x40, 0);
    clock.advance(3000);
    poll[0] = 1;
    ASSERT_TRUE(link->SendCommand(39, poll, &len, 2, 2));
    EXPECT_EQ(poll[0], 0x50);  // finished, and the sequence was acquired (no failure bits 0x04, 0x08)
    int32_t seq[8];
    ASSERT_TRUE(link->ReadValue(arr(14, 8), seq, 8));
    EXPECT_EQ(std::vector<int32_t>(seq, seq + 8), (std::vector<int32_t>{0, 1, 2, 3, 182, 182, 182, 182}));
    uint8_t stop[2] = {2, 0};
    EXPECT_TRUE(link->SendCommand(39, stop, &len, 2, 2));
}

// The acquired sequence finds a petrol injector in each slot that the
// injection type's table fires, the type as the configuration screens write
// it (object = raw + 1, low 4 bits = the cylinders), whatever the ignition
// type in parameter 20; a type with no table fires one slot per cylinder.
struct SequenceCase {
    int injectionType;  // raw parameter 52
    int ignition;       // parameter 20
    std::vector<int32_t> found;
};

class AcquiredSequence : public Ecu, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(AcquiredSequence, FindsAnInjectorInEachFiredSlot)
{
    const auto c = GetParam();
    ASSERT_TRUE(probe());
    ASSERT_TRUE(sim->PokeValue(52, 0, c.injectionType));
    ASSERT_TRUE(sim->PokeValue(20, 0, c.ignition));
    for (int i = 0; i < 8; ++i)  // nothing left from before the acquisition
        ASSERT_TRUE(sim->PokeValue(14, i, 182));
    clock.advance(3000);
    uint8_t start[5] = {0, 0xB8, 0x0B, 0, 0};
    int32_t len = 3;
    ASSERT_TRUE(link->SendCommand(39, start, &len, 5, 5));
    clock.advance(3000);
    int32_t seq[8];
    ASSERT_TRUE(link->ReadValue(arr(14, 8), seq, 8));
    EXPECT_EQ(std::vector<int32_t>(seq, seq + 8), c.found);
}

constexpr int32_t U = 182;
INSTANTIATE_TEST_SUITE_P(
    CylinderCodes, AcquiredSequence,
    ::testing::Values(SequenceCase{1, 2, {0, 1, U, U, U, U, U, U}},    // object 2, double coil
                      SequenceCase{2, 1, {0, 1, 2, U, U, U, U, U}},    // object 3, single coil
                      SequenceCase{3, 2, {0, 1, 2, 3, U, U, U, U}},    // object 4, double coil: the default car
                      SequenceCase{3, 6, {0, 1, 2, 3, U, U, U, U}},    // object 4, rev counter of six
                      SequenceCase{19, 4, {0, 1, 2, 3, U, U, U, U}},   // object 20: its low 4 bits give four
                      SequenceCase{4, 2, {0, 1, 2, U, 4, 5, U, U}},    // object 5
                      SequenceCase{5, 2, {0, 1, 2, U, 4, 5, 6, U}},    // object 6
                      SequenceCase{7, 8, {0, 1, 2, 3, 4, 5, 6, 7}},    // object 8
                      SequenceCase{9, 10, {0, 1, 2, 3, 4, 5, 6, 7}})); // object 10: no table, the eight slots

TEST_F(Ecu, StandardCalibrationRunsItsPhasesAndTrimsTheKMap)
{
    ASSERT_TRUE(probe());
    uint8_t cmd[5] = {'0', '0', '0', '0', '0'};
    int32_t len = 0;
    EXPECT_FALSE(link->SendCommand(19, cmd, &len, 2, 5));  // engine not running yet
    clock.advance(3000);
    ASSERT_TRUE(link->SendCommand(19, cmd, &len, 2, 5));
    const int32_t kBefore = peek(84);
    int lastPhase = -1;
    for (int i = 0; i < 30 && lastPhase < 12; ++i) {
        clock.advance(1000);
        std::fill(cmd, cmd + 5, '0');
        len = 5;
        ASSERT_TRUE(link->SendCommand(20, cmd, &len, 5, 5));
        ASSERT_EQ(len, 5);
        EXPECT_GE(cmd[0], lastPhase);
        EXPECT_EQ(cmd[1], 0);
        lastPhase = cmd[0];
        EXPECT_GT((cmd[3] << 8) | cmd[4], 1000);  // reducer pressure in thousandths of a bar
    }
    EXPECT_EQ(lastPhase, 12);
    EXPECT_EQ(peek(84), kBefore + 2);
    EXPECT_TRUE(link->SendCommand(21, cmd, &len, 2, 5));
    EXPECT_FALSE(link->SendCommand(20, cmd, &len, 5, 5));  // stopped
}

TEST_F(Ecu, AdvancedCalibrationSwitchArmsTheCalibrationAndStartsItsAcquisition)
{
    ASSERT_TRUE(probe());
    EXPECT_EQ(peek(217) & 1, 0);
    EXPECT_EQ(packet(3, 52).at(6), 0);  // not started
    ASSERT_TRUE(sim->SetSwitch("advanced_calibration", "1"));
    EXPECT_EQ(peek(217) & 1, 1);
    clock.advance(2000);
    const auto b = packet(3, 52);
    ASSERT_EQ(b.size(), 52u);
    EXPECT_EQ(b[6], 1);  // acquiring
    EXPECT_GT(b[0], 0);  // zone counts grow
    EXPECT_FALSE(sim->SetSwitch("advanced_calibration", "2"));
}

TEST_F(Ecu, RestartDropsTheLinkAndItComesBackWithTheSameIdentity)
{
    ASSERT_TRUE(probe());
    EcuIdentification before;
    ASSERT_TRUE(link->ReadIdentification(&before));
    uint8_t zeros[5] = {};
    int32_t len = 1;
    ASSERT_TRUE(link->SendCommand(18, zeros, &len, 5, 5));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(kinds({1, 0}));
    clock.advance(800);
    link->BeginReconnect();
    EXPECT_FALSE(link->Connect());
    clock.advance(500);
    EXPECT_TRUE(link->Connect());
    link->EndReconnect();
    EXPECT_EQ(read1(2), 0);  // still starting
    clock.advance(500);
    EXPECT_EQ(read1(2), 172);
    EcuIdentification after;
    ASSERT_TRUE(link->ReadIdentification(&after));
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_TRUE(kinds({1, 0, 1}));
}

// ---- live data ----------------------------------------------------------------

TEST_F(Ecu, LiveRecordFollowsTheEngineOverSimulatedTime)
{
    ASSERT_TRUE(probe());
    auto b = packet(0x801, 46);
    ASSERT_EQ(b.size(), 46u);
    EXPECT_EQ(b[0] | (b[1] << 8), 0);  // key on, engine stopped
    EXPECT_EQ(packet(1, 50).size(), 46u);  // the poll of packet 1 by number

    clock.advance(3000);
    const int idle = liveRpm();
    EXPECT_NEAR(idle, 800, 100);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        clock.advance(50);
        seen.insert(liveRpm());
    }
    EXPECT_GT(seen.size(), 3u);  // idle with noise

    b = packet(0x801, 46);
    const int tempRidCold = b[12];
    const int battery = b[19];
    EXPECT_NEAR(battery * 5.0 / 255.0 * 3.0, 13.9, 0.3);
    EXPECT_EQ(b[11] & 0x10, 0);  // still on petrol
    const int petrolIdle = b[8] | (b[9] << 8);
    EXPECT_GT(petrolIdle, 0);

    clock.advance(12000 - 3000 - 1000);  // into the first rev (t = 11.5 s)
    clock.advance(500);
    b = packet(0x801, 46);
    EXPECT_GT(b[0] | (b[1] << 8), 2000);
    EXPECT_GT(b[17] | (b[18] << 8), 450);                 // manifold pressure with load
    EXPECT_GT(b[8] | (b[9] << 8), petrolIdle);           // injection time with load

    // Lambda switches around stoichiometric on both banks once in closed loop.
    int lo1 = 255, hi1 = 0, lo2 = 255, hi2 = 0;
    for (int i = 0; i < 60; ++i) {
        clock.advance(50);
        b = packet(0x801, 46);
        lo1 = std::min<int>(lo1, b[2]);
        hi1 = std::max<int>(hi1, b[2]);
        lo2 = std::min<int>(lo2, b[21]);
        hi2 = std::max<int>(hi2, b[21]);
    }
    EXPECT_LT(lo1, 0.3 * 51);
    EXPECT_GT(hi1, 0.6 * 51);
    EXPECT_LT(lo2, 0.3 * 51);
    EXPECT_GT(hi2, 0.6 * 51);

    // Warm-up and changeover to gas.
    clock.advance(120000);
    b = packet(0x801, 46);
    EXPECT_LT(b[12], tempRidCold);  // the reducer's raw value falls as it warms
    EXPECT_EQ(b[11] & 0x10, 0x10);  // running on gas
    EXPECT_GT(b[6] | (b[7] << 8), 0);  // gas injection time
    EXPECT_EQ(b[11] & 0x80, 0x80);
}

TEST_F(Ecu, OtherPacketsHaveTheirSizes)
{
    ASSERT_TRUE(probe());
    clock.advance(3000);
    EXPECT_EQ(packet(2, 30).size(), 30u);
    EXPECT_EQ(packet(3, 60).size(), 52u);
    const auto petrol = packet(4, 40);
    ASSERT_EQ(petrol.size(), 40u);
    EXPECT_NE(petrol[0] | (petrol[1] << 8), 0xFFFF);  // cylinder 1
    EXPECT_EQ(petrol[8] | (petrol[9] << 8), 0xFFFF);  // no fifth cylinder
    EXPECT_EQ(packet(5, 40).size(), 40u);
    EXPECT_EQ(packet(8, 50).size(), 50u);
    std::vector<uint8_t> b(10);
    int32_t len = 10;
    EXPECT_FALSE(link->ReadPacket(9, b.data(), &len));
    EXPECT_EQ(link->GetStatus(), kStatusAbsent);
    len = 0;
    EXPECT_FALSE(link->ReadPacket(1, b.data(), &len));
    EXPECT_EQ(link->GetStatus(), kStatusBadArg);
}

TEST_F(Ecu, GuidedSearchPacketMarksOnlySteadyReadingsOfARunningEngine)
{
    ASSERT_TRUE(probe());
    EXPECT_EQ(packet(2, 30)[2] & 0x80, 0);  // key on, engine stopped
    clock.advance(3000);
    auto b = packet(2, 30);
    EXPECT_NEAR(b[0] | (b[1] << 8), 800, 100);
    EXPECT_EQ(b[2] & 0x80, 0x80);  // steady idle
    sim->SetEngineMode(kEngineManual);
    sim->SetThrottle(17);  // towards 2000 rpm: not steady at first
    clock.advance(50);
    EXPECT_EQ(packet(2, 30)[2] & 0x80, 0);
    clock.advance(3000);
    b = packet(2, 30);
    EXPECT_NEAR(b[0] | (b[1] << 8), 2000, 100);
    EXPECT_EQ(b[2] & 0x80, 0x80);
}

// Packets 4 and 5 carry one word per injector position A, B, C, D, E, F, G,
// H, I, L; the positions follow the cylinder code (injection type + 1).
struct PositionCase {
    int injectionType;  // raw parameter 52
    int model;
    int positions;      // bit n: word n holds a time
};

class InjectorPositions : public Ecu, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(InjectorPositions, InjectionTimeWordsSitAtTheInjectorPositions)
{
    const auto c = GetParam();
    ASSERT_TRUE(sim->SetSwitch("model", std::to_string(c.model).c_str()));
    if (c.model == 99) {
        ASSERT_TRUE(sim->SetSwitch("sub_version", "0"));
    }
    ASSERT_TRUE(sim->PokeValue(52, 0, c.injectionType));
    ASSERT_TRUE(sim->PokeValue(172, 0, 0x040));  // gas injector G cut out
    sim->SetTemperatures(80, 30);
    ASSERT_TRUE(probe());
    clock.advance(9000);  // running on gas
    const auto petrol = packet(4, 40), gas = packet(5, 40);
    ASSERT_EQ(petrol.size(), 40u);
    ASSERT_EQ(gas.size(), 40u);
    for (int n = 0; n < 20; ++n) {
        const int p = petrol[2 * n] | (petrol[2 * n + 1] << 8), g = gas[2 * n] | (gas[2 * n + 1] << 8);
        if (n < 10 && (c.positions & (1 << n))) {
            EXPECT_NE(p, 0xFFFF) << n;
            EXPECT_GT(p, 0) << n;
            EXPECT_EQ(g == 0, n == 6) << n;  // only the cut-out injector has no gas time
        } else {
            EXPECT_EQ(p, 0xFFFF) << n;
            EXPECT_EQ(g, 0xFFFF) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CylinderCodes, InjectorPositions,
                         ::testing::Values(PositionCase{3, 55, 0x00F},    // 4: A-D
                                           PositionCase{4, 55, 0x037},    // 5: A, B, C, E, F
                                           PositionCase{5, 55, 0x077},    // 6: A, B, C, E, F, G
                                           PositionCase{7, 55, 0x0FF},    // 8: A-H
                                           PositionCase{9, 55, 0x3FF},    // 10: all
                                           PositionCase{3, 99, 0x033}));  // four-injector liquid ECU: A, B, E, F

TEST_F(Ecu, FaultsAppearInTheDiagnosisDataAndClearingRemovesThem)
{
    ASSERT_TRUE(probe());
    sim->RaiseFault(0, 0);
    int32_t faults[5];
    ASSERT_TRUE(link->ReadValue(arr(29, 5), faults, 5));
    EXPECT_EQ(faults[0], 1);
    EXPECT_EQ(read1(32), 1);  // gas injector 1
    ASSERT_TRUE(link->WriteIndexedValue(29, 0, 0));
    ASSERT_TRUE(link->ReadValue(arr(29, 5), faults, 5));
    EXPECT_EQ(faults[0], 0);
    EXPECT_EQ(read1(32), 0);
}

// ---- reprogramming ------------------------------------------------------------

std::vector<uint8_t> firmwareImage(const std::string &payload, int32_t lengthWord = -1)
{
    const uint32_t n = lengthWord < 0 ? uint32_t(payload.size()) : uint32_t(lengthWord);
    std::vector<uint8_t> img = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    img.insert(img.end(), payload.begin(), payload.end());
    return img;
}

const std::string kFirmware = "S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n";

TEST_F(Ecu, ReprogrammingChecksTheImageReportsProgressAndBootsTheNewApplication)
{
    struct Case {
        std::string payload;
        int32_t lengthWord;
        int32_t result;
    };
    const Case cases[] = {
        {kFirmware, -1, 0},
        {kFirmware, 9999, 2},                     // length word beyond the buffer
        {"hello world", -1, 2},                   // not S-records
        {"S1130000285F245F2212226A000424290008237C2B\r\n", -1, -3},  // bad checksum
        {"S10200FD\r\n", -1, -3},                                     // no room for the address
        {"S20300FC\r\nS9030000FC\r\n", -1, -3},                     // S2 needs three address bytes
        {"S4030000FC\r\n", -1, 2},                                    // the reserved type
    };
    for (const auto &c : cases) {
        sim->ResetSimulation();
        sim->SetTimeSource(&clockNow, &clock);
        ASSERT_TRUE(probe());
        notices.clear();
        const auto img = firmwareImage(c.payload, c.lengthWord);
        EXPECT_EQ(link->ReprogramFromImage(img.data(), img.size(), 2, 0, 1), c.result) << c.payload;
    }
    // The last good run: progress reached the target, the ECU restarted.
    sim->ResetSimulation();
    sim->SetTimeSource(&clockNow, &clock);
    ASSERT_TRUE(sim->SetSwitch("no_application", "1"));
    EXPECT_TRUE(probe());
    EXPECT_FALSE(link->IsApplicationPresent());
    EXPECT_FALSE(link->Connect());
    notices.clear();
    const auto img = firmwareImage(kFirmware);
    ASSERT_EQ(link->ReprogramFromImage(img.data(), img.size(), 2, 0, 1), 0);
    // Percentages (LParam 0), rising to 100: the wait dialog shows them as they are.
    std::vector<intptr_t> percents;
    for (const auto &n : notices) {
        if (n.msg == kMsgTransferProgress) {
            percents.push_back(n.wParam);
            EXPECT_EQ(n.lParam, 0);
        }
    }
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GE(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(link->IsApplicationPresent());
    EXPECT_FALSE(link->Connect());
    clock.advance(3000);
    EXPECT_TRUE(link->Connect());
}

// Reprogramming from a file: only a readable regular file is an image; a
// folder, an empty or a missing file answer 2 and never end the program.
TEST_F(Ecu, ReprogrammingFromAFileTakesOnlyARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string empty = folder + "/empty.s19", good = folder + "/good.s19";
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(good, std::ios::binary) << kFirmware;
    for (const std::string &name : {folder, empty, folder + "/missing.s19", std::string()}) {
        sim->ResetSimulation();
        ASSERT_TRUE(probe());
        EXPECT_EQ(link->ReprogramFromFile(name.c_str(), 2, 0, 1), 2) << name;
        EXPECT_TRUE(isError(link->GetStatus())) << name;
    }
    EXPECT_EQ(link->ReprogramFromFile(nullptr, 2, 0, 1), 2);
    sim->ResetSimulation();
    ASSERT_TRUE(probe());
    EXPECT_EQ(link->ReprogramFromFile(good.c_str(), 2, 0, 1), 0);
}

// ---- failure switches -----------------------------------------------------------

struct SwitchCase {
    const char *key;
    const char *value;
    std::function<void(Ecu &t, EcuLink *link, EcuSimulation *sim, qev::FakeClock &clock)> check;
};

class SwitchTable : public Ecu, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, EachSwitchShowsAsTheProgramMeetsIt)
{
    const auto &c = GetParam();
    ASSERT_TRUE(sim->SetSwitch(c.key, c.value)) << sim->LastError();
    c.check(*this, link, sim, clock);
}

int32_t readOne(EcuLink *link, uint32_t d, bool *ok = nullptr)
{
    int32_t v = -1;
    const bool r = link->ReadValue(d, &v, 1);
    if (ok)
        *ok = r;
    return v;
}

bool doProbe(EcuLink *link, BootIdentification *boot = nullptr)
{
    BootIdentification b;
    const bool r = link->ReadBootIdentification(&b);
    if (boot)
        *boot = b;
    return r;
}

const SwitchCase kSwitches[] = {
    {"no_ecu", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         EXPECT_FALSE(doProbe(link));
         EXPECT_FALSE(link->Connect());
         EXPECT_FALSE(link->IsConnected());
     }},
    {"no_application", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         EXPECT_TRUE(doProbe(link));
         EXPECT_FALSE(link->IsApplicationPresent());
         EXPECT_FALSE(link->Connect());
     }},
    {"blank", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         EXPECT_EQ(readOne(link, 1) & 1, 1);
     }},
    {"blank", "new",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         // The connect road of a fresh ECU: no usable application, yet Connect
         // answers, the customer code says blank, and the PC initialises it.
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         EXPECT_EQ(boot.bootWord & 0xFF, 255u);
         EXPECT_FALSE(link->IsApplicationPresent());
         EXPECT_FALSE(link->IsConnected());
         ASSERT_TRUE(link->Connect());
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.customerCode, 255);
         const int32_t words[2] = {1080, 574};
         EXPECT_TRUE(link->WriteArray(arr(19, 2, kDescWord), words, 2));
         const int32_t control = readOne(link, 1);
         ASSERT_TRUE(link->WriteValue(1, control | 1));
         EXPECT_FALSE(link->IsApplicationPresent());  // until the configuration is written
         ASSERT_TRUE(link->WriteValue(1, control & ~1));
         EXPECT_TRUE(link->IsApplicationPresent());
         link->Disconnect();
         EXPECT_TRUE(doProbe(link));
         EXPECT_TRUE(link->IsConnected());
     }},
    {"model", "79",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         EXPECT_EQ((boot.bootWord >> 8) & 0xFF, 79u);
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.modelCode, 79);
     }},
    {"model_ext", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         EXPECT_EQ((boot.bootWord >> 8) & 0xFF, 3u);
         EXPECT_EQ(boot.bootExtWord & 0xFF, 55);
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.modelCode, 3);
         EXPECT_EQ(id.secondModelCode, 55);
     }},
    {"customer", "255",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         EXPECT_EQ(boot.bootWord & 0xFF, 255u);
         EXPECT_EQ(readOne(link, 64), 255);
     }},
    {"serial", "305419896",
     [](Ecu &, EcuLink *link, EcuSimulation *sim, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         std::array<int32_t, 20> block{};
         ASSERT_TRUE(link->ReadValue(arr(0, 20), block.data(), 20));
         EXPECT_EQ(block[5], 0x78);
         EXPECT_EQ(block[8], 0x12);
         // Another serial while running: the cable goes to another car, and
         // another ECU answers on it.
         ASSERT_TRUE(sim->SetSwitch("serial", "7"));
         EXPECT_FALSE(link->IsConnected());
         ASSERT_TRUE(link->Connect());
         ASSERT_TRUE(link->ReadValue(arr(0, 20), block.data(), 20));
         EXPECT_EQ(block[5], 7);
         EXPECT_EQ(block[6], 0);
     }},
    {"subcustomer", "none",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         bool ok = true;
         readOne(link, 51 | kDescWord, &ok);
         EXPECT_FALSE(ok);
         EXPECT_EQ(link->GetStatus(), kStatusAbsent);
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.subCustomerCode, 0x10000);
     }},
    {"min_pc_version", "0x0603",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         EXPECT_EQ(readOne(link, 76 | kDescWord), 0x0603);
         EXPECT_EQ(readOne(link, 91 | kDescWord), 0x0100);
     }},
    {"absent", "171,230",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         for (uint32_t code : {171u, 230u}) {
             bool ok = true;
             readOne(link, code, &ok);
             EXPECT_FALSE(ok);
             EXPECT_EQ(link->GetStatus(), kStatusAbsent);
         }
         EXPECT_EQ(link->GetElementSize(171, 1), -1);
     }},
    {"refuse_write", "53",
     [](Ecu &, EcuLink *link, EcuSimulation *sim, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         int32_t before = 0, after = 0;
         sim->PeekValue(53, 0, &before);
         EXPECT_FALSE(link->WriteIndexedValue(53, 0, 0));
         EXPECT_EQ(link->GetStatus(), kStatusRefused);
         sim->PeekValue(53, 0, &after);
         EXPECT_EQ(before, after);
         EXPECT_TRUE(link->WriteValue(5, 20));  // other codes still take writes
     }},
    {"refuse_command", "39:2,18",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         uint8_t buf[5] = {2, 0};
         int32_t len = 1;
         EXPECT_FALSE(link->SendCommand(39, buf, &len, 2, 2));  // the acquisition's stop
         EXPECT_EQ(link->GetStatus(), kStatusRefused);
         EXPECT_TRUE(link->IsConnected());
         buf[0] = 1;
         len = 1;
         EXPECT_TRUE(link->SendCommand(39, buf, &len, 2, 2));  // its poll is taken
         uint8_t zeros[5] = {};
         len = 1;
         EXPECT_FALSE(link->SendCommand(18, zeros, &len, 5, 5));  // no restart: the link stays up
         EXPECT_TRUE(link->IsConnected());
     }},
    {"lose_link_after", "3",
     [](Ecu &t, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         bool ok = false;
         for (int i = 0; i < 3; ++i) {
             readOne(link, 5, &ok);
             EXPECT_TRUE(ok);
         }
         readOne(link, 5, &ok);
         EXPECT_FALSE(ok);
         EXPECT_TRUE(isError(link->GetStatus()));
         EXPECT_FALSE(link->IsConnected());
         EXPECT_TRUE(t.kinds({1, 0}));
         EXPECT_FALSE(link->Connect());  // down until the switch changes
     }},
    {"lose_link_at", "WriteRow:2",
     [](Ecu &, EcuLink *link, EcuSimulation *sim, qev::FakeClock &clock) {
         ASSERT_TRUE(sim->SetSwitch("link_down_ms", "2000"));
         ASSERT_TRUE(doProbe(link));
         const std::vector<int32_t> row(12, 9);
         EXPECT_TRUE(link->WriteRow(arr(84, 12), row.data(), 12, 0));
         EXPECT_FALSE(link->WriteRow(arr(84, 12), row.data(), 12, 1));
         int32_t cell = 0;
         sim->PeekValue(84, 12, &cell);
         EXPECT_NE(cell, 9);  // the failed row was not stored
         EXPECT_FALSE(link->Connect());
         clock.advance(2000);
         EXPECT_TRUE(link->Connect());
         EXPECT_TRUE(link->WriteRow(arr(84, 12), row.data(), 12, 1));
     }},
    {"reprogram_result", "-1003",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         ASSERT_TRUE(doProbe(link));
         const auto img = firmwareImage(kFirmware);
         EXPECT_EQ(link->ReprogramFromImage(img.data(), img.size(), 2, 0, 1), -1003);
     }},
    {"fault_at", "5000:0:4",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &clock) {
         ASSERT_TRUE(doProbe(link));
         int32_t f[5];
         ASSERT_TRUE(link->ReadValue(arr(29, 5), f, 5));
         EXPECT_EQ(f[0], 0);
         clock.advance(5000);
         ASSERT_TRUE(link->ReadValue(arr(29, 5), f, 5));
         EXPECT_EQ(f[0], 0x10);
         ASSERT_TRUE(link->WriteArray(arr(29, 5), std::vector<int32_t>(5, 0).data(), 5));
         clock.advance(5000);
         ASSERT_TRUE(link->ReadValue(arr(29, 5), f, 5));
         EXPECT_EQ(f[0], 0);  // raised once; the clearing holds
     }},
    {"calibration_error", "0x05",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &clock) {
         ASSERT_TRUE(doProbe(link));
         clock.advance(3000);
         uint8_t cmd[5] = {'0', '0', '0', '0', '0'};
         int32_t len = 0;
         ASSERT_TRUE(link->SendCommand(19, cmd, &len, 2, 5));
         clock.advance(8000);
         len = 5;
         ASSERT_TRUE(link->SendCommand(20, cmd, &len, 5, 5));
         EXPECT_EQ(cmd[1], 0x05);
     }},
    {"wireless", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) { EXPECT_TRUE(link->IsWirelessDevicePresent()); }},
};

INSTANTIATE_TEST_SUITE_P(Profile, SwitchTable, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase> &i) {
                             // key and value: one key may appear with several values
                             std::string name = std::string(i.param.key) + "_";
                             for (const char *v = i.param.value; *v; ++v)
                                 name += std::isalnum(static_cast<unsigned char>(*v)) ? *v : '_';
                             return name;
                         });

TEST_F(Ecu, ProfileNamedByTheEnvironmentSetsTheSwitches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("ecu.profile").toStdString();
    std::ofstream(path) << "# an older ECU\nmodel = 93\nabsent=230\nno_such_key=1\nfirmware=3.07\n";
    ASSERT_EQ(setenv("QEV_SIM_PROFILE", path.c_str(), 1), 0);
    // A second link object of the loaded library reads the profile when created.
    QLibrary lib(QString(QEV_BIN_DIR) + "/" + qev::LibraryLoader::fileNameFor("ProtoQev.dll"));
    ASSERT_TRUE(lib.load());
    auto create = reinterpret_cast<CreateClassInstanceFn>(lib.resolve("_CreateClassInstance"));
    auto destroy = reinterpret_cast<DestroyClassInstanceFn>(lib.resolve("_DestroyClassInstance"));
    ASSERT_TRUE(create && destroy);
    EcuLink *l = create();
    EXPECT_NE(std::string(l->Simulation()->LastError()).find("line 4"), std::string::npos);
    EXPECT_TRUE(doProbe(l));
    EcuIdentification id;
    EXPECT_TRUE(l->ReadIdentification(&id));
    EXPECT_EQ(id.modelCode, 93);
    EXPECT_EQ(id.firmwareMajor, 3);
    EXPECT_EQ(id.firmwareMinor, 7);
    bool ok = true;
    readOne(l, 230, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(l->GetStatus(), kStatusAbsent);
    destroy(l);
    unsetenv("QEV_SIM_PROFILE");
}

}  // namespace
