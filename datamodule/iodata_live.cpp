// The data module: live data (TimerRefresh, live packet 1, the conversions of
// the live items) and the notifications of the general-factor items.
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "QevNumber.h"
#include "QevPacketData.h"
#include "WinMessages.h"
#include "iodata.h"

void TStreamDati::SetTimerRefreshEnabled(bool on)
{
    if (m_inTimerRefresh)
        return;
    if (on)
        m_timerRefresh->start();
    else
        m_timerRefresh->stop();
}

bool TStreamDati::IsTimerRefreshActive() const { return m_timerRefresh->isActive(); }

// Every screen that ticks brings a lost link back by itself: its link
// timer's tick makes the supervision's attempt (KeepLinkUp) while the link
// is lost, and asks nothing of the library otherwise.
void TStreamDati::RegisterLinkTimer(QTimer *timer)
{
    m_linkTimers.removeAll(nullptr);
    if (timer && !m_linkTimers.contains(timer)) {
        m_linkTimers.append(timer);
        connect(timer, &QTimer::timeout, this, &TStreamDati::LinkTimerTicked, Qt::UniqueConnection);
        timer->installEventFilter(this);
    }
}

void TStreamDati::UnregisterLinkTimer(QTimer *timer)
{
    m_linkTimers.removeAll(timer);
    if (timer) {
        disconnect(timer, &QTimer::timeout, this, &TStreamDati::LinkTimerTicked);
        timer->removeEventFilter(this);
    }
}

// The timer's event is delivered from here, so that every slot of its
// timeout, the screen's own tick first of all, runs within InLinkTick. Only
// the registered timers' own events come here.
bool TStreamDati::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Timer) {
        const auto it = std::find_if(m_linkTimers.cbegin(), m_linkTimers.cend(),
                                     [watched](const QPointer<QTimer> &t) { return t && t.data() == watched; });
        if (it != m_linkTimers.cend()) {
            ++m_linkTickDepth;
            watched->event(event);
            --m_linkTickDepth;
            return true;
        }
    }
    return TDataModuleOps::eventFilter(watched, event);
}

namespace {

class TGestureFilter : public QObject {
public:
    explicit TGestureFilter(TStreamDati *dm) : QObject(dm), m_dm(dm) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (event->spontaneous())
                m_dm->NoteUserGesture();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TStreamDati *m_dm;
};

}  // namespace

QObject *TStreamDati::MakeGestureFilter() { return new TGestureFilter(this); }

QList<QTimer *> TStreamDati::LinkTimers() const
{
    QList<QTimer *> timers;
    for (const QPointer<QTimer> &t : m_linkTimers)
        if (t)
            timers.append(t.data());
    return timers;
}

// After its first call the refresh repeats every 50 ms by itself; a live
// screen's tick that calls it in between starts the period again.
void TStreamDati::TimerRefreshTimer()
{
    if (m_inTimerRefresh)
        return;
    m_inTimerRefresh = true;
    m_timerRefresh->stop();
    if (ReadLivePacket() && MainWindow())
        SendMainNotify(qev::NotifyLiveDataRead, 0);
    m_inTimerRefresh = false;
    m_timerRefresh->start();
}

void TStreamDati::TimerOBDTimer()
{
    m_timerOBD->stop();
    ecu::EcuLink *link = Link();
    if (!link || !link->IsConnected())
        return;
    {
        TConnectionLock lock(m_connection);
    }
    m_timerOBD->start();
}

// The read and the update of the items form one step under the connection's lock.
bool TStreamDati::ReadLivePacket()
{
    ecu::EcuLink *link = Link();
    if (!link || !link->IsConnected())
        return false;
    TConnectionLock lock(m_connection);
    // The whole data area every time: a short reply must not shrink later reads.
    int32_t length = LivePacketDataSize;
    const bool ok = link->ReadPacket(int32_t(LivePacketDescriptor), m_liveRecord.data() + 4, &length);
    if (!ok)
        return false;  // a read that lost the link is marked by the link itself (LinkLost)
    const int32_t count = std::clamp<int32_t>(length, 0, LivePacketDataSize);
    std::memcpy(m_liveRecord.data(), &count, sizeof count);
    for (TQevPacketData *item : std::as_const(m_liveItems))
        item->SetFromPacketBuffer(m_liveRecord.data(), int(m_liveRecord.size()));
    return true;
}

void TStreamDati::BuildLivePacketList()
{
    m_liveItems.clear();
    for (TQevSerialData *item : std::as_const(m_items)) {
        if (item->Kind() == skPacket && item->SerialCode() == 1)
            m_liveItems.append(static_cast<TQevPacketData *>(item));
    }
}

// ---- conversions (user value from the raw value) ----

void TStreamDati::ValoreLambdaConvertToUser(TQevSerialData *, int raw, double &user) { user = RawToVolts(raw); }

void TStreamDati::TInjConvertToUser(TQevSerialData *, int raw, double &user)
{
    user = raw * double(GetBaseClock()) * 0.00025 * 0.004;
}

void TStreamDati::TempRidConvertToUser(TQevSerialData *, int raw, double &user)
{
    user = double(std::trunc(RawToReducerTemp(raw)));
}

void TStreamDati::TempGasConvertToUser(TQevSerialData *, int raw, double &user)
{
    user = double(std::trunc(RawToGasTemp(raw)));
}

void TStreamDati::ValoreMapConvertToUser(TQevSerialData *, int raw, double &user)
{
    if (GetGeneralFlag(12)) {
        user = (raw * 1000.0 / 1020.0 + 10.0) * 0.01;
        return;
    }
    const int offset = GetSensorCalibration(2);
    const int slope = GetSensorCalibration(3);
    const int product = 2 * raw * slope;  // an integer product
    user = (product / 1020.0 + offset * 0.1) * 0.01;
}

void TStreamDati::TensioneBatteriaConvertToUser(TQevSerialData *, int raw, double &user)
{
    user = RawToVolts(raw) * BatteryRatio();
}

// With the battery-divider capability the ECU gives its ratio (numerator and
// denominator, re-read at every conversion); a real quotient, so 33 / 10 is 3.3.
double TStreamDati::BatteryRatio()
{
    if (HasBatteryDividerRatio()) {
        NumKRes->Refresh();
        DenKRes->Refresh();
        const int num = NumKRes->GetIntValue();
        const int den = DenKRes->GetIntValue();
        return den > 0 ? double(num) / den : double(num);
    }
    const int model = GetEcuModelCode();
    return (model == 93 || model == 94 || model == 99) ? 4.0 : 3.0;
}

// ---- the general-factor items ----

void TStreamDati::CoeffInjGeneralFactorSetData(TQevSerialData *)
{
    if (MainWindow())
        SendMainNotify(qev::NotifyLiquidChart, 0);
}

void TStreamDati::RifInjGeneralFactorSetData(TQevSerialData *)
{
    if (MainWindow())
        SendMainNotify(qev::NotifyLiquidChart, 0);
}
