// The communication library's contract, through the real shared library, as
// the program meets it: the commands and their replies (the injection
// sequence, both calibrations, the restart), the live data over simulated
// time, and reprogramming from an image and from a file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ProtoQevContract.h"

using namespace protoqevtest;

namespace {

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

}  // namespace
