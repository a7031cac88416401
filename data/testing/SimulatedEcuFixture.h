// GoogleTest fixture over qevtest::SimulatedEcu: the library loaded into
// `connection`, its ECU reset and connected before each test.
#pragma once

#include <gtest/gtest.h>

#include "SimulatedEcu.h"

namespace qevtest {

class SimulatedEcuFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ecu.load()) << qPrintable(ecu.errorString());
        link = ecu.link();
        sim = ecu.sim();
    }
    void TearDown() override { ecu.release(); }

    // The ECU's value; a missing code or index fails the test.
    int32_t ecuValue(int code, int index = 0)
    {
        EXPECT_TRUE(ecu.has(code, index)) << "code " << code << " index " << index;
        return ecu.peek(code, index);
    }
    void setSwitch(const char *key, const char *value)
    {
        ASSERT_TRUE(ecu.setSwitch(key, value)) << qPrintable(ecu.errorString());
    }

    SimulatedEcu ecu;
    TQevConnection &connection = ecu.connection();
    ecu::EcuLink *link = nullptr;
    ecu::EcuSimulation *sim = nullptr;
};

}  // namespace qevtest
