/*
 * Keeps a list of elements, one for each pair of key and index, each with a read buffer and its
 * subscribers. The worker thread gets Poll() as its callback; Poll() reads an element once when at
 * least one subscriber is due and hands a copy of the buffer to those that are. AddPacket()
 * creates elements on demand and Remove() drops them with their last subscriber, so nothing is
 * read without a taker. SetPolling(true) must have been called before Poll() does any work.
 */
#include "DataRefresher.h"

#include <algorithm>
#include <cstring>

#include "Clock.h"
#include "RefreshThread.h"
#include "SerialData.h"
#include "WinMessages.h"

namespace {
constexpr size_t kArrayBufferBytes = 256;  // 64 words

// Either of the two descriptor bits marks a key that needs the large buffer; other keys get room
// for a single 32-bit value.
bool isArrayKey(int key)
{
    return (uint32_t(key) & (0x100u | ecu::kDescPacket)) != 0;
}
}  // namespace

TDataRefresher::TDataRefresher(QObject *owner)
    : QObject(owner), m_clock(&qev::systemClock()), m_thread(std::make_unique<TRefreshThread>(this, [this] { Poll(); }))
{}

TDataRefresher::~TDataRefresher()
{
    // Emptied before the thread is stopped, so that a poll arriving meanwhile finds nothing to
    // read or deliver.
    m_elements.clear();
    m_thread->stop();
}

void TDataRefresher::SetSleepTime(int ms)
{
    if (ms <= 0)
        return;
    m_sleepTime = ms;
    m_thread->setSleepTime(ms);
}

void TDataRefresher::SetPriority(QThread::Priority p)
{
    m_priority = p;
    // QThread accepts a priority only while it runs; before that the stored value waits for
    // start() in SetPolling().
    if (m_thread->isRunning())
        m_thread->setPriority(p);
}

void TDataRefresher::SetPolling(bool on)
{
    m_polling = on;
    m_thread->setPolling(on);
    // Switching polling off leaves the thread running, so it is started only once.
    if (on && !m_thread->isRunning())
        m_thread->start(m_priority);
}

TDataRefresher::Element *TDataRefresher::find(int key, int index)
{
    for (Element &e : m_elements) {
        if (e.key == key && e.index == index)
            return &e;
    }
    return nullptr;
}

// The pointer goes into the element's list and holds only until subscriptions change.
TDataRefresher::Subscriber *TDataRefresher::find(QObject *object, int key, int index)
{
    Element *e = find(key, index);
    if (!e)
        return nullptr;
    for (Subscriber &s : e->subscribers) {
        if (s.object == object)
            return &s;
    }
    return nullptr;
}

int TDataRefresher::SubscriberCount(int key, int index) const
{
    for (const Element &e : m_elements) {
        if (e.key == key && e.index == index)
            return int(e.subscribers.size());
    }
    return 0;
}

bool TDataRefresher::AddPacket(QObject *object, int interval, int key, int index)
{
    if (interval < 1 || !object)
        return false;
    if (Subscriber *s = find(object, key, index)) {
        s->interval = interval;
        // With lastTick at 0 the new interval counts from the clock's zero and not from the last
        // delivery. A paused subscriber stays paused.
        s->lastTick = 0;
        return true;
    }
    Element *e = find(key, index);
    if (!e) {
        Element fresh;
        fresh.key = key;
        fresh.index = index;
        fresh.buffer.assign(isArrayKey(key) ? kArrayBufferBytes : sizeof(int32_t), 0);
        m_elements.push_back(std::move(fresh));
        e = &m_elements.back();
    }
    Subscriber s;
    s.object = object;
    s.interval = interval;
    e->subscribers.append(s);
    return true;
}

void TDataRefresher::Remove(QObject *object, int key, int index)
{
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [&](const Element &e) { return e.key == key && e.index == index; });
    if (it == m_elements.end())
        return;
    // Subscribers whose object has been destroyed are swept out on the same occasion.
    it->subscribers.removeIf([object](const Subscriber &s) { return s.object == object || !s.object; });
    if (it->subscribers.isEmpty())
        m_elements.erase(it);
}

void TDataRefresher::Pause(QObject *object, int key, int index)
{
    if (Subscriber *s = find(object, key, index))
        s->active = false;
}

void TDataRefresher::Resume(QObject *object, int key, int index)
{
    if (Subscriber *s = find(object, key, index))
        s->active = true;
}

bool TDataRefresher::readElement(ecu::EcuLink *link, Element &e)
{
    auto *words = reinterpret_cast<int32_t *>(e.buffer.data());
    const auto capacityWords = int32_t(e.buffer.size() / sizeof(int32_t));
    if (uint32_t(e.key) & ecu::kDescPacket) {
        // A packet is stored as a length word followed by its bytes, so 252 of the 256 bytes are
        // left for data.
        int32_t length = int32_t(e.buffer.size()) - 4;
        const bool ok = link->ReadPacket(e.key, e.buffer.data() + 4, &length);
        // The length comes back from the link, so it is held within 0 to 252 before receivers see
        // it.
        length = std::clamp<int32_t>(length, 0, int32_t(e.buffer.size()) - 4);
        std::memcpy(e.buffer.data(), &length, sizeof length);
        return ok;
    }
    if (e.index < 0)
        return link->ReadValue(uint32_t(e.key), words, capacityWords);
    return link->ReadIndexedValue(uint32_t(e.key), words, capacityWords, e.index);
}

void TDataRefresher::Poll()
{
    if (!m_polling || !m_connection || !m_connection->IsLoaded() || !m_connection->Link())
        return;
    // Stays in scope to the end of the poll, so it covers the deliveries as well as the reads.
    TConnectionLock lock(m_connection);
    ecu::EcuLink *link = m_connection->Link();
    if (!link->IsConnected())
        return;
    const qint64 now = m_clock->nowMs();
    // Goes by index and asks for the size each time, because a delivery may add or remove
    // elements. For the same reason e is not used once the deliveries have begun.
    for (size_t ei = 0; ei < m_elements.size(); ++ei) {
        Element &e = m_elements[ei];
        bool read = false;
        QList<QPointer<QObject>> due;
        for (Subscriber &s : e.subscribers) {
            // Due strictly after the interval: with lastTick 1000 and interval 100, a poll at 1100
            // skips the subscriber and one at 1101 serves it.
            if (!s.active || !s.object || s.lastTick + s.interval >= now)
                continue;
            if (!read && !(read = readElement(link, e)))
                continue;  // tried again for the next due subscriber
            // Set only after a good read, so a failed one leaves the subscriber due at the next
            // poll.
            s.lastTick = now;
            due.append(s.object);
        }
        if (due.isEmpty())
            continue;
        // A copy: a subscriber may change the subscriptions while it is told.
        std::vector<uint8_t> buffer = e.buffer;
        for (const QPointer<QObject> &o : due) {
            // An earlier receiver in this round may have deleted this one.
            if (!o)
                continue;
            if (auto *item = qobject_cast<TQevSerialData *>(o.data()))
                item->SetFromPacketBuffer(buffer.data(), int(buffer.size()));
            else
                qev::sendMessage(o, qev::CM_PACKETARRIVED, reinterpret_cast<intptr_t>(buffer.data()), 0);
        }
    }
}
