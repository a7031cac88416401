// The worker of the packet refresher: it only sleeps (or waits while polling
// is off) and then asks the main thread to run the poll. It never touches the
// link or the subscriptions itself.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <functional>

class TRefreshThread : public QThread {
    Q_OBJECT
public:
    // `poll` is run on the thread of `receiver` (the main thread).
    TRefreshThread(QObject *receiver, std::function<void()> poll);
    // Stops and waits for the thread.
    ~TRefreshThread() override;

    void setSleepTime(int ms);
    int sleepTime() const { return m_sleepMs; }
    // Polling off: the thread waits without polling.
    void setPolling(bool on);
    bool polling() const { return m_polling; }
    // Ends the loop and waits for it.
    void stop();

protected:
    void run() override;

private:
    QObject *m_receiver;
    std::function<void()> m_poll;
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::atomic<int> m_sleepMs{20};
    std::atomic<bool> m_polling{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pollPending{false};  // one poll at a time in the queue
};
