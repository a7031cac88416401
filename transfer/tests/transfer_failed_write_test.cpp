// A write into a connected ECU that loses the link, on every road that writes
// a configuration (the load dialog's write, the built-in default loads after a
// change of fuel or injector type, the K map back to its default for the map
// reset, the injection mode and the reducer presets): the user is told once,
// the image and its configuration name stay what they were and are marked as
// no longer the ECU's, and the main window is asked for the connect. The
// connect's own write asks for no second connect.
#include <QRegularExpression>

#include "ForwardingLink.h"
#include "TransferTestFixture.h"
#include "WinMessages.h"

namespace {

struct Road {
    const char *name;
    uint32_t ops;
    uint32_t groups;
    bool defaultData;  // the built-in default of the ECU is loaded and written
};

const Road kRoads[] = {
    {"load dialog, write into the ECU", TransferInjectorCheck | TransferWrite, GroupAll, false},
    {"fuel changed", TransferLoad | TransferWrite, GroupFuel | GroupInjectors, true},
    {"injector type changed", TransferLoad | TransferWrite, GroupInjectors, true},
    {"K map to its default (map reset, injection mode, reducer preset)", TransferLoad | TransferWrite, GroupKMap,
     true},
};

class FailedWrite : public TransferFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The simulated ECU behind a link that records every call.
        ecu.release();
        dm->QevConnection()->UnloadDll();
        ASSERT_TRUE(ecu.load()) << qPrintable(ecu.errorString());
        fwd = std::make_unique<qevtest::ForwardingLink>(ecu.link());
        dm->QevConnection()->AttachLink(fwd.get(), nullptr);
        ecu.useClock(&clock);
        makeEngine();
    }
    void TearDown() override
    {
        engine.reset();
        dm.reset();
        fwd.reset();
        TransferFixture::TearDown();
    }
    int resourceId() const
    {
        const int32_t prog = pers.GetPersProg(-1);
        return pers.GetResourceId(55, pers.GetDefFuelType(prog), 0, pers.GetDefInjType(prog, 0), pers.GetCliCode(),
                                  pers.GetSubCliCode());
    }
    bool run(const Road &road)
    {
        return engine->TransferConfiguration(road.ops, QString(), road.defaultData ? resourceId() : 0, road.groups,
                                             true);
    }
    // A fresh, connected ECU that holds the image's injector type, and an
    // image named "OLD NAME" that matches it.
    void freshEcu()
    {
        ASSERT_TRUE(ecu.attach(ecu.link()));
        ecu.useClock(&clock);
        qevtest::connectedAsByTheConnect(*dm);
        dm->SetRawValue(148, 1, ecu.peek(148, 1));
        ASSERT_TRUE(dm->SetConfigurationName("OLD NAME"));
        dm->ClearModified();
        window.deliverPosted();
        window.clear();
        dialogs.boxes.clear();
        fwd->calls.clear();
    }

    std::unique_ptr<qevtest::ForwardingLink> fwd;
};

TEST_P(FailedWrite, IsToldKeepsTheImageAndAsksForTheConnect)
{
    const Road &road = GetParam();
    // A clean run shows the writes of the road; the link is lost at the
    // middle one, "WriteRow:3" style.
    freshEcu();
    ASSERT_TRUE(run(road));
    const QStringList writes = fwd->calls.filter(QRegularExpression(QStringLiteral("^Write")));
    ASSERT_GE(writes.size(), 2) << road.name;
    const QString middle = writes[writes.size() / 2];
    const QString op = middle.left(middle.indexOf(QLatin1Char('(')));
    const int nth = int(fwd->callsOf(op).indexOf(middle)) + 1;
    const QString at = op + QLatin1Char(':') + QString::number(nth);
    window.deliverPosted();
    EXPECT_EQ(window.countNotify(qev::NotifyRunConnect), 0) << "a clean run asks for no connect";

    freshEcu();
    const auto before = dm->TakeSnapshot();
    ASSERT_TRUE(ecu.setSwitch("lose_link_at", at));
    dialogs.queueAnswer(qev::BtnNo);  // no retry
    EXPECT_FALSE(run(road)) << road.name << ", link lost at " << qPrintable(at);

    ASSERT_EQ(dialogs.boxes.size(), 1) << road.name;
    // With the injector check no retry is offered: the failure alone.
    EXPECT_EQ(dialogs.boxes[0].text,
              (road.ops & TransferInjectorCheck) ? dm->MessErrInitLoadSave : blockError()) << road.name;
    EXPECT_EQ(dm->GetConfigurationName(), QByteArray("OLD NAME"));
    if (road.ops & TransferLoad) {  // the load dialog puts its own load back (its test)
        EXPECT_EQ(dm->TakeSnapshot().slotValues, before.slotValues) << "the image is the one before the run";
    }
    EXPECT_TRUE(dm->IsModified()) << "the ECU no longer holds what the image shows";
    // Lost, with the image no longer the ECU's: once the ECU answers, the
    // supervision asks for the connect that reads it.
    EXPECT_TRUE(dm->LinkLost()) << road.name;
    EXPECT_FALSE(dm->ImageIsEcus()) << road.name;
}

INSTANTIATE_TEST_SUITE_P(Transfer, FailedWrite, ::testing::ValuesIn(kRoads));

// The map reset, the link lost at its fourth row and Yes at once. Two cells
// edited beforehand (in the image and the ECU), one in a row written before
// the loss and one after it, show what the ECU took.
class RetryAfterLostLink : public FailedWrite {
protected:
    static constexpr int kWrittenCell = 1 * 12 + 2;  // row 1, column 2
    static constexpr int kKeptCell = 10 * 12 + 5;    // row 10, column 5
    const Road &road() const { return kRoads[3]; }
    // The rows of the K map a transfer moves (its rows and the one after
    // them, 12 columns each), in the ECU and in the image.
    size_t kMapSize() const { return size_t(dm->GetKMapRowCount() + 1) * 12; }
    std::vector<int32_t> ecuKMap() const
    {
        std::vector<int32_t> v;
        for (size_t i = 0; i < kMapSize(); ++i)
            v.push_back(ecu.peek(84, int(i)));
        return v;
    }
    std::vector<int32_t> imageKMap() const
    {
        std::vector<int32_t> v;
        for (size_t i = 0; i < kMapSize(); ++i)
            v.push_back(dm->RawValue(84, int(i)));
        return v;
    }
    // A connected ECU holding the default K map, the image holding it too,
    // then the two cells edited in both; the link set to drop at row 3.
    void editedEcu()
    {
        freshEcu();
        ASSERT_TRUE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupKMap, false));
        ASSERT_GT(kMapSize(), size_t(kKeptCell));
        ASSERT_EQ(imageKMap(), ecuKMap()) << "the image holds the ECU's map";
        defaults = ecuKMap();
        for (const int at : {kWrittenCell, kKeptCell}) {
            const int32_t edited = defaults[size_t(at)] == 200 ? 201 : 200;
            dm->SetRawValue(84, at, edited);
            ASSERT_TRUE(ecu.poke(84, at, edited));
        }
        dm->ClearModified();
        ASSERT_TRUE(ecu.setSwitch("lose_link_at", "WriteRow:4"));
        fwd->calls.clear();
        dialogs.boxes.clear();
    }
    std::vector<int32_t> defaults;
};

TEST_F(RetryAfterLostLink, AReconnectionThatFailsIsAFailedAttempt)
{
    editedEcu();
    ASSERT_TRUE(ecu.setSwitch("link_down_ms", "50000"));
    const auto before = dm->TakeSnapshot();
    const int32_t keptEdit = ecu.peek(84, kKeptCell);
    dialogs.queueAnswer(qev::BtnYes);  // at once: the link is still down
    dialogs.queueAnswer(qev::BtnNo);   // Enter at the second question
    EXPECT_FALSE(run(road()));

    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.boxes[0].text, blockError());
    EXPECT_EQ(dialogs.boxes[1].text, dm->MessErrConn + QLatin1Char(' ') + dm->MessRetray);
    EXPECT_EQ(dialogs.boxes[1].buttons, qev::BtnYes | qev::BtnNo);
    EXPECT_EQ(dialogs.boxes[1].defaultButton, int(qev::BtnNo));
    EXPECT_EQ(fwd->callsOf(QStringLiteral("WriteRow")).size(), 4) << "the retry wrote nothing with the link down";
    // The image is the one before the reset, marked as no longer the ECU's:
    // the connect that reads the ECU again follows once it answers.
    EXPECT_EQ(dm->TakeSnapshot().slotValues, before.slotValues);
    EXPECT_TRUE(dm->IsModified());
    EXPECT_FALSE(dm->ImageIsEcus());

    // The link back, the connect's fresh read: the ECU is half written, and
    // the image shows what it holds.
    clock.advance(60000);
    ASSERT_TRUE(dm->ReconnectEcu(TTransferEngine::ReconnectTimeoutMs));
    ASSERT_TRUE(engine->TransferConfiguration(TransferRead, QString(), 0, GroupKMap, false));
    EXPECT_EQ(ecu.peek(84, kWrittenCell), defaults[size_t(kWrittenCell)]) << "row 1 came before the loss";
    EXPECT_EQ(ecu.peek(84, kKeptCell), keptEdit) << "row 10 was never written";
    EXPECT_EQ(imageKMap(), ecuKMap());
}

TEST_F(RetryAfterLostLink, AReconnectionThatSucceedsWritesTheWholeMap)
{
    editedEcu();
    ASSERT_TRUE(ecu.setSwitch("link_down_ms", "3000"));
    dialogs.queueAnswer(qev::BtnYes);
    refuseRetries();
    EXPECT_TRUE(run(road()));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, blockError());
    const std::vector<int32_t> written = ecuKMap();
    EXPECT_EQ(written, defaults) << "the ECU holds the whole default map";
    EXPECT_EQ(imageKMap(), written);
    EXPECT_TRUE(dm->IsModified());  // the default map over the rest: no file holds it
    window.deliverPosted();
    EXPECT_EQ(window.countNotify(qev::NotifyRunConnect), 0);
}

// The map reset begun while the link is lost behind the user's back (a
// screen's live read found it gone): it counts as begun connected, so it is
// told at once as a failed connection and asked again; Enter answers No. It
// wrote nothing: the image is the one before, not marked, and no connect of
// the main window is asked (with the ECU still away it would go offline).
// Meanwhile a load into the image alone goes on. When the supervision finds
// the ECU again it holds what the image shows; after the user's Disconnetti
// the reset is offline editing as before.
TEST_F(RetryAfterLostLink, ARunBegunWhileTheLinkIsLostFailsAtOnceAndWritesNothing)
{
    editedEcu();
    dm->SetTimerIOEnabled(false);  // a screen holds the link timer
    ASSERT_TRUE(ecu.setSwitch("lose_link_at", "ReadPacket"));
    ASSERT_TRUE(ecu.setSwitch("link_down_ms", "6000"));
    dm->TimerRefreshTimer();
    ASSERT_TRUE(dm->LinkLost());
    const auto before = dm->TakeSnapshot();
    const std::vector<int32_t> ecuHeld = ecuKMap();
    ASSERT_EQ(imageKMap(), ecuHeld);
    ASSERT_NE(ecuHeld, defaults);
    fwd->calls.clear();

    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(run(road()));
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->MessErrConn + QLatin1Char(' ') + dm->MessRetray);
    EXPECT_EQ(dialogs.boxes[0].defaultButton, int(qev::BtnNo));
    EXPECT_TRUE(fwd->calls.filter(QRegularExpression(QStringLiteral("^Write"))).isEmpty());
    EXPECT_EQ(dm->TakeSnapshot().slotValues, before.slotValues);
    EXPECT_FALSE(dm->IsModified());
    window.deliverPosted();
    EXPECT_EQ(window.countNotify(qev::NotifyRunConnect), 0);
    EXPECT_TRUE(dm->LinkLost()) << "the supervision goes on connecting it again";

    {
        const TTransferEngine::TImageKeep kept(*dm);
        EXPECT_TRUE(engine->TransferConfiguration(TransferLoad, QString(), resourceId(), GroupKMap, false));
        EXPECT_EQ(imageKMap(), defaults);
        kept.Restore();
    }

    clock.advance(6000);
    ASSERT_TRUE(dm->KeepLinkUp());
    EXPECT_EQ(ecuKMap(), ecuHeld);
    EXPECT_EQ(imageKMap(), ecuKMap());

    dm->SetUserOffline(true);
    dm->QevConnection()->Link()->Disconnect();
    EXPECT_TRUE(run(road()));
    EXPECT_EQ(imageKMap(), defaults);
    EXPECT_EQ(ecuKMap(), ecuHeld);
}

TEST_F(FailedWrite, TheConnectsOwnWriteAsksForNoSecondConnect)
{
    freshEcu();
    ASSERT_TRUE(ecu.setSwitch("lose_link_at", "WriteRow:3"));
    dialogs.queueAnswer(qev::BtnNo);
    EXPECT_FALSE(engine->TransferConfiguration(TransferWrite | TransferClearFirstStart, QString(), 0, GroupAll, true));
    EXPECT_EQ(dialogs.boxes.size(), 1);
    EXPECT_TRUE(dm->IsModified());
    window.deliverPosted();
    EXPECT_EQ(window.countNotify(qev::NotifyRunConnect), 0);
}

}  // namespace
