/*
 * Paces the polling: the worker thread sleeps on a condition variable, then queues the poll to the
 * receiver's thread, while the setters and stop() wake it through the same mutex.
 */
#include "RefreshThread.h"

#include <QMetaObject>
#include <QMutexLocker>

TRefreshThread::TRefreshThread(QObject *receiver, std::function<void()> poll)
    : m_receiver(receiver), m_poll(std::move(poll))
{
}

TRefreshThread::~TRefreshThread()
{
    stop();
}

void TRefreshThread::setSleepTime(int ms)
{
    if (ms > 0)
        m_sleepMs = ms;
}

void TRefreshThread::setPolling(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_polling = on;
    m_wake.wakeAll();
}

void TRefreshThread::stop()
{
    {
        // Setting the flag under the mutex prevents a lost wake-up; the lock must be released
        // before wait(), because run() needs it to finish.
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    wait();
}

void TRefreshThread::run()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stop) {
        if (!m_polling) {
            m_wake.wait(&m_mutex);
            continue;
        }
        m_wake.wait(&m_mutex, QDeadlineTimer(m_sleepMs.load()));
        if (m_stop || !m_polling || m_pollPending)
            continue;
        // Queued, not blocking: the main thread may be waiting for this
        // thread to end, and a blocking call would then never return.
        m_pollPending = true;
        QMetaObject::invokeMethod(
            m_receiver,
            [this] {
                // Cleared before the poll runs, so the next request can already be queued
                // meanwhile.
                m_pollPending = false;
                m_poll();
            },
            Qt::QueuedConnection);
    }
}
