// Waits on events, never on a time, for the widget tests whose clock is a
// qev::FakeClock.
//
// HeldTimers: real timers of the code under test (a screen's live tick, the
// data module's link supervision) held still, so that they never fire on the
// real clock behind the test's back. A held timer stays active as the code
// started or stopped it (the code's own isActive() checks see what they would
// see); only its timeouts are eaten. The test runs the tick itself (the
// timer's slot), at the fake time it chose. A real tick in the middle of a
// test, at a fake time the test did not choose, would otherwise decide the
// outcome by the machine's speed: a supervision tick during a road's message
// box, for one, counts as the attempt of that moment, and the test's own tick
// 2000 ms later then finds the next attempt not yet due.
//
//   qevtest::HeldTimers held;
//   held.hold(m_form->TimerDati);
//   held.holdNamed(m_dm.get(), {"TimerIO", "TimerRefresh", "TimerOBD"});
//   ... the test ticks by hand: m_form->TimerDatiTimer(), m_dm->TimerIOTimer() ...
//
// deliverPending(): what the event loop has to deliver now (posted events,
// queued calls and zero-time single shots, each round's own follow-ups too),
// in place of a wait of some milliseconds "for what is still to be told".
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

namespace qevtest {

class HeldTimers : public QObject {
public:
    HeldTimers() = default;
    ~HeldTimers() override
    {
        if (QCoreApplication *app = QCoreApplication::instance(); app && m_filtering)
            app->removeEventFilter(this);
    }
    HeldTimers(const HeldTimers &) = delete;
    HeldTimers &operator=(const HeldTimers &) = delete;

    // The timeouts are eaten by a filter of the application's events: it
    // comes before any filter of the timer's own (the data module's, which
    // runs a registered link timer's tick itself).
    void hold(QTimer *timer)
    {
        if (!timer || m_timers.contains(timer))
            return;
        if (!m_filtering) {
            QCoreApplication::instance()->installEventFilter(this);
            m_filtering = true;
        }
        m_timers.append(timer);
    }
    // The timers named so among `root`'s children; the number held.
    int holdNamed(QObject *root, std::initializer_list<const char *> names)
    {
        int held = 0;
        for (const char *name : names)
            for (QTimer *t : root->findChildren<QTimer *>(QString::fromLatin1(name))) {
                hold(t);
                ++held;
            }
        return held;
    }
    // The timeouts eaten so far.
    int eaten = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer &&
            std::any_of(m_timers.cbegin(), m_timers.cend(), [watched](const QPointer<QTimer> &t) { return t.data() == watched; })) {
            ++eaten;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QTimer>> m_timers;
    bool m_filtering = false;
};

// Delivers what is pending on the event loop now, and what that posts in
// turn, for a few rounds: a posted event or a zero-time single shot is
// delivered whatever the machine's speed; a timer of some milliseconds is
// not waited for (hold it and tick it by hand). A modal window opened on the
// way runs its own loop until it is answered.
inline void deliverPending(int rounds = 8)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qevtest
