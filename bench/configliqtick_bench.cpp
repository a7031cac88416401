// links: configliq datamodule_testing
// One tick of the liquid-injection screen's live refresh (TimerDatiTimer,
// every 50 ms) against the simulated liquid ECU (model 99), offscreen, with
// the engine moving 50 ms a tick and the repaint of what moved included: on
// MAPPA (the OBD packet every tick, the pressure-factor map's working point)
// and on FILTRO (the filter map's marker). A tick must stay under 2% of its
// period: 1 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include "BenchFixture.h"
#include "ConfigLiqInj.h"

namespace {

// The screen shown over a connected simulated liquid ECU.
struct TScreen : qevbench::TScreenBench<TFormConfigLiqInj> {
    bool open(benchmark::State &state)
    {
        if (!openDataModule(state, &main) || !attachEcu(state, false))
            return false;
        if (!ecu.setSwitch("model", "99"))
            return qevbench::skip(state, ecu.errorString());
        if (!ecu.link()->Connect())
            return qevbench::skip(state, QStringLiteral("the simulated liquid ECU did not connect"));
        clock.advance(5000);  // a running engine
        dm->setModel(99);
        // An OBD connection with corrections on two banks.
        ecu.setSwitch("packet_byte", "8:0:0x06,8:1:0x0E,8:2:0x04,8:10:3");
        showConfigScreen();
        ecu.setSwitch("engine", "auto");
        clock.advance(10000);  // into the revs
        return true;
    }
};

void tickMoving(benchmark::State &state, liq::TLiqPage page)
{
    TScreen s;
    if (!s.open(state))
        return;
    s.form->SetActivePage(page);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        s.clock.advance(50);
        s.form->TimerDatiTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (s.form->State.LiveTickCounter == 0 && state.iterations() % 100 != 0)
        state.SkipWithError("the tick did not run");
}

void BM_LiquidTickMappa(benchmark::State &state)
{
    tickMoving(state, liq::TLiqPage::KCoefficienti);
}
void BM_LiquidTickFiltro(benchmark::State &state)
{
    tickMoving(state, liq::TLiqPage::FiltroBenzina);
}

BENCHMARK(BM_LiquidTickMappa)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiquidTickFiltro)->Unit(benchmark::kMicrosecond);

}  // namespace
