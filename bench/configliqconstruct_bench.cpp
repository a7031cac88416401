// links: configliq
// Constructing the liquid-injection configuration screen (offscreen) over the
// data module and the default edition, as start-up does: the thirteen pages,
// the status bar, the bindings, zoom and the cell-change dialog. It must stay
// under 150 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "iodata.h"

namespace {

void BM_ConstructLiquidConfigScreen(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "configliqconstruct_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
    TPersonalisation pers;
    if (!pers.load()) {
        state.SkipWithError("personalisation library missing");
        return;
    }
    pers.InitPers();
    pers.InitPersonalisation();
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    QWidget main;
    TStreamDati dm(pers, &clock, &dialogs, &main);
    for (auto _ : state) {
        auto form = std::make_unique<TFormConfigLiqInj>(dm, &dialogs);
        benchmark::DoNotOptimize(form.get());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructLiquidConfigScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
