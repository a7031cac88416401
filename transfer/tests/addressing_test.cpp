// Every write, and every command that may change what the ECU holds, is
// meant for one ECU: the link refuses it, unsent, when another ECU is on the
// cable; a write owed to one car is never written into another; a whole
// transfer claims the image for the ECU only when it still talks to the one
// it began with, and only once what it did not write is read back. Commands
// count as the writes they are. The link asks the library no more than it
// must.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "DataModuleSimFixture.h"
#include "EcuSim.h"
#include "FuelSwitch.h"
#include "TransferEngine.h"

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "addressing_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

using S = TStreamDati::TLinkState;

class Addressing : public ::testing::Test, protected qevtest::DataModuleSimFixture {
protected:
    void SetUp() override
    {
        app();
        const QString prepared = prepareLiveEdition();
        ASSERT_TRUE(prepared.isEmpty()) << qPrintable(prepared);
        const QString opened = openDataModule({{16, 0}, {217, 0}}, TLinkRoute::Forwarded);
        ASSERT_TRUE(opened.isEmpty()) << qPrintable(opened);
        m_dm->LoadMessageTexts();
        m_dm->SetTimerIOEnabled(false);
        link = m_dm->QevConnection()->Link();
        ASSERT_TRUE(link->IsConnected());
        ASSERT_EQ(m_dm->LinkState(), S::Connected);
    }
    void TearDown() override { closeDataModule(); }

    void setSwitch(const char *key, const char *value)
    {
        ASSERT_TRUE(m_ecu.setSwitch(key, value)) << qPrintable(m_ecu.errorString());
    }
    // Another car is put on the cable (the link drops as it is unplugged).
    void anotherCar() { setSwitch("serial", "4242"); }
    int sent(int command) const
    {
        return int(std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), command));
    }
    int writesSent() const
    {
        int n = 0;
        for (const QString &c : m_link->calls)
            n += qevtest::parseRecordedCall(c).write();
        return n;
    }
    void endOfEvent()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ecu::EcuLink *link = nullptr;
};

TEST_F(Addressing, ARoadsWritesAndCommandsNeverReachAnotherCar)
{
    const TStreamDati::TRoad road(*m_dm);  // begun with this car on the cable
    anotherCar();
    EXPECT_FALSE(link->IsConnected());  // unplugged from this one
    ASSERT_TRUE(link->Connect());       // the road connects again: the other car answers
    const int32_t theirs = m_ecu.peek(16);
    const int writes = writesSent();

    EXPECT_EQ(m_dm->SetParamValue(16, theirs + 100), 0);
    EXPECT_EQ(m_ecu.peek(16), theirs);
    EXPECT_EQ(writesSent(), writes);
    // Refused unsent, and the link is down: lost, for the connect to read
    // the car that answers.
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(m_dm->LinkState(), S::Lost);

    // A command that changes the ECU is addressed as a write is.
    ASSERT_TRUE(link->Connect());
    std::array<uint8_t, 1> reset{1};
    int32_t length = 1;
    EXPECT_FALSE(link->SendCommand(36, reset.data(), &length, 1, 1));
    EXPECT_EQ(sent(36), 0);
    EXPECT_FALSE(link->IsConnected());
}

TEST_F(Addressing, AWriteOwedToOneCarIsDroppedWhenAnotherIsIdentified)
{
    setSwitch("link_down_ms", "0");
    setSwitch("lose_link_at", "WriteArray:3");
    EXPECT_FALSE(fuelswitch::RunFuelSwitch(*m_dm, true));
    ASSERT_TRUE(m_dm->GeneralFlagOwed(4));
    anotherCar();
    const int32_t theirs = m_ecu.peek(3, 0);
    // The program's connect reads the other car.
    ASSERT_TRUE(m_dm->ConnectLink());
    EXPECT_FALSE(m_dm->GeneralFlagOwed(4));
    TTransferEngine engine(*m_dm);
    ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    ASSERT_EQ(m_dm->LinkState(), S::Connected);
    endOfEvent();
    m_dm->LowerFuelSwitchFlagWhenConnected();
    EXPECT_EQ(m_ecu.peek(3, 0), theirs);
}

TEST_F(Addressing, AWriteOwedToTheSameCarIsWrittenWhenItIsBack)
{
    setSwitch("link_down_ms", "0");
    setSwitch("lose_link_at", "WriteArray:3");
    EXPECT_FALSE(fuelswitch::RunFuelSwitch(*m_dm, true));
    ASSERT_TRUE(m_dm->GeneralFlagOwed(4));
    ASSERT_TRUE(m_dm->ConnectLink());
    TTransferEngine engine(*m_dm);
    ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    ASSERT_EQ(m_dm->LinkState(), S::Connected);
    m_dm->LowerFuelSwitchFlagWhenConnected();
    EXPECT_FALSE(m_dm->GeneralFlagOwed(4));
    EXPECT_FALSE(m_dm->GetGeneralFlag(4));
    EXPECT_EQ(m_ecu.peek(3, 0), m_dm->RawValue(3, 0));
}

// The whole write's closing reconnect meets another car: everything went
// into the car it began with, and the image is claimed for neither.
TEST_F(Addressing, AWholeWriteThatEndsOnAnotherCarClaimsNothing)
{
    bool swap = false;
    m_link->onCommand = [&](int command) { swap = swap || command == TTransferEngine::CmdEndTransfer; };
    m_clock.onAdvance = [&](qint64) {
        if (swap && !link->IsConnected()) {
            swap = false;
            anotherCar();
        }
    };
    TTransferEngine engine(*m_dm);
    EXPECT_TRUE(engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    m_clock.onAdvance = nullptr;
    EXPECT_FALSE(m_dm->ImageToken().Known());
    EXPECT_NE(m_dm->LinkState(), S::Connected);
}

// What a whole write does not write (the identification, the ECU's own
// rpm references, its control word) is read back before the image is the
// ECU's.
TEST_F(Addressing, AWholeWriteReadsBackWhatItDoesNotWrite)
{
    ASSERT_TRUE(m_dm->SetRawValue(0, 6, m_ecu.peek(0, 6) ^ 0x55));
    ASSERT_TRUE(m_dm->SetRawValue(206, 0, m_ecu.peek(206, 0) + 7));
    ASSERT_TRUE(m_dm->SetRawValue(1, 0, m_ecu.peek(1, 0) ^ 1));
    m_link->calls.clear();
    TTransferEngine engine(*m_dm);
    ASSERT_TRUE(engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    EXPECT_EQ(m_dm->LinkState(), S::Connected);
    for (int i = 0; i < TStreamDati::IdentificationBlockSize; ++i)
        EXPECT_EQ(m_dm->RawValue(0, i), m_ecu.peek(0, i)) << "identification byte " << i;
    EXPECT_EQ(m_dm->RawValue(206, 0), m_ecu.peek(206, 0));
    EXPECT_EQ(m_dm->RawValue(1, 0), m_ecu.peek(1, 0));
    // Only what the write did not cover is read: no parameter it wrote.
    for (const QString &c : m_link->calls) {
        const qevtest::RecordedCall call = qevtest::parseRecordedCall(c);
        if (call.op.startsWith(QLatin1String("Read")) && call.code == int(ecu::descCode(uint32_t(m_pers.paramCodes().ParamCodeTable[16]))))
            ADD_FAILURE() << "read back what the write covered: " << qPrintable(c);
    }
}

// ---- commands that may change the ECU move the state as writes do ---------

struct CommandRow {
    const char *name;
    std::function<void(TStreamDati &, ecu::EcuLink *, qevtest::SimulatedEcu &, qev::FakeClock &)> run;
    S after;          // the state once the link is up again
    bool sentAtAll;   // the command reached the ECU
};

class Commands : public Addressing, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(Commands, MoveTheStateAsTheyChangeTheEcu)
{
    setSwitch("advanced_calibration", "1");  // armed: 217 bit 0, in the image too
    ASSERT_TRUE(m_dm->SetRawValue(217, 0, m_ecu.peek(217, 0)));
    GetParam().run(*m_dm, link, m_ecu, m_clock);
    if (!link->IsConnected()) {
        m_clock.advance(30000);
        ASSERT_TRUE(link->Connect());
    }
    EXPECT_EQ(m_dm->LinkState(), GetParam().after);
    EXPECT_EQ(!m_link->sentCommands.empty(), GetParam().sentAtAll);
    // Connected only over what the ECU holds.
    if (m_dm->LinkState() == S::Connected)
        EXPECT_EQ(m_dm->RawValue(217, 0), m_ecu.peek(217, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Commands,
    ::testing::Values(
        CommandRow{"TheAdaptiveResetAloneLeavesTheImageBehind",
                   [](TStreamDati &dm, ecu::EcuLink *, qevtest::SimulatedEcu &ecu, qev::FakeClock &) {
                       ASSERT_TRUE(dm.ResetAutocalibration());
                       EXPECT_NE(dm.RawValue(217, 0), ecu.peek(217, 0));
                   },
                   S::Lost, true},
        CommandRow{"TheAdaptiveResetWithItsTablesReadBack",
                   [](TStreamDati &dm, ecu::EcuLink *, qevtest::SimulatedEcu &, qev::FakeClock &) {
                       ASSERT_TRUE(dm.ResetAutocalibration());
                       dm.ReloadAutocalibrationTables();
                   },
                   S::Connected, true},
        CommandRow{"TheAdaptiveResetCutByALossAtItsReadBack",
                   [](TStreamDati &dm, ecu::EcuLink *, qevtest::SimulatedEcu &ecu, qev::FakeClock &) {
                       ASSERT_TRUE(dm.ResetAutocalibration());
                       ASSERT_TRUE(ecu.setSwitch("link_down_ms", "0"));
                       ASSERT_TRUE(ecu.setSwitch("lose_link_after", "1"));
                       dm.ReloadAutocalibrationTables();
                   },
                   S::Lost, true},
        CommandRow{"ACalibrationPollCutByALoss",
                   [](TStreamDati &, ecu::EcuLink *link, qevtest::SimulatedEcu &ecu, qev::FakeClock &) {
                       ASSERT_TRUE(ecu.setSwitch("link_down_ms", "0"));
                       ASSERT_TRUE(ecu.setSwitch("lose_link_at", "SendCommand"));
                       std::array<uint8_t, 5> reply{};
                       int32_t length = int32_t(reply.size());
                       EXPECT_FALSE(link->SendCommand(20, reply.data(), &length, 2, int32_t(reply.size())));
                   },
                   S::Lost, true},
        CommandRow{"ARestartChangesNothing",
                   [](TStreamDati &, ecu::EcuLink *link, qevtest::SimulatedEcu &, qev::FakeClock &) {
                       std::array<uint8_t, 5> data{};
                       int32_t length = 1;
                       EXPECT_TRUE(link->SendCommand(18, data.data(), &length, 5, int32_t(data.size())));
                   },
                   S::Connected, true},
        CommandRow{"AChangingCommandWhileLostIsHeldUnsent",
                   [](TStreamDati &dm, ecu::EcuLink *link, qevtest::SimulatedEcu &, qev::FakeClock &) {
                       dm.ImageLeavesEcu();
                       std::array<uint8_t, 1> data{1};
                       int32_t length = 1;
                       EXPECT_FALSE(link->SendCommand(36, data.data(), &length, 1, 1));
                   },
                   S::Lost, false}),
    [](const ::testing::TestParamInfo<CommandRow> &row) { return std::string(row.param.name); });

// ---- what the link asks the library ----------------------------------------

TEST_F(Addressing, AWholeWriteAndAWholeReadAskTheLibraryNoMoreThanTheyMust)
{
    TTransferEngine engine(*m_dm);
    m_link->libraryCalls = 0;
    ASSERT_TRUE(engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));
    EXPECT_LE(m_link->libraryCalls, 2604);

    m_link->calls.clear();
    ASSERT_TRUE(engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, false));
    const QString identification =
        QStringLiteral("ReadValue(0x%1").arg(m_dm->IdentificationDescriptor(), 0, 16);
    EXPECT_EQ(m_link->calls.filter(identification).size(), 1) << "the read's own block, and no other";
}

}  // namespace
