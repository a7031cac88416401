// The data module: link supervision (TimerIO) and the ECU's identity.
#include <QTimer>
#include <algorithm>

#include "Clock.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Personalisation.h"
#include "WinMessages.h"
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
        std::array<int32_t, IdentificationBlockSize> block{};
        if (!link->ReadValue(IdentificationDescriptor(), block.data(), IdentificationBlockSize))
            return false;
        auto slot = ImageSlot(0);
        std::copy_n(block.begin(), std::min<size_t>(block.size(), slot.size()), slot.begin());
        return true;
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
    return m_imageIsEcus && IsLinkConnected() ? TLinkState::Connected : TLinkState::Lost;
}

void TStreamDati::SetUserOffline(bool offline)
{
    m_userOffline = offline;
    // The user connected or disconnected: a program's connect put off or
    // failed before is forgotten.
    m_programConnectDeclined = false;
    m_programConnectFailures = 0;
    m_nextProgramConnectMs = -1;
    ObserveLinkState();
}

void TStreamDati::SetImageIsEcus(bool ecus)
{
    if (ecus == m_imageIsEcus)
        return;
    m_imageIsEcus = ecus;
    if (ecus) {
        m_programConnectFailures = 0;
        m_nextProgramConnectMs = -1;
    }
    ObserveLinkState();
}

bool TStreamDati::SupervisionWaits() const
{
    return m_transferBusy || m_roadDepth > 0 || (m_dialogs && m_dialogs->boxUp());
}

TStreamDati::TRoad::TRoad(TStreamDati &dm) : m_dm(dm) { ++m_dm.m_roadDepth; }

TStreamDati::TRoad::~TRoad()
{
    if (--m_dm.m_roadDepth == 0 && m_dm.m_userOffline) {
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

// While the link is lost, once the ECU answers: with the image the ECU's,
// the link is simply taken back (no write reached either while it was
// away); otherwise the ECU is probed without connecting and the main
// window's connect, which reads it, is asked for.
bool TStreamDati::RegainLostLink(ecu::EcuLink *link)
{
    if (!LinkLost() || SupervisionWaits())
        return false;
    if (m_imageIsEcus) {
        if (!link->IsConnected() && !link->Connect())
            return false;
        qCInfo(lcLink) << "link regained";
        ObserveLinkState();
        return true;
    }
    if (link->IsConnected())
        link->Disconnect();  // never "up" over an image that is not the ECU's
    if (m_programConnectAsked || m_programConnectDeclined ||
        (m_nextProgramConnectMs >= 0 && m_clock->nowMs() < m_nextProgramConnectMs))
        return false;
    ecu::BootIdentification boot;
    const bool answers = link->ReadBootIdentification(&boot);
    if (link->IsConnected())
        link->Disconnect();  // the probe opens the link: down until the connect reads the ECU
    if (!answers)
        return false;
    qCInfo(lcLink) << "the ECU answers again: the main window's connect reads it";
    m_programConnectAsked = true;
    PostMainNotify(qev::NotifyRunConnect, 0);
    return false;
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
    if (ecu::EcuLink *link = Link())
        link->Disconnect();
    SetUserOffline(true);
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

void TStreamDati::LinkTimerTicked()
{
    if (LinkLost())
        KeepLinkUp();
}

bool TStreamDati::KeepLinkUp()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return false;
    if (link->IsConnected())
        return true;
    const qint64 now = m_clock->nowMs();
    if (!LinkLost() || (m_lastKeepLinkUpMs >= 0 && now - m_lastKeepLinkUpMs < TimerIOInterval))
        return false;
    m_lastKeepLinkUpMs = now;
    return RegainLostLink(link);
}

// Another ECU answers: the image is not its own. The link goes down, lost,
// and the main window's connect reads the ECU that answers (asking first to
// save the configuration in memory).
void TStreamDati::DropLink(ecu::EcuLink *link)
{
    link->Disconnect();
    SetImageIsEcus(false);
    ObserveLinkState();
    ShowMessage(LinkLostText(), qev::MsgIcon::Information);
    PostMainNotify(qev::NotifyLinkLostOrReplaced, 0);
}

void TStreamDati::PollLink()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return;
    if (!link->IsConnected() || LinkLost()) {
        m_pollBuffer.fill(0);
        // A lost link: one quick attempt a tick, until the ECU answers again
        // (the link object reports it up).
        RegainLostLink(link);
        ObserveLinkState();
        return;
    }
    LowerFuelSwitchFlagWhenConnected();
    const bool idBlock = m_pollDescriptor == IdentificationDescriptor();
    auto block = ImageSlot(0);
    if (idBlock)
        std::copy_n(block.begin(), std::min<size_t>(block.size(), m_prevIdBlock.size()), m_prevIdBlock.begin());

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

    if (idBlock) {
        const bool replaced = !std::equal(m_prevIdBlock.begin(), m_prevIdBlock.end(), block.begin());
        if (replaced && m_prevPollDescriptor == m_pollDescriptor) {
            qCInfo(lcLink) << "another ECU answers: link dropped";
            DropLink(link);
            return;  // one message and one notification for a replaced ECU
        }
        int32_t status = 0;
        if (!link->ReadValue(Code(StatusParamId()) | ecu::kDescWord, &status, 1)) {
            if (ecu::isError(link->GetStatus()))
                DropLink(link);
            status = 0;
        }
        PostMainNotify(qev::NotifyEcuStatus, status);
        PollFaultBytes();
    }
    m_prevPollDescriptor = m_pollDescriptor;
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
    SetImageIsEcus(false);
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
    // A restart the ECU does not answer shows in the reconnect below.
    (void)link->SendCommand(kRestartCommand, data.data(), &replyLength, int32_t(data.size()), int32_t(data.size()));
    // A reconnect that fails leaves the link lost (ReconnectEcu): the
    // supervision brings it back, and writes meanwhile are held and told.
    const bool back = ReconnectEcu(20000);
    if (m_dialogs)
        m_dialogs->setBusyCursor(false);
    if (closeWait)
        closeWait();
    if (back)
        return TRestart::Back;
    if (m_dialogs && LinkLost())
        TellLinkLost(*m_dialogs, AppTitle());
    return TRestart::NotBack;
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
