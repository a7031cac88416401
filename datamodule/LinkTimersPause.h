// The timers that talk to the ECU held off while an operation (a transfer, a
// reprogramming) talks to it, so that no tick reads the link between its
// calls, even while a wait dialog pumps events: the link timer (TimerIO), the
// live refresh (TimerRefresh) and the open screens' timers registered with
// the data module. Each goes back to the state it had. resume() lets the link
// timer and the live refresh run again early (while a message is up), pause()
// holds them off once more; the screens' timers stay held until the end.
#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>

#include "iodata.h"

class TLinkTimersPause {
public:
    explicit TLinkTimersPause(TStreamDati &dm)
        : m_dm(dm), m_timerIO(dm.IsTimerIOEnabled()), m_refresh(dm.IsTimerRefreshActive())
    {
        for (QTimer *t : dm.LinkTimers())
            if (t->isActive())
                m_screenTimers.append(t);
        pause();
    }
    ~TLinkTimersPause()
    {
        resume();
        for (const QPointer<QTimer> &t : m_screenTimers)
            if (t)
                t->start();
    }
    TLinkTimersPause(const TLinkTimersPause &) = delete;
    TLinkTimersPause &operator=(const TLinkTimersPause &) = delete;

    void pause()
    {
        m_dm.SetTimerIOEnabled(false);
        m_dm.SetTimerRefreshEnabled(false);
        for (QTimer *t : m_dm.LinkTimers())
            t->stop();
    }
    void resume()
    {
        m_dm.SetTimerIOEnabled(m_timerIO);
        m_dm.SetTimerRefreshEnabled(m_refresh);
    }

private:
    TStreamDati &m_dm;
    bool m_timerIO;
    bool m_refresh;
    QList<QPointer<QTimer>> m_screenTimers;
};
