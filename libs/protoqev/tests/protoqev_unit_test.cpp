// The simulated ECU's pieces, linked directly: switch parsing and the
// descriptor arithmetic of its memory.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "CalibrationModel.h"
#include "EcuLink.h"
#include "EcuMemory.h"
#include "ExportGuard.h"
#include "FailureSwitches.h"
#include "GuardedLink.h"
#include "NullEcuLink.h"
#include "SimulatedEcu.h"

using namespace protoqev;

namespace {

// Exercises the simulation's parts in process, each with as little around it as it needs. Switch
// and profile texts are parsed into a plain settings object, and the ECU memory is tried alone,
// then with a configured memory laid over it, and at last inside a whole simulated ECU, where
// switches choose the car. The exception guards are given bodies that throw, to see which failure
// value comes out. Time is handed in by the tests, as a number or through a replaceable source, so
// no result depends on the real clock.
struct BadValue {
    const char *key;
    const char *value;
};

class BadSwitch : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadSwitch, IsRefusedAndChangesNothing)
{
    SimSettings s;
    std::string error;
    // Every row of the table must be refused with a message and leave the settings at their
    // defaults; a newly built object serves as the reference. The list "12,abc" matters most here:
    // its good first entry must not stay behind in absent.
    EXPECT_FALSE(FailureSwitches::apply(s, GetParam().key, GetParam().value, error));
    EXPECT_FALSE(error.empty());
    SimSettings fresh;
    EXPECT_EQ(s.model, fresh.model);
    EXPECT_EQ(s.absent, fresh.absent);
    EXPECT_EQ(s.faults.size(), fresh.faults.size());
}

// Several rows sit just past a limit or lack a part: 256 for the customer, where 255 is still
// taken, or a fault with only two of its three fields.
INSTANTIATE_TEST_SUITE_P(Values, BadSwitch,
                         ::testing::Values(BadValue{"model", "3"}, BadValue{"model", "x"}, BadValue{"model", "300"},
                                           BadValue{"customer", "256"}, BadValue{"absent", "12,abc"},
                                           BadValue{"absent", "512"}, BadValue{"no_ecu", "maybe"},
                                           BadValue{"fault_at", "100:5:0"}, BadValue{"fault_at", "100:0"},
                                           BadValue{"lose_link_at", "Explode"}, BadValue{"firmware", "4"},
                                           BadValue{"engine", "fast"}, BadValue{"nonsense", "1"},
                                           BadValue{"blank", "old"}));

// Numbers are decimal, or hexadecimal after "0x"; a leading zero is never octal.
TEST(Switches, NumbersAreDecimalOrHexadecimal)
{
    struct Case {
        const char *text;
        bool ok;
        int64_t value;
    };
    // "010" and "08" would be 8 and an error if read as octal; here they are 10 and 8. Spaces
    // around the number are allowed, and a sign goes before the 0x: "-0x10" is -16 but "0x-1" is
    // refused.
    const Case cases[] = {{"010", true, 10},    {"08", true, 8},     {"0x1F", true, 31}, {"0X10", true, 16},
                          {"-0x10", true, -16}, {" 42 ", true, 42},  {"-7", true, -7},   {"0x", false, 0},
                          {"", false, 0},       {"12abc", false, 0}, {"abc", false, 0},  {"0x-1", false, 0},
                          {"1.5", false, 0}};
    for (const Case &c : cases) {
        int64_t v = -99;
        EXPECT_EQ(FailureSwitches::parseInt(c.text, v), c.ok) << c.text;
        // The output is compared only after a successful parse; what a refused text leaves in it
        // is not laid down here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    SimSettings s;
    std::string error;
    // The switches read their numbers by the same rule, so "010" sets customer 10 and not 8.
    ASSERT_TRUE(FailureSwitches::apply(s, "customer", "010", error)) << error;
    EXPECT_EQ(s.customer, 10);
}

// A link whose every call throws: the guard answers each call as a failure.
class ThrowingLink : public ecu::NullEcuLink {
public:
    // Only Connect looks at this flag; the other overrides throw whatever it says.
    bool armed = true;
    bool Connect() override { return armed ? throw std::runtime_error("boom") : true; }
    bool WriteValue(uint32_t, int32_t) override { throw std::bad_alloc(); }
    // An int is thrown on purpose: a guard that caught only std::exception would let it through.
    int32_t ReprogramFromFile(const char *, int32_t, int32_t, int32_t) override { throw 42; }
    int8_t GetElementSize(uint32_t, int32_t) override { throw std::logic_error("x"); }
    void Disconnect() override { throw std::runtime_error("boom"); }
};

TEST(Guard, NoExceptionLeavesTheLinkObject)
{
    bool destroyed = false;
    auto *inner = new ThrowingLink;
    {
        // The guard does not delete the inner link itself; it runs the given function when it is
        // destroyed, and that function deletes it. The inner block forces this to happen before
        // the flag is checked, and keeps inner usable until the block ends.
        GuardedLink link(inner, nullptr, [&] {
            delete inner;
            destroyed = true;
        });
        EXPECT_FALSE(link.Connect());
        EXPECT_EQ(link.GetStatus(), ecu::kStatusBadArg);
        EXPECT_FALSE(link.WriteValue(1, 2));
        EXPECT_EQ(link.ReprogramFromFile("x", 0, 0, 0), GuardedLink::kFailedResult);
        EXPECT_EQ(link.GetElementSize(1, 0), -1);
        // Disconnect returns nothing, so its failure can be seen only through GetStatus.
        link.Disconnect();
        EXPECT_EQ(link.GetStatus(), ecu::kStatusBadArg);
        EXPECT_EQ(link.Simulation(), nullptr);
        inner->armed = false;  // a good call clears the failure
        EXPECT_TRUE(link.Connect());
        // The failure status belongs to the last guarded call and does not stick: the successful
        // Connect has replaced kStatusBadArg.
        EXPECT_EQ(link.GetStatus(), ecu::kStatusOk);
    }
    EXPECT_TRUE(destroyed);
}

// The guard of the other libraries' exports.
TEST(Guard, ExportsAnswerTheirFailureValueWhenTheBodyThrows)
{
    EXPECT_EQ(qev::guarded(7, [] { return 3; }), 3);
    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and could not stand in for an int body.
    EXPECT_EQ(qev::guarded(7, []() -> int { throw std::runtime_error("x"); }), 7);
    EXPECT_STREQ(qev::guarded(static_cast<const char *>(""), []() -> const char * { throw 1; }), "");
    bool ran = false;
    qev::guardedVoid([&] {
        ran = true;
        throw std::bad_alloc();
    });
    // With no result to compare, the flag shows that the body really ran up to its throw.
    EXPECT_TRUE(ran);
}

TEST(Profile, GoodLinesApplyAndBadLinesAreNamed)
{
    SimSettings s;
    std::string error;
    EXPECT_FALSE(FailureSwitches::applyText(
        s, "# comment\n\nmodel=99 # liquid\nfault_at = 1000:0:1, 2000:1:0\nbroken line\nrefuse_write=53,84\n", error));
    EXPECT_EQ(s.model, 99);
    ASSERT_EQ(s.faults.size(), 2u);
    EXPECT_EQ(s.faults[1].atMs, 2000);
    EXPECT_EQ(s.refuseWrite, (std::set<int>{53, 84}));
    EXPECT_NE(error.find("line 5"), std::string::npos);

    std::string missing;
    EXPECT_FALSE(FailureSwitches::loadProfile(s, "/nonexistent/profile", missing));
    EXPECT_NE(missing.find("cannot read"), std::string::npos);
}

TEST(Memory, DescriptorWidthAndSign)
{
    using ecu::kDescSigned;
    using ecu::kDescWord;
    // Without flags a descriptor means an unsigned byte, so 0x1FE loses its high bit and gives
    // 0xFE. Read as signed, the same 0xFE is 254 - 256 = -2.
    EXPECT_EQ(EcuMemory::asDescriptor(0, 0x1FE), 0xFE);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescSigned, 0xFE), -2);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescWord | kDescSigned, 0xFFFF), -1);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescWord, -1), 0xFFFF);
    // Both checks are at the edge of a range: a signed word goes down to -32768, while a signed
    // byte stops at 127, so 128 does not fit.
    EXPECT_TRUE(EcuMemory::fitsDescriptor(kDescWord | kDescSigned, -32768));
    EXPECT_FALSE(EcuMemory::fitsDescriptor(kDescSigned, 128));
}

TEST(Memory, LayoutsAreUniqueAndMapsAreWhole)
{
    std::set<int> codes;
    for (const auto &l : EcuMemory::layouts()) {
        // insert reports false in second when the code is already in the set, which is how a
        // duplicate layout is caught.
        EXPECT_TRUE(codes.insert(l.code).second) << l.code;
        EXPECT_TRUE(l.bits == 8 || l.bits == 16) << l.code;
        // A layout with cols of 0 is not a map; the test also keeps the remainder below from
        // dividing by zero. For a map, count must be a whole number of rows.
        if (l.cols) {
            EXPECT_EQ(l.count % l.cols, 0) << l.code;
        }
    }
    EcuMemory m;
    EXPECT_EQ(m.layout(252), nullptr);  // liquid-injection codes need model 99
    m.reset(99);
    EXPECT_NE(m.layout(252), nullptr);
}

// An ECU named liquid-injection after its reset (a profile, a switch) holds
// the same configuration as one reset to that model: the pressure-factor
// map's axes are not left at zero.
TEST(Memory, BecomingLiquidFillsItsConfiguration)
{
    EcuMemory reset, named;
    reset.reset(99);
    named.setModel(99);
    for (int code : {252, 253, 254, 263, 264, 267}) {
        const CodeLayout *l = named.layout(code);
        ASSERT_NE(l, nullptr) << code;
        for (int i = 0; i < l->count; ++i) {
            // The two start from different values, so they cannot agree merely because neither was
            // filled.
            int32_t a = -1, b = -2;
            ASSERT_TRUE(reset.get(code, i, &a));
            ASSERT_TRUE(named.get(code, i, &b));
            EXPECT_EQ(a, b) << code << "[" << i << "]";
        }
    }
    int32_t top = 0;
    // The comparison above would also hold if both memories were all zero, so one axis element is
    // checked to be above zero.
    ASSERT_TRUE(named.get(252, 16, &top));
    EXPECT_GT(top, 0);
}

TEST(Memory, PressureCoefficientWidthFollowsTheEcu)
{
    SimulatedEcu ecuSim;
    // The width of code 124 depends on the ECU's settings and not on the code alone: two bytes by
    // default, one after the switch, without building a new ECU.
    EXPECT_EQ(ecuSim.GetElementSize(124, 1), 2);
    ASSERT_TRUE(ecuSim.SetSwitch("pressdiff_bytes", "1"));
    EXPECT_EQ(ecuSim.GetElementSize(124, 1), 1);
}

TEST(Time, SimulatedTimeGoesOnWhenTheSourceChangesAndNeverRunsBack)
{
    SimulatedEcu ecuSim;
    int64_t a = 5000, b = 100;
    ecuSim.SetTimeSource([](void *c) { return *static_cast<int64_t *>(c); }, &a);
    const int64_t t0 = ecuSim.SimTimeMs();
    a += 1000;
    EXPECT_EQ(ecuSim.SimTimeMs(), t0 + 1000);
    // The new source reads 100 where the old one read 6000. Only its progress from this moment
    // counts, so the simulated time stays at t0 + 1000.
    ecuSim.SetTimeSource([](void *c) { return *static_cast<int64_t *>(c); }, &b);
    EXPECT_EQ(ecuSim.SimTimeMs(), t0 + 1000);
    // The source falls from 100 to 50, and the simulated time holds still instead of following it
    // back.
    b -= 50;
    EXPECT_EQ(ecuSim.SimTimeMs(), t0 + 1000);
}

}  // namespace

// ---- the configured memory ---------------------------------------------------

namespace {

ConfiguredMemory parsedMemory(const char *text)
{
    ConfiguredMemory m;
    std::istringstream in(text);
    std::string error;
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(m.parse(in, error)) << error;
    return m;
}

}  // namespace

TEST(ConfiguredMemory, BadTextsAreRefusedWithTheLineAndKeepNothing)
{
    const struct {
        const char *text;
        const char *line;
    } cases[] = {
        {"13 1 2\n", "line 1"},                            // values before a model
        {"model 55 lpg\n148 1 x\n", "line 2"},             // not a number
        {"model 55 lpg\n148\n", "line 2"},                 // a code without values
        {"model 55 diesel\n", "line 1"},                   // unknown fuel
        {"model 300 lpg\n", "line 1"},                     // not a model code
        {"model 55 lpg\n# fine\n4 99999999999\n", "line 3"},  // beyond 32 bits
    };
    for (const auto &c : cases) {
        // Each bad text is parsed into an object that already holds a section for model 56 on cng.
        // Finding that section afterwards proves that a failed parse leaves the old content in
        // place.
        ConfiguredMemory m = parsedMemory("model 56 cng\n4 1\n");
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(m.parse(in, error)) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(m.find(56, true), nullptr) << "a refused text replaced what was there: " << c.text;
    }
    std::string error;
    EXPECT_FALSE(ConfiguredMemory().parseFile("/nonexistent/ProtoQevMemory.txt", error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

// A reset lays the model's and fuel's configuration over the built-in values;
// values the code cannot hold and elements beyond its end are left out.
TEST(ConfiguredMemory, ResetTakesTheConfigurationOfTheModelAndFuel)
{
    const ConfiguredMemory cfg = parsedMemory("# comment\n"
                                              "model 55 lpg\n"
                                              "148 10 10 7   # beyond the end\n"
                                              "16 70000      # too big for 16 bits\n"
                                              "5 40\n"
                                              "model 55 cng\n"
                                              "148 11 11\n");
    EcuMemory m;
    int32_t v = 0;
    // The second argument picks the fuel: false takes the lpg section, true the cng one.
    m.reset(55, false, &cfg);
    EXPECT_TRUE(m.get(148, 1, &v) && v == 10);
    EXPECT_TRUE(m.get(5, 0, &v) && v == 40);
    // 70000 is above 65535, the most 16 bits can hold, so element 0 of code 16 keeps its built-in
    // 1600.
    EXPECT_TRUE(m.get(16, 0, &v) && v == 1600) << "a value out of range replaced the built-in one";
    EXPECT_TRUE(m.get(84, 0, &v) && v == 150) << "codes the file leaves out keep the built-in values";
    m.reset(55, true, &cfg);
    EXPECT_TRUE(m.get(148, 0, &v) && v == 11);
    // The cng section does not mention code 5, and it reads 28 again, not the 40 of the lpg
    // section: each reset starts from the built-in values and keeps nothing of the one before.
    EXPECT_TRUE(m.get(5, 0, &v) && v == 28);
    m.reset(56, false, &cfg);  // no section: the built-in values alone
    EXPECT_TRUE(m.get(148, 0, &v) && v == 1);
}

// The model and fuel switches start the ECU from that car's configuration;
// the other identity switches, and switches naming the same car, keep what
// the ECU holds.
TEST(ConfiguredMemory, ModelAndFuelSwitchesStartFromTheirCar)
{
    const ConfiguredMemory cfg = parsedMemory("model 55 lpg\n148 10 10\n"
                                              "model 55 cng\n148 11 11\n"
                                              "model 99 lpg\n148 12 12\n265 5 6\n");
    SimulatedEcu ecu;
    ecu.useConfiguredMemory(&cfg);
    int32_t v = 0, flags = 0;
    // Handing over the configured memory takes effect at once, without a switch or a reset. The
    // ECU starts as model 55 on lpg, hence the 10.
    EXPECT_TRUE(ecu.PeekValue(148, 0, &v) && v == 10);
    // 33 is a marker found in no section. Naming the fuel already in force must leave it alone,
    // while a real change of car would reset it.
    ASSERT_TRUE(ecu.PokeValue(5, 0, 33));
    ASSERT_TRUE(ecu.SetSwitch("customer", "7"));
    ASSERT_TRUE(ecu.SetSwitch("fuel", "lpg"));
    EXPECT_TRUE(ecu.PeekValue(5, 0, &v) && v == 33) << "a switch naming the same car reset the memory";

    ASSERT_TRUE(ecu.SetSwitch("fuel", "cng"));
    EXPECT_TRUE(ecu.PeekValue(148, 1, &v) && v == 11);
    // Mask 2 in code 3 marks an ECU running on cng.
    EXPECT_TRUE(ecu.PeekValue(3, 0, &flags) && (flags & 2));
    EXPECT_TRUE(ecu.PeekValue(64, 0, &v) && v == 7) << "identity switches hold over the new car";

    // The fuel goes back to lpg first because the only section for model 99 is an lpg one.
    ASSERT_TRUE(ecu.SetSwitch("fuel", "lpg"));
    ASSERT_TRUE(ecu.SetSwitch("model", "99"));
    EXPECT_TRUE(ecu.PeekValue(148, 0, &v) && v == 12);
    EXPECT_TRUE(ecu.PeekValue(265, 1, &v) && v == 6);
    EXPECT_TRUE(ecu.PeekValue(0, 0, &v) && v == 99);

    // The reset also drops the switches set so far: the ECU is model 55 on lpg again, so code 148
    // reads 10 and code 265 is gone.
    ecu.ResetSimulation();
    EXPECT_TRUE(ecu.PeekValue(148, 0, &v) && v == 10);
    EXPECT_TRUE(ecu.PeekValue(265, 0, &v) == false) << "model 55 has no liquid-injection codes";
}

// The adaptive calibration's forced end (command 36, 3) in each phase: while
// it acquires (1-3) it moves on to the K-map calculation (4); while it
// calculates (4-6, where the configuration screen offers "Forza fine") to
// the finished calibration (7); before it starts and once it has finished
// there is nothing to end.
TEST(CalibrationModel, ForcedEndMovesTheAdaptiveCalibrationOn)
{
    for (int phase = 0; phase <= 7; ++phase) {
        CalibrationModel m;
        int64_t t = 5000;
        if (phase > 0) {
            m.adaptiveRestart(0);
            // Lands 5000 ms inside the wanted phase: phase 3 gives two full phase lengths plus
            // 5000. Phase 0 is reached by never starting, and phase 7 by passing the end of the
            // sixth.
            t = (phase - 1) * CalibrationModel::kAdaptivePhaseMs + 5000;
        }
        ASSERT_EQ(m.adaptivePhase(t), phase);
        const bool running = phase >= 1 && phase <= 6;
        EXPECT_EQ(m.adaptiveEnd(t), running) << "phase " << phase;
        // The phase is asked at the same time t as the forced end, so the move must show at once.
        // Phases 1 to 3 give 4, phases 4 to 6 give 7, and 0 and 7 stay as they are.
        EXPECT_EQ(m.adaptivePhase(t), !running ? phase : phase <= 3 ? 4 : 7) << "phase " << phase;
    }
}
