// links: config datamodule_testing
// A cell-change edit of the whole 12 x 12 K map on the MAPPA page against the
// simulated ECU, offscreen: the dialog answered at once (linear, +1 then -1),
// the undo step, 144 cell writes and the 12 of row 12, the range and the
// redraw. It must stay under 1 s.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "BenchFixture.h"
#include "ConfigS.h"
#include "ModMappa.h"
#include "QevDrawGrid.h"
#include "TabKCoefficienti.h"

namespace {

void BM_EditWholeKMap(benchmark::State &state)
{
    qevbench::TScreenBench<TFormConfig> s;
    if (!s.openDataModule(state, &s.main) || !s.attachEcu(state))
        return;
    TStreamDati &dm = *s.dm;
    dm.SetKMapSize(12, 12);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 12; ++c)
            if (!dm.SetKMapCell(r, c, 100)) {
                state.SkipWithError("the ECU did not take the starting K map");
                return;
            }
    s.showConfigScreen(false);
    TFormConfig &form = *s.form;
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
BENCHMARK(BM_EditWholeKMap)->Unit(benchmark::kMillisecond);

}  // namespace
