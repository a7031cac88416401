// The manual fuel switch against the simulated ECU: the order of the two
// general flags with the waits between them, the shorter waits of model 93,
// and nothing at all without a connection.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "Clock.h"
#include "FuelSwitch.h"
#include "ParamAccessors.h"
#include "SimulatedEcuFixture.h"

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "fuelswitch_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

class FuelSwitch : public qevtest::SimulatedEcuFixture {
protected:
    void SetUp() override
    {
        app();
        qevtest::SimulatedEcuFixture::SetUp();
        // At every wait: its length and the flags 4 and 5 the ECU holds then.
        clock.onAdvance = [this](qint64) {
            steps.push_back({int(clock.nowMs() - last), flag(4), flag(5)});
            last = clock.nowMs();
        };
        last = clock.nowMs();
    }
    // General flags 4 and 5 as the ECU holds them: bits 11 and 12 of the
    // first flag word (parameter 3).
    bool flag(int n) { return (ecu.peek(3, 0) >> (n == 4 ? 11 : 12)) & 1; }

    struct Step {
        int waitMs;
        bool flag4, flag5;
        bool operator==(const Step &) const = default;
    };
    qev::FakeClock clock;
    qint64 last = 0;
    std::vector<Step> steps;
    TParamCodeTables codes;
    TParamAccessors image{&connection, codes};
};

}  // namespace

TEST_F(FuelSwitch, FlagsAndWaits)
{
    const struct {
        int model;
        bool onGas;
        std::vector<Step> expected;
    } cases[] = {
        // Running on gas: flag 5 set, flag 4 up, then flag 5 to petrol, flag 4 down.
        {55, true, {{500, true, true}, {500, true, false}, {500, false, false}}},
        {55, false, {{500, true, false}, {500, true, true}, {500, false, true}}},
        {93, true, {{300, true, true}, {150, true, false}, {100, false, false}}},
    };
    for (const auto &c : cases) {
        steps.clear();
        last = clock.nowMs();
        EXPECT_TRUE(fuelswitch::RunFuelSwitch(image, link, clock, c.model, c.onGas));
        EXPECT_EQ(steps, c.expected) << c.model << " " << c.onGas;
    }
}

TEST_F(FuelSwitch, NothingOffline)
{
    link->Disconnect();
    image.ClearModified();
    const int calls = sim->CallCount();
    EXPECT_FALSE(fuelswitch::RunFuelSwitch(image, link, clock, 55, true));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(sim->CallCount(), calls);
    EXPECT_FALSE(image.IsModified());
    EXPECT_FALSE(fuelswitch::RunFuelSwitch(image, nullptr, clock, 55, true));
}
