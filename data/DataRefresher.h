// Polls ECU values and live packets on behalf of subscribers (packet items or
// controls) and hands each fresh buffer to the subscribers that are due. A
// worker thread (TRefreshThread) sets the pace; every link call and every
// delivery runs on the main thread in Poll(). No screen of the program uses
// one: the data module reads the live packet on its own timer.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <memory>
#include <vector>

#include "QevConnection.h"

namespace qev {
class IClock;
}
class TRefreshThread;

class TDataRefresher : public QObject {
    Q_OBJECT
public:
    explicit TDataRefresher(QObject *owner = nullptr);
    // Clears the subscriptions, ends the thread and waits for it.
    ~TDataRefresher() override;

    TQevConnection *Connection() const { return m_connection; }
    void SetConnection(TQevConnection *c) { m_connection = c; }
    // Milliseconds between polls (20); values <= 0 are ignored.
    int SleepTime() const { return m_sleepTime; }
    void SetSleepTime(int ms);
    QThread::Priority Priority() const { return m_priority; }
    void SetPriority(QThread::Priority p);

    // Subscribes object to key (descriptor) and index (-1: none) every
    // interval ms. A second call for the same object and key passes the new
    // interval on and makes it due at once. interval < 1 -> false.
    bool AddPacket(QObject *object, int interval, int key, int index);
    void Remove(QObject *object, int key, int index);
    void Pause(QObject *object, int key, int index);
    void Resume(QObject *object, int key, int index);

    // Starts (the thread on first use) or stops the polling.
    void SetPolling(bool on);
    bool Polling() const { return m_polling; }

    // One poll: reads every element that has a due subscriber and delivers
    // it (a data item gets SetFromPacketBuffer, any other object the message
    // CM_PACKETARRIVED with the buffer). Only while polling is on and the
    // connection's ECU is connected.
    void Poll();

    // The clock of the due times (tests pass a fake one).
    void SetClock(qev::IClock *clock) { m_clock = clock; }

    // Read-only views for tests and diagnostics.
    int ElementCount() const { return int(m_elements.size()); }
    int SubscriberCount(int key, int index) const;

private:
    struct Subscriber {
        QPointer<QObject> object;
        bool active = true;
        qint64 lastTick = 0;
        int interval = 0;
    };
    struct Element {
        int key = 0;
        int index = -1;
        std::vector<uint8_t> buffer;
        QList<Subscriber> subscribers;
    };

    Element *find(int key, int index);
    Subscriber *find(QObject *object, int key, int index);
    bool readElement(ecu::EcuLink *link, Element &e);

    QPointer<TQevConnection> m_connection;
    int m_sleepTime = 20;
    QThread::Priority m_priority = QThread::NormalPriority;
    bool m_polling = false;
    qev::IClock *m_clock;
    std::vector<Element> m_elements;
    std::unique_ptr<TRefreshThread> m_thread;
};
