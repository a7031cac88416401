// links: monitor qev_test_sim
// One tick of the live view (TimerTimer, every 50 ms) against the simulated
// ECU, offscreen: the data module's live refresh, every label, the
// thermometers, lambda bars, packet 8 with the OBD icons and trims; the
// engine's load moves every tick, so the rpm changes and the needle is drawn
// again; and the 20th tick with the fault bytes. A tick must stay under 2% of
// its period: 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "Clock.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"
#include "visualizza.h"

namespace {

// The window shown over a connected simulated ECU of model 55.
struct TScreen {
    QTemporaryDir settings;
    TPersonalisation pers;
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    std::unique_ptr<TStreamDati> dm;
    std::unique_ptr<TFormVisualizza> form;
    qevtest::SimulatedEcu ecu;
    QString error;

    bool open()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
        if (!pers.load()) {
            error = QStringLiteral("personalisation library missing");
            return false;
        }
        pers.InitPers();
        pers.InitPersonalisation();
        dm = std::make_unique<TStreamDati>(pers, &clock, &dialogs, nullptr);
        if (!ecu.attach(dm->QevConnection()->Link())) {
            error = ecu.errorString();
            return false;
        }
        ecu.useClock(&clock);
        if (!dm->IdentifyEcu()) {
            error = QStringLiteral("the simulated ECU was not identified");
            return false;
        }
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
    ~TScreen()
    {
        form.reset();
        ecu.release();
        dm.reset();
    }
};

int g_argc = 1;
char g_arg0[] = "visualizza_bench";
char *g_argv[] = {g_arg0, nullptr};

QApplication &app()
{
    static QApplication *a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(g_argc, g_argv);
    }();
    return *a;
}

// Ticks 1..19: the engine's load moves by 7 % a tick, so the needle is drawn again.
void BM_LiveViewTick(benchmark::State &state)
{
    app();
    TScreen s;
    if (!s.open()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    int throttle = 0;
    const int drawsBefore = s.form->NeedleDraws;
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        throttle = (throttle + 7) % 100;
        s.ecu.sim()->SetThrottle(throttle);
        s.clock.advance(50);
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
    app();
    TScreen s;
    if (!s.open()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    int throttle = 0;
    for (auto _ : state) {
        state.PauseTiming();
        throttle = (throttle + 7) % 100;
        s.ecu.sim()->SetThrottle(throttle);
        s.clock.advance(50);
        s.form->TickCounter = 19;
        state.ResumeTiming();
        s.form->TimerTimer();
    }
}
BENCHMARK(BM_LiveViewTwentiethTick)->Unit(benchmark::kMicrosecond);

}  // namespace
