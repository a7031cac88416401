// The simulated ECU tells its test observer what it took, and in which car:
// through the real shared library and the connection component.
#include <gtest/gtest.h>

#include <vector>

#include "Clock.h"
#include "EcuSim.h"
#include "../../../data/testing/SimulatedEcu.h"  // the shared fixture (this folder has a SimulatedEcu.h of its own)

using namespace ecu;

namespace {

class Taken : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(ecu.load(true)) << ecu.errorString().toStdString();
        ecu.useClock(&clock);
        link = ecu.link();
        ecu.observeTaken([this](const SimTaken &t) { seen.push_back(t); });
    }
    void TearDown() override { ecu.release(); }

    // The car's identity as the observer gives it: byte 0 and bytes 5..19
    // of the identification block in the ECU's memory now.
    std::vector<int32_t> identityNow()
    {
        std::vector<int32_t> id;
        for (int i : {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
            id.push_back(ecu.peek(0, i));
        return id;
    }
    static std::vector<int32_t> identityOf(const SimTaken &t)
    {
        return std::vector<int32_t>(t.identity, t.identity + SimTaken::kIdentityBytes);
    }

    qev::FakeClock clock;
    qevtest::SimulatedEcu ecu;
    EcuLink *link = nullptr;
    std::vector<SimTaken> seen;
};

// A write, a command and a firmware are heard with the car they reached;
// another car on the cable shows in the identity, a refused write, a write
// without a link and a read are not heard.
TEST_F(Taken, EveryWriteCommandAndFirmwareIsHeardWithTheCarItReached)
{
    const std::vector<int32_t> carA = identityNow();
    ASSERT_TRUE(link->WriteValue(17, 61));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, SimTaken::kWrite);
    EXPECT_EQ(seen[0].code, 17);
    EXPECT_EQ(seen[0].argument, 61);
    EXPECT_EQ(identityOf(seen[0]), carA);

    int32_t v = 0;
    ASSERT_TRUE(link->ReadValue(17, &v, 1));
    ASSERT_TRUE(ecu.setSwitch("refuse_write", "16"));
    EXPECT_FALSE(link->WriteValue(16, 5));
    EXPECT_EQ(seen.size(), 1u) << "a read or a refused write was heard";

    uint8_t data[4] = {1, 0, 0, 0};
    int32_t len = 0;
    ASSERT_TRUE(link->SendCommand(36, data, &len, 1, 4));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, SimTaken::kCommand);
    EXPECT_EQ(seen[1].code, 36);
    EXPECT_EQ(seen[1].argument, 1);

    // Another car: the same model, another serial (the cable moved to it).
    ASSERT_TRUE(ecu.setSwitch("serial", "4242"));
    const std::vector<int32_t> carB = identityNow();
    ASSERT_NE(carA, carB);
    EXPECT_EQ(carB[1], 4242 & 0xFF);
    ASSERT_TRUE(link->Connect());
    ASSERT_TRUE(link->WriteValue(17, 62));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(identityOf(seen[2]), carB);

    link->Disconnect();
    EXPECT_TRUE(link->WriteValue(17, 63));  // kept as an offline write
    EXPECT_EQ(seen.size(), 3u) << "a write without a link was heard";

    // A firmware begun is heard, and leaves the identity as it was.
    ASSERT_TRUE(ecu.setSwitch("reprogram_result", "0"));
    const uint8_t image[] = {1, 0, 0, 0, 'S'};
    EXPECT_EQ(link->ReprogramFromImage(image, sizeof image, 0, 0, 0), 0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].kind, SimTaken::kFirmware);
    EXPECT_EQ(identityOf(seen[3]), carB);
    EXPECT_EQ(identityNow(), carB);

    // Nobody hears once the observer is gone.
    ecu.observeTaken(nullptr);
    clock.advance(5000);
    ASSERT_TRUE(link->Connect());
    ASSERT_TRUE(link->WriteValue(17, 64));
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
