// The data module over the real libraries (personalisation, languages and the
// simulated ECU): construction and start-up, the language-INI edition, link
// supervision with a fake clock, the progress broadcast and the diagnosis
// template. The live data and the bound components have files of their own
// (iodata_livedata_test.cpp, iodata_boundcomponents_test.cpp); the fixtures
// are in IoDataFixture.h.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Clock.h"
#include "ConfigFile.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "HeldTimers.h"
#include "IniFile.h"
#include "IoDataFixture.h"
#include "LibraryLoader.h"
#include "LinkTimersPause.h"
#include "MessageRecorder.h"
#include "Personalisation.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevRegistryData.h"
#include "QevVector.h"
#include "SimulatedEcu.h"
#include "WinMessages.h"
#include "iodata.h"

using namespace qevtest::iodata;

namespace {

const QString kNoCommunication = QStringLiteral(
    "It is not possible to start the program,\nvery important communication files missing.\nReinstall the program "
    "and tray again.");
const QString kNoLanguage = QStringLiteral(
    "It is not possible to start the program,\nvery important language files missing.\nReinstall the program and "
    "tray again.");

}  // namespace

// ---- construction and start-up ----

TEST_F(DataModule, StartsWithItsDefaultsOverTheRealLibraries)
{
    make();
    EXPECT_TRUE(dm->IsStartupAllowed());
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(dm->QevConnection()->IsLoaded());
    EXPECT_FALSE(dm->IsModified());
    EXPECT_EQ(dm->GetConfigurationName(), "Standard");
    EXPECT_TRUE(dm->IsOfficialConfiguration());
    EXPECT_EQ(dm->GetBaseClock(), 2560);
    EXPECT_EQ(dm->GetKMapRowCount(), 12);
    EXPECT_EQ(dm->GetKMapColCount(), 12);
    EXPECT_EQ(dm->PollDescriptor(), 0x14100u);
    EXPECT_EQ(dm->PollByteCount(), 50);
    EXPECT_EQ(dm->ConfigFile().ConfigurationFileName(), "default");
    EXPECT_TRUE(dm->ConfigFile().HasScrambleKey());
    EXPECT_FALSE(dm->ConfigFile().IsIniOpen());
    EXPECT_TRUE(dm->IsTimerIOEnabled());
    EXPECT_TRUE(dm->IsTimerIOActive());
    EXPECT_FALSE(dm->IsTimerRefreshActive());
    EXPECT_FALSE(dm->IsTransferBusy());
    EXPECT_TRUE(dm->IsWriteThrough());
    EXPECT_FALSE(dm->IsAlternateLayout());
    EXPECT_FALSE(dm->HideFirstLanguage());
    EXPECT_FALSE(dm->IsSubCustomer17Edition());
    EXPECT_FALSE(dm->DtcNotationEnabled());
    EXPECT_EQ(dm->PressureUnitSystem(), muBar);
    EXPECT_EQ(dm->TemperatureUnitSystem(), muCelsius);
    EXPECT_EQ(dm->QevRegistryData()->GetInteger("Zoom"), 100);

    // Texts from the language library.
    EXPECT_FALSE(dm->MessDllErrReply.isEmpty());
    EXPECT_FALSE(dm->MessErrInitLoadSave.isEmpty());

    // The 19 items of live packet 1, in the form's order.
    QStringList live;
    for (const TQevPacketData *item : dm->LivePacketItems())
        live.append(item->objectName());
    EXPECT_EQ(live, QStringList({"TempRid", "TInj2", "TInj", "ValoreLambda", "ValoreLambda2", "TInjBenz", "TInj2Benz",
                                 "CorrGas", "Giri", "TempGas", "ValorePressione", "ValorePressioneColl", "ValoreMap",
                                 "ValoreLambdaMax", "ZonaFiltro", "FlagStatus1", "Livello", "TensioneBatteria",
                                 "PwmPompa"}));

    // Liquid-injection defaults: user values in raw units.
    EXPECT_EQ(dm->RifPressPfZerpa->RawValue(1), 62);
    EXPECT_EQ(dm->RifFuelPumpSpeedControl->RawValue(8), 220);
    EXPECT_EQ(dm->CoeffInjPressure->RawValue(3, 0), 135);
    EXPECT_EQ(dm->CoeffInjPressure->RawValue(4, 0), 141);
    EXPECT_EQ(dm->CoeffInjPressure->RawValue(16, 16), 70);
    EXPECT_EQ(dm->CoeffOffsetVBat->RawValue(0, 11), 90);
    EXPECT_EQ(dm->GiriMaxPassGas->RawValue(), 6000);
    EXPECT_EQ(dm->LevSensThres->RawValue(), 150);
    // The changeover-temperature points of the image are those of their item.
    EXPECT_EQ(dm->RawValue(TParameterImage::ExtRifTempCambio, 0), 231);
    EXPECT_EQ(dm->RawValue(TParameterImage::ExtRifColdCranking, 7), 10);
}

TEST_F(DataModule, RegistryListsTheLiquidItemsBySerialCode)
{
    make();
    const QList<uint32_t> keys = {252, 253, 254, 255, 256, 257, 258, 259, 260, 261,
                                  262, 263, 264, 265, 266, 267, 270, 271};
    EXPECT_EQ(dm->BoundComponentKeys(), keys);
    EXPECT_EQ(dm->GetBoundComponentsSize(254), 289);
    EXPECT_EQ(dm->GetBoundComponentsSize(263), 15);
    EXPECT_EQ(dm->GetBoundComponentsSize(264), 26);
    EXPECT_EQ(dm->GetBoundComponentsSize(268), 0);
    QList<int> elements;
    for (TQevSerialData *item : dm->BoundComponents(263))
        elements.append(static_cast<TQevNumber *>(item)->RowIndex());
    EXPECT_EQ(elements, QList<int>({0, 5, 4, 3, 2, 1, 11, 10, 9, 8, 7, 6, 14, 13, 12}));
    EXPECT_EQ(dm->BoundComponents(267), QList<TQevSerialData *>({dm->NumKRes, dm->DenKRes}));

    // The grand total counts every registered item once, whatever is loaded later.
    const int total = dm->GrandTotal();
    EXPECT_GT(total, 1000);
    dm->SetKMapSize(8, 10);
    EXPECT_EQ(dm->GrandTotal(), total);
}

TEST_F(DataModule, CommunicationLibraryMissingStopsTheStartUp)
{
    QTemporaryDir empty;
    qev::LibraryLoader::setSearchFolder(empty.path());  // no language library either: ignored
    make();
    EXPECT_FALSE(dm->IsStartupAllowed());
    ASSERT_EQ(dialogs.boxes.size(), 2);
    EXPECT_EQ(dialogs.boxes[0].text, TQevConnection::failureText());
    EXPECT_EQ(dialogs.boxes[1].text, kNoCommunication);
    EXPECT_EQ(dialogs.boxes[1].caption, "Quendrasil");
    EXPECT_EQ(dialogs.boxes[1].icon, qev::MsgIcon::Error);
    // Nothing calls the link afterwards.
    dm->TimerIOTimer();
    EXPECT_FALSE(dm->ReadLivePacket());
    EXPECT_FALSE(dm->IdentifyEcu());
    EXPECT_TRUE(mainWindow.takeNotify().empty());
}

// The edition that reads its texts from a language INI in the program folder.
TEST_F(DataModule, LanguageIniEdition)
{
    struct Case {
        const char *name;
        QString setting;  // LanguageName
        QStringList files;
        bool allowed;
        QString settingAfter;
    };
    const Case cases[] = {
        {"no file at all", "", {}, false, ""},
        {"named file missing, English.ini taken", "Deutsch.ini", {"English.ini"}, true, "English.ini"},
        {"named file", "Italiano.ini", {"Italiano.ini", "English.ini"}, true, "Italiano.ini"},
    };
    bindEdition({0x4000000}, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // The edition's own communication library: here our simulated ECU under its name.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QEV_BIN_DIR "/libProtoQev.so"), folder.filePath("libPelmikEcu.so")));
        for (const QString &f : c.files) {
            TQevIniFile ini;
            ini.writeString("MessStrings", "MessDllErrReply", f + " reply");
            ini.writeString("MessStrings", "MessRetray", "again");
            ASSERT_TRUE(ini.saveToFile(folder.filePath(f)));
        }
        qev::LibraryLoader::setSearchFolder(folder.path());
        {
            TQevRegistryData settings;
            settings.SetKeyName("\\Software\\" + QString::fromLatin1(pers.GetRegKey()));
            settings.SetStringDataList(TQevRegistryData::DefaultStringDataList());
            settings.SetIntegerDataList(TQevRegistryData::DefaultIntegerDataList());
            settings.SetString("LanguageName", c.setting);
        }  // saved
        dialogs.boxes.clear();
        make();
        EXPECT_EQ(dm->IsStartupAllowed(), c.allowed);
        EXPECT_EQ(dm->QevConnection()->DllName(), "PelmikEcu.dll");
        EXPECT_TRUE(dm->QevConnection()->IsLoaded());
        if (!c.allowed) {
            EXPECT_EQ(boxTexts(), QStringList({kNoLanguage}));
        } else {
            EXPECT_TRUE(dialogs.boxes.isEmpty());
            EXPECT_EQ(dm->MessDllErrReply, c.settingAfter + " reply");
            EXPECT_EQ(dm->MessRetray, "again");
            EXPECT_TRUE(dm->MessInjectionTypeWarning.isEmpty());
            EXPECT_TRUE(dm->MessErrConn.isEmpty());  // a key the file lacks
        }
        dm.reset();
        TQevRegistryData saved;
        saved.SetKeyName("\\Software\\" + QString::fromLatin1(pers.GetRegKey()));
        saved.SetStringDataList(TQevRegistryData::DefaultStringDataList());
        saved.Load();
        EXPECT_EQ(saved.GetString("LanguageName"), c.settingAfter);
    }
}

TEST_F(DataModule, EditionFlags)
{
    struct Case {
        bool editions;  // feature 0x800000
        uint16_t subCli;
        bool shift, sub17;
        int offlineModel;  // SetOfflineIdentity(55)
    };
    const Case cases[] = {
        {false, 0, false, false, 55}, {false, 37, true, false, 55}, {true, 39, true, false, 55},
        {false, 39, false, false, 55}, {true, 17, false, true, 55}, {true, 35, false, false, 99},
        {false, 35, false, false, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.editions << " " << c.subCli);
        bindEdition(c.editions ? QList<uint32_t>{0x800000} : QList<uint32_t>{}, c.subCli);
        make();
        EXPECT_EQ(dm->HideFirstLanguage(), c.shift);
        EXPECT_EQ(dm->IsSubCustomer17Edition(), c.sub17);
        dm->SetOfflineIdentity(55);
        EXPECT_EQ(dm->GetEcuModelCode(), c.offlineModel);
        EXPECT_EQ(dm->GetEcuIdentification().subCustomerCode, c.subCli);
        EXPECT_EQ(dm->GetEcuIdentification().customerCode, pers.GetCliCode());
        EXPECT_EQ(dm->GetParamValue(88), 21600);
        dm.reset();
    }
}

// ---- progress ----

TEST_F(DataModule, ProgressReachesEveryForm)
{
    make();
    Recorder a, b;
    dm->SetFormListProvider([&] { return QList<QObject *>{&a, &b}; });
    struct Step {
        uint32_t key;
        int total;
        bool notify;
        int running;   // after the step
        int percent;   // sent; -1: nothing sent
    };
    const Step steps[] = {
        {0x14100, 200, true, 20, 10},       // 20 bytes
        {0x2300 | 0x100, 200, true, 24, 12}, // 2 words
        {254, 200, false, 313, -1},         // the items of serial code 254: 289 bytes
        {3, 200, true, 314, 157},           // past the total: above 100
        {5, 0, true, 315, 0},               // no total: no division by zero
    };
    dm->SetRunningTotal(0);
    for (const Step &s : steps) {
        a.got.clear();
        b.got.clear();
        dm->AddTransferProgress(s.key, s.total, s.notify);
        EXPECT_EQ(dm->RunningTotal(), s.running);
        if (s.percent < 0) {
            EXPECT_TRUE(a.got.empty());
            continue;
        }
        for (Recorder *r : {&a, &b}) {
            ASSERT_EQ(r->got.size(), 1u);  // sent, so already handled
            EXPECT_EQ(r->got[0].msg, qev::WM_TRANSFER_PROGRESS);
            EXPECT_EQ(r->got[0].wParam, s.percent);
            EXPECT_EQ(r->got[0].lParam, 0);
        }
    }
    // The default edition keeps the wait dialog's own frame.
    EXPECT_FALSE(TStreamDati::WaitDialogFramePictures(pers).has_value());
}

// ---- link supervision on the simulated ECU ----

TEST_F(WithEcu, NoEcuLeavesEveryTickQuiet)
{
    setSwitch("no_ecu", "1");
    link->Disconnect();
    mainWindow.takeNotify();
    dm->SetPollDescriptor(1);
    for (int i = 0; i < 3; ++i)
        dm->TimerIOTimer();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(mainWindow.takeNotify().empty());
    for (uint8_t b : dm->GetLivePacketBuffer())
        EXPECT_EQ(b, 0);
    EXPECT_FALSE(dm->ReadLivePacket());
    dm->TimerRefreshTimer();
    EXPECT_TRUE(mainWindow.takeNotify().empty());
    EXPECT_TRUE(dm->IsTimerRefreshActive());
    EXPECT_FALSE(dm->ReconnectEcu(0));
}

TEST_F(WithEcu, IdentifiesTheEcu)
{
    EXPECT_TRUE(dm->IdentifyEcu());
    const ecu::EcuIdentification &id = dm->GetEcuIdentification();
    EXPECT_EQ(id.modelCode, 55);
    EXPECT_EQ(id.firmwareMajor, 4);
    EXPECT_EQ(id.firmwareMinor, 12);
    EXPECT_NE(id.subCustomerCode, 0x10000);
    EXPECT_FALSE(dm->IsAlternateLayout());

    EXPECT_TRUE(dm->SetEcuClientCode(42));
    EXPECT_TRUE(dm->SetEcuSubClientCode(513));
    int32_t v = 0;
    EXPECT_TRUE(sim->PeekValue(64, 0, &v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(dm->GetEcuIdentification().customerCode, 42);
    EXPECT_EQ(dm->GetEcuIdentification().subCustomerCode, 513);

    setSwitch("subcustomer", "none");
    EXPECT_TRUE(dm->IdentifyEcu());
    EXPECT_EQ(dm->GetEcuIdentification().subCustomerCode, 0x10000);
}

TEST_F(WithEcu, ReplacedEcuGivesOneMessageAndOneKind10)
{
    dm->TimerIOTimer();  // the first poll tests nothing
    dm->TimerIOTimer();
    auto kinds = mainWindow.takeNotify();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].first, qev::NotifyEcuStatus);
    EXPECT_EQ(kinds[1].first, qev::NotifyEcuStatus);

    int32_t v = 0;
    sim->PeekValue(0, 7, &v);
    sim->PokeValue(0, 7, v ^ 0x55);  // another ECU answers
    dm->TimerIOTimer();
    kinds = mainWindow.takeNotify();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].first, qev::NotifyLinkLostOrReplaced);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->LinkLostText());  // told as every loss is
    EXPECT_EQ(dialogs.boxes[0].icon, qev::MsgIcon::Information);  // a notice: the poll dropped the link itself
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(dm->IsTimerIOActive());  // the tick restarted its timer

    // The image is not the new ECU's: once it answers, the next tick asks
    // the main window's connect (which reads it), once.
    EXPECT_EQ(dm->LinkState(), TStreamDati::TLinkState::Lost);
    EXPECT_FALSE(dm->ImageIsEcus());
    dm->TimerIOTimer();
    kinds = mainWindow.takeNotify();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].first, qev::NotifyRunConnect);
    EXPECT_FALSE(link->IsConnected());  // never up over an image that is not the ECU's
    clock.advance(3000);
    dm->TimerIOTimer();
    EXPECT_TRUE(mainWindow.takeNotify().empty());
    EXPECT_EQ(dialogs.boxes.size(), 1);
}

// The poll drops the link itself when the ECU's status cannot be read (the
// identification block read, the status read then cut): told once as a
// notice, with kind 10.
TEST_F(WithEcu, AFailedStatusReadIsToldAsANotice)
{
    dm->TimerIOTimer();
    mainWindow.takeNotify();
    setSwitch("link_down_ms", "-1");
    setSwitch("lose_link_at", "ReadValue:2");  // the block, then the status
    dm->TimerIOTimer();
    setSwitch("lose_link_at", "");
    EXPECT_FALSE(link->IsConnected());
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->LinkLostText());
    EXPECT_EQ(dialogs.boxes[0].icon, qev::MsgIcon::Information);
    const auto kinds = mainWindow.takeNotify();
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(),
                            [](const auto &k) { return k.first == qev::NotifyLinkLostOrReplaced; }));
}

// The link up over an ECU that took what the image does not hold (a
// calibration wrote its map into it): lost, though the ECU answers. The poll
// takes it as lost, not as connected: no "does not answer" box, the link
// dropped and the main window's connect, which reads the ECU, asked for.
TEST_F(WithEcu, ALinkUpButLostIsReadAgainNotToldAsGone)
{
    dm->TimerIOTimer();
    mainWindow.takeNotify();
    dm->NoteEcuChanged();  // what the calibration notes once the ECU wrote its map
    ASSERT_TRUE(link->IsConnected());
    ASSERT_EQ(dm->LinkState(), TStreamDati::TLinkState::Lost);  // the case: up, but lost
    dm->TimerIOTimer();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_FALSE(link->IsConnected());
    const auto kinds = mainWindow.takeNotify();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].first, qev::NotifyRunConnect);
}

// A tick delivered while the tick's own message box is up does nothing; the
// outer tick then finishes and restarts its timer once.
TEST_F(WithEcu, TimerIOTimerReenteredFromItsMessageBoxDoesNothing)
{
    dm->TimerIOTimer();  // the first poll tests nothing
    int32_t v = 0;
    sim->PeekValue(0, 7, &v);
    sim->PokeValue(0, 7, v ^ 0x55);  // another ECU answers: a box is shown
    int callsInside = -1;
    bool activeInside = true;
    dialogs.whileShown = [&] {
        const int before = sim->CallCount();
        dm->TimerIOTimer();
        callsInside = sim->CallCount() - before;
        activeInside = dm->IsTimerIOActive();
    };
    mainWindow.takeNotify();
    dm->TimerIOTimer();
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(callsInside, 0);
    EXPECT_FALSE(activeInside);  // the inner tick restarted nothing
    EXPECT_TRUE(dm->IsTimerIOActive());
    EXPECT_EQ(mainWindow.takeNotify().size(), 1u);
}

// TimerOBD: 200 ms, off; its tick switches it off, stays off without a
// connection, and is on again after a tick with one.
TEST_F(WithEcu, TimerOBDRunsOnlyWhileConnected)
{
    auto *timer = dm->findChild<QTimer *>(QStringLiteral("TimerOBD"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 200);
    EXPECT_FALSE(timer->isActive());
    dm->TimerOBDTimer();
    EXPECT_TRUE(timer->isActive());
    link->Disconnect();
    dm->TimerOBDTimer();
    EXPECT_FALSE(timer->isActive());
}

TEST_F(WithEcu, FaultBytesPostKind9OncePerChange)
{
    const auto faultKinds = [&] {
        std::vector<intptr_t> w;
        for (auto [kind, wParam] : mainWindow.takeNotify())
            if (kind == qev::NotifyErrorBytes)
                w.push_back(wParam);
        return w;
    };
    dm->TimerIOTimer();
    EXPECT_TRUE(faultKinds().empty());
    sim->RaiseFault(1, 2);  // 0, 4, 0, 0, 0
    dm->TimerIOTimer();
    EXPECT_EQ(faultKinds(), std::vector<intptr_t>({1}));
    dm->TimerIOTimer();
    dm->PollFaultBytes();
    EXPECT_TRUE(faultKinds().empty());
    EXPECT_EQ(dm->RawValue(29, 1), 4);
    sim->PokeValue(29, 1, 0);
    dm->TimerIOTimer();
    EXPECT_EQ(faultKinds(), std::vector<intptr_t>({0}));
}

TEST_F(WithEcu, LostLinkIsRegainedWithinTheTickOrReported)
{
    dm->TimerIOTimer();
    mainWindow.takeNotify();
    // Down for 1200 ms: regained inside the tick's 4000 ms.
    setSwitch("link_down_ms", "1200");
    setSwitch("lose_link_after", std::to_string(sim->CallCount()));
    const qint64 before = clock.nowMs();
    dm->TimerIOTimer();
    EXPECT_TRUE(dialogs.boxes.isEmpty());
    EXPECT_TRUE(link->IsConnected());
    EXPECT_GE(clock.nowMs() - before, 1200);
    auto kinds = mainWindow.takeNotify();
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds[0].first, qev::NotifyEcuStatus);

    // Down for good: one error message and kind 10 after about 4000 ms.
    setSwitch("link_down_ms", "-1");
    setSwitch("lose_link_after", std::to_string(sim->CallCount()));
    const qint64 start = clock.nowMs();
    dm->TimerIOTimer();
    EXPECT_GE(clock.nowMs() - start, 4000);
    EXPECT_LE(clock.nowMs() - start, 4500);
    ASSERT_EQ(dialogs.boxes.size(), 1);
    EXPECT_EQ(dialogs.boxes[0].text, dm->MessDllErrReply + " 2.");
    EXPECT_EQ(dialogs.boxes[0].icon, qev::MsgIcon::Error);
    kinds = mainWindow.takeNotify();
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].first, qev::NotifyLinkLostOrReplaced);
}

TEST_F(WithEcu, ResetAndReconnect)
{
    // Command 18: the ECU restarts (1000 ms down, ready 500 ms later).
    EXPECT_EQ(dm->ResetEcu(), TStreamDati::TRestart::Back);
    EXPECT_TRUE(link->IsConnected());
    EXPECT_GE(clock.sleptMs, 1500);
    EXPECT_TRUE(dm->IsTimerIOEnabled());
    EXPECT_FALSE(dialogs.busy());

    // A time-out of 0 still tries once, then waits for the ECU to be ready.
    EXPECT_TRUE(dm->ReconnectEcu(0));
    setSwitch("restart_ms", "5000");
    std::array<uint8_t, 5> data{};
    int32_t reply = 1;
    ASSERT_TRUE(link->SendCommand(18, data.data(), &reply, 5, 5));
    EXPECT_FALSE(dm->ReconnectEcu(0));
    EXPECT_TRUE(dm->ReconnectEcu(20000));
    EXPECT_TRUE(dm->IsTimerIOActive());
}

TEST_F(WithEcu, PacketPollFillsTheBufferAndPostsNothing)
{
    clock.advance(3000);
    dm->SetTimerIOEnabled(false);
    dm->SetPollDescriptor(1);
    dm->TimerIOTimer();
    EXPECT_TRUE(mainWindow.takeNotify().empty());
    EXPECT_EQ(dm->PollByteCount(), 46);
    const auto &buffer = dm->GetLivePacketBuffer();
    EXPECT_GT(buffer[0] | (buffer[1] << 8), 0);  // rpm
    EXPECT_FALSE(dm->IsTimerIOActive());         // a screen holds it off
}

// Whoever's call finds the link gone (a screen's own packet or value read
// through the connection, a read or a write of the image), the link counts as
// lost and the supervision's tick connects again once the ECU answers.
TEST_F(WithEcu, ACallThatFindsTheLinkGoneIsConnectedAgainByTheSupervision)
{
    struct Case {
        const char *op;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"ReadPacket",
         [&] {
             uint8_t buffer[40] = {};
             int32_t length = 40;
             link->ReadPacket(4, buffer, &length);
         }},
        {"ReadValue",
         [&] {
             int32_t v = 0;
             link->ReadValue(32, &v, 1);
         }},
        {"ReadValue", [&] { dm->GetDiagnosisByte(0, 1); }},
    };
    dm->SetTimerIOEnabled(false);  // a screen holds the link timer and runs the poll itself
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        setSwitch("link_down_ms", "5000");
        setSwitch("lose_link_at", c.op);
        c.call();
        ASSERT_FALSE(link->IsConnected());
        EXPECT_TRUE(dm->LinkLost());
        dm->TimerIOTimer();  // the ECU does not answer yet
        EXPECT_FALSE(link->IsConnected());
        clock.advance(5000);
        dm->TimerIOTimer();
        EXPECT_TRUE(link->IsConnected());
        EXPECT_FALSE(dm->LinkLost());
    }
    // A write cut by the loss may have reached the ECU: once it answers, it
    // is read (the main window's connect is asked for, the link left down).
    const std::vector<Case> writes = {
        {"WriteValue", [&] { EXPECT_EQ(dm->SetParamValue(78, 0), 0); }},
        {"WriteIndexedValue", [&] { EXPECT_FALSE(dm->SetDiagnosisByte(0, 1, 0)); }},
    };
    for (const Case &c : writes) {
        SCOPED_TRACE(c.op);
        mainWindow.takeNotify();
        setSwitch("link_down_ms", "5000");
        setSwitch("lose_link_at", c.op);
        c.call();
        ASSERT_FALSE(link->IsConnected());
        clock.advance(5000);
        dm->TimerIOTimer();
        EXPECT_FALSE(link->IsConnected());
        EXPECT_TRUE(dm->LinkLost());
        const auto kinds = mainWindow.takeNotify();
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(),
                                [](const auto &k) { return k.first == qev::NotifyRunConnect; }));
        // The connect reads the ECU: connected again.
        dm->ProgramConnectTaken();
        ASSERT_TRUE(dm->ConnectLink());
        ASSERT_TRUE(dm->ReadIdentificationBlock());
        dm->ImageTakesEcu();  // what a whole read gives
        EXPECT_FALSE(dm->LinkLost());
    }
}

// A link lost behind the user's back is not offline editing: while it is
// down an edit and any other write are refused (the screens show the image's
// value again) and told once, the image keeps what the ECU holds, and when a
// screen's tick finds the ECU again the two agree. Offline editing after the
// user ended the link writes the image as before.
TEST_F(WithEcu, WritesWhileTheLinkIsLostAreRefusedToldAndLeaveImageAndEcuAgreeing)
{
    dm->SetTimerIOEnabled(false);  // a screen holds the link timer
    int refusals = 0;
    QObject::connect(dm.get(), &TParameterImage::WriteRefused, [&] { ++refusals; });
    const uint32_t rpmThreshold = dm->ParamDescriptor(16, TDescShape::Scalar);
    const auto ecuHolds = [&] {
        int32_t raw = -1;
        EXPECT_TRUE(link->ReadValue(rpmThreshold, &raw, 1));
        return raw;
    };
    ASSERT_EQ(dm->SetParamValue(16, 1600), 1);
    dm->ClearModified();
    const int32_t held = dm->RawValue(16);
    ASSERT_EQ(ecuHolds(), held);

    setSwitch("link_down_ms", "4000");
    setSwitch("lose_link_at", "ReadPacket");
    dm->TimerRefreshTimer();  // the screen's live read finds the link gone
    ASSERT_TRUE(dm->LinkLost());
    EXPECT_FALSE(dm->KeepLinkUp());  // the ECU does not answer yet

    EXPECT_EQ(dm->SetParamValue(16, 2000), 0);
    EXPECT_EQ(dm->RawValue(16), held);
    EXPECT_EQ(refusals, 1);
    ecu::EcuLink *watched = dm->QevConnection()->Link();
    const int32_t row[3] = {1, 2, 3};
    EXPECT_FALSE(watched->WriteRow(dm->ParamDescriptor(49, TDescShape::Row), row, 3, 0));
    EXPECT_EQ(watched->GetStatus(), ecu::kStatusTimeout);
    EXPECT_FALSE(dm->IsModified());
    // Inside a transfer too: a link down behind the user's back takes no
    // offline edit.
    dm->SetTransferBusy(true);
    EXPECT_FALSE(watched->WriteRow(dm->ParamDescriptor(49, TDescShape::Row), row, 3, 0));
    dm->SetTransferBusy(false);
    EXPECT_TRUE(dialogs.boxes.isEmpty());  // told once the event has run
    QCoreApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList{dm->LinkLostText()});
    // Whatever turns of the event loop come, a write of the same gesture
    // is told by that box; a retry at once is another gesture: told too
    // (every gesture is taken or told). A link timer's tick that writes
    // after it tells nothing.
    QCoreApplication::processEvents();  // the event of the box has run
    EXPECT_EQ(dm->SetParamValue(16, 2200), 0);  // the same gesture: told by the box already
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.boxes.size(), 1);
    dm->NoteUserGesture();  // the user's next click
    EXPECT_EQ(dm->SetParamValue(16, 2100), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.boxes.size(), 2);
    {
        QTimer tick;
        tick.setSingleShot(true);
        tick.setInterval(0);
        bool ticked = false;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ticked = true;
            EXPECT_EQ(dm->SetParamValue(16, 2200), 0);
        });
        dm->RegisterLinkTimer(&tick);
        tick.start();
        for (int i = 0; i < 20 && !ticked; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ticked);
    }
    EXPECT_EQ(dialogs.boxes.size(), 2);

    // Back after 4000 ms: the next attempt, a link-timer period after the
    // last one, connects; the ECU holds what the image holds.
    clock.advance(2000);
    EXPECT_FALSE(dm->KeepLinkUp());
    clock.advance(2000);
    EXPECT_TRUE(dm->KeepLinkUp());
    EXPECT_FALSE(dm->LinkLost());
    EXPECT_EQ(ecuHolds(), held);
    EXPECT_EQ(dm->SetParamValue(16, 2000), 1);
    EXPECT_EQ(ecuHolds(), dm->RawValue(16));

    // Offline by the user's choice: the edit is kept on the PC, nothing said.
    dm->SetUserOffline(true);
    link->Disconnect();
    EXPECT_EQ(dm->SetParamValue(16, 1500), 1);
    EXPECT_EQ(dm->GetParamValue(16), 1500.0);
    EXPECT_FALSE(dm->KeepLinkUp());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.boxes.size(), 2);
}

// A call on a link that was down already finds nothing gone: the user ended
// it, or the program went offline. A transfer's call handles its own loss.
TEST_F(WithEcu, CallsOnAnEndedLinkOrInATransferMarkNothing)
{
    dm->SetTimerIOEnabled(false);
    dm->SetUserOffline(true);
    link->Disconnect();
    int32_t v = 0;
    EXPECT_FALSE(link->ReadValue(32, &v, 1));
    dm->GetDiagnosisByte(0, 1);
    EXPECT_FALSE(dm->LinkLost());
    dm->TimerIOTimer();
    EXPECT_FALSE(link->IsConnected());

    ASSERT_TRUE(link->Connect());
    setSwitch("link_down_ms", "0");
    setSwitch("lose_link_at", "ReadValue");
    dm->SetTransferBusy(true);
    EXPECT_FALSE(link->ReadValue(32, &v, 1));
    dm->SetTransferBusy(false);
    EXPECT_FALSE(dm->LinkLost());

    // Lost, then offline by the user's choice: no connection behind its back.
    qevtest::connectedAsByTheConnect(*dm);
    ASSERT_TRUE(link->Connect());
    setSwitch("lose_link_at", "ReadValue");
    EXPECT_FALSE(link->ReadValue(32, &v, 1));
    EXPECT_TRUE(dm->LinkLost());
    dm->DisconnectByUser();
    dm->TimerIOTimer();
    EXPECT_FALSE(link->IsConnected());
}

// A transfer holds the link timer, the live refresh and every registered
// screen timer, and gives each back the state it had: a screen timer stopped
// before stays stopped, a running one runs again, one destroyed meanwhile is
// left alone.
TEST_F(DataModule, TransferHoldGivesEveryTimerItsOwnStateBack)
{
    make();
    for (const bool linkTimerOn : {true, false}) {
        SCOPED_TRACE(linkTimerOn ? "link timer on, refresh off" : "link timer off, refresh on");
        dm->SetTimerIOEnabled(linkTimerOn);
        dm->SetTimerRefreshEnabled(!linkTimerOn);
        QTimer running, stopped;
        auto *gone = new QTimer;
        for (QTimer *t : {&running, &stopped, gone}) {
            t->setInterval(50);
            dm->RegisterLinkTimer(t);
        }
        running.start();
        gone->start();
        {
            TLinkTimersPause hold(*dm);
            EXPECT_FALSE(running.isActive());
            EXPECT_FALSE(dm->IsTimerIOActive());
            EXPECT_FALSE(dm->IsTimerRefreshActive());
            hold.resume();  // a message of the transfer: the data module's timers only
            EXPECT_EQ(dm->IsTimerIOActive(), linkTimerOn);
            EXPECT_EQ(dm->IsTimerRefreshActive(), !linkTimerOn);
            EXPECT_FALSE(running.isActive());
            hold.pause();
            delete gone;
        }
        EXPECT_TRUE(running.isActive());
        EXPECT_FALSE(stopped.isActive());
        EXPECT_EQ(dm->IsTimerIOEnabled(), linkTimerOn);
        EXPECT_EQ(dm->IsTimerIOActive(), linkTimerOn);
        EXPECT_EQ(dm->IsTimerRefreshActive(), !linkTimerOn);
        EXPECT_EQ(dm->LinkTimers().size(), 2);
        dm->UnregisterLinkTimer(&running);
        dm->UnregisterLinkTimer(&stopped);
    }
}

// A test's hold of a registered link timer holds it: the data module runs a
// registered timer's tick itself (within InLinkTick), but never a held one,
// whether the hold came before the data module was made or after the timer
// was registered. A timer not held still ticks within InLinkTick.
TEST_F(DataModule, AHeldLinkTimerDoesNotTick)
{
    QTimer free, heldAfter, heldBefore;
    qevtest::HeldTimers held;
    held.hold(&heldBefore);
    make();
    int freeTicks = 0, freeInTick = 0, heldTicks = 0;
    QObject::connect(&free, &QTimer::timeout, [&] {
        ++freeTicks;
        freeInTick += dm->InLinkTick() ? 1 : 0;
    });
    for (QTimer *t : {&heldAfter, &heldBefore})
        QObject::connect(t, &QTimer::timeout, [&] { ++heldTicks; });
    for (QTimer *t : {&free, &heldAfter, &heldBefore}) {
        t->setInterval(0);
        dm->RegisterLinkTimer(t);
    }
    held.hold(&heldAfter);
    for (QTimer *t : {&free, &heldAfter, &heldBefore})
        t->start();
    for (int i = 0; i < 1000 && (freeTicks < 20 || held.eaten < 40); ++i)
        QCoreApplication::processEvents();
    EXPECT_GE(freeTicks, 20);
    EXPECT_EQ(freeInTick, freeTicks);
    EXPECT_GE(held.eaten, 40);  // both held timers came due, again and again
    EXPECT_EQ(heldTicks, 0);
    EXPECT_TRUE(heldAfter.isActive());  // held, not stopped
    for (QTimer *t : {&free, &heldAfter, &heldBefore})
        dm->UnregisterLinkTimer(t);
}

// ---- diagnosis template ----

TEST_F(WithEcu, DiagnosisTemplateGoesToTheEcuOnlyWhenTheEditionHasOne)
{
    const QByteArray key = pers.GetPass();
    QByteArray plain = "[Diagnosi]\r\nAbilitazione0=1\r\nAbilitazione1=0\r\nAbilitazione2=2\r\nAbilitazione3=0\r\n"
                       "Abilitazione4=31\r\n";
    for (int m = 0; m < 3; ++m)
        for (int g = 0; g < 3; ++g)
            plain +=
                QStringLiteral("Azione%1_%2=%3\r\n").arg(m).arg(g).arg(m == 1 && g == 2 ? 7 : m * 3 + g).toLatin1();
    QByteArray offered = plain;
    int asked = 0;
    bool offer = true;
    dm->ConfigFile().SetResourceReader([&](int id) -> std::optional<QByteArray> {
        asked = id;
        if (!offer)
            return std::nullopt;
        return qev::scrambler::scramble(offered, key);
    });
    auto ecuValue = [&](int code, int index) {
        int32_t v = -1;
        EXPECT_TRUE(sim->PeekValue(code, index, &v));
        return v;
    };

    ASSERT_TRUE(dm->IdentifyEcu());
    ASSERT_TRUE(dm->LoadDiagnosisTemplate());
    EXPECT_EQ(asked, pers.GetResourceId(55, pers.GetDefFuelType(pers.GetPersProg(-1)), dm->GetGeneralFlag(18),
                                        pers.GetDefInjType(pers.GetPersProg(-1), 0), pers.GetCliCode(),
                                        pers.GetSubCliCode()));
    EXPECT_EQ(ecuValue(28, 0), 1);
    EXPECT_EQ(ecuValue(28, 4), 31);
    EXPECT_EQ(ecuValue(31, 1 * 3 + 2), 7);
    EXPECT_EQ(ecuValue(31, 2 * 3 + 0), 6);
    EXPECT_EQ(dm->RawValue(28, 4), 31);
    EXPECT_EQ(dm->RawValue(31, 5), 7);
    EXPECT_FALSE(dm->ConfigFile().IsIniOpen());

    // No template for this ECU: nothing is written (zeros would switch every diagnosis off).
    offer = false;
    int calls = sim->CallCount();
    EXPECT_FALSE(dm->LoadDiagnosisTemplate());
    EXPECT_EQ(sim->CallCount(), calls);
    EXPECT_EQ(ecuValue(28, 4), 31);
    EXPECT_EQ(dm->RawValue(28, 4), 31);

    // A template that lacks any of its keys: nothing is written either.
    offer = true;
    for (const char *missing : {"Abilitazione2=2\r\n", "Azione2_2=8\r\n"}) {
        offered = plain;
        ASSERT_TRUE(offered.contains(missing));
        offered.replace(missing, "");
        calls = sim->CallCount();
        EXPECT_FALSE(dm->LoadDiagnosisTemplate()) << missing;
        EXPECT_EQ(sim->CallCount(), calls) << missing;
        EXPECT_FALSE(dm->ConfigFile().IsIniOpen());
    }
    offered = plain;

    // A refused write fails the load and is not kept in the image.
    ASSERT_TRUE(sim->PokeValue(28, 4, 9));
    dm->SetRawValue(28, 4, 9);
    setSwitch("refuse_write", "28");
    EXPECT_FALSE(dm->LoadDiagnosisTemplate());
    EXPECT_EQ(ecuValue(28, 4), 9);
    EXPECT_EQ(dm->RawValue(28, 4), 9);
    setSwitch("refuse_write", "");

    // The link drops at the second row: false, the image keeps only what the ECU took.
    ASSERT_TRUE(sim->PokeValue(31, 3, 0));
    dm->SetRawValue(31, 3, 0);
    setSwitch("lose_link_at", "WriteRow:2");
    EXPECT_FALSE(dm->LoadDiagnosisTemplate());
    EXPECT_EQ(ecuValue(31, 3), 0);
    EXPECT_EQ(dm->RawValue(31, 3), 0);
}

// With the alternate layout id 31 also names a scalar parameter whose slot
// it shares with id 110: the template goes to the diagnosis slots only.
TEST_F(WithEcu, DiagnosisTemplateLeavesTheAlternateLayoutsScalarAlone)
{
    QByteArray plain = "[Diagnosi]\r\n";
    for (int i = 0; i < 5; ++i)
        plain += QStringLiteral("Abilitazione%1=%2\r\n").arg(i).arg(i + 1).toLatin1();
    for (int m = 0; m < 3; ++m)
        for (int g = 0; g < 3; ++g)
            plain += QStringLiteral("Azione%1_%2=%3\r\n").arg(m).arg(g).arg(10 + m * 3 + g).toLatin1();
    const QByteArray key = pers.GetPass();
    dm->ConfigFile().SetResourceReader(
        [&](int) -> std::optional<QByteArray> { return qev::scrambler::scramble(plain, key); });
    ASSERT_TRUE(dm->IdentifyEcu());
    dm->SetAlternateLayout(true);
    ASSERT_TRUE(dm->SetRawValue(31, 0, 77));  // the alternate layout's scalar of id 31
    ASSERT_TRUE(dm->LoadDiagnosisTemplate());
    EXPECT_EQ(dm->RawValue(31, 0), 77);
    EXPECT_EQ(dm->RawValue(110, 0, 0), 77);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(dm->RawValue(31, k, 0), 10 + k) << k;
    EXPECT_EQ(dm->RawValue(28, 4, 0), 5);
}
