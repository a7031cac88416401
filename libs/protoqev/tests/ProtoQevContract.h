// The fixture of the communication library's contract tests: the real shared
// library loaded and reset, the link not connected, the notices it sends
// recorded; with the small helpers the tests share (descriptors, a probe, a
// firmware image).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Clock.h"
#include "EcuSim.h"
#include "../../../data/testing/SimulatedEcu.h"  // the shared fixture (this folder has a SimulatedEcu.h of its own)

namespace protoqevtest {

using namespace ecu;

constexpr uint32_t kArray = kDescArray;
inline uint32_t arr(uint32_t code, int count, uint32_t flags = 0)
{
    return code | kArray | flags | (uint32_t(count) << 12);
}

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

// A firmware file's image: the length word (the payload's own when negative),
// then the payload.
inline std::vector<uint8_t> firmwareImage(const std::string &payload, int32_t lengthWord = -1)
{
    const uint32_t n = lengthWord < 0 ? uint32_t(payload.size()) : uint32_t(lengthWord);
    std::vector<uint8_t> img = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    img.insert(img.end(), payload.begin(), payload.end());
    return img;
}

inline const std::string kFirmware =
    "S00600004844521B\r\nS1130000285F245F2212226A000424290008237C2A\r\nS9030000FC\r\n";

}  // namespace protoqevtest
