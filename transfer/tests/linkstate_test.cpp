// The link's one state over the simulated ECU: every road of the program's
// own that closes the link and fails to connect it again leaves it lost, not
// offline; an edit meanwhile is held and told once, and the link comes back
// by itself. A write that finds the link gone is told as a lost link; a row
// of writes stops at its first failure and tells it once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <array>

#include "DataModuleSimFixture.h"
#include "EcuSim.h"
#include "FuelSwitch.h"
#include "TransferEngine.h"
#include "WriteRow.h"

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "linkstate_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

const QString kRefused = QStringLiteral("La centralina non ha accettato il comando.");

class LinkState : public ::testing::Test, protected qevtest::DataModuleSimFixture {
protected:
    void SetUp() override
    {
        app();
        const QString prepared = prepareLiveEdition();
        ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
        const QString opened = openDataModule({{16, 0}, {17, 0}, {18, 0}});
        ASSERT_TRUE(opened.isEmpty()) << qPrintable(opened);
        m_dm->LoadMessageTexts();
        m_dm->SetTimerIOEnabled(false);  // a screen holds the link timer
        link = m_dm->QevConnection()->Link();
        ASSERT_TRUE(link->IsConnected());
    }
    void TearDown() override { closeDataModule(); }

    void setSwitch(const char *key, const char *value)
    {
        ASSERT_TRUE(m_ecu.setSwitch(key, value)) << qPrintable(m_ecu.errorString());
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &b : m_dialogs.boxes)
            texts << b.text;
        return texts;
    }
    // The events of the handler that made the writes have run.
    void endOfEvent()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ecu::EcuLink *link = nullptr;
};

// ---- roads that reconnect, each with the reconnect failing -------------------

struct ReconnectRoad {
    const char *name;
    std::function<void(TStreamDati &, qev::ScriptedDialogs &)> run;
};

class ReconnectFails : public LinkState, public ::testing::WithParamInterface<ReconnectRoad> {};

TEST_P(ReconnectFails, LeavesTheLinkLostHoldsAndTellsAnEditAndComesBackByItself)
{
    // The ECU stays away 25 s after its restart or its drop: longer than any
    // reconnect of the program waits.
    setSwitch("restart_ms", "40000");
    setSwitch("link_down_ms", "40000");
    const int32_t held = m_ecu.peek(16);
    GetParam().run(*m_dm, m_dialogs);
    ASSERT_FALSE(link->IsConnected());
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
    endOfEvent();  // the road's event has run: the edit below is another
    m_dialogs.boxes.clear();
    m_clock.advance(3000);  // past the loss's own message, if the road told it

    // An edit while the link is lost (the user's next gesture): held, told
    // once, the image keeps the ECU's value.
    m_dm->NoteUserGesture();
    EXPECT_EQ(m_dm->SetParamValue(16, 2000), 0);
    EXPECT_EQ(m_dm->RawValue(16), held);
    EXPECT_FALSE(m_dm->IsModified());
    endOfEvent();
    EXPECT_EQ(boxTexts(), QStringList{m_dm->LinkLostText()});

    // The link comes back by itself once the ECU answers. A tick that a box
    // or a road puts off is no attempt: the next one, at once, tries.
    setSwitch("no_ecu", "0");
    m_clock.advance(45000);
    bool inBox = false;
    m_dialogs.whileUp = [&](const qev::ScriptedDialogs::Box &) {
        inBox = true;
        EXPECT_FALSE(m_dm->KeepLinkUp());
    };
    m_dialogs.messageBox(QStringLiteral("another road's box"), QString(), qev::MsgIcon::Information, qev::BtnOk);
    m_dialogs.whileUp = nullptr;
    EXPECT_TRUE(inBox);
    {
        const TStreamDati::TRoad road(*m_dm);
        EXPECT_FALSE(m_dm->KeepLinkUp());
    }
    EXPECT_FALSE(link->IsConnected());
    m_dialogs.boxes.removeLast();
    m_clock.advance(1000);
    EXPECT_TRUE(m_dm->KeepLinkUp());
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    EXPECT_EQ(m_ecu.peek(16), held);
    EXPECT_EQ(m_dm->SetParamValue(16, 2000), 1);
    EXPECT_EQ(m_ecu.peek(16), m_dm->RawValue(16));
    endOfEvent();
    EXPECT_EQ(m_dialogs.boxes.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ReconnectFails,
    ::testing::Values(
        // The ECU restarted by the program (the rpm signal, the OBD type, ...).
        ReconnectRoad{"Restart", [](TStreamDati &dm, qev::ScriptedDialogs &) {
                          EXPECT_EQ(dm.ResetEcu(), TStreamDati::TRestart::NotBack);
                      }},
        // The end of a calibration and of a reprogramming reconnect this way.
        ReconnectRoad{"Reconnect",
                      [](TStreamDati &dm, qev::ScriptedDialogs &) {
                          ASSERT_TRUE(dm.QevConnection()->Link()->Simulation()->SetSwitch("no_ecu", "1"));
                          EXPECT_FALSE(dm.ReconnectEcu(20000));
                      }},
        // A read of the ECU that loses the link, its retry answered No.
        ReconnectRoad{"FailedReadAnsweredNo",
                      [](TStreamDati &dm, qev::ScriptedDialogs &dialogs) {
                          ASSERT_TRUE(dm.QevConnection()->Link()->Simulation()->SetSwitch("lose_link_after", "5"));
                          dialogs.queueAnswer(qev::BtnYes);  // one retry, whose reconnect fails
                          dialogs.queueAnswer(qev::BtnNo);
                          TTransferEngine engine(dm);
                          EXPECT_FALSE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
                      }}),
    [](const ::testing::TestParamInfo<ReconnectRoad> &road) { return std::string(road.param.name); });

// The user's own Disconnetti is offline editing: nothing held, nothing said,
// no reconnection.
TEST_F(LinkState, TheUsersDisconnectIsOfflineAndStaysSo)
{
    m_dm->DisconnectByUser();
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Offline);
    EXPECT_EQ(m_dm->SetParamValue(16, 1500), 1);
    EXPECT_EQ(m_dm->GetParamValue(16), 1500.0);
    m_clock.advance(10000);
    EXPECT_FALSE(m_dm->KeepLinkUp());
    EXPECT_FALSE(link->IsConnected());
    // A reconnect of the program's own that fails leaves it offline.
    setSwitch("no_ecu", "1");
    EXPECT_FALSE(m_dm->ReconnectEcu(2000));
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Offline);
    endOfEvent();
    EXPECT_TRUE(m_dialogs.boxes.isEmpty());
}

// A screen's timer registered as a link timer brings the link back on its
// ticks, whatever the screen's own tick does.
TEST_F(LinkState, ARegisteredLinkTimerBringsTheLinkBack)
{
    QTimer tick;
    tick.setInterval(0);
    tick.setSingleShot(true);
    m_dm->RegisterLinkTimer(&tick);
    setSwitch("link_down_ms", "3000");
    m_dm->DisconnectLink();
    ASSERT_TRUE(m_dm->LinkLost());
    m_clock.advance(4000);
    tick.start();
    endOfEvent();
    EXPECT_TRUE(link->IsConnected());
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
}

// ---- the write that finds the link gone -------------------------------------

// The second write of a row finds the link gone: the row stops there, and the
// user is told once, as a link that does not answer; once the link is back
// the image holds what the ECU holds.
TEST_F(LinkState, AWriteThatFindsTheLinkGoneIsToldOnceAsALostLink)
{
    setSwitch("link_down_ms", "100");
    setSwitch("lose_link_at", "WriteValue:2");
    const int32_t before17 = m_ecu.peek(17);
    ASSERT_EQ(m_dm->RawValue(17), before17);
    {
        TWriteRow writes(*m_dm);
        writes.Step([&] { return m_dm->SetParamValue(16, 2000); });
        writes.Step([&] { return m_dm->SetParamValue(17, before17 + 1); });
        writes.Step([&] { return m_dm->SetParamValue(18, 3); });
        EXPECT_FALSE(writes.Taken());
    }
    EXPECT_TRUE(m_dm->LinkLost());
    endOfEvent();
    EXPECT_EQ(boxTexts(), QStringList{m_dm->LinkLostText()});
    // The cut write may have reached the ECU: the link is not simply taken
    // back once it answers, the ECU is read (the main window's connect).
    m_clock.advance(1000);
    EXPECT_FALSE(m_dm->KeepLinkUp());
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
    ASSERT_TRUE(m_dm->ConnectLink());
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
    TTransferEngine engine(*m_dm);
    ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    EXPECT_EQ(m_ecu.peek(16), m_dm->RawValue(16));
    EXPECT_EQ(m_ecu.peek(17), m_dm->RawValue(17));
    EXPECT_EQ(m_dm->RawValue(17), before17);
    endOfEvent();
    EXPECT_EQ(m_dialogs.boxes.size(), 1);
}

// Writes are held only while the link is down: once anybody connected it
// again, a write reaches the ECU, and a refusal then is told as a refusal.
TEST_F(LinkState, WritesAreHeldOnlyWhileTheLinkIsDown)
{
    setSwitch("link_down_ms", "100");
    m_dm->DisconnectLink();
    EXPECT_TRUE(m_dm->WritesHeld());
    m_clock.advance(1000);
    ASSERT_TRUE(link->Connect());  // connected by another road than the supervision
    EXPECT_FALSE(m_dm->WritesHeld());
    EXPECT_EQ(m_dm->SetParamValue(16, 2000), 1);
    EXPECT_EQ(m_ecu.peek(16), m_dm->RawValue(16));

    setSwitch("refuse_write", "16");
    EXPECT_EQ(m_dm->SetParamValue(16, 2100), 0);
    endOfEvent();
    EXPECT_EQ(boxTexts(), QStringList{kRefused});
}

// ---- the row ------------------------------------------------------------------

// A direct write of the link that the ECU refuses stops the row: it counts,
// nothing after it is sent, and the row tells it once after the event, unless
// its caller told it already.
TEST_F(LinkState, ARowStopsAtARefusedDirectWriteAndTellsItOnce)
{
    const uint32_t d16 = m_dm->ParamDescriptor(16, TDescShape::Scalar);
    const uint32_t d17 = m_dm->ParamDescriptor(17, TDescShape::Scalar);
    const int32_t ecu17 = m_ecu.peek(17);
    setSwitch("refuse_write", "16");
    const int refusedBefore = m_dm->RefusedWrites();
    bool secondSent = false;
    {
        TWriteRow writes(*m_dm);
        EXPECT_FALSE(writes([&] { return link->WriteValue(d16, 2000); }));
        EXPECT_FALSE(writes([&] {
            secondSent = true;
            return link->WriteValue(d17, ecu17 + 1);
        }));
        EXPECT_FALSE(writes.Taken());
    }
    EXPECT_FALSE(secondSent);
    EXPECT_EQ(m_ecu.peek(17), ecu17);
    EXPECT_GT(m_dm->RefusedWrites(), refusedBefore);
    EXPECT_TRUE(m_dialogs.boxes.isEmpty());  // told once the event has run
    endOfEvent();
    EXPECT_EQ(boxTexts(), QStringList{kRefused});

    // Told by its caller: the row says nothing more.
    m_dialogs.boxes.clear();
    {
        TWriteRow writes(*m_dm);
        writes([&] { return link->WriteValue(d16, 2000); });
        TellWriteRefused(*m_dm, m_dialogs, QStringLiteral("screen"));
    }
    endOfEvent();
    ASSERT_EQ(m_dialogs.boxes.size(), 1);
    EXPECT_EQ(m_dialogs.boxes[0].caption, QStringLiteral("screen"));

    // A row whose writes were all taken tells nothing.
    m_dialogs.boxes.clear();
    {
        TWriteRow writes(*m_dm);
        EXPECT_TRUE(writes([&] { return link->WriteValue(d17, ecu17); }));
        EXPECT_TRUE(writes.Taken());
    }
    endOfEvent();
    EXPECT_TRUE(m_dialogs.boxes.isEmpty());
}

// A write the ECU answers with "this ECU lacks the item" is no refusal: a
// row goes on past it, whether the write is a setter's (Step), a setter
// whose false the row reads, or a direct write of the link object, and
// nothing is told.
TEST_F(LinkState, AWriteToAnItemTheEcuLacksIsNoRefusal)
{
    const uint32_t d16 = m_dm->ParamDescriptor(16, TDescShape::Scalar);
    setSwitch("absent", "16");
    const int refusedBefore = m_dm->RefusedWrites();
    {
        TWriteRow writes(*m_dm);
        writes.Step([&] { return m_dm->SetParamValue(16, 2000); });
        EXPECT_TRUE(writes.Taken());
        EXPECT_TRUE(writes([&] { return m_dm->SetParamValue(16, 2100) == 1; }));
        EXPECT_TRUE(writes([&] { return link->WriteValue(d16, 2200); }));
        writes.Step([&] { return m_dm->SetParamValue(17, m_ecu.peek(17) + 1); });
        EXPECT_TRUE(writes.Taken());
    }
    EXPECT_EQ(m_dm->RefusedWrites(), refusedBefore);
    EXPECT_EQ(m_ecu.peek(17), m_dm->RawValue(17));
    endOfEvent();
    EXPECT_TRUE(m_dialogs.boxes.isEmpty());
}

// A fuel switch whose pulse loses the link leaves flag 4 raised in the ECU:
// it is lowered once the link is back, and later flag writes send it lowered.
TEST_F(LinkState, FuelSwitchFlagLeftRaisedIsLoweredWhenTheLinkIsBack)
{
    setSwitch("link_down_ms", "3000");
    setSwitch("lose_link_at", "WriteArray:3");
    EXPECT_FALSE(fuelswitch::RunFuelSwitch(*m_dm, true));
    EXPECT_TRUE(m_dm->LinkLost());
    m_clock.advance(4000);
    // The cut pulse may have reached the ECU: it is read again (the main
    // window's connect), and the flag goes down once it is connected.
    ASSERT_TRUE(m_dm->ConnectLink());
    TTransferEngine engine(*m_dm);
    ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    ASSERT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    endOfEvent();
    EXPECT_FALSE(m_dm->GetGeneralFlag(4));
    EXPECT_EQ(m_ecu.peek(3, 0), m_dm->RawValue(3, 0));
    EXPECT_EQ(m_ecu.peek(3, 1), m_dm->RawValue(3, 1));
}


// ---- the image's token: which ECU, in which state ----------------------------

// Each fact that moves the link's token or the image's, from a connected
// start: the state it leaves, and one signal for each change of state.
struct TokenRow {
    const char *name;
    std::function<void(TStreamDati &, qevtest::SimulatedEcu &)> act;
    QList<TStreamDati::TLinkState> signalled;  // in turn; the last is the state left
};

class TokenFacts : public LinkState, public ::testing::WithParamInterface<TokenRow> {};

TEST_P(TokenFacts, LeaveTheStateTheyName)
{
    ASSERT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    QList<TStreamDati::TLinkState> signalled;
    QObject::connect(m_dm.get(), &TStreamDati::LinkStateChanged,
                     [&](TStreamDati::TLinkState state) { signalled << state; });
    GetParam().act(*m_dm, m_ecu);
    // One signal for each change, none when nothing changed.
    EXPECT_EQ(signalled, GetParam().signalled);
    EXPECT_EQ(m_dm->LinkState(),
              GetParam().signalled.isEmpty() ? TStreamDati::TLinkState::Connected : GetParam().signalled.last());
}

using S = TStreamDati::TLinkState;

INSTANTIATE_TEST_SUITE_P(
    Facts, TokenFacts,
    ::testing::Values(
        TokenRow{"AWriteTakenIsMirrored",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     ASSERT_EQ(dm.SetParamValue(16, 2000), 1);
                     EXPECT_EQ(ecu.peek(16), dm.RawValue(16));
                 },
                 {}},
        TokenRow{"ARefusedWriteChangesNothing",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     ASSERT_TRUE(ecu.setSwitch("refuse_write", "16"));
                     EXPECT_EQ(dm.SetParamValue(16, 2000), 0);
                 },
                 {}},
        TokenRow{"AWriteTakenWhileTheImageIsNotTheEcus",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     dm.ImageLeavesEcu();
                     // A road's write (not held): the ECU takes it, the image
                     // stays another's.
                     const TStreamDati::TRoad road(dm);
                     EXPECT_EQ(dm.SetParamValue(16, 2000), 1);
                 },
                 {S::Lost}},
        TokenRow{"AWriteCutByALoss",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     ASSERT_TRUE(ecu.setSwitch("link_down_ms", "0"));
                     ASSERT_TRUE(ecu.setSwitch("lose_link_at", "WriteValue"));
                     EXPECT_EQ(dm.SetParamValue(16, 2000), 0);
                     // The same ECU back: it may hold the write, the image does not.
                     ASSERT_TRUE(dm.QevConnection()->Link()->Connect());
                 },
                 {S::Lost}},
        // A part of the configuration read or written while the image is not
        // the ECU's: the ECU's values in that part, the token as it was.
        TokenRow{"APartReadLeavesTheImageAnothers",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     dm.ImageLeavesEcu();
                     ASSERT_TRUE(ecu.poke(84, 0, dm.RawValue(84, 0) + 1));
                     TTransferEngine engine(dm);
                     ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupKMap, false));
                     EXPECT_EQ(dm.RawValue(84, 0), ecu.peek(84, 0));
                 },
                 {S::Lost}},
        TokenRow{"APartWriteLeavesTheImageAnothers",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     dm.ImageLeavesEcu();
                     ASSERT_TRUE(dm.SetRawValue(84, 0, ecu.peek(84, 0) + 1));  // the image's own value
                     TTransferEngine engine(dm);
                     ASSERT_TRUE(engine.TransferConfiguration(TransferWrite, QString(), 0, GroupKMap, false));
                     EXPECT_EQ(ecu.peek(84, 0), dm.RawValue(84, 0));
                 },
                 {S::Lost}},
        TokenRow{"TheEcuChangedByACommand",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     // The adaptive calibration's reset, sent to the ECU.
                     ASSERT_TRUE(dm.ResetAutocalibration());
                 },
                 {S::Lost}},
        TokenRow{"TheEcuChangedAsACalibrationReplySays",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) { dm.NoteEcuChanged(); }, {S::Lost}},
        TokenRow{"AnotherEcuIdentifiedOnTheLink",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &ecu) {
                     // The cable moved to another car: the link comes up on it.
                     ASSERT_TRUE(ecu.setSwitch("serial", "77"));
                     ASSERT_TRUE(dm.QevConnection()->Link()->Connect());
                 },
                 {S::Lost}},
        TokenRow{"TheSameEcuBackWithNoWriteBetween",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     ecu::EcuLink *link = dm.QevConnection()->Link();
                     link->Disconnect();
                     EXPECT_EQ(dm.LinkState(), TStreamDati::TLinkState::Lost);
                     ASSERT_TRUE(link->Connect());
                 },
                 {S::Lost, S::Connected}},
        TokenRow{"AFirmwareWrite",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     const uint8_t nothing[4] = {0, 0, 0, 0};
                     EXPECT_NE(dm.QevConnection()->Link()->ReprogramFromImage(nothing, sizeof nothing, 0, 0, 0), 0);
                 },
                 {S::Lost}},
        TokenRow{"TheUsersDisconnect",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     dm.DisconnectByUser();
                     // Whatever happens to the car now, the image is not taken
                     // for its own again without a read.
                     dm.SetUserOffline(false);
                     ASSERT_TRUE(dm.QevConnection()->Link()->Connect());
                 },
                 {S::Offline, S::Lost}},
        TokenRow{"ValuesPutBackWithTheTokenTheyHad",
                 [](TStreamDati &dm, qevtest::SimulatedEcu &) {
                     const TEcuToken had = dm.ImageToken();
                     ASSERT_EQ(dm.SetParamValue(16, 2000), 1);  // the ECU moved on, the image with it
                     dm.PutBackImageToken(had);                 // an older claim is no claim
                 },
                 {S::Lost}}),
    [](const ::testing::TestParamInfo<TokenRow> &row) { return std::string(row.param.name); });

// Another car put on the cable while the link is away: its ECU is not taken
// for the one the image equals. The link stays down (never connected over
// another car's configuration), nothing the user does reaches it, and the
// main window's connect, which reads it, is asked for once.
TEST_F(LinkState, AnotherCarAfterALossIsNotTakenAsConnected)
{
    setSwitch("link_down_ms", "2000");
    setSwitch("lose_link_at", "ReadValue");
    std::array<int32_t, TStreamDati::IdentificationBlockSize> block{};
    EXPECT_FALSE(link->ReadValue(m_dm->IdentificationDescriptor(), block.data(), int32_t(block.size())));
    ASSERT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
    setSwitch("serial", "4242");
    setSwitch("fuel", "cng");
    const int32_t theirs = m_ecu.peek(16);
    m_clock.advance(3000);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(m_dm->KeepLinkUp());
        EXPECT_EQ(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
        m_clock.advance(3000);
    }
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(m_dm->SetParamValue(16, theirs + 100), 0);  // held
    EXPECT_EQ(m_ecu.peek(16), theirs);
}

}  // namespace
