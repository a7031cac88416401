// links: config configliq
// Constructing a configuration screen (offscreen) over the data module and
// the default edition, as start-up does. The vehicle screen: the seventeen
// pages, the bindings, the skin, zoom and grid sizes; the liquid-injection
// screen: the thirteen pages, the status bar, the bindings, zoom and the
// cell-change dialog. Each must stay under 150 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFixture.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"

namespace {

template <class Form> void construct(benchmark::State &state)
{
    qevbench::TBench<> bench;
    if (!bench.openDataModule(state, &bench.main))
        return;
    for (auto _ : state) {
        auto form = std::make_unique<Form>(*bench.dm, &bench.dialogs);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void BM_ConstructConfigScreen(benchmark::State &state)
{
    construct<TFormConfig>(state);
}
BENCHMARK(BM_ConstructConfigScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ConstructLiquidConfigScreen(benchmark::State &state)
{
    construct<TFormConfigLiqInj>(state);
}
BENCHMARK(BM_ConstructLiquidConfigScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
