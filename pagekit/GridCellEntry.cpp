#include "GridCellEntry.h"

#include <QGroupBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Dialogs.h"
#include "ModMappa.h"
#include "PageHandlers.h"
#include "QevDrawGrid.h"
#include "IScreenContext.h"
#include "iodata.h"

namespace pagegrid {

bool AskCellChange(TFormModificaMappa *dialog, bool real, double initial, double *entered, int *mode)
{
    if (!dialog)
        return false;
    *mode = TFormModificaMappa::ModeAbsolute;
    dialog->GroupModalita->setEnabled(true);
    int result = TFormModificaMappa::ResultCancel;
    if (real) {
        double v = initial;
        result = dialog->EditRealCell(&v, mode);
        *entered = v;
    } else {
        int32_t v = int32_t(std::clamp(std::trunc(initial), -2147483648.0, 2147483647.0));
        result = dialog->EditIntegerCell(&v, mode);
        *entered = v;
    }
    return result == TFormModificaMappa::ResultOk;
}

TWriteRow BeginWrites(IScreenContext &screen, QTimer *tick)
{
    screen.Dialogs().setBusyCursor(true);
    if (tick)
        tick->stop();
    screen.Window().repaint();
    return TWriteRow(screen.DataModule());
}

void EndWrites(IScreenContext &screen, QTimer *tick, QevDrawGrid *grid, const TWriteRow &row)
{
    if (grid)
        grid->InvalidateGrid();
    screen.Dialogs().setBusyCursor(false);
    if (!row.Taken())
        pagehandlers::TellRefused(screen);
    if (tick)
        tick->start();
}

}  // namespace pagegrid
