// The data module: link supervision (TimerIO) and the ECU's identity.
#include <QTimer>
#include <algorithm>

#include "Clock.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Personalisation.h"
#include "WinMessages.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr uint32_t kIdentificationBlockBits = 0x14100;  // 20 elements, array
constexpr uint32_t kFaultBytesBits = 0x5100;            // 5 elements, array
constexpr int kEcuReady = 172;                          // parameter 2 once the ECU has started
constexpr int kRegainWindowMs = 4000;
constexpr int kRetryPauseMs = 500;
constexpr int kRestartCommand = 18;

}  // namespace

uint32_t TStreamDati::IdentificationDescriptor() const { return Code(0) | kIdentificationBlockBits; }

bool TStreamDati::IsLinkConnected() const
{
    ecu::EcuLink *link = Link();
    return link && link->IsConnected();
}

void TStreamDati::SetTimerIOEnabled(bool on)
{
    m_timerIOEnabled = on;
    if (m_inTimerIO)
        return;  // the running tick restarts the timer (or not) at its end
    if (on)
        m_timerIO->start();
    else
        m_timerIO->stop();
}

bool TStreamDati::IsTimerIOActive() const { return m_timerIO->isActive(); }

// The tick never re-enters: the timer stands still for the whole tick, its
// message boxes included, and starts again at the end when still enabled.
void TStreamDati::TimerIOTimer()
{
    if (m_inTimerIO || m_transferBusy)
        return;
    m_inTimerIO = true;
    m_timerIO->stop();
    ++m_linkTickDepth;
    PollLink();
    --m_linkTickDepth;
    m_inTimerIO = false;
    if (m_timerIOEnabled)
        m_timerIO->start();
}

bool TStreamDati::ReadPoll(ecu::EcuLink *link, bool identificationBlock)
{
    if (identificationBlock) {
        // The link object keeps which ECU answers; the image keeps the
        // block of the ECU it was read from.
        std::array<int32_t, IdentificationBlockSize> block{};
        return link->ReadValue(IdentificationDescriptor(), block.data(), IdentificationBlockSize);
    }
    // The whole buffer every time: a short reply must not shrink later reads.
    int32_t length = PollBufferSize;
    const bool ok = link->ReadPacket(int32_t(m_pollDescriptor), m_pollBuffer.data(), &length);
    if (ok)
        m_pollByteCount = std::clamp<int32_t>(length, 0, PollBufferSize);
    return ok;
}

// A lost link gets one series of attempts of up to 4000 ms within the tick.
bool TStreamDati::RegainLink(ecu::EcuLink *link, bool identificationBlock)
{
    link->BeginReconnect();
    const qint64 start = m_clock->nowMs();
    bool connected = link->Connect();
    while (!connected && m_clock->nowMs() - start < kRegainWindowMs) {
        m_clock->sleepMs(kRetryPauseMs);
        connected = link->Connect();
    }
    link->EndReconnect();
    if (connected)
        ReadPoll(link, identificationBlock);
    return connected;
}

TStreamDati::TLinkState TStreamDati::LinkState() const
{
    if (m_userOffline)
        return TLinkState::Offline;
    return IsLinkConnected() && ImageIsEcus() ? TLinkState::Connected : TLinkState::Lost;
}

bool TStreamDati::ImageIsEcus() const
{
    return m_connection && m_connection->IsLoaded() && m_imageToken.Matches(m_connection->EcuToken());
}

bool TStreamDati::WritesHeld() const
{
    if (!m_userOffline && !IsLinkConnected())
        return true;  // no offline edit behind the user's back
    return !m_transferBusy && m_roadDepth == 0 && LinkLost();
}

void TStreamDati::SetUserOffline(bool offline)
{
    m_userOffline = offline;
    ForgetProgramConnect();
    ObserveLinkState();
}

// The user connects or disconnects: a program's connect put off or failed
// before is forgotten.
void TStreamDati::ForgetProgramConnect()
{
    m_programConnectDeclined = false;
    m_programConnectFailures = 0;
    m_nextProgramConnectMs = -1;
}

void TStreamDati::ImageTakesEcu()
{
    m_imageToken = m_connection ? m_connection->EcuToken() : TEcuToken{};
    // Read from or written into another ECU than the one the road or the
    // transfer began with: the image is no ECU's.
    if (!m_roadAddress.empty() && m_imageToken.Address() != m_roadAddress) {
        qCWarning(lcLink) << "the ECU on the link is not the one the transfer began with: the image is no ECU's";
        m_imageToken = TEcuToken{};
    }
    DropWritesOwedToOthers(m_imageToken.Address());
    if (m_imageToken.Known()) {
        m_programConnectFailures = 0;
        m_nextProgramConnectMs = -1;
    }
    if (!m_transferBusy)
        ObserveLinkState();  // else at the transfer's end
}

void TStreamDati::ImageLeavesEcu()
{
    m_imageToken = TEcuToken{};
    if (!m_transferBusy)
        ObserveLinkState();
}

void TStreamDati::PutBackImageToken(const TEcuToken &token)
{
    m_imageToken = token;
    if (!m_transferBusy)
        ObserveLinkState();
}

void TStreamDati::NoteEcuChanged()
{
    if (m_connection)
        m_connection->NoteEcuChanged();
}

// The image mirrors every write the ECU took: it follows the link's token
// when it was the link's just before. Anything else leaves it behind. A
// road or a transfer begun with the link down acts on the first ECU it
// identifies; another ECU identified takes the writes owed to the last one
// away.
void TStreamDati::LinkTokenChanged(const TEcuToken &before, bool writeTaken)
{
    const TEcuToken &now = m_connection->EcuToken();
    if (writeTaken && m_imageToken.Matches(before))
        m_imageToken = now;
    if (!writeTaken && m_imageToken.Matches(before) && now.Known() && now.ecu == before.ecu) {
        m_commandFrom = before;
        m_commandTo = now;
    }
    if (now.Known()) {
        if ((m_roadDepth > 0 || m_transferBusy) && m_roadAddress.empty())
            m_roadAddress = now.Address();
        DropWritesOwedToOthers(now.Address());
    }
    if (!m_transferBusy)
        ObserveLinkState();
}

bool TStreamDati::ImageReadBackAfterCommand()
{
    if (!m_connection || !m_commandFrom.Known() || !m_imageToken.Matches(m_commandFrom) ||
        !m_connection->EcuToken().Matches(m_commandTo))
        return false;
    m_imageToken = m_commandTo;
    m_commandFrom = TEcuToken{};
    if (!m_transferBusy)
        ObserveLinkState();
    return true;
}

bool TStreamDati::RunAdaptiveCommand(bool (TStreamDati::*command)())
{
    const TRoad road(*this);
    const bool done = (this->*command)();
    if (done)
        ReloadAutocalibrationTables();
    return done;
}

TEcuAddress TStreamDati::WriteAddress() const
{
    if (!m_roadAddress.empty())
        return m_roadAddress;
    return m_imageToken.Address();
}

// The outermost road or transfer records the ECU the link talks to now.
void TStreamDati::BeginActingOnEcu()
{
    if (m_roadDepth > 0 || m_transferBusy)
        return;
    m_roadAddress.clear();
    if (m_connection && IsLinkConnected())
        m_roadAddress = m_connection->EcuToken().Address();
}

void TStreamDati::EndActingOnEcu()
{
    if (m_roadDepth == 0 && !m_transferBusy)
        m_roadAddress.clear();
}

bool TStreamDati::FailedOnLoss() const { return LinkLost() && !IsLinkConnected(); }

QString TStreamDati::WriteFailureText() const { return FailedOnLoss() ? LinkLostText() : WriteRefusedText(*this); }

bool TStreamDati::SupervisionWaits() const
{
    return m_transferBusy || m_roadDepth > 0 || (m_dialogs && m_dialogs->boxUp());
}

TStreamDati::TRoad::TRoad(TStreamDati &dm) : m_dm(dm)
{
    m_dm.BeginActingOnEcu();
    ++m_dm.m_roadDepth;
}

TStreamDati::TRoad::~TRoad()
{
    --m_dm.m_roadDepth;
    m_dm.EndActingOnEcu();
    if (m_dm.m_roadDepth == 0 && m_dm.m_userOffline) {
        // The user works offline: an ECU action asked for offline leaves
        // the link as it found it, down.
        ecu::EcuLink *link = m_dm.Link();
        if (link && link->IsConnected())
            link->Disconnect();
    }
    m_dm.ObserveLinkState();
}

void TStreamDati::ProgramConnectFailed()
{
    ++m_programConnectFailures;
    const int pause = std::min(60000, TimerIOInterval << std::min(m_programConnectFailures, 5));
    m_nextProgramConnectMs = m_clock->nowMs() + pause;
}

// While the link is lost, once the ECU answers: the same ECU in the state
// the image equals (the link identifies it as it comes up, and no write
// reached it since) is simply taken back; any other is probed without
// staying connected and the main window's connect, which reads it, is
// asked for. An ECU that connect may not take (one that asks for
// initialisation, or has no usable application: only the user's connect
// sets it up) puts it off as the user's Cancel does; once put off, nothing
// touches the link until the user connects or disconnects.
bool TStreamDati::RegainLostLink(ecu::EcuLink *link)
{
    if (!LinkLost() || SupervisionWaits() || m_programConnectDeclined)
        return false;
    bool answers = false;
    if (m_imageToken.Known()) {
        answers = link->IsConnected() || link->Connect();
        if (ImageIsEcus()) {
            qCInfo(lcLink) << "link regained";
            ObserveLinkState();
            return true;
        }
        if (!answers)
            return false;
    }
    const bool waiting = m_programConnectAsked ||
                         (m_nextProgramConnectMs >= 0 && m_clock->nowMs() < m_nextProgramConnectMs);
    if (!waiting && !answers) {
        ecu::BootIdentification boot;
        answers = link->ReadBootIdentification(&boot);  // opens the link to a running application
    }
    if (!waiting && answers && !ProgramConnectMayTake(link)) {
        qCInfo(lcLink) << "the ECU that answers waits for the user's connect";
        m_programConnectDeclined = true;
    }
    if (link->IsConnected())
        link->Disconnect();  // never "up" over an image that is not the ECU's
    if (waiting || !answers || m_programConnectDeclined)
        return false;
    qCInfo(lcLink) << "the ECU answers again: the main window's connect reads it";
    m_programConnectAsked = true;
    PostMainNotify(qev::NotifyRunConnect, 0);
    return false;
}

// The ECU that answers has a usable application and does not ask for
// initialisation (bit 0 of parameter 1). An ECU that cannot be read is left
// to the connect, which finds it out itself.
bool TStreamDati::ProgramConnectMayTake(ecu::EcuLink *link)
{
    if (!link->IsApplicationPresent())
        return false;
    if (!link->IsConnected() && !link->Connect())
        return true;
    int32_t p1 = 0;
    return !link->ReadValue(Code(1), &p1, 1) || (p1 & 1) == 0;
}

bool TStreamDati::ConnectLink()
{
    ecu::EcuLink *link = Link();
    const bool ok = link && link->Connect();
    ObserveLinkState();
    return ok;
}

void TStreamDati::DisconnectLink()
{
    if (ecu::EcuLink *link = Link(); link && link->IsConnected())
        link->Disconnect();
    ObserveLinkState();
    if (!m_userOffline)
        TellMainWindowLost();
}

void TStreamDati::DisconnectByUser()
{
    // The image stays for offline editing, no longer the ECU's: what
    // happens to the car from now on, the program does not see.
    m_imageToken = TEcuToken{};
    SetUserOffline(true);
    if (ecu::EcuLink *link = Link())
        link->Disconnect();
}

// The link object tells its own window of a link that goes down, and that
// window may not be the main window then (a reprogramming's wait dialog
// hears it): a loss is told to the main window here too.
void TStreamDati::TellMainWindowLost() { PostMainNotify(qev::NotifyLinkLost, 0); }

void TStreamDati::ObserveLinkState()
{
    const TLinkState state = LinkState();
    if (state == m_seenState)
        return;
    m_seenState = state;
    qCInfo(lcLink) << "link" << (state == TLinkState::Connected ? "connected"
                                 : state == TLinkState::Lost   ? "lost"
                                                               : "offline");
    emit LinkStateChanged(state);
    if (state == TLinkState::Connected)
        QTimer::singleShot(0, this, [this] { LowerFuelSwitchFlagWhenConnected(); });
}

// The writes still owed to the ECU (a fuel switch's pulse that could not be
// ended while the link was away, a backed-off injection sequence) are written
// once the link is connected and no road runs; a failure keeps one for the
// next tick, and is told as any failed write.
void TStreamDati::LowerFuelSwitchFlagWhenConnected()
{
    if (!WritesOwed() || LinkState() != TLinkState::Connected || SupervisionWaits())
        return;
    if (!WriteOwedFlags())
        qCWarning(lcLink) << "the ECU did not take a write owed to it";
}

void TStreamDati::LinkTimerTicked() { KeepLinkUp(); }

// What TimerIO's poll does for the link, at most once a link-timer period,
// while a screen has switched TimerIO off: a lost link (down, or up to an
// ECU the image does not equal) brought back, a fuel switch's flag lowered.
bool TStreamDati::KeepLinkUp()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    const TLinkState state = LinkState();
    const qint64 now = m_clock->nowMs();
    const bool due = m_lastKeepLinkUpMs < 0 || now - m_lastKeepLinkUpMs >= TimerIOInterval;
    // An attempt the supervision would not make now (a road, a transfer,
    // a box up) is no attempt: the next tick tries.
    if (state == TLinkState::Offline || !due || SupervisionWaits())
        return link->IsConnected();
    if (state == TLinkState::Connected) {
        if (FuelSwitchFlagPending()) {
            m_lastKeepLinkUpMs = now;
            LowerFuelSwitchFlagWhenConnected();
        }
        return link->IsConnected();
    }
    m_lastKeepLinkUpMs = now;
    RegainLostLink(link);
    return link->IsConnected();
}

// Another ECU answers, or this one's status cannot be read: the link goes
// down, lost, told once as a notice; the supervision brings it back (through
// the main window's connect, which reads the ECU that answers, when it is
// another).
void TStreamDati::DropLink(ecu::EcuLink *link)
{
    link->Disconnect();
    ObserveLinkState();
    if (m_dialogs)
        TellLoss(*m_dialogs, AppTitle(), false, CurrentGesture(), true);
    else
        qCWarning(lcDataModule).noquote() << LinkLostText();
    PostMainNotify(qev::NotifyLinkLostOrReplaced, 0);
}

void TStreamDati::PollLink()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return;
    if (!link->IsConnected() || LinkLost()) {
        m_pollBuffer.fill(0);
        // A loss that a call which tells nothing met first (the live
        // refresh): told now, once, while the supervision runs (a screen
        // that holds it and runs the poll itself tells what it meets).
        if (m_dialogs && m_timerIOEnabled && m_lossMet && !m_lossTold && FailedOnLoss() && !SupervisionWaits())
            TellLinkLost(*m_dialogs, AppTitle(), false);
        // A lost link: one quick attempt a tick, until the ECU answers again
        // (the link object reports it up).
        RegainLostLink(link);
        ObserveLinkState();
        return;
    }
    LowerFuelSwitchFlagWhenConnected();
    const bool idBlock = m_pollDescriptor == IdentificationDescriptor();

    if (!ReadPoll(link, idBlock) && !RegainLink(link, idBlock)) {
        qCWarning(lcLink) << "link lost and not regained";
        ObserveLinkState();
        if (m_dialogs)
            TellLinkLost(*m_dialogs, AppTitle(), false);
        else
            qCWarning(lcDataModule).noquote() << LinkLostText();
        PostMainNotify(qev::NotifyLinkLostOrReplaced, 0);
        return;
    }

    // The link identified the ECU again (the poll's block, or a link-up):
    // another ECU, or one that took a write the image does not hold.
    if (!m_userOffline && !ImageIsEcus()) {
        qCInfo(lcLink) << "the ECU that answers is not the image's: link dropped";
        DropLink(link);
        return;  // one message and one notification
    }
    if (idBlock) {
        int32_t status = 0;
        if (!link->ReadValue(Code(StatusParamId()) | ecu::kDescWord, &status, 1)) {
            if (ecu::isError(link->GetStatus()))
                DropLink(link);
            status = 0;
        }
        PostMainNotify(qev::NotifyEcuStatus, status);
        PollFaultBytes();
    }
}

void TStreamDati::PollFaultBytes()
{
    ecu::EcuLink *link = Link();
    if (!link || !link->IsConnected())
        return;
    std::array<int32_t, FaultByteCount> bytes{};
    const bool ok = link->ReadValue(Code(FaultParamId()) | kFaultBytesBits, bytes.data(), FaultByteCount);
    if (ecu::isError(link->GetStatus()) || (!ok && !ecu::isAbsent(link->GetStatus()))) {
        (void)link->Connect();  // a read, no write: its answer is the state's
        ObserveLinkState();
        return;
    }
    auto slot = ImageSlot(FaultParamId());
    if (ok)
        std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), slot.size()), slot.begin());
    const bool state = std::any_of(slot.begin(), slot.end(), [](int32_t b) { return b != 0; });
    if (state != m_lastFaultState) {
        m_lastFaultState = state;
        PostMainNotify(qev::NotifyErrorBytes, state ? 1 : 0);
    }
}

bool TStreamDati::ReconnectEcu(int timeoutMs)
{
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    link->Disconnect();
    const bool timerWasOn = m_timerIOEnabled;
    if (timerWasOn)
        SetTimerIOEnabled(false);

    m_clock->sleepMs(800);
    link->BeginReconnect();
    bool connected = link->Connect();
    const qint64 firstFailure = m_clock->nowMs();
    while (!connected && m_clock->nowMs() - firstFailure < timeoutMs) {
        m_clock->sleepMs(kRetryPauseMs);
        connected = link->Connect();
    }
    link->EndReconnect();
    // The program closed the link itself: an ECU that does not answer again
    // leaves it lost (unless the user works offline), and the supervision
    // brings it back.
    ObserveLinkState();
    if (!connected && !m_userOffline)
        TellMainWindowLost();
    // The ECU gets 30000 ms to start, whatever the caller's time-out.
    const bool result = connected && WaitEcuReady(30000);

    if (timerWasOn)
        SetTimerIOEnabled(true);
    return result;
}

bool TStreamDati::WaitEcuReady(int timeoutMs)
{
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    const auto readState = [&] {
        int32_t v = 0;
        link->ReadValue(Code(2), &v, 1);
        return v;
    };
    int32_t state = readState();
    const qint64 start = m_clock->nowMs();
    while (state != kEcuReady && m_clock->nowMs() - start < timeoutMs) {
        m_clock->sleepMs(kRetryPauseMs);
        state = readState();
    }
    return state == kEcuReady;
}

bool TStreamDati::IdentifyEcu()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    const bool result = link->ReadIdentification(&EcuIdentification);
    if (IsAlternateLayoutModel(EcuIdentification.modelCode)) {
        EcuIdentification.subCustomerCode = 0x10000;
        AlternateLayout = true;
    } else {
        int32_t sub = 0;
        if (!link->ReadValue(Code(51) | ecu::kDescWord, &sub, 1))
            sub = 0;
        if (ecu::isAbsent(link->GetStatus()))
            sub = 0x10000;  // this ECU has no sub-customer code
        EcuIdentification.subCustomerCode = sub;
        AlternateLayout = false;
    }
    return result;
}

void TStreamDati::SetOfflineIdentity(int modelCode)
{
    // The image is an offline one from now on.
    ImageLeavesEcu();
    EcuIdentification.customerCode = m_pers.GetCliCode();
    EcuIdentification.subCustomerCode = m_pers.GetSubCliCode() & 0xFFFF;
    const bool liquidEdition = IsEditionFeatureEnabled(0x800000) && m_pers.GetSubCliCode() == 35;
    EcuIdentification.modelCode = uint8_t(liquidEdition ? 99 : modelCode);
    EcuIdentification.firmwareMinor = 0;
    EcuIdentification.firmwareMajor = 0;
    AlternateLayout = IsAlternateLayoutModel(EcuIdentification.modelCode);
    // Offline values: the link is down by choice now, and the library keeps
    // them as offline writes.
    for (int id : {85, 59, 60, 78, 181, 182})
        (void)SetParamValue(id, 0);
    (void)SetParamValue(88, 21600);
    SetParamAvailable(181, false);  // no flex-fuel page without an ECU that answered for it
    auto service = ImageSlot(227);
    std::fill(service.begin(), service.end(), 0);
}

TStreamDati::TRestart TStreamDati::ResetEcu()
{
    ecu::EcuLink *link = Link();
    if (!link || LinkState() != TLinkState::Connected)
        return TRestart::NoLink;
    // The restart waits up to 20 s for the ECU: the wait is shown, as the
    // program's other long waits are.
    std::function<void()> closeWait;
    if (m_waitShower)
        closeWait = m_waitShower();
    if (m_dialogs)
        m_dialogs->setBusyCursor(true);
    std::array<uint8_t, 5> data{};
    int32_t replyLength = 1;
    // A command the ECU did not take restarts nothing: there is no restart
    // to wait for, whether the link went down with it or the ECU refused it.
    const bool taken =
        link->SendCommand(kRestartCommand, data.data(), &replyLength, int32_t(data.size()), int32_t(data.size()));
    // A reconnect that fails leaves the link lost (ReconnectEcu): the
    // supervision brings it back, and writes meanwhile are held and told.
    // Back only with the ECU on the link again and ready.
    const bool back = taken && ReconnectEcu(20000);
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    if (closeWait)
        closeWait();
    if (back)
        return TRestart::Back;
    TellRestartFailed(taken);
    return TRestart::NotBack;
}

// Told once, whatever the link's state: a command the ECU refused with the
// link up as a refused write; a command the link lost, or an ECU that does
// not come back ready from its restart, as an ECU that does not answer. The
// failure counts as a write that failed, told by this box: a row around the
// restart sees it and tells it no second time.
void TStreamDati::TellRestartFailed(bool commandTaken)
{
    NoteRefusedWrite();
    if (!m_dialogs) {
        qCWarning(lcDataModule).noquote() << (commandTaken ? LinkLostText() : WriteFailureText());
        MarkWriteFailuresTold();
        return;
    }
    if (!commandTaken && !FailedOnLoss()) {
        TellWriteFailureNow(*m_dialogs, AppTitle());
        return;
    }
    TellLinkLost(*m_dialogs, AppTitle());
    MarkWriteFailuresTold();
}

bool TStreamDati::SetEcuClientCode(uint8_t code)
{
    ecu::EcuLink *link = Link();
    if (!link) {
        NoteRefusedWrite();
        return false;
    }
    if (!link->WriteValue(Code(64), code))
        return false;  // counted through the link's hook (LinkWriteFailed)
    EcuIdentification.customerCode = code;
    return true;
}

bool TStreamDati::SetEcuSubClientCode(uint16_t code)
{
    ecu::EcuLink *link = Link();
    if (!link) {
        NoteRefusedWrite();
        return false;
    }
    if (!link->WriteValue(Code(51) | ecu::kDescWord, code))
        return false;
    EcuIdentification.subCustomerCode = code;
    return true;
}
