// links: config qev_test_sim
// A cell-change edit of the whole 12 x 12 K map on the MAPPA page against the
// simulated ECU, offscreen: the dialog answered at once (linear, +1 then -1),
// the undo step, 144 cell writes and the 12 of row 12, the range and the
// redraw. It must stay under 1 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "ModMappa.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "SimulatedEcu.h"
#include "TabKCoefficienti.h"
#include "iodata.h"

namespace {

QApplication &app()
{
    static int argc = 1;
    static char name[] = "kmapedit_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

void BM_EditWholeKMap(benchmark::State &state)
{
    app();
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
    {
        TStreamDati dm(pers, &clock, &dialogs, &main);
        qevtest::SimulatedEcu ecu;
        if (!ecu.attach(dm.QevConnection()->Link())) {
            state.SkipWithError(qPrintable(ecu.errorString()));
            return;
        }
        ecu.useClock(&clock);
        dm.SetKMapSize(12, 12);
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 12; ++c)
                dm.SetKMapCell(r, c, 100);
        {
            TFormConfig form(dm, &dialogs);
            form.resize(1024, 745);
            form.show();
            form.SetActivePage(TConfigPage::KCoefficienti);
            form.TimerDati->stop();
            QevDrawGrid *grid = form.TabKCoefficienti->DrawGridK;
            grid->SetSelection({1, 1, 12, 12});
            int step = 1;
            form.CellChangeDialog->SetModalRunner([&step](TFormModificaMappa *d) {
                d->EditData->setText(QString::number(step));
                d->SetItemIndex(TFormModificaMappa::ModeLinear);
                d->ButtonOK->click();
            });
            for (auto _ : state) {
                form.EditKMapCells();
                form.TimerDati->stop();
                step = -step;
            }
            if (dm.GetKMapCell(12, 11) != dm.GetKMapCell(11, 11) || dm.GetKMapCell(0, 0) < 100)
                state.SkipWithError("the edit did not write the map");
        }
        ecu.release();
    }
    qev::LibraryLoader::setSearchFolder(QString());
}
BENCHMARK(BM_EditWholeKMap)->Unit(benchmark::kMillisecond);

}  // namespace
