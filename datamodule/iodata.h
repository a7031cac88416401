// The data module: the program's one owner of the link to the ECU and of the
// parameter image.
//
// TStreamDati is made by main (never a global) and handed to the screens. It
// owns the connection component with its link object, the user settings, the
// translator, the two timers (link supervision every 3000 ms, live refresh
// every 50 ms), the 19 live-packet items, the 47 liquid-injection items and the
// configuration-file container; the parameter image and its accessors come
// from the layers below (TParameterImage <- TParamAccessors <- TDataModuleOps).
//
// Its collaborators come in through the constructor: the edition
// (TPersonalisation), the clock of every wait (a qev::FakeClock in tests), the
// dialog service of every message box (qev::ScriptedDialogs in tests) and the
// main window, the target of WM_MAIN_NOTIFY (null until main has made it; see
// SetMainWindow). The data module links Qt Core only: the forms that progress
// reaches are handed in as a list provider by the widgets side.
//
// Files of the class: iodata.cpp (construction, settings, message texts),
// iodata_items.cpp (the data items of the form), iodata_link.cpp (link
// supervision and ECU identity), iodata_live.cpp (live data),
// iodata_registry.cpp (bound-component registry), iodata_progress.cpp
// (progress broadcast).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ConfigFile.h"
#include "DataModuleOps.h"
#include "MeasureUnit.h"
#include "QevConnection.h"

class QTimer;
class TPersonalisation;
class TQevIniFile;
class TQevMatrix;
class TQevNumber;
class TQevPacketData;
class TQevRegistryData;
class TQevSerialData;
class TQevVector;
class TTranslator;

namespace qev {
class IClock;
class IDialogService;
enum class MsgIcon;
}  // namespace qev

class TStreamDati : public TDataModuleOps {
    Q_OBJECT
public:
    // Bits of the transfer operations that the bound-component registry runs.
    enum TransferOp : uint32_t {
        OpLoad = 0x001,
        OpRead = 0x002,
        OpSave = 0x004,
        OpWrite = 0x008,
        OpScriptRecords = 0x080,
        OpScriptExport = 0x100,
    };

    static constexpr int TimerIOInterval = 3000;
    static constexpr int TimerRefreshInterval = 50;
    static constexpr int TimerOBDInterval = 200;
    static constexpr int PollBufferSize = 50;
    static constexpr int LivePacketDataSize = 46;
    static constexpr int IdentificationBlockSize = 20;
    static constexpr int FaultByteCount = 5;
    // Data descriptor of live packet 1 (packet bit, serial code 1).
    static constexpr uint32_t LivePacketDescriptor = 0x801;

    // The forms of the application, in the order the screen lists them.
    using TFormListProvider = std::function<QList<QObject *>()>;

    // `pers` must be loaded and initialised and outlive the data module;
    // `clock` and `dialogs` may be null (the system clock; message boxes
    // only logged); `mainWindow` may be null.
    TStreamDati(TPersonalisation &pers, qev::IClock *clock, qev::IDialogService *dialogs, QObject *mainWindow,
                QObject *parent = nullptr);
    ~TStreamDati() override;

    TPersonalisation &Personalisation() const { return m_pers; }
    qev::IClock &Clock() const { return *m_clock; }
    qev::IDialogService *Dialogs() const { return m_dialogs; }
    void SetDialogs(qev::IDialogService *dialogs) { m_dialogs = dialogs; }

    // ---- start-up
    // False when the language file or the communication library is missing:
    // main then shows no form and ends.
    bool IsStartupAllowed() const;
    // Fills the message texts from the language INI (the edition that uses
    // one) or the translator, and hands the application title and the six
    // link texts to the link object. Main window: at first show and after
    // every language change.
    void LoadMessageTexts();
    // The value of `key` in `section` of the language INI; empty when the key
    // is missing or no language INI is open.
    QString ReadLanguageIniText(const QString &section, const QString &key) const;
    bool HasLanguageIni() const { return m_languageIni != nullptr; }
    // The language menus begin with language 1 (the current one shows one place higher).
    bool HideFirstLanguage() const { return m_languageMenuShift; }
    // The edition of sub-customer 17 (configuration screen and chart).
    bool IsSubCustomer17Edition() const { return m_subCustomer17Edition; }
    // Fault codes shown in OBD notation (the registry value UseDtcNotation).
    bool DtcNotationEnabled() const { return m_useDtcNotation; }
    void SetDtcNotationEnabled(bool on) { m_useDtcNotation = on; }

    // ---- components
    TQevConnection *QevConnection() const { return m_connection; }
    TQevRegistryData *QevRegistryData() const { return m_registry; }
    TTranslator *Translator() const { return m_translator; }
    TConfigFile &ConfigFile() { return m_configFile; }

    // ---- message texts (LoadMessageTexts)
    QString MessErrReadFile;
    QString MessErrReadResource;
    QString MessErrInitLoadSave;
    QString MessErrEndLoadSave;
    QString MessDllErrReply;
    QString MessErrInjNotComp0;
    QString MessErrInjNotComp1;
    QString MessErrConn;
    QString MessRetray;
    QString MessContinue;
    QString MessInjectionTypeWarning;

    // ---- units: the user's choice (registry PressureMu, TemperatureMu) and
    // the units of the ECU's values, which never change.
    TEnumMeasureUnit PressureUnitUser() const { return m_pressureUnit; }
    void SetPressureUnitUser(TEnumMeasureUnit u) { m_pressureUnit = u; }
    TEnumMeasureUnit TemperatureUnitUser() const { return m_temperatureUnit; }
    void SetTemperatureUnitUser(TEnumMeasureUnit u) { m_temperatureUnit = u; }
    TEnumMeasureUnit PressureUnitSystem() const { return m_defaultPressureUnit; }
    TEnumMeasureUnit TemperatureUnitSystem() const { return m_defaultTemperatureUnit; }

    // Bounds of the reducer-pressure edits (bar) of the configuration screens:
    // the nominal pressure (EditRiduttore) and the low pressure (EditBassaPressione).
    struct TPressureLimits {
        double Min;
        double Max;
    };
    TPressureLimits ReducerPressureLimits{0.6, 9.0};
    double LowPressureMinimum = 0.4;
    double LowPressureMaximum = 2.0;

    // ---- state shared with the transfer engine
    bool IsTransferBusy() const { return m_transferBusy; }
    // A failure told after the event while a transfer runs waits for its end.
    void SetTransferBusy(bool busy);
    bool IsWriteThrough() const { return m_writeThrough; }
    bool LoadWithoutEcuWrite() const { return m_loadWithoutEcuWrite; }
    void SetLoadWithoutEcuWrite(bool on) { m_loadWithoutEcuWrite = on; }

    // ---- link supervision and ECU identity
    // The identification block: ParamCodeTable[0] | 0x14100 (20 bytes).
    uint32_t IdentificationDescriptor() const;
    uint32_t PollDescriptor() const { return m_pollDescriptor; }
    void SetPollDescriptor(uint32_t descriptor) { m_pollDescriptor = descriptor; }
    // Byte i: byte i of the packet the last poll read.
    const std::array<uint8_t, PollBufferSize> &GetLivePacketBuffer() const { return m_pollBuffer; }
    int PollByteCount() const { return m_pollByteCount; }
    // TimerIO: "Enabled". Screens switch it off while open.
    void SetTimerIOEnabled(bool on);
    bool IsTimerIOEnabled() const { return m_timerIOEnabled; }
    bool IsTimerIOActive() const;
    // Closes the link and connects again (a restart, a reprogramming, the
    // end of a transfer or of a calibration). A reconnect that fails leaves
    // the link lost (LinkState), unless the user had chosen to work offline.
    bool ReconnectEcu(int timeoutMs);
    // The open screens' timers whose ticks talk to the ECU (live view, chart,
    // diagnosis, the configuration screens, the calibration poll): a transfer
    // or a reprogramming holds them beside TimerIO and TimerRefresh
    // (TLinkTimersPause). A timer leaves the list when it is destroyed.
    void RegisterLinkTimer(QTimer *timer);
    void UnregisterLinkTimer(QTimer *timer);
    QList<QTimer *> LinkTimers() const;
    // ---- the link's state. It is computed, never set, from three facts,
    // each with one owner:
    //   the user's choice to work offline (SetUserOffline): the main
    //       window's roads of the user alone, Disconnetti and the connect
    //       the user asked for (at start-up or Connetti), which chooses
    //       offline when it finds no ECU it may work with, and a
    //       reprogramming of the user's that met an ECU (which ends it);
    //   the link up or down: the link object (IsConnected);
    //   the image equals the ECU: the image records the token of the ECU
    //       (TEcuToken, data/WatchedLink.h) whose state it equals, and it
    //       equals the ECU while that token is the link's. The link object
    //       owns the token: it sees every link-up (it reads which ECU
    //       answers) and every write (it counts each one the ECU took or
    //       may have taken, a write cut by a loss included, and every
    //       firmware write). The image takes the link's token from three
    //       things only: a whole read, a whole write the ECU took (the
    //       transfer engine, ImageTakesEcu), and a single write the ECU
    //       took while the image's token was the link's (the image mirrors
    //       every write taken: it follows in step). It loses it at a load
    //       that does not go into the ECU, an offline edit, the offline
    //       identity and Disconnetti (ImageLeavesEcu). The values the
    //       transfer engine puts back after a failure come with the token
    //       they had, never a newer one (PutBackImageToken).
    //   Offline    the user's choice: writes are offline edits.
    //   Connected  the link up, not offline, and the image's token the link's.
    //   Lost       every other case: another ECU answers, the ECU took a
    //              write the image does not hold, the link is down. Writes
    //              are held and told once (LinkLostText); a write on a link
    //              that is down is an offline edit only while the user works
    //              offline, and fails otherwise, inside a road too. When the
    //              ECU answers again the supervision takes the link back if
    //              the same ECU in the same state answers; else it asks the
    //              main window's connect (NotifyRunConnect), which reads it.
    // A road never sets the state: it connects or disconnects the link.
    // Each change of the state is signalled (LinkStateChanged).
    enum class TLinkState { Offline, Connected, Lost };
    TLinkState LinkState() const;
    bool LinkLost() const { return LinkState() == TLinkState::Lost; }
    bool UserOffline() const { return m_userOffline; }
    // The image's token is the link's (see above).
    bool ImageIsEcus() const;
    const TEcuToken &ImageToken() const { return m_imageToken; }
    void SetUserOffline(bool offline);
    // A whole read or a whole write the ECU took: the image equals the ECU
    // the link talks to now.
    void ImageTakesEcu();
    // The image no longer equals any ECU.
    void ImageLeavesEcu();
    // Values put back (after a failed transfer) with the token they had.
    void PutBackImageToken(const TEcuToken &token);
    // The ECU changed what it holds at the program's request (a calibration
    // that wrote its map): the image no longer equals it.
    void NoteEcuChanged();
    // What the last command that changed the ECU changed has been read back
    // into the image: the image equals the ECU again if it did just before
    // the command and nothing else happened to the ECU since (the link still
    // talks to it, no loss between). True when it does.
    bool ImageReadBackAfterCommand();
    // An adaptive calibration's command (ResetAutocalibration,
    // RestartAutocalibration, EndAutocalibration) as a road: when the ECU
    // took it, the tables it changes are read back (the image is the ECU's
    // again). The command's answer.
    bool RunAdaptiveCommand(bool (TStreamDati::*command)());
    // ---- addressing: every write, and every command that may change the
    // ECU, is meant for one ECU (TEcuAddress, data/WatchedLink.h), and the
    // link object refuses it when another ECU is on the cable. The address:
    //   the ECU a road or a transfer acts on: the ECU the link talked to when
    //       it began, or, for one begun with the link down (a connect, the
    //       reprogramming of an ECU with no application), the first ECU it
    //       identified;
    //   else the ECU whose values the image holds (its token's);
    //   else none: the user's own set-up of an ECU, any ECU.
    // A whole transfer gives the image the token only when the link still
    // talks to the ECU the road or the transfer acts on; writes owed to an
    // ECU are dropped when another ECU is identified.
    TEcuAddress WriteAddress() const;
    // Writes are held now: the link is down and the user does not work
    // offline, or it is lost outside a transfer and a road.
    bool WritesHeld() const;
    // One attempt to connect the link (the state follows from the facts).
    bool ConnectLink();
    // The link closed by a road of the program (not the user's choice).
    void DisconnectLink();
    // The user's Disconnetti: the link closes and the program works offline,
    // the image kept.
    void DisconnectByUser();
    // A road that talks to the ECU runs (a connect, a reprogramming, a
    // calibration, a load into the ECU): the supervision waits for its end,
    // and its own writes are not held. A road begun while the user works
    // offline ends with the link down (unless it ended the offline choice).
    class TRoad {
    public:
        explicit TRoad(TStreamDati &dm);
        ~TRoad();
        TRoad(const TRoad &) = delete;
        TRoad &operator=(const TRoad &) = delete;

    private:
        TStreamDati &m_dm;
    };
    bool RoadRunning() const { return m_roadDepth > 0; }
    // The main window's connect that the supervision asked for has begun
    // (or was put off): the supervision may ask again.
    void ProgramConnectTaken() { m_programConnectAsked = false; }
    // The program's connect ended without the ECU's image: the next one is
    // asked after a pause that grows with each failure (ProgramConnectFailures;
    // only the first attempt after a loss asks to save).
    void ProgramConnectFailed();
    int ProgramConnectFailures() const { return m_programConnectFailures; }
    // The program's connect is put off (Cancel at its save question, or an
    // ECU it may not take: one that asks for initialisation, or without a
    // usable application): none is asked, and the supervision leaves the
    // link alone, until the user connects or disconnects.
    void ProgramConnectDeclined() { m_programConnectDeclined = true; }
    bool ProgramConnectPutOff() const { return m_programConnectDeclined; }
    // The user connects or disconnects: a program's connect put off or
    // failed before is forgotten (SetUserOffline does it too).
    void ForgetProgramConnect();
    // While the link is lost: the writes still owed to the ECU (a fuel
    // switch's flag still to lower, a backed-off injection sequence; see
    // OweGeneralFlag) are written once the link is connected and no road
    // runs (tried again at each tick until the ECU takes them).
    void LowerFuelSwitchFlagWhenConnected();
    // Shows the wait of a restart while the ECU is reconnected (the main
    // window installs it): returns what closes it.
    using TWaitShower = std::function<std::function<void()>()>;
    void SetWaitShower(TWaitShower shower) { m_waitShower = std::move(shower); }
    // The screens that hold a link timer reach this on every tick (the data
    // module hooks each registered link timer): while the link is lost, one
    // quick attempt to connect again, at most once a link-timer period.
    // True when the link is up.
    bool KeepLinkUp();
    // Tells the write failures not told yet, now, with `caption` (see
    // TellWriteRefused in WriteRow.h).
    void TellWriteFailureNow(qev::IDialogService &dialogs, const QString &caption);
    void TellWriteFailureLater() override;
    // The message of a link that does not answer, with `caption`. The loss
    // is one failure, told once: every write failure so far is told by it,
    // and so is every later one while the link stays lost, that of a
    // gesture begun before the message included (whatever boxes, ticks or
    // turns of the event loop came between). A gesture of the user begun
    // after it (a key or click of the user's, outside the boxes of what is
    // running) that meets the lost link is told again, so that every gesture
    // is either taken or told. Never while it is up. `asked`: a gesture of
    // the user (an edit confirmed, a click) asked for what failed: told even
    // within a link-timer period after the last such message. A box no
    // gesture asked for (a link timer's tick, the supervision) keeps that
    // quiet period, and is never told twice for one loss. The two-argument
    // form tells as a gesture unless a link timer's tick or the supervision
    // is running (InLinkTick).
    void TellLinkLost(qev::IDialogService &dialogs, const QString &caption);
    void TellLinkLost(qev::IDialogService &dialogs, const QString &caption, bool asked);
    // TellLinkLost's message is up, or was within a link-timer period.
    bool LinkLostToldRecently() const;
    // A gesture of the user begins: the data module's filter of the
    // application's events calls it at each key or click of the user (a
    // test with no window may call it for one). A gesture is that key or
    // click with all that runs from it, the boxes it brings up and what
    // their event loops run included: a key or click within a box (its
    // answer) belongs to the gesture that brought the box. The gesture
    // running now is the last key or click at this level of event loops or
    // an outer one.
    void NoteUserGesture();
    // A registered link timer's tick (RegisterLinkTimer) or the supervision's
    // (TimerIO) is running: what fails or is told now, no gesture of the user
    // asked for. The one place that tells a tick from a gesture.
    bool InLinkTick() const { return m_linkTickDepth > 0; }
    // What the user is told of a link that does not answer.
    QString LinkLostText() const { return MessDllErrReply + QStringLiteral(" 2."); }
    // What the user is told of a write that failed: the link that does not
    // answer when it is down behind the user's back (FailedOnLoss), else the
    // refusal. The one place that chooses it.
    QString WriteFailureText() const;
    // A failure now is the loss's: the link is lost and down.
    bool FailedOnLoss() const;
    bool WaitEcuReady(int timeoutMs);
    bool IdentifyEcu();
    void SetOfflineIdentity(int modelCode);
    // Writes the edition's diagnosis template (the fault-enable bytes and the
    // fault-action table of its built-in default configuration for this ECU)
    // into the ECU; false when the edition has none for the ECU, or it cannot
    // be read, and then nothing is written. The image takes each part of the
    // template only when the ECU accepted it.
    [[nodiscard]] bool LoadDiagnosisTemplate();
    // Restarts the ECU and connects again, the wait shown. Back only when
    // the ECU took the command and came back on the link ready. NotBack
    // otherwise (the command refused or lost with the link, the ECU not
    // answering again, or not ready within its time), whatever the link's
    // state: the user is told, once (no notice of the setting that asked for
    // the restart may follow). NoLink when there is nothing to restart
    // (offline, or the link lost): a setting's notice still follows then.
    enum class TRestart { Back, NoLink, NotBack };
    [[nodiscard]] TRestart ResetEcu();
    [[nodiscard]] bool SetEcuClientCode(uint8_t code);
    [[nodiscard]] bool SetEcuSubClientCode(uint16_t code);
    void PollFaultBytes();
    bool LastFaultState() const { return m_lastFaultState; }

    // ---- live data
    bool ReadLivePacket();
    void SetTimerRefreshEnabled(bool on);
    bool IsTimerRefreshActive() const;
    const QList<TQevPacketData *> &LivePacketItems() const { return m_liveItems; }
    // The live-packet record: the 32-bit byte count, then the packet's bytes.
    const std::array<uint8_t, 4 + LivePacketDataSize> &LivePacketRecord() const { return m_liveRecord; }

    // ---- bound-component registry
    void RegisterBoundComponents(QObject *owner);
    // Sum of the sizes of the items of `key` (0 when it has none).
    int GetBoundComponentsSize(uint32_t key) const;
    // Runs `ops` on every item of `key`, item by item (load, read, save,
    // write, hex line). False at the first read or write that failed, with
    // *error = MessErrInitLoadSave + " " + MessRetray; the transfer engine
    // raises its failure with that text.
    bool TransferBoundComponents(uint32_t key, uint32_t ops, QString *error = nullptr);
    void ClearComponentRegistry();
    QList<TQevSerialData *> BoundComponents(uint32_t key) const;
    QList<uint32_t> BoundComponentKeys() const;

    // ---- progress of long operations
    // Adds the size of `key` (the items registered under it, else the
    // descriptor's element count x width) to the running total and, when
    // `notify`, sends the percentage of `grandTotal` to every form.
    void AddTransferProgress(uint32_t key, int grandTotal, bool notify);
    // WM_TRANSFER_PROGRESS (WParam percent, LParam 0) to every form, synchronously.
    void SendProgressToForms(int percent);
    void SetFormListProvider(TFormListProvider provider) { m_formList = std::move(provider); }
    int GrandTotal() const { return m_grandTotal; }
    // The transfer engine replaces the start-up estimate with the exact
    // total of its tables (see ComputeGrandTotal).
    void SetGrandTotal(int total) { m_grandTotal = total; }
    int RunningTotal() const { return m_runningTotal; }
    void SetRunningTotal(int total) { m_runningTotal = total; }
    // The PNG bytes of the wait dialog's eight frame pictures (top left, top
    // centre, top right, centre left, centre right, bottom left, bottom
    // centre, bottom right) when the edition has a non-zero interface colour
    // and all eight pictures; nullopt otherwise (the dialog keeps its own).
    static std::optional<std::array<QByteArray, 8>> WaitDialogFramePictures(const TPersonalisation &pers);

    // ---- the data items of the form
    // Live packet 1.
    TQevPacketData *TempRid = nullptr;
    TQevPacketData *TInj2 = nullptr;
    TQevPacketData *TInj = nullptr;
    TQevPacketData *ValoreLambda = nullptr;
    TQevPacketData *ValoreLambda2 = nullptr;
    TQevPacketData *TInjBenz = nullptr;
    TQevPacketData *TInj2Benz = nullptr;
    TQevPacketData *CorrGas = nullptr;
    TQevPacketData *Giri = nullptr;
    TQevPacketData *TempGas = nullptr;
    TQevPacketData *ValorePressione = nullptr;
    TQevPacketData *ValorePressioneColl = nullptr;
    TQevPacketData *ValoreMap = nullptr;
    TQevPacketData *ValoreLambdaMax = nullptr;
    TQevPacketData *ZonaFiltro = nullptr;
    TQevPacketData *FlagStatus1 = nullptr;
    TQevPacketData *Livello = nullptr;
    TQevPacketData *TensioneBatteria = nullptr;
    TQevPacketData *PwmPompa = nullptr;
    // Liquid injection: vectors and matrices.
    TQevVector *RifTInjPfZerpa = nullptr;
    TQevVector *RifPressPfZerpa = nullptr;
    TQevMatrix *CoeffInjPressure = nullptr;
    TQevMatrix *CoeffInjGeneralFactor = nullptr;
    TQevVector *RifInjGeneralFactor = nullptr;
    TQevVector *RifOffsetVBat = nullptr;
    TQevMatrix *CoeffOffsetVBat = nullptr;
    TQevVector *RifFuelPumpSpeedControl = nullptr;
    TQevMatrix *CoeffFuelPumpSpeedControl = nullptr;
    TQevMatrix *CoeffRitardoCambio = nullptr;
    TQevVector *RifTempRitardoCambio = nullptr;
    TQevMatrix *CoeffColdCrankingFuel = nullptr;
    TQevVector *RifColdCrankingFuel = nullptr;
    // Liquid injection: single elements (serial codes 263-267).
    TQevNumber *TempoAccensionePompa = nullptr;
    TQevNumber *Dummy1 = nullptr;
    TQevNumber *RitardoRitornoBenz = nullptr;
    TQevNumber *InitPwmAccPompa = nullptr;
    TQevNumber *GradinoPwmAccPompa = nullptr;
    TQevNumber *GradinoTempoAccPompa = nullptr;
    TQevNumber *MaxRitornoDryRun = nullptr;
    TQevNumber *PeriodTimeRetGas = nullptr;
    TQevNumber *LevSensThres = nullptr;
    TQevNumber *TempoSpegnimentoReleGas = nullptr;
    TQevNumber *Dummy2 = nullptr;
    TQevNumber *RitardoRitornoForzBenz = nullptr;
    TQevNumber *Dummy4 = nullptr;
    TQevNumber *TimeEmergStartInj = nullptr;
    TQevNumber *TempoRitornoDef = nullptr;
    TQevNumber *GiriMinPassGas = nullptr;
    TQevNumber *GiriMaxPassGas = nullptr;
    TQevNumber *GiriMaxFunzGas = nullptr;
    TQevNumber *GiriMinFunzGas = nullptr;
    TQevNumber *PressMaxPassGas = nullptr;
    TQevNumber *PressMinPassGas = nullptr;
    TQevNumber *PressMinFunzGas = nullptr;
    TQevNumber *PressMaxFunzGas = nullptr;
    TQevNumber *IsteresiGiriZerpa = nullptr;
    TQevNumber *IsteresiPressZerpa = nullptr;
    TQevNumber *PressDryRunDrop = nullptr;
    TQevNumber *TimeSamplePressDrop = nullptr;
    TQevNumber *NumSamplePressDrop = nullptr;
    TQevNumber *GeneralFlagsZerpa0 = nullptr;
    TQevNumber *GeneralFlagsZerpa1 = nullptr;
    TQevNumber *PetrolPumpTimeOn = nullptr;
    TQevNumber *PetrolPumpTimeOff = nullptr;
    TQevNumber *NumKRes = nullptr;
    TQevNumber *DenKRes = nullptr;

    // ---- conversion handlers of the live items (user value from raw r)
    void ValoreLambdaConvertToUser(TQevSerialData *sender, int raw, double &user);
    void TInjConvertToUser(TQevSerialData *sender, int raw, double &user);
    void TempRidConvertToUser(TQevSerialData *sender, int raw, double &user);
    void TempGasConvertToUser(TQevSerialData *sender, int raw, double &user);
    void ValoreMapConvertToUser(TQevSerialData *sender, int raw, double &user);
    void TensioneBatteriaConvertToUser(TQevSerialData *sender, int raw, double &user);
    // The battery-voltage ratio k of TensioneBatteria.
    double BatteryRatio();
    // OnSetData of the general-factor items: the liquid-injection screen redraws its chart.
    void CoeffInjGeneralFactorSetData(TQevSerialData *sender);
    void RifInjGeneralFactorSetData(TQevSerialData *sender);
    // Every configuration item's accepted write: one that changed a value
    // goes on as the parameter setters' writes do (StoredValueChanged); a
    // transfer keeps its own marks.
    void ConfigItemWritten(TQevSerialData *sender);

signals:
    // The link's state changed (see LinkState); emitted at once.
    void LinkStateChanged(TStreamDati::TLinkState state);

public slots:
    // The tick of TimerIO (3000 ms); the diagnosis and chart screens call it too.
    void TimerIOTimer();
    // The tick of TimerRefresh (50 ms); every live screen's tick calls it too.
    void TimerRefreshTimer();
    // The tick of TimerOBD (200 ms, off; nothing switches it on): off, nothing
    // more without a connection, else the connection's lock taken and
    // released, and on again.
    void TimerOBDTimer();

protected:
    // Byte size of a whole transfer, the denominator of every percentage.
    // Computed from what the data module knows: every classic parameter of
    // the image once in its standard form (the K map and the K-difference map
    // with the edition's default row count + 1 rows) and the data items of
    // every registered serial code. The transfer engine replaces it with the
    // exact sum of its blocks (SetGrandTotal).
    int ComputeGrandTotal() const;

    // ---- edition answers of the image layer
    bool IsEditionFeatureEnabled(uint32_t mask) const override;
    int EditionSubCustomerCode() const override;
    // The extended points go through the bound items RifTempRitardoCambio and RifColdCrankingFuel.
    [[nodiscard]] bool WriteExtendedElement(int extId, int index, int32_t raw) override;
    // ---- hooks of the operations layer
    void WaitMs(int ms) override;
    bool IsEditionFeatureJoined(uint32_t firstMask, uint32_t secondMask) const override;

    // The application title, for message boxes.
    QString AppTitle() const;
    int ShowMessage(const QString &text, qev::MsgIcon icon) const;
    // WM_MAIN_NOTIFY sent (not posted) to the main window.
    void SendMainNotify(int kind, intptr_t wParam);

private:
    // Construction steps.
    void CreateComponents();
    // The items of one part of the form's order (see iodata_items.cpp).
    void CreateLiveItems(int group);
    void CreateLiquidItems(int group);
    void OpenSettings();
    void OpenLanguageIni();
    void LoadCommunicationLibrary();
    void SetStartDefaults();
    void BuildLivePacketList();
    // The image slots of the two extended parameters take the items' raw values.
    void SyncExtendedImage();
    TQevVector *ExtendedItem(int extId) const;

    // Link supervision.
    void PollLink();
    bool ReadPoll(ecu::EcuLink *link, bool identificationBlock);
    bool RegainLink(ecu::EcuLink *link, bool identificationBlock);
    // The poll closes the link (another ECU answers, or the ECU's status
    // cannot be read): lost, told once.
    void DropLink(ecu::EcuLink *link);
    // A write the ECU took or may have taken, or another ECU: the token moved.
    void LinkTokenChanged(const TEcuToken &before, bool writeTaken);
    // A road or a transfer begins or ends acting on the ECU (see WriteAddress).
    void BeginActingOnEcu();
    void EndActingOnEcu();
    // The writes owed to an ECU are for the one the image holds.
    TEcuAddress OwedToEcu() const override { return m_imageToken.Address(); }
    void CommandReadBack() override { (void)ImageReadBackAfterCommand(); }
    // One attempt to connect a lost link again (LinkLost, no transfer).
    bool RegainLostLink(ecu::EcuLink *link);
    // Compares the state with the one last seen and tells a change.
    void ObserveLinkState();
    void TellMainWindowLost();
    bool SupervisionWaits() const;
    // Whether the program's connect may take the ECU that answers (RegainLostLink).
    bool ProgramConnectMayTake(ecu::EcuLink *link);
    // A write through the link object failed (held, refused, or it found the
    // link gone).
    void LinkWriteFailed() override;
    // A registered link timer ticked: while the link is lost, KeepLinkUp
    // (nothing asked of the library otherwise).
    void LinkTimerTicked();
    // A registered link timer's tick runs within InLinkTick: the data module
    // filters the timer's own events, never the application's, so that what
    // filters the application's events (a test that holds the timer) comes
    // first. The user's keys and clicks are the gesture filter's
    // (MakeGestureFilter).
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The application-wide filter that begins a gesture at each key or click
    // of the user's (NoteUserGesture).
    QObject *MakeGestureFilter();
    // The gesture running now (see NoteUserGesture); 0 before the first.
    quint64 CurrentGesture() const;
    // The loss has been told, and that covers a failure of `gesture` (any
    // failure no gesture asked for, when not `asked`).
    bool LossToldFor(bool asked, quint64 gesture) const;
    // With the error icon; a `notice` (the information icon) for a link the
    // poll dropped itself: another ECU, or a status it cannot read (DropLink).
    void TellLoss(qev::IDialogService &dialogs, const QString &caption, bool asked, quint64 gesture,
                  bool notice = false);
    // A screen's or a road's own message told the failures so far: when they
    // failed on the loss, that message is the loss's tell too.
    void FailuresTold() override;
    int StatusParamId() const { return AlternateLayout ? 178 : 172; }
    int FaultParamId() const { return AlternateLayout ? 57 : 29; }
    bool IsLinkConnected() const;
    // Tells a restart that is not Back (ResetEcu).
    void TellRestartFailed(bool commandTaken);

    TPersonalisation &m_pers;
    qev::IClock *m_clock;
    qev::IDialogService *m_dialogs;

    QTimer *m_timerIO = nullptr;
    TQevRegistryData *m_registry = nullptr;
    TTranslator *m_translator = nullptr;
    QTimer *m_timerRefresh = nullptr;
    QTimer *m_timerOBD = nullptr;
    QList<QPointer<QTimer>> m_linkTimers;
    QObject *m_gestureFilter = nullptr;  // installed on the application (MakeGestureFilter)
    QList<TQevSerialData *> m_items;  // every data item, in creation order
    TConfigFile m_configFile;
    std::unique_ptr<TQevIniFile> m_languageIni;

    bool m_languageMenuShift = false;
    bool m_subCustomer17Edition = false;
    bool m_useDtcNotation = false;
    bool m_transferBusy = false;
    bool m_writeThrough = true;
    bool m_loadWithoutEcuWrite = false;
    int m_grandTotal = 0;
    int m_runningTotal = 0;
    bool m_lastFaultState = false;
    TEnumMeasureUnit m_pressureUnit = muNone;
    TEnumMeasureUnit m_temperatureUnit = muNone;
    TEnumMeasureUnit m_defaultPressureUnit = muBar;
    TEnumMeasureUnit m_defaultTemperatureUnit = muCelsius;

    uint32_t m_pollDescriptor = 0;
    std::array<uint8_t, PollBufferSize> m_pollBuffer{};
    int m_pollByteCount = PollBufferSize;
    bool m_timerIOEnabled = false;
    bool m_inTimerIO = false;
    // The facts of LinkState: the program starts offline until its first
    // connect finds an ECU.
    bool m_userOffline = true;
    TEcuToken m_imageToken;  // the ECU state the image equals (none at start)
    TEcuAddress m_roadAddress;  // the ECU the running road or transfer acts on
    // The command that changed the ECU last: the token before it, while the
    // image equalled it, and the token after it.
    TEcuToken m_commandFrom, m_commandTo;
    TLinkState m_seenState = TLinkState::Offline;  // the last state told
    int m_roadDepth = 0;                           // see TRoad
    bool m_programConnectAsked = false;            // NotifyRunConnect on its way
    bool m_programConnectDeclined = false;
    int m_programConnectFailures = 0;
    qint64 m_nextProgramConnectMs = -1;
    TWaitShower m_waitShower;
    bool m_failureTellPending = false;  // TellWriteFailureLater's box is on its way
    bool m_failureTellAfterTransfer = false;
    bool m_writeHeldTold = false;    // TellLinkLost's message is up
    qint64 m_writeHeldToldMs = -1;   // when it was last closed
    // The loss told (TellLinkLost), until the link is no longer lost, and
    // the last key or click of the user before it.
    bool m_lossTold = false;
    quint64 m_lossToldAfter = 0;
    // A call met the loss (the link object found the link gone), until the
    // link is no longer lost: what the supervision tells when no one did.
    bool m_lossMet = false;
    quint64 m_inputCount = 0;                // the user's keys and clicks so far
    std::vector<quint64> m_gestureAtLevel;   // the last one at each event-loop level
    bool m_failureAsked = false;     // a failure not told yet came from a gesture
    quint64 m_failureGesture = 0;    // the latest gesture of the failures not told yet
    int m_linkTickDepth = 0;         // see InLinkTick
    qint64 m_lastKeepLinkUpMs = -1;  // the last attempt of KeepLinkUp
    bool m_inTimerRefresh = false;

    std::array<uint8_t, 4 + LivePacketDataSize> m_liveRecord{};
    QList<TQevPacketData *> m_liveItems;

    std::map<uint32_t, QList<TQevSerialData *>> m_componentRegistry;
    TFormListProvider m_formList;
};
