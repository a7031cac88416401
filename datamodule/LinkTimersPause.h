// The link timer (TimerIO) and the live refresh (TimerRefresh) held off while
// an operation talks to the ECU, so that no timer reads the link between its
// calls, even while a wait dialog pumps events; each goes back to the state it
// had. resume() lets them run again early (while a message is up), pause()
// holds them off once more.
#pragma once

#include "iodata.h"

class TLinkTimersPause {
public:
    explicit TLinkTimersPause(TStreamDati &dm)
        : m_dm(dm), m_timerIO(dm.IsTimerIOEnabled()), m_refresh(dm.IsTimerRefreshActive())
    {
        pause();
    }
    ~TLinkTimersPause() { resume(); }
    TLinkTimersPause(const TLinkTimersPause &) = delete;
    TLinkTimersPause &operator=(const TLinkTimersPause &) = delete;

    void pause()
    {
        m_dm.SetTimerIOEnabled(false);
        m_dm.SetTimerRefreshEnabled(false);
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
};
