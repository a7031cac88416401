// links: datamodule
// One live refresh of the data module: live packet 1 read from the simulated
// ECU under the connection's lock, the 19 live items converted and their bound
// controls told, the main window told (kind 11). It must stay well under 2% of
// the 50 ms period (1 ms).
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
#include "QevPacketData.h"
#include "iodata.h"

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

class Window : public QObject {
public:
    bool event(QEvent *) override { return true; }
};

void BM_LiveRefresh(benchmark::State &state)
{
    int argc = 1;
    char name[] = "datamodule_bench";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
    TPersonalisation pers;
    if (!pers.load()) {
        state.SkipWithError("personalisation library not found");
        return;
    }
    pers.InitPers();
    pers.InitPersonalisation();
    qev::FakeClock clock;
    qev::ScriptedDialogs dialogs;
    Window window;
    auto dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, &window);
    ecu::EcuLink *link = dm->QevConnection()->Link();
    if (!link || !link->Simulation() || !link->Connect()) {
        state.SkipWithError("simulated ECU not available");
        return;
    }
    dm->BuildGasTempCurve(1);
    dm->BuildReducerTempCurve(false);
    std::vector<std::unique_ptr<Control>> controls;
    for (TQevPacketData *item : dm->LivePacketItems())
        controls.push_back(std::make_unique<Control>(item));

    for (auto _ : state)
        dm->TimerRefreshTimer();

    controls.clear();
    dm.reset();
    qev::LibraryLoader::setSearchFolder(QString());
}
BENCHMARK(BM_LiveRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
