// Time, waits, today's date and "process pending events" go through this
// interface, so that a test makes a 20000 ms wait take no time and runs on
// the same day whenever it runs.
#pragma once

#include <QDate>
#include <QtGlobal>
#include <functional>

namespace qev {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds from an arbitrary, monotonic origin.
    virtual qint64 nowMs() const = 0;
    // Blocks the caller for `ms` (a fake advances its time instead).
    virtual void sleepMs(int ms) = 0;
    // Lets the event loop deliver what is pending.
    virtual void processEvents() = 0;
    // Today's date (the day a write into the ECU is stamped with).
    virtual QDate today() const = 0;
};

// The clock of the running program.
class SystemClock : public IClock {
public:
    SystemClock();
    qint64 nowMs() const override;
    void sleepMs(int ms) override;
    void processEvents() override;
    QDate today() const override;

private:
    qint64 m_origin;
};

// A clock for tests: time moves only by advance() and sleepMs(); the date
// is a fixed day until setToday() changes it.
class FakeClock : public IClock {
public:
    qint64 nowMs() const override { return m_now; }
    void sleepMs(int ms) override;
    void processEvents() override;
    QDate today() const override { return m_today; }
    void advance(qint64 ms);
    void setToday(QDate day) { m_today = day; }

    // Called after every change of time (e.g. to drive a simulation).
    std::function<void(qint64)> onAdvance;
    int sleeps = 0;
    qint64 sleptMs = 0;
    bool deliverEvents = true;  // processEvents() delivers posted events

private:
    qint64 m_now = 1000;
    QDate m_today{2026, 12, 16};
};

// The program's clock, for code that has no clock handed to it.
IClock &systemClock();

}  // namespace qev
