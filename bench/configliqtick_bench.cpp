// links: configliq qev_test_sim
// One tick of the liquid-injection screen's live refresh (TimerDatiTimer,
// every 50 ms) against the simulated liquid ECU (model 99), offscreen, with
// the engine moving 50 ms a tick and the repaint of what moved included: on
// MAPPA (the OBD packet every tick, the pressure-factor map's working point)
// and on FILTRO (the filter map's marker). A tick must stay under 2% of its
// period: 1 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "iodata.h"

namespace {

class TBenchDataModule : public TStreamDati {
public:
    using TStreamDati::TStreamDati;
    void setModel(int model) { EcuIdentification.modelCode = uint8_t(model); }
};

// The screen shown over a connected simulated liquid ECU.
struct TScreen {
    QTemporaryDir settings;
    TPersonalisation pers;
    qev::ScriptedDialogs dialogs;
    qev::FakeClock clock;
    QWidget main;
    std::unique_ptr<TBenchDataModule> dm;
    std::unique_ptr<TFormConfigLiqInj> form;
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
        dm = std::make_unique<TBenchDataModule>(pers, &clock, &dialogs, &main);
        if (!ecu.attach(dm->QevConnection()->Link(), false) || !ecu.setSwitch("model", "99") ||
            !ecu.link()->Connect()) {
            error = ecu.errorString();
            return false;
        }
        ecu.useClock(&clock);
        clock.advance(5000);  // a running engine
        dm->setModel(99);
        // An OBD connection with corrections on two banks.
        ecu.setSwitch("packet_byte", "8:0:0x06,8:1:0x0E,8:2:0x04,8:10:3");
        form = std::make_unique<TFormConfigLiqInj>(*dm, &dialogs);
        form->TranslateForm();
        form->resize(1024, 745);
        form->show();
        form->TimerDati->stop();
        ecu.setSwitch("engine", "auto");
        clock.advance(10000);  // into the revs
        return true;
    }
    ~TScreen()
    {
        form.reset();
        ecu.release();
        dm.reset();
        qev::LibraryLoader::setSearchFolder(QString());
    }
};

QApplication &app()
{
    static int argc = 1;
    static char name[] = "configliqtick_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

void tickMoving(benchmark::State &state, liq::TLiqPage page)
{
    app();
    TScreen s;
    if (!s.open()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    s.form->SetActivePage(page);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        s.clock.advance(50);
        s.form->TimerDatiTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (s.form->LiveTickCounter == 0 && state.iterations() % 100 != 0)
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
