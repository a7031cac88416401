// The entry of a configuration screen's live tick: a tick never runs inside
// another (a modal box inside a tick lets the event loop run), and a hidden
// screen's tick stops its timer and does nothing.
#pragma once

#include <QTimer>
#include <QWidget>

class TLiveTickGuard {
public:
    TLiveTickGuard(bool &running, const QWidget &screen, QTimer &timer) : m_running(running)
    {
        if (running)
            return;
        if (!screen.isVisible()) {
            timer.stop();
            return;
        }
        running = true;
        m_entered = true;
    }
    ~TLiveTickGuard()
    {
        if (m_entered)
            m_running = false;
    }
    TLiveTickGuard(const TLiveTickGuard &) = delete;
    TLiveTickGuard &operator=(const TLiveTickGuard &) = delete;
    // Whether the tick is to run.
    explicit operator bool() const { return m_entered; }

private:
    bool &m_running;
    bool m_entered = false;
};
