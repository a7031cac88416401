// The main window: the connect and disconnect actions.
//
// The connect takes the program from a cable on which an ECU may answer to an
// identified, accepted ECU whose configuration is in memory: probe, identify,
// check the model and the program version, initialise a blank ECU, reconnect,
// load the built-in default for the ECU and then read the whole configuration
// from the ECU or write the default into it. A refusal of the user's
// connect begun offline leaves the program offline with the built-in default
// in memory and a coded message; any other failure leaves the link lost with
// the user's configuration (see ConnectFailed).
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QScreen>
#include <QStringList>
#include <array>
#include <optional>

#include "Attesa.h"
#include "CodedMessage.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EcuLink.h"
#include "EcuModels.h"
#include "EditionFeatures.h"
#include "Logging.h"
#include "Main.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "ReducerPressure.h"
#include "TransferEngine.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr int kOfflineModel = 55;
constexpr int kReconnectTimeoutMs = 20000;
constexpr uint32_t kTwoWords = 0x2300;

// Switches the data module's link timer off for one action and puts its
// previous state back on every way out.
class TimerIOPause {
public:
    explicit TimerIOPause(TStreamDati &dm) : m_dm(dm), m_wasOn(dm.IsTimerIOEnabled()) { m_dm.SetTimerIOEnabled(false); }
    ~TimerIOPause() { Restore(); }
    void Restore()
    {
        if (m_active)
            m_dm.SetTimerIOEnabled(m_wasOn);
        m_active = false;
    }

private:
    TStreamDati &m_dm;
    bool m_wasOn;
    bool m_active = true;
};

QString Coded(const QString &text, const char *code) { return CodedMessage(text, QLatin1String(code)); }

}  // namespace

void TFormMain::ShowCodedError(const QString &text)
{
    ShowMessage(text, windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
}

TFormAttesa *TFormMain::NewWaitDialog(int clip, const QString &label, const QString &suffix)
{
    auto *dialog = new TFormAttesa(this, m_clock);
    dialog->Animate->SetClip(clip);
    dialog->Animate->Play();
    dialog->Label->setText(label);
    dialog->ProgressSuffix = suffix;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        dialog->move(work.left() + work.width() / 3, work.top() + work.height() * 3 / 5);
    }
    dialog->show();
    dialog->repaint();
    return dialog;
}

void TFormMain::CloseWaitDialog(TFormAttesa *&dialog)
{
    if (!dialog)
        return;
    dialog->close();
    delete dialog;
    dialog = nullptr;
    // A connect run while a screen is open (asked for by its failed write, or
    // its reset button) leaves that screen in front, with the keys.
    for (QWidget *screen : {ConfigScreen.data(), LiquidConfigScreen.data(), DiagnosisWindow.data(),
                            LiveViewWindow.data()})
        if (screen && screen->isVisible()) {
            screen->raise();
            screen->activateWindow();
            return;
        }
    raise();
    activateWindow();
}

void TFormMain::OfflineDefaultLoad()
{
    const int32_t prog = m_pers.GetPersProg(-1);
    const int id = m_pers.GetResourceId(kOfflineModel, m_pers.GetDefFuelType(prog), 0, m_pers.GetDefInjType(prog, 0),
                                        m_pers.GetCliCode(), m_pers.GetSubCliCode());
    TTransferEngine engine(m_dm);
    engine.TransferConfiguration(TransferLoad, QString(), id, GroupAll, false);
}

// The offline ending of a refused connect: the offline identity, the
// built-in default, the panels, then the coded message.
void TFormMain::OfflineRoad(const QString &message, bool disconnect)
{
    if (disconnect) {
        if (ecu::EcuLink *link = Link())
            link->Disconnect();
    }
    m_dm.SetUserOffline(true);  // the connect the user asked for found no ECU to work with
    m_dm.SetOfflineIdentity(kOfflineModel);
    OfflineDefaultLoad();
    PanelConfig->SetCaption(ConfigPanelText());
    PanelGplCng->SetCaption(FuelPanelText());
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    PanelFirmware->SetCaption(FirmwareText(MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor));
    RefreshEcuInfoItems();
    RefreshServiceIcon();
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    ShowCodedError(message);
}

int TFormMain::ProgramVersionWord(const QString &fileVersion)
{
    if (fileVersion.isEmpty())
        return 0;
    const QStringList parts = fileVersion.split(QLatin1Char('.'));
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return (major << 8) | minor;
}

uint8_t TFormMain::GetEnabledEcuModel()
{
    const ecu::EcuIdentification &id = m_dm.GetEcuIdentification();
    const int model = id.modelCode == 3 ? id.secondModelCode : id.modelCode;
    if (Feature(feature::kModelGateByParameter230) && !LacksParameter230())
        return 0;
    if (Feature(feature::kModelGateByParameter230) && m_pers.GetSubCliCode() == 6)
        return model == 50 ? uint8_t(model) : 0;
    const TEcuModel *entry = FindEcuModel(EcuModelCode(model));
    if (!entry)
        return 0;
    if (entry->Offer == TModelOffer::WithFeatureSet && !m_pers.QueryPersFeatureSet())
        return 0;
    return uint8_t(model);
}

bool TFormMain::CheckSoftwareVersion()
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    int32_t minimum = 0;
    int32_t recommended = 0;
    if (!link || !link->ReadValue(uint32_t(codes[76]) | ecu::kDescWord, &minimum, 1))
        minimum = 0;
    if (!link || !link->ReadValue(uint32_t(codes[91]) | ecu::kDescWord, &recommended, 1))
        recommended = 0;
    const int pc = ProgramVersionWord(GetExeFileVersion());
    if (pc < minimum)
        return false;
    if (pc >= recommended)
        return true;
    ShowMessage(MainTexts.Text(50) + QLatin1Char('\n') + MainTexts.Text(49), windowTitle(), int(qev::MsgIcon::Warning),
                qev::BtnOk);
    return true;
}

// The model settings before the default configuration is written into an
// ECU that asks for initialisation, then the sensor defaults. They run as
// one row: the first write the ECU refuses ends it (false).
bool TFormMain::ApplyBlankEcuSettings(int flag1)
{
    ecu::EcuLink *link = Link();
    const uint32_t code52 = uint32_t(m_pers.paramCodes().ParamCodeTable[52]);
    const int model = m_dm.GetEcuModelCode();
    const int subVersion = m_dm.GetEcuSubVersion();
    TWriteRow row(m_dm);
    // A direct write of parameter 52; the image follows only what the ECU took.
    auto write52 = [&](int32_t raw) {
        return row([&] {
            if (!link || !link->WriteValue(code52, raw))
                return false;
            m_dm.SetRawValue(52, 0, raw);
            return true;
        });
    };
    if (model == 53)
        row.Step([&] { return m_dm.SetParamValue(52, 10); });
    if (row.Taken() && (model == 31 || model == 38 || model == 56 || model == 94)) {
        row.Step([&] { return m_dm.SetParamValue(52, 6); });
        if (row.Taken() && Feature(feature::kPressDiffPreset)) {
            static constexpr reducer::TCurve preset{
                {0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1},
                {44.5, 40.2, 35.8, 31.5, 27.2, 23.0, 19.0, 14.7, 11.0, 7.4, 3.7, 0.0, -3.43, -6.75, -10.0}};
            row([&] { return reducerpressure::WriteCurve(m_dm, preset); });
        }
    }
    // Each pair: the injection type, then the raw value the ECU runs with.
    const std::pair<double, int32_t> *injection = nullptr;
    static constexpr std::pair<double, int32_t> p8r7{8, 7}, p4r3{4, 3}, p4r5{4, 5};
    if (model == 99 && subVersion == 1)
        injection = &p8r7;
    else if (model == 99 && subVersion == 0)
        injection = &p4r3;
    else if (model == 94 && subVersion == 3)
        injection = &p8r7;
    else if (model == 94 && subVersion == 2)
        injection = &p4r5;  // the ECU runs with raw 5; the image holds what the ECU holds
    if (row.Taken() && injection) {
        row.Step([&] { return m_dm.SetParamValue(52, injection->first); });
        write52(injection->second);  // not sent once the row has stopped
    }
    if (flag1 & 0x10)
        row([&] { return m_dm.SetDifferentialSensorDefaults(); });
    return row.Taken();
}

// The user's connect (Connetti, and the start-up's): a save question first.
void TFormMain::ActionConnettiExecute()
{
    if (ConnectAction) {  // a stand-in installed by a caller (tests of the notifications)
        ConnectAction();
        return;
    }
    if (m_dm.RoadRunning())
        return;  // no connect inside another, nor inside a road of the ECU
    const TStreamDati::TRoad road(m_dm);
    if (AskSaveConfiguration() == qev::BtnCancel)
        return;
    m_dm.ForgetProgramConnect();  // the user acts: whatever it meets, the supervision starts afresh
    RunConnect(TConnectBy::User);
}

// The program's connect: the ECU answers again after a loss that left the
// image no longer the ECU's (the supervision asked for it). It reads the
// ECU, once the user may have saved the configuration in memory; it never
// loads a default over the user's configuration, never goes offline and
// writes nothing into the ECU: a failure leaves the link lost, and the
// supervision asks again later. An ECU it may not take (one that asks for
// initialisation, or has no usable application) and a Cancel at its
// question put it off until the user connects or disconnects.
void TFormMain::ProgramConnect()
{
    m_dm.ProgramConnectTaken();
    if (ConnectAction) {  // a stand-in installed by a caller (tests of the notifications)
        ConnectAction();
        return;
    }
    if (m_dm.RoadRunning() || m_dm.LinkState() != TStreamDati::TLinkState::Lost || (m_dialogs && m_dialogs->boxUp()))
        return;  // put off: the supervision asks again while the link is lost
    const TStreamDati::TRoad road(m_dm);
    RunConnect(TConnectBy::Program);
    // The connect has replaced the image under a configuration screen
    // that may stand open: it shows what the ECU now holds.
    if (ShowImageOnScreens)
        ShowImageOnScreens();
}

// The first start of a factory-fresh ECU: its model's values of parameter
// 19, then the first-start bit. False when the ECU does not take them: never
// a configuration written over a half set-up ECU.
bool TFormMain::SetUpNewEcu()
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    const int model = m_dm.GetEcuModelCode();
    std::array<int32_t, 2> words{0, 0};
    if (model == 79)
        words = {1080, 574};
    else if (model == 93)
        words = {1148, 899};
    const auto accepted = [link](bool ok) { return ok && link->GetStatus() == ecu::kStatusOk; };
    int32_t p1 = 0;
    const bool done = accepted(link->WriteArray(uint32_t(codes[19]) | kTwoWords, words.data(), 2)) &&
                      accepted(link->ReadValue(uint32_t(codes[1]), &p1, 1)) &&
                      accepted(link->WriteValue(uint32_t(codes[1]), p1 | 1));
    // The connect's own message tells it.
    m_dm.MarkWriteFailuresTold();
    return done;
}

// One run of the connect: who asked, the user's configuration kept for a
// failure, the wait shown, and how it ends when a step fails.
struct TFormMain::TConnectRun {
    TConnectRun(TStreamDati &dm, TConnectBy by)
        : by(by), quiet(by == TConnectBy::Program), beganLost(dm.LinkState() == TStreamDati::TLinkState::Lost)
    {
        userImage.emplace(dm);
    }
    TConnectBy by;
    // The program's connect tells no failure: the road that lost the link
    // has told it, and the status bar shows the link lost.
    bool quiet;
    // What the user had in memory: whatever a failure meets, it stays.
    std::optional<const TTransferEngine::TImageKeep> userImage;
    // Begun while the link was lost: the user works with the ECU, and no
    // failure of it chooses offline.
    bool beganLost;
    TFormAttesa *wait = nullptr;
    QString noEcu;
    std::array<int32_t, 2> flags{0, 0};  // parameter 3
    int32_t p1 = 0;                      // bit 0: the ECU asks for initialisation
    bool offerProgramming = false;       // the ECU has no usable application
    // How the run ends when a step answers false (ConnectFailed): the
    // message (empty: told already, or nothing to tell), whether it is the
    // offline choice of a user's connect, and whether the program's connect
    // is put off until the user acts rather than tried again.
    QString failure;
    bool offlineChoice = false;
    bool putOff = false;
    bool Fail(const QString &message, bool offline)
    {
        failure = message;
        offlineChoice = offline;
        return false;
    }
    bool PutOff()
    {
        putOff = true;
        return false;
    }
};

// The connect's steps (each below): the ECU accepted, its first-start bit
// (with the program's last gates), its identity read afresh, the built-in
// default for it, then the ECU read or, for one that asks for it at the
// user's connect, the default written into it. Each step answers false
// with the run's ending set, and the connect ends here (ConnectFailed).
void TFormMain::RunConnect(TConnectBy by)
{
    ecu::EcuLink *link = Link();
    if (!link)
        return;
    m_lastConnectFoundEcu = false;
    TConnectRun run(m_dm, by);
    run.noEcu = Coded(MainTexts.Text(31) + QLatin1Char('\n') + MainTexts.Text(33), "C01");
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);
    TimerIOPause timer(m_dm);
    if (!ConnectAcceptEcu(run)) {
        ConnectFailed(run);
        // The user asked to connect an ECU without a program: the
        // reprogramming is offered.
        if (run.offerProgramming && by == TConnectBy::User) {
            timer.Restore();
            ActionProgrammaExecute();
        }
        return;
    }
    // An ECU the program may work with answers: the user's connect ends
    // the offline choice (the program's never touches it).
    m_lastConnectFoundEcu = true;
    if (by == TConnectBy::User)
        m_dm.SetUserOffline(false);
    if (!ConnectReadFirstStart(run))
        return ConnectFailed(run);
    run.wait = NewWaitDialog(10001, MainTexts.Text(67), QLatin1Char(' ') + MainTexts.Text(52) + QLatin1Char(' '));
    if (!ConnectIdentifyAfresh(run))
        return ConnectFailed(run);
    ConnectLoadDefault();
    if (!ConnectTakeConfiguration(run))
        return ConnectFailed(run);
    ConnectDone(run);
}

// Probe, application, identification, model and version gates.
bool TFormMain::ConnectAcceptEcu(TConnectRun &run)
{
    ecu::EcuLink *link = Link();
    const QString connectError = MainTexts.Text(31);
    link->Disconnect();
    ecu::BootIdentification boot;
    // No ECU.
    if (!link->ReadBootIdentification(&boot))
        return run.Fail(run.noEcu, true);
    // An ECU without a usable application: the user's connect offers the
    // reprogramming, or sets up a factory-fresh ECU where the edition does;
    // the program's sets up nothing and leaves it to the user.
    if (!link->IsApplicationPresent()) {
        if (run.by == TConnectBy::Program)
            return run.PutOff();
        if (!Feature(feature::kBlankEcuSetup)) {
            run.offerProgramming = true;
            return run.Fail(Coded(connectError + QLatin1Char('\n') + MainTexts.Text(568), "C05"), true);
        }
        if (m_dm.ConnectLink() && m_dm.IdentifyEcu() && m_dm.GetEcuIdentification().customerCode == 255 &&
            !SetUpNewEcu())
            return run.Fail(run.noEcu, true);
    }
    if (!m_dm.IdentifyEcu())
        return run.Fail(run.noEcu, true);
    if (GetEnabledEcuModel() == 0)
        return run.Fail(Coded(MainTexts.Text(48) + QLatin1Char('\n') + connectError, "C03"), true);
    if (!CheckSoftwareVersion())
        return run.Fail(Coded(connectError + QLatin1Char('\n') + MainTexts.Text(49), "C04"), true);
    return true;
}

// The first-start bit as the ECU holds it. The program's connect then
// decides, before it shows anything: an ECU that asks for initialisation is
// left to the user's connect, and the configuration in memory may be saved
// first, or the connect put off (Cancel). The question is asked here, with
// the ECU identified and the link up, so that nothing of it is held as a
// write on a lost link; its save goes into the file alone (the image is not
// this ECU's: nothing of it is written into the ECU).
bool TFormMain::ConnectReadFirstStart(TConnectRun &run)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    if (!link->ReadValue(uint32_t(codes[1]), &run.p1, 1))
        return run.Fail(run.noEcu, false);
    if (run.by == TConnectBy::User)
        return true;
    if (run.p1 & 1)
        return run.PutOff();
    if (AskSaveConfiguration() == qev::BtnCancel)
        return run.PutOff();
    run.userImage.emplace(m_dm);  // as saved, under its file's name
    return true;
}

// A reconnection and a fresh identification; the flags as the ECU holds
// them. False: no ECU.
bool TFormMain::ConnectIdentifyAfresh(TConnectRun &run)
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    m_dm.ReadIdentificationBlock();
    if (!m_dm.ReconnectEcu(kReconnectTimeoutMs) || !m_dm.IdentifyEcu())
        return run.Fail(run.noEcu, false);
    if (!link->ReadValue(uint32_t(codes[3]) | kTwoWords, run.flags.data(), 2))
        run.flags = {0, 0};
    return true;
}

// The built-in default for the identified ECU, into memory only (the ECU
// takes it only when it asks for initialisation).
void TFormMain::ConnectLoadDefault()
{
    ecu::EcuLink *link = Link();
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    int32_t p21 = 0;
    if (!link->ReadValue(uint32_t(codes[21]), &p21, 1))
        p21 = 0;
    const int32_t prog = m_pers.GetPersProg(-1);
    int injectorType = m_pers.GetDefInjType(prog, 0) & 0xFF;
    if (p21 != 0 && ResetFromPcRunning) {
        std::array<int32_t, 1> element{0};
        if (link->ReadIndexedValue(uint32_t(codes[148]), element.data(), 1, 1))
            injectorType = element[0];
    }
    const int resourceId =
        m_pers.GetResourceId(m_dm.GetEcuModelCode(), m_pers.GetDefFuelType(prog), m_dm.GetGeneralFlag(18) ? 1 : 0,
                             injectorType, m_pers.GetCliCode(), m_pers.GetSubCliCode());
    if (!ResetFromPcRunning)
        m_dm.SetLoadWithoutEcuWrite(true);
    {
        TTransferEngine engine(m_dm);
        engine.TransferConfiguration(TransferLoad, QString(), resourceId, GroupAll, false);
    }
    m_dm.SetLoadWithoutEcuWrite(false);
}

// The default written into an ECU that asks for it, else the ECU read: the
// image is then the ECU's. False: the connect failed, told.
bool TFormMain::ConnectTakeConfiguration(TConnectRun &run)
{
    ecu::EcuLink *link = Link();
    TTransferEngine engine(m_dm);
    engine.SetQuiet(run.quiet);
    if (!(run.p1 & 1)) {
        run.wait->Label->setText(MainTexts.Text(45));
        run.wait->repaint();
        // The configuration just read is the ECU's own: nothing to save
        // until the user changes something.
        if (!engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, true))
            return run.Fail(QString(), false);  // told by the engine
        m_dm.ClearModified();
        return true;
    }
    run.wait->Label->setText(QLatin1Char('!') + MainTexts.Text(45));
    run.wait->repaint();
    if (ApplyBlankEcuSettings(run.flags[0])) {
        if (!engine.TransferConfiguration(TransferWrite | TransferClearFirstStart, QString(), 0, GroupAll, true))
            return run.Fail(QString(), false);
        m_dm.ClearModified();  // the ECU holds what the screen shows
        return true;
    }
    // A refused model setting: the default is not written over it, and the
    // image takes what the ECU holds (it still asks for initialisation at
    // the next connect). Told here, once.
    m_dm.MarkWriteFailuresTold();
    if (!run.quiet)
        ShowMessage(m_dm.WriteFailureText(), windowTitle(), int(qev::MsgIcon::Error), qev::BtnOk);
    if (!link->IsConnected() || !engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, true))
        return run.Fail(QString(), false);  // told above
    m_dm.ClearModified();
    return true;
}

void TFormMain::ConnectDone(TConnectRun &run)
{
    ecu::EcuLink *link = Link();
    // The status bar shows the ECU just identified.
    ShowLinkState(m_dm.LinkState() == TStreamDati::TLinkState::Connected);
    m_dm.QevRegistryData()->SetInteger(QStringLiteral("ComPort"), link->GetComPort());
    RefreshConfigurationPanels();
    RefreshServiceIcon();
    CloseWaitDialog(run.wait);
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    // A refusal is told by the data module, and the image keeps the ECU's count.
    if (Feature(feature::kTwoLambdaProbesOnModel56) && m_dm.GetEcuModelCode() == 56 && !m_dm.SetLambdaProbeCount(2))
        qCWarning(lcUi) << "the ECU did not take two lambda probes";
    m_dm.SetKDiffMapFileDiffers(false);
    m_dm.SetPetrolMapFileDiffers(false);
    // A fuel switch's flag left raised while the link was away goes down now.
    QTimer::singleShot(0, &m_dm, [dm = &m_dm] { dm->LowerFuelSwitchFlagWhenConnected(); });
}

// A connect that ended without the ECU's image (the run's ending, set by
// the step that failed). The user's connect that found no ECU it may work
// with (`offlineChoice`: begun offline or at start-up) goes offline with the
// built-in default: the user's choice, as its message says. Any other leaves
// the link lost with the user's configuration in memory, told once; the
// supervision asks for the program's connect once the ECU answers, unless
// this one was put off.
void TFormMain::ConnectFailed(TConnectRun &run)
{
    CloseWaitDialog(run.wait);
    if (run.offlineChoice && run.by == TConnectBy::User && !run.beganLost) {
        OfflineRoad(run.failure, true);
        return;
    }
    m_dm.DisconnectLink();
    // The values the user had, never the connect's default; no claim that
    // they are the ECU's: the connect met the ECU, whatever it saw there
    // is read again by the next connect.
    run.userImage->Restore();
    m_dm.ImageLeavesEcu();
    if (run.by == TConnectBy::Program) {
        if (run.putOff)
            m_dm.ProgramConnectDeclined();
        else
            m_dm.ProgramConnectFailed();
    }
    ShowLinkState(false);
    RefreshConfigurationPanels();
    RefreshServiceIcon();
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    if (!run.failure.isEmpty() && !run.quiet) {
        // The connect's own message tells the failure, the loss it met
        // included: no tick tells that loss again.
        m_dm.MarkWriteFailuresTold();
        ShowCodedError(run.failure);
    }
}

void TFormMain::ActionDisconnettiExecute()
{
    m_dm.DisconnectByUser();  // the user ended it: the supervision does not connect again
    // The running-hour counters leave the image; this is no edit of the configuration.
    m_dm.SetRawValue(59, 0, 0);
    m_dm.SetRawValue(60, 0, 0);
    m_dm.SetKDiffMapFileDiffers(false);
    m_dm.SetPetrolMapFileDiffers(false);
    ShowLinkState(false);
    RefreshServiceIcon();
}
