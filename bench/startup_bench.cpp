// links: app
// Start-up to the main window shown, against the simulated ECU: the
// personalisation library bound, the data module (settings, translator,
// communication library) and the main window created, translated and shown,
// the splash window skipped. It must stay under 1 s.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

#include "Clock.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "Startup.h"

namespace {

void BM_StartupToMainWindow(benchmark::State &state)
{
    // Settings and documents in a temporary folder, the home folder back afterwards.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", settings.path().toUtf8());
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    for (auto _ : state) {
        TStartupOptions options;
        options.Dialogs = &dialogs;
        options.Clock = &clock;
        options.RunMessageLoop = false;
        options.QuietFirstShow = true;
        {
            TStartup startup(options);
            if (startup.Run() != TStartup::ExitOk || !startup.FormMain()->isVisible())
                state.SkipWithError("start-up failed");
            state.PauseTiming();  // the shutdown is not part of the figure
        }
        state.ResumeTiming();
    }
    qev::LibraryLoader::setSearchFolder(QString());
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", home);
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
