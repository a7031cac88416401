// The simulated ECU's pieces, linked directly: switch parsing and the
// descriptor arithmetic of its memory.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EcuLink.h"
#include "EcuMemory.h"
#include "ExportGuard.h"
#include "FailureSwitches.h"
#include "GuardedLink.h"
#include "NullEcuLink.h"
#include "SimulatedEcu.h"

using namespace protoqev;

namespace {

struct BadValue {
    const char *key;
    const char *value;
};

class BadSwitch : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadSwitch, IsRefusedAndChangesNothing)
{
    SimSettings s;
    std::string error;
    EXPECT_FALSE(FailureSwitches::apply(s, GetParam().key, GetParam().value, error));
    EXPECT_FALSE(error.empty());
    SimSettings fresh;
    EXPECT_EQ(s.model, fresh.model);
    EXPECT_EQ(s.absent, fresh.absent);
    EXPECT_EQ(s.faults.size(), fresh.faults.size());
}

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
    const Case cases[] = {{"010", true, 10},    {"08", true, 8},     {"0x1F", true, 31}, {"0X10", true, 16},
                          {"-0x10", true, -16}, {" 42 ", true, 42},  {"-7", true, -7},   {"0x", false, 0},
                          {"", false, 0},       {"12abc", false, 0}, {"abc", false, 0},  {"0x-1", false, 0},
                          {"1.5", false, 0}};
    for (const Case &c : cases) {
        int64_t v = -99;
        EXPECT_EQ(FailureSwitches::parseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    SimSettings s;
    std::string error;
    ASSERT_TRUE(FailureSwitches::apply(s, "customer", "010", error)) << error;
    EXPECT_EQ(s.customer, 10);
}

// A link whose every call throws: the guard answers each call as a failure.
class ThrowingLink : public ecu::NullEcuLink {
public:
    bool armed = true;
    bool Connect() override { return armed ? throw std::runtime_error("boom") : true; }
    bool WriteValue(uint32_t, int32_t) override { throw std::bad_alloc(); }
    int32_t ReprogramFromFile(const char *, int32_t, int32_t, int32_t) override { throw 42; }
    int8_t GetElementSize(uint32_t, int32_t) override { throw std::logic_error("x"); }
    void Disconnect() override { throw std::runtime_error("boom"); }
};

TEST(Guard, NoExceptionLeavesTheLinkObject)
{
    bool destroyed = false;
    auto *inner = new ThrowingLink;
    {
        GuardedLink link(inner, nullptr, [&] {
            delete inner;
            destroyed = true;
        });
        EXPECT_FALSE(link.Connect());
        EXPECT_EQ(link.GetStatus(), ecu::kStatusBadArg);
        EXPECT_FALSE(link.WriteValue(1, 2));
        EXPECT_EQ(link.ReprogramFromFile("x", 0, 0, 0), GuardedLink::kFailedResult);
        EXPECT_EQ(link.GetElementSize(1, 0), -1);
        link.Disconnect();
        EXPECT_EQ(link.GetStatus(), ecu::kStatusBadArg);
        EXPECT_EQ(link.Simulation(), nullptr);
        inner->armed = false;  // a good call clears the failure
        EXPECT_TRUE(link.Connect());
        EXPECT_EQ(link.GetStatus(), ecu::kStatusOk);
    }
    EXPECT_TRUE(destroyed);
}

// The guard of the other libraries' exports.
TEST(Guard, ExportsAnswerTheirFailureValueWhenTheBodyThrows)
{
    EXPECT_EQ(qev::guarded(7, [] { return 3; }), 3);
    EXPECT_EQ(qev::guarded(7, []() -> int { throw std::runtime_error("x"); }), 7);
    EXPECT_STREQ(qev::guarded(static_cast<const char *>(""), []() -> const char * { throw 1; }), "");
    bool ran = false;
    qev::guardedVoid([&] {
        ran = true;
        throw std::bad_alloc();
    });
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
    EXPECT_EQ(EcuMemory::asDescriptor(0, 0x1FE), 0xFE);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescSigned, 0xFE), -2);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescWord | kDescSigned, 0xFFFF), -1);
    EXPECT_EQ(EcuMemory::asDescriptor(kDescWord, -1), 0xFFFF);
    EXPECT_TRUE(EcuMemory::fitsDescriptor(kDescWord | kDescSigned, -32768));
    EXPECT_FALSE(EcuMemory::fitsDescriptor(kDescSigned, 128));
}

TEST(Memory, LayoutsAreUniqueAndMapsAreWhole)
{
    std::set<int> codes;
    for (const auto &l : EcuMemory::layouts()) {
        EXPECT_TRUE(codes.insert(l.code).second) << l.code;
        EXPECT_TRUE(l.bits == 8 || l.bits == 16) << l.code;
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
            int32_t a = -1, b = -2;
            ASSERT_TRUE(reset.get(code, i, &a));
            ASSERT_TRUE(named.get(code, i, &b));
            EXPECT_EQ(a, b) << code << "[" << i << "]";
        }
    }
    int32_t top = 0;
    ASSERT_TRUE(named.get(252, 16, &top));
    EXPECT_GT(top, 0);
}

TEST(Memory, PressureCoefficientWidthFollowsTheEcu)
{
    SimulatedEcu ecuSim;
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
    ecuSim.SetTimeSource([](void *c) { return *static_cast<int64_t *>(c); }, &b);
    EXPECT_EQ(ecuSim.SimTimeMs(), t0 + 1000);
    b -= 50;
    EXPECT_EQ(ecuSim.SimTimeMs(), t0 + 1000);
}

}  // namespace
