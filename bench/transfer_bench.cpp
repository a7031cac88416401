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
#include "ForwardingLink.h"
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

// Every call the program makes into the library's link object, the cheap
// state questions (IsConnected) among them.
class CountingLink : public qevtest::ForwardingLink {
public:
    using ForwardingLink::ForwardingLink;
    bool IsConnected() override
    {
        ++queries;
        return ForwardingLink::IsConnected();
    }
    int queries = 0;
};

// One whole write through a link that counts the calls into the library:
// the data calls and commands, and the state questions of the link's
// supervision around each of them. (The counting itself records each call
// as text: the time of this benchmark is not the transfer's.)
void BM_FullWriteLibraryCalls(benchmark::State &state)
{
    qevbench::TBench<qevbench::TSilentWindow> env;
    if (!env.openDataModule(state, &env.main))
        return;
    env.dm->LoadMessageTexts();
    env.dm->QevConnection()->UnloadDll();
    if (!env.ecu.load()) {
        qevbench::skip(state, env.ecu.errorString());
        return;
    }
    auto link = std::make_unique<CountingLink>(env.ecu.link());
    env.dm->QevConnection()->AttachLink(link.get(), nullptr);
    env.ecu.useClock(&env.clock);
    {
        TTransferEngine engine(*env.dm);
        engine.TransferConfiguration(TransferLoad, QString(), 0, GroupAll, false);
        for (auto _ : state) {
            link->calls.clear();
            link->queries = 0;
            if (!engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false)) {
                state.SkipWithError("the transfer failed");
                break;
            }
        }
    }
    state.counters["data_calls"] = double(link->calls.size());
    state.counters["state_questions"] = link->queries;
    state.counters["library_calls"] = double(link->calls.size()) + link->queries;
    env.dm.reset();  // it talks to the counting link, which talks to the ECU's library
    link.reset();
}

}  // namespace

BENCHMARK(BM_FullWriteLibraryCalls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FullRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullWrite)->Unit(benchmark::kMillisecond);
