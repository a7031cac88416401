#include "GridCellEntry.h"

#include <QGroupBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Dialogs.h"
#include "ModMappa.h"
#include "QevDrawGrid.h"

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

void BeginWrites(qev::IDialogService &dialogs, QTimer *tick, QWidget *form)
{
    dialogs.setBusyCursor(true);
    if (tick)
        tick->stop();
    if (form)
        form->repaint();
}

void EndWrites(qev::IDialogService &dialogs, QTimer *tick, QevDrawGrid *grid)
{
    if (grid)
        grid->InvalidateGrid();
    if (tick)
        tick->start();
    dialogs.setBusyCursor(false);
}

}  // namespace pagegrid
