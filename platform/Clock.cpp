/*
 * Real time is read from one process-wide monotonic timer, so changes of the system date do not
 * disturb it, while the fake clock moves its own counter and reports each move through onAdvance.
 */
#include "Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace qev {

namespace {
qint64 monotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
}  // namespace

SystemClock::SystemClock() : m_origin(monotonicMs()) {}

qint64 SystemClock::nowMs() const { return monotonicMs() - m_origin; }

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void SystemClock::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QDate SystemClock::today() const { return QDate::currentDate(); }

void FakeClock::sleepMs(int ms)
{
    ++sleeps;
    // A zero or negative wait counts as a sleep but moves no time and calls no onAdvance.
    if (ms > 0) {
        sleptMs += ms;
        advance(ms);
    }
}

void FakeClock::processEvents()
{
    if (deliverEvents && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void FakeClock::advance(qint64 ms)
{
    // Time moves first, so a callback reading nowMs() sees the new value.
    m_now += ms;
    if (onAdvance)
        onAdvance(m_now);
}

IClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

}  // namespace qev
