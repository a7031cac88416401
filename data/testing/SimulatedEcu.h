// The real communication library (libProtoQev.so) with its simulated ECU, for
// the test suites. Either it loads the library into a connection of its own,
// or it takes the link object of a connection that someone else loaded (the
// data module's). Plain class: usable from GoogleTest and QtTest alike.
//
//   qevtest::SimulatedEcu ecu;
//   QVERIFY(ecu.load());                    // loaded, reset, connected
//   ecu.setSwitch("refuse_write", "56");
//   ecu.useClock(&fakeClock);               // simulated time from a FakeClock
//   ecu.peek(56) ...
//
// The test executable needs QEV_BIN_DIR (qev_tests defines it) and a build
// dependency on ProtoQev (the data_testing target brings it).
#pragma once

#include <QString>
#include <functional>

#include "Clock.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "QevConnection.h"

namespace qevtest {

class SimulatedEcu {
public:
    SimulatedEcu() = default;
    SimulatedEcu(const SimulatedEcu &) = delete;
    SimulatedEcu &operator=(const SimulatedEcu &) = delete;
    ~SimulatedEcu() { release(); }

    // Loads the library into connection(), then reset() and, when asked, connects.
    bool load(bool connectNow = true)
    {
#ifdef QEV_BIN_DIR
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
#endif
        m_own.SetDllName(QStringLiteral("ProtoQev.dll"));
        if (!m_own.LoadDll()) {
            m_error = m_own.ErrorString();
            return false;
        }
        m_loadedOwn = true;
        return attach(m_own.Link(), connectNow);
    }
    // Uses a link that is already loaded; resets its ECU and, when asked, connects.
    bool attach(ecu::EcuLink *l, bool connectNow = true)
    {
        m_link = l;
        m_sim = l ? l->Simulation() : nullptr;
        if (!m_sim) {
            m_error = QStringLiteral("the link has no simulated ECU");
            return false;
        }
        m_sim->ResetSimulation();
        if (connectNow && !m_link->Connect()) {
            m_error = QStringLiteral("the simulated ECU did not connect");
            return false;
        }
        return true;
    }
    // Gives the ECU its time from `clock` (null: the library's own clock).
    void useClock(qev::FakeClock *clock)
    {
        if (m_sim)
            m_sim->SetTimeSource(clock ? &SimulatedEcu::clockNow : nullptr, clock);
    }
    // `onTaken` hears of every write, command and firmware the ECU takes,
    // with the car's identity at that moment (EcuSim.h); empty: nobody.
    void observeTaken(std::function<void(const ecu::SimTaken &)> onTaken)
    {
        m_onTaken = std::move(onTaken);
        if (m_sim)
            m_sim->SetTakenObserver(m_onTaken ? &SimulatedEcu::tookCall : nullptr, this);
    }
    // Back to the library's clock and, when this loaded it, the library unloaded.
    void release()
    {
        if (m_sim) {
            m_sim->SetTimeSource(nullptr, nullptr);
            m_sim->SetTakenObserver(nullptr, nullptr);
        }
        m_onTaken = nullptr;
        m_sim = nullptr;
        m_link = nullptr;
        if (m_loadedOwn) {
            m_own.UnloadDll();
            m_loadedOwn = false;
            qev::LibraryLoader::setSearchFolder(QString());
        }
    }

    TQevConnection &connection()
    {
        return m_own;
    }
    ecu::EcuLink *link() const
    {
        return m_link;
    }
    ecu::EcuSimulation *sim() const
    {
        return m_sim;
    }
    const QString &errorString() const
    {
        return m_error;
    }

    // The ECU's memory, bypassing the link. peek answers `missing` when the
    // code or index does not exist.
    int32_t peek(int code, int index = 0, int32_t missing = -999999) const
    {
        int32_t v = missing;
        return m_sim && m_sim->PeekValue(code, index, &v) ? v : missing;
    }
    bool has(int code, int index = 0) const
    {
        int32_t v = 0;
        return m_sim && m_sim->PeekValue(code, index, &v);
    }
    bool poke(int code, int index, int32_t value)
    {
        return m_sim && m_sim->PokeValue(code, index, value);
    }
    // A failure switch or identity setting (README, "Simulated ECU").
    bool setSwitch(const char *key, const char *value)
    {
        if (m_sim && m_sim->SetSwitch(key, value))
            return true;
        m_error = m_sim ? QString::fromUtf8(m_sim->LastError()) : QStringLiteral("no simulated ECU");
        return false;
    }
    bool setSwitch(const char *key, const QString &value)
    {
        return setSwitch(key, value.toUtf8().constData());
    }

private:
    static int64_t clockNow(void *ctx)
    {
        return static_cast<qev::FakeClock *>(ctx)->nowMs();
    }
    static void tookCall(void *ctx, const ecu::SimTaken *taken)
    {
        auto *self = static_cast<SimulatedEcu *>(ctx);
        if (self->m_onTaken && taken)
            self->m_onTaken(*taken);
    }

    TQevConnection m_own;
    bool m_loadedOwn = false;
    ecu::EcuLink *m_link = nullptr;
    ecu::EcuSimulation *m_sim = nullptr;
    QString m_error;
    std::function<void(const ecu::SimTaken &)> m_onTaken;
};

}  // namespace qevtest
