// links: config datamodule_testing
// One tick of the configuration screen's live refresh (TimerDatiTimer, every
// 50 ms) against the simulated ECU, offscreen, on the pages with the most
// work: MAPPA (the live packet, the OBD packet and the connection type),
// AUTOCALIBRAZIONE on a 40th tick (the fault bytes, the autocalibration
// packet, the counts and the twelve K-map rows), and MAPPA on a 20th tick
// (with the fault bytes); and MAPPA with the engine moving 50 ms a tick, the
// repaint of the moved marker included. A tick must stay under 2% of its
// period: 1 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

#include "BenchFixture.h"
#include "ConfigS.h"

namespace {

// The screen shown over a connected simulated ECU of model 55.
struct TScreen : qevbench::TScreenBench<TFormConfig> {
    bool open(benchmark::State &state)
    {
        if (!openDataModule(state, &main) || !attachEcu(state))
            return false;
        clock.advance(5000);  // a running engine
        dm->setModel(55);
        dm->SetRawValue(194, 10, 0xC0);  // OBD connection type and BAF readouts
        // An OBD connection and an autocalibration computing the K map.
        ecu.setSwitch("packet_byte", "8:0:0x0E,8:1:0x0E,8:2:0x04,8:10:3,8:12:0,3:6:5");
        showConfigScreen();
        return true;
    }
};

// Ticks with the counter at `before` + 1 on `page`.
void tickOn(benchmark::State &state, TConfigPage page, uint32_t before)
{
    TScreen s;
    if (!s.open(state))
        return;
    s.form->SetActivePage(page);
    // Once before timing: the one-off work of a change of phase.
    s.form->State.LiveTickCounter = before;
    s.form->TimerDatiTimer();
    for (auto _ : state) {
        s.form->State.LiveTickCounter = before;
        s.form->TimerDatiTimer();
        benchmark::DoNotOptimize(s.form->State.LiveTickCounter);
    }
    if (s.form->State.LiveTickCounter != (before + 1) % 100)
        state.SkipWithError("the tick did not run");
}

void BM_TickMappaWithObd(benchmark::State &state)
{
    tickOn(state, TConfigPage::KCoefficienti, 0);
}
void BM_TickAutocalibration40th(benchmark::State &state)
{
    tickOn(state, TConfigPage::Autocalibrazione, 39);
}
void BM_TickMappa20thWithFaults(benchmark::State &state)
{
    tickOn(state, TConfigPage::KCoefficienti, 19);
}

// The engine revs on: each tick reads a new operating point, moves the
// marker and paints what moved.
void BM_TickMappaMovingWithPaint(benchmark::State &state)
{
    TScreen s;
    if (!s.open(state))
        return;
    s.form->SetActivePage(TConfigPage::KCoefficienti);
    QCoreApplication::processEvents();
    s.ecu.setSwitch("engine", "auto");
    s.clock.advance(10000);  // into the revs
    int moves = 0;
    for (auto _ : state) {
        s.clock.advance(50);
        const auto before = s.form->MarkerPosition;
        s.form->TimerDatiTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        moves += before.x != s.form->MarkerPosition.x || before.y != s.form->MarkerPosition.y;
        if (s.form->State.LiveTickCounter >= 99)
            s.form->State.LiveTickCounter = 0;
    }
    state.counters["moved"] = benchmark::Counter(double(moves), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_TickMappaWithObd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAutocalibration40th)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickMappa20thWithFaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickMappaMovingWithPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
