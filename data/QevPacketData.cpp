#include "QevPacketData.h"

#include <algorithm>
#include <cstring>

#include "DataRefresher.h"

TQevPacketData::TQevPacketData(QObject *owner) : TQevSerialData(skPacket, owner)
{
    SetReadOnly(true);
    setDescriptorBits(ecu::kDescPacket, true);
}

TQevPacketData::~TQevPacketData()
{
    unsubscribe();
}

TDataRefresher *TQevPacketData::DataRefresher() const
{
    return m_refresher.data();
}

void TQevPacketData::SetTimeInterval(int ms)
{
    if (ms < 20)
        return;
    m_timeInterval = ms;
    if (m_subscribed && DataRefresher())  // passed on to the subscription
        m_refresher->AddPacket(this, m_timeInterval, int(DataDescriptor()), -1);
}

void TQevPacketData::SetOffset(int v)
{
    if (v >= 0)
        m_offset = v;
}

void TQevPacketData::SetActive(bool v)
{
    m_active = v;
    // Inside the set-up scope the descriptor may still change: the
    // subscription waits for the end of the scope (afterLoading).
    if (DataRefresher() && !IsLoading())
        subscribe();
}

void TQevPacketData::SetDataRefresher(TDataRefresher *r)
{
    if (r == DataRefresher())
        return;
    unsubscribe();
    disconnect(m_refresherGone);
    m_refresher = r;
    if (r) {
        // A refresher that goes first takes the subscription with it.
        m_refresherGone = connect(r, &QObject::destroyed, this, [this] {
            m_active = false;
            m_subscribed = false;
        });
    }
    SetActive(m_active);
}

void TQevPacketData::subscribe()
{
    if (!DataRefresher())
        return;
    // Subscribes once (a second AddPacket would also make the item due at
    // once), then enables or pauses the subscription.
    if (!m_subscribed)
        m_refresher->AddPacket(this, m_timeInterval, int(DataDescriptor()), -1);
    m_subscribed = true;
    if (m_active)
        m_refresher->Resume(this, int(DataDescriptor()), -1);
    else
        m_refresher->Pause(this, int(DataDescriptor()), -1);
}

void TQevPacketData::unsubscribe()
{
    if (DataRefresher() && m_subscribed)
        m_refresher->Remove(this, int(DataDescriptor()), -1);
    m_subscribed = false;
}

TQevConnection *TQevPacketData::linkConnection() const
{
    if (DataRefresher())
        return m_refresher->Connection();
    return nullptr;
}

void TQevPacketData::SetFromPacketBuffer(const uint8_t *buffer, int capacity)
{
    if (!buffer || capacity < 4)
        return;
    int32_t received = 0;
    std::memcpy(&received, buffer, sizeof received);
    const int length = std::clamp(received, 0, capacity - 4);
    if (m_offset + DataLength() > length) {
        m_valid = false;  // the packet is too short for this value
        return;
    }
    DoBeforeGetData();
    m_raw = rawFromBytes(buffer + 4 + m_offset);
    m_valid = true;
    DoGetData();
}

bool TQevPacketData::ReadFromEcu()
{
    m_valid = false;
    TQevConnection *c = linkConnection();
    if (!linkReady(c))
        return false;
    uint8_t record[kRecordSize] = {};
    bool ok = false;
    int status = ecu::kStatusOk;
    {
        TConnectionLock lock(c);
        ecu::EcuLink *link = c->Link();
        if (!link->IsConnected())
            return false;
        int32_t length = kRequestLength;
        ok = link->ReadPacket(int32_t(DataDescriptor()), record + 4, &length);
        status = link->GetStatus();
        length = std::clamp(length, 0, kRequestLength);
        std::memcpy(record, &length, sizeof length);
    }
    if (ok)
        SetFromPacketBuffer(record, kRecordSize);
    else
        DoError(false);
    if (status != ecu::kStatusOk)
        BroadcastStatus(status);
    return ok && m_valid;  // a packet too short for the value is no fresh value
}
