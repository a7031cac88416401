// links: transfer
// A whole configuration read from and written into the simulated ECU (no
// latency), through every block of the transfer tables: the engine's own
// time, which must stay under 50 ms. The counters give the link calls of one
// transfer as the ECU counted them. Waits (the 650 ms pauses, the reconnection
// after a write) run on a fake clock that the simulated ECU follows too.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdint>
#include <memory>

#include "BenchFixture.h"
#include "TransferEngine.h"

namespace {

// The data module over the real libraries, made once for every benchmark.
struct Environment : qevbench::TBench<qevbench::TSilentWindow> {
    std::unique_ptr<TTransferEngine> engine;
    bool ready = false;

    bool open(benchmark::State &state)
    {
        if (!openDataModule(state, &main))
            return false;
        dm->LoadMessageTexts();
        if (!attachEcu(state))
            return false;
        engine = std::make_unique<TTransferEngine>(*dm);
        // Defaults in the image, so that a write has something whole to send.
        engine->TransferConfiguration(TransferLoad, QString(), 0, GroupAll, false);
        return ready = true;
    }
    ~Environment() { engine.reset(); }
};

void runTransfer(benchmark::State &state, uint32_t ops)
{
    Environment &env = qevbench::shared<Environment>();
    if (!env.ready && !env.open(state))
        return;
    int calls = 0;
    for (auto _ : state) {
        const int before = env.ecu.sim()->CallCount();
        if (!env.engine->TransferConfiguration(ops, QString(), 0, GroupAll, false)) {
            state.SkipWithError("the transfer failed");
            return;
        }
        calls = env.ecu.sim()->CallCount() - before;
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
