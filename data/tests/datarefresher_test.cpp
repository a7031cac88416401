#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>

#include "Clock.h"
#include "DataRefresher.h"
#include "MessageRecorder.h"
#include "NullEcuLink.h"
#include "QevPacketData.h"
#include "WinMessages.h"

namespace {

// Packets whose first byte is the number of the read; reads fail on demand.
class PacketLink : public ecu::NullEcuLink {
public:
    bool ReadPacket(int32_t, uint8_t *data, int32_t *length) override
    {
        ++reads;
        if (failNext > 0) {
            --failNext;
            *length = 0;
            return false;
        }
        data[0] = uint8_t(reads);
        *length = 4;
        return true;
    }
    bool ReadValue(uint32_t, int32_t *values, int32_t capacity) override
    {
        ++reads;
        lastCapacity = capacity;
        values[0] = 77;
        return true;
    }
    int reads = 0;
    int failNext = 0;
    int lastCapacity = 0;
};

// A control: counts CM_PACKETARRIVED and keeps the first packet byte (the
// buffer lives only while the message is delivered).
class Control : public qevtest::MessageRecorder {
public:
    Control()
    {
        onMessage = [this](const Msg &m) {
            if (m.msg != qev::CM_PACKETARRIVED)
                return;
            ++arrivals;
            const auto *buffer = reinterpret_cast<const uint8_t *>(m.wParam);
            lastByte = packet ? buffer[4] : buffer[0];
        };
    }
    bool packet = true;  // a packet buffer: 32-bit length, then the bytes
    int arrivals = 0;
    int lastByte = -1;
};

class RefresherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qevtest::ensureTestApp();  // sent messages need an application object
        link.Connect();
        connection.AttachLink(&link, nullptr);
        refresher.SetConnection(&connection);
        clock.advance(5000);  // every interval (up to 5 s) due at the first poll
        refresher.SetClock(&clock);
        refresher.SetSleepTime(1 << 30);  // the thread never asks: the test polls
        refresher.SetPolling(true);
    }

    static constexpr int kPacket = 0x801;
    PacketLink link;
    TQevConnection connection;
    qev::FakeClock clock;
    TDataRefresher refresher;
};

}  // namespace

TEST_F(RefresherTest, SubscriptionsShareOneElementPerKey)
{
    Control a, b;
    EXPECT_FALSE(refresher.AddPacket(&a, 0, kPacket, -1));
    EXPECT_TRUE(refresher.AddPacket(&a, 100, kPacket, -1));
    EXPECT_TRUE(refresher.AddPacket(&a, 50, kPacket, -1));  // same subscriber, new interval
    EXPECT_TRUE(refresher.AddPacket(&b, 100, kPacket, -1));
    EXPECT_TRUE(refresher.AddPacket(&b, 100, kPacket, 3));
    EXPECT_EQ(refresher.ElementCount(), 2);
    EXPECT_EQ(refresher.SubscriberCount(kPacket, -1), 2);
    refresher.Remove(&a, kPacket, -1);
    refresher.Remove(&b, kPacket, 3);
    EXPECT_EQ(refresher.ElementCount(), 1);
    EXPECT_EQ(refresher.SubscriberCount(kPacket, -1), 1);
}

TEST_F(RefresherTest, ReadsOncePerPollAndDeliversToTheDueSubscribers)
{
    Control fast, slow, paused;
    refresher.AddPacket(&fast, 100, kPacket, -1);
    refresher.AddPacket(&slow, 1000, kPacket, -1);
    refresher.AddPacket(&paused, 100, kPacket, -1);
    refresher.Pause(&paused, kPacket, -1);

    refresher.Poll();  // all due at first
    EXPECT_EQ(link.reads, 1);
    EXPECT_EQ(fast.arrivals, 1);
    EXPECT_EQ(slow.arrivals, 1);
    EXPECT_EQ(paused.arrivals, 0);
    EXPECT_EQ(fast.lastByte, 1);

    clock.advance(100);  // last + interval must be passed, not reached
    refresher.Poll();
    EXPECT_EQ(link.reads, 1);
    clock.advance(1);
    refresher.Resume(&paused, kPacket, -1);
    refresher.Poll();
    EXPECT_EQ(link.reads, 2);
    EXPECT_EQ(fast.arrivals, 2);
    EXPECT_EQ(paused.arrivals, 1);
    EXPECT_EQ(slow.arrivals, 1);
    EXPECT_EQ(fast.lastByte, 2);
}

TEST_F(RefresherTest, AFailedReadIsTriedAgainForTheNextSubscriber)
{
    Control first, second;
    refresher.AddPacket(&first, 10, kPacket, -1);
    refresher.AddPacket(&second, 10, kPacket, -1);
    link.failNext = 1;
    refresher.Poll();
    EXPECT_EQ(link.reads, 2);
    EXPECT_EQ(first.arrivals, 0);
    EXPECT_EQ(second.arrivals, 1);
}

TEST_F(RefresherTest, PollsOnlyWhilePollingAndConnected)
{
    Control c;
    refresher.AddPacket(&c, 10, kPacket, -1);
    refresher.SetPolling(false);
    refresher.Poll();
    refresher.SetPolling(true);
    link.Disconnect();
    refresher.Poll();
    EXPECT_EQ(link.reads, 0);
    link.Connect();
    refresher.Poll();
    EXPECT_EQ(c.arrivals, 1);
}

TEST_F(RefresherTest, DataItemsGetTheBufferAndGoneSubscribersNothing)
{
    TQevPacketData item;
    item.SetDataRefresher(&refresher);
    item.SetActive(true);
    const int key = int(item.DataDescriptor());
    ASSERT_EQ(refresher.SubscriberCount(key, -1), 1);
    {
        Control gone;
        refresher.AddPacket(&gone, 10, key, -1);
    }
    refresher.Poll();
    EXPECT_TRUE(item.Valid());
    EXPECT_EQ(item.RawValue(), 1);

    // Plain values: a one-word buffer, read with ReadValue.
    Control value;
    value.packet = false;
    refresher.AddPacket(&value, 10, 0x42, -1);
    refresher.Poll();
    EXPECT_EQ(link.lastCapacity, 1);
    EXPECT_EQ(value.arrivals, 1);
    EXPECT_EQ(value.lastByte, 77);
}

// The refresher's own thread sets the pace: with a short interval it asks the
// main thread for polls by itself, and stops asking when polling is off.
TEST_F(RefresherTest, ItsThreadPollsByItself)
{
    qev::FakeClock ticking;  // every poll finds its subscriber due again
    refresher.SetClock(&ticking);
    Control c;
    refresher.AddPacket(&c, 1, kPacket, -1);
    refresher.SetSleepTime(2);
    refresher.SetPolling(true);  // wakes the thread into its new pace
    const auto waitFor = [&](int arrivals) {
        QDeadlineTimer deadline(10000);
        while (c.arrivals < arrivals && !deadline.hasExpired()) {
            ticking.advance(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return c.arrivals >= arrivals;
    };
    ASSERT_TRUE(waitFor(3));
    EXPECT_EQ(link.reads, c.arrivals);

    refresher.SetPolling(false);
    QCoreApplication::processEvents();  // a poll already queued does nothing now
    const int reads = link.reads;
    QDeadlineTimer quiet(50);
    while (!quiet.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(link.reads, reads);
}
