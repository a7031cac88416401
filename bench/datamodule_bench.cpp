// links: datamodule
// One live refresh of the data module: live packet 1 read from the simulated
// ECU under the connection's lock, the 19 live items converted and their bound
// controls told, the main window told (kind 11). It must stay well under 2% of
// the 50 ms period (1 ms).
#include <benchmark/benchmark.h>

#include <QEvent>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "BenchFixture.h"
#include "QevPacketData.h"

namespace {

// A bound control that reads the item's user value on every change, as a label does.
class Control : public QObject {
public:
    explicit Control(TQevPacketData *item) : m_item(item) { item->AddLink(this); }
    bool event(QEvent *e) override
    {
        benchmark::DoNotOptimize(m_item->GetUserValue());
        return QObject::event(e);
    }

private:
    TQevPacketData *m_item;
};

void BM_LiveRefresh(benchmark::State &state)
{
    qevbench::TBench<qevbench::TSilentWindow> s;
    if (!s.openDataModule(state, &s.main))
        return;
    // The ECU on the library's own clock: its engine runs on while the benchmark does.
    if (!s.ecu.attach(s.dm->QevConnection()->Link())) {
        state.SkipWithError(qPrintable(s.ecu.errorString()));
        return;
    }
    s.dm->BuildGasTempCurve(1);
    s.dm->BuildReducerTempCurve(false);
    std::vector<std::unique_ptr<Control>> controls;
    for (TQevPacketData *item : s.dm->LivePacketItems())
        controls.push_back(std::make_unique<Control>(item));

    for (auto _ : state)
        s.dm->TimerRefreshTimer();
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
