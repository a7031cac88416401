// The communication library's failure switches, through the real shared
// library: each switch as the program meets it, and the profile named by the
// environment.
#include <gtest/gtest.h>

#include <QLibrary>
#include <QTemporaryDir>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LibraryLoader.h"
#include "ProtoQevContract.h"

using namespace protoqevtest;

namespace {

// Runs the simulated ECU through a table of switches, each row pairing a switch and its value with
// a function that checks what a caller of the link then sees. The parameterised test sets the
// switch on the simulation first and only then hands the fixture, link, simulation and fake clock
// to the check. Most checks start with a boot probe, then read, write or send commands and compare
// the answers with the link's status. Outages, faults and calibration depend on time, so those
// checks move the fake clock instead of waiting. The last test takes another way in: it writes a
// profile file, names it in the environment and creates a second link that picks it up.
struct SwitchCase {
    const char *key;
    const char *value;
    std::function<void(Ecu &t, EcuLink *link, EcuSimulation *sim, qev::FakeClock &clock)> check;
};

// Ecu is already a fixture of its own, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base class.
class SwitchTable : public Ecu, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, EachSwitchShowsAsTheProgramMeetsIt)
{
    const auto &c = GetParam();
    // A refused switch ends the test here, with the simulation's own error text, because the check
    // would otherwise run against an ECU without the switch.
    ASSERT_TRUE(sim->SetSwitch(c.key, c.value)) << sim->LastError();
    // A failed ASSERT inside the check returns only from that function, so nothing that relies on
    // its success may follow this call.
    c.check(*this, link, sim, clock);
}

// Gives the value alone, or the success through ok when the caller expects a failure. The result
// starts at -1 and stays so if the failed read writes nothing.
int32_t readOne(EcuLink *link, uint32_t d, bool *ok = nullptr)
{
    int32_t v = -1;
    const bool r = link->ReadValue(d, &v, 1);
    if (ok)
        *ok = r;
    return v;
}

// The answer is read into a local, so a caller that needs only the success can leave boot out. The
// local is copied out even after a failed probe; look at the result before using it.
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
         // Probing this ECU does not connect it: IsConnected stays false until Connect is called.
         // Once the ECU is initialised, the same probe at the end of this check does leave the
         // link connected.
         ASSERT_TRUE(doProbe(link, &boot));
         // The low byte of the boot word is the customer code, so 255 is known before connecting;
         // ReadIdentification repeats it afterwards.
         EXPECT_EQ(boot.bootWord & 0xFF, 255u);
         EXPECT_FALSE(link->IsApplicationPresent());
         EXPECT_FALSE(link->IsConnected());
         ASSERT_TRUE(link->Connect());
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.customerCode, 255);
         const int32_t words[2] = {1080, 574};
         EXPECT_TRUE(link->WriteArray(arr(19, 2, kDescWord), words, 2));
         // The present value is kept so that the two writes below change bit 0 alone: control | 1
         // sets it, control & ~1 clears it, and the other bits go back as they were read.
         const int32_t control = readOne(link, 1);
         ASSERT_TRUE(link->WriteValue(1, control | 1));
         EXPECT_FALSE(link->IsApplicationPresent());  // until the configuration is written
         ASSERT_TRUE(link->WriteValue(1, control & ~1));
         EXPECT_TRUE(link->IsApplicationPresent());
         // The initialisation has to live in the ECU and not in the link object, so the link is
         // dropped and the probe repeated.
         link->Disconnect();
         EXPECT_TRUE(doProbe(link));
         EXPECT_TRUE(link->IsConnected());
     }},
    {"model", "79",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         // The model is the second byte of the boot word: 79 is 0x4F, so the word ends in 0x4F
         // followed by the customer byte.
         EXPECT_EQ((boot.bootWord >> 8) & 0xFF, 79u);
         EcuIdentification id;
         ASSERT_TRUE(link->ReadIdentification(&id));
         EXPECT_EQ(id.modelCode, 79);
     }},
    {"model_ext", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) {
         BootIdentification boot;
         ASSERT_TRUE(doProbe(link, &boot));
         // With the extension on, the model byte reads 3 and the real code, 55, moves to the low
         // byte of the extended word. The identification splits them the same way, into modelCode
         // and secondModelCode.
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
         // 305419896 is 0x12345678, stored low byte first from byte 5: 0x78, 0x56, 0x34, 0x12. The
         // serial 7 set below therefore gives 7 in byte 5 and 0 in byte 6.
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
         // 0x10000 is one more than a 16-bit word can hold, so a missing code cannot be confused
         // with a real one.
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
             // The flag starts as the opposite of what is expected, so the check cannot pass on
             // its initial value.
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
         // PeekValue asks the simulation instead of the link, which shows what the ECU holds
         // whatever the link answered.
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
         // The switch value "39:2,18" has two forms: 39:2 refuses command 39 only when its first
         // byte is 2, while a bare 18 refuses that command altogether. The length goes in by
         // address, so it is set again before each call.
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
         // The probe does not count towards the three: three reads succeed after it and the fourth
         // loses the link.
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
         // Limits the outage to 2000 ms of the fake clock. Connect fails while the clock stands
         // still and works once it has moved on by that much.
         ASSERT_TRUE(sim->SetSwitch("link_down_ms", "2000"));
         ASSERT_TRUE(doProbe(link));
         const std::vector<int32_t> row(12, 9);
         EXPECT_TRUE(link->WriteRow(arr(84, 12), row.data(), 12, 0));
         EXPECT_FALSE(link->WriteRow(arr(84, 12), row.data(), 12, 1));
         int32_t cell = 0;
         // Rows are 12 cells wide, so element 12 is the first cell of row 1, the row whose write
         // failed.
         sim->PeekValue(84, 12, &cell);
         EXPECT_NE(cell, 9);  // the failed row was not stored
         EXPECT_FALSE(link->Connect());
         clock.advance(2000);
         EXPECT_TRUE(link->Connect());
         // The switch struck the second WriteRow only; this third one goes through.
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
         // The value 5000:0:4 reads as time, element and bit: after 5000 ms, element 0 of code 29
         // gets bit 4, which is 0x10.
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
         // Byte 1 of the answer to command 20 carries the switch's error value.
         EXPECT_EQ(cmd[1], 0x05);
     }},
    {"wireless", "1",
     [](Ecu &, EcuLink *link, EcuSimulation *, qev::FakeClock &) { EXPECT_TRUE(link->IsWirelessDevicePresent()); }},
};

INSTANTIATE_TEST_SUITE_P(Profile, SwitchTable, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase> &i) {
                             // key and value: one key may appear with several values
                             std::string name = std::string(i.param.key) + "_";
                             // googletest takes only letters, digits and underscores in these
                             // names, so "39:2,18" becomes 39_2_18. The cast is needed because
                             // isalnum is undefined for negative char values.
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
    // This must come before create(), since the profile is read while the link object is being
    // made.
    ASSERT_EQ(setenv("QEV_SIM_PROFILE", path.c_str(), 1), 0);
    // A second link object of the loaded library reads the profile when created.
    QLibrary lib(QString(QEV_BIN_DIR) + "/" + qev::LibraryLoader::fileNameFor("ProtoQev.dll"));
    ASSERT_TRUE(lib.load());
    auto create = reinterpret_cast<CreateClassInstanceFn>(lib.resolve("_CreateClassInstance"));
    auto destroy = reinterpret_cast<DestroyClassInstanceFn>(lib.resolve("_DestroyClassInstance"));
    ASSERT_TRUE(create && destroy);
    EcuLink *l = create();
    // From here on the checks are EXPECT, so that one failing still lets destroy and unsetenv run.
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
    // The object came from the library's create function and goes back through its matching
    // destroy. The variable is removed next, or links created later in this process would read the
    // profile too.
    destroy(l);
    unsetenv("QEV_SIM_PROFILE");
}

}  // namespace
