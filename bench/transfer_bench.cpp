// links: transfer
// A whole configuration read from and written into the simulated ECU (no
// latency), through every block of the transfer tables: the engine's own
// time, which must stay under 50 ms. The counters give the link calls of one
// transfer as the ECU counted them. Waits (the 650 ms pauses, the reconnection
// after a write) run on a fake clock that the simulated ECU follows too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "Clock.h"
#include "Dialogs.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace {

class Window : public QObject {
public:
    bool event(QEvent *) override { return true; }
};

int64_t fakeNow(void *ctx)
{
    return static_cast<qev::FakeClock *>(ctx)->nowMs();
}

// The data module over the real libraries, made once for every benchmark.
struct Environment {
    int argc = 1;
    char name[16] = "transfer_bench";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir settings;
    TPersonalisation pers;
    qev::FakeClock clock;
    qev::ScriptedDialogs dialogs;
    Window window;
    std::unique_ptr<TStreamDati> dm;
    std::unique_ptr<TTransferEngine> engine;
    ecu::EcuSimulation *sim = nullptr;
    QString error;

    Environment()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        if (!pers.load()) {
            error = QStringLiteral("personalisation library not found");
            return;
        }
        pers.InitPers();
        pers.InitPersonalisation();
        dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, &window);
        dm->LoadMessageTexts();
        ecu::EcuLink *link = dm->QevConnection()->Link();
        sim = link ? link->Simulation() : nullptr;
        if (!sim) {
            error = QStringLiteral("simulated ECU not available");
            return;
        }
        sim->ResetSimulation();
        sim->SetTimeSource(&fakeNow, &clock);
        if (!link->Connect()) {
            error = QStringLiteral("simulated ECU does not connect");
            return;
        }
        engine = std::make_unique<TTransferEngine>(*dm);
        // Defaults in the image, so that a write has something whole to send.
        engine->TransferConfiguration(TransferLoad, QString(), 0, GroupAll, false);
    }
    ~Environment()
    {
        if (sim)
            sim->SetTimeSource(nullptr, nullptr);
        engine.reset();
        dm.reset();
        qev::LibraryLoader::setSearchFolder(QString());
    }
};

Environment &environment()
{
    static Environment env;
    return env;
}

void runTransfer(benchmark::State &state, uint32_t ops)
{
    Environment &env = environment();
    if (!env.error.isEmpty()) {
        state.SkipWithError(env.error.toUtf8().constData());
        return;
    }
    int calls = 0;
    for (auto _ : state) {
        const int before = env.sim->CallCount();
        if (!env.engine->TransferConfiguration(ops, QString(), 0, GroupAll, false)) {
            state.SkipWithError("the transfer failed");
            return;
        }
        calls = env.sim->CallCount() - before;
    }
    state.counters["link_calls"] = calls;
    state.counters["engine_calls"] = env.engine->LastLinkCalls();
}

void BM_FullRead(benchmark::State &state)
{
    runTransfer(state, TransferRead);
}
void BM_FullWrite(benchmark::State &state)
{
    runTransfer(state, TransferWrite);
}

}  // namespace

BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWrite)->Unit(benchmark::kMillisecond);
