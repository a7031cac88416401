// links: monitor datamodule_testing
// One tick of the live view (TimerTimer, every 50 ms) against the simulated
// ECU, offscreen: the data module's live refresh, every label, the
// thermometers, lambda bars, packet 8 with the OBD icons and trims; the
// engine's load moves every tick, so the rpm changes and the needle is drawn
// again; and the 20th tick with the fault bytes. A tick must stay under 2% of
// its period: 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "BenchFixture.h"
#include "visualizza.h"

namespace {

// The window shown over a connected simulated ECU of model 55.
struct TScreen : qevbench::TScreenBench<TFormVisualizza> {
    int throttle = 0;

    bool open(benchmark::State &state)
    {
        if (!openDataModule(state, nullptr) || !attachEcu(state))
            return false;
        if (!dm->IdentifyEcu())
            return qevbench::skip(state, QStringLiteral("the simulated ECU was not identified"));
        clock.advance(90000);  // warm, on gas
        ecu.sim()->SetEngineMode(ecu::kEngineManual);
        // An OBD connection with both banks' trims.
        ecu.setSwitch("packet_byte", "8:0:0x0E,8:1:0x0E,8:2:0x04,8:10:3");
        form = std::make_unique<TFormVisualizza>(*dm, 0, &dialogs);
        form->show();
        form->Timer->stop();
        QApplication::processEvents();
        return true;
    }

    // The next tick's engine (untimed): the load 7 % on, 50 ms later.
    void nextTick(benchmark::State &state)
    {
        state.PauseTiming();
        throttle = (throttle + 7) % 100;
        ecu.sim()->SetThrottle(throttle);
        clock.advance(50);
    }
};

// Ticks 1..19: the engine's load moves by 7 % a tick, so the needle is drawn again.
void BM_LiveViewTick(benchmark::State &state)
{
    TScreen s;
    if (!s.open(state))
        return;
    const int drawsBefore = s.form->NeedleDraws;
    int64_t ticks = 0;
    for (auto _ : state) {
        s.nextTick(state);
        if (s.form->TickCounter % 20 == 19)
            s.form->TickCounter = 0;  // the 20th tick is measured apart
        state.ResumeTiming();
        s.form->TimerTimer();
        ++ticks;
    }
    state.counters["needle_draws_per_tick"] =
        benchmark::Counter(double(s.form->NeedleDraws - drawsBefore) / double(std::max<int64_t>(ticks, 1)));
}
BENCHMARK(BM_LiveViewTick)->Unit(benchmark::kMicrosecond);

// The 20th tick: the fault bytes as well.
void BM_LiveViewTwentiethTick(benchmark::State &state)
{
    TScreen s;
    if (!s.open(state))
        return;
    for (auto _ : state) {
        s.nextTick(state);
        s.form->TickCounter = 19;
        state.ResumeTiming();
        s.form->TimerTimer();
    }
}
BENCHMARK(BM_LiveViewTwentiethTick)->Unit(benchmark::kMicrosecond);

}  // namespace
