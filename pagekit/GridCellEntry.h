// The steps every configuration screen takes around an edit of a page grid's
// cells: the cell-change dialog offering a value in the absolute mode, and
// the hourglass with the live tick stopped while the writes run. The writes
// of one edit are a row (WriteRow.h): the first refusal ends them.
#pragma once

#include "WriteRow.h"

class IScreenContext;
class QTimer;
class QWidget;
class QevDrawGrid;
class TFormModificaMappa;
namespace qev {
class IDialogService;
}

namespace pagegrid {

// `dialog` offering `initial` (a whole number unless `real`) in the absolute
// mode, its mode choice enabled; true on OK with the entry and the mode.
bool AskCellChange(TFormModificaMappa *dialog, bool real, double initial, double *entered, int *mode);
// Hourglass, the live tick off and the screen repainted; the row of the
// edit's writes starts.
TWriteRow BeginWrites(IScreenContext &screen, QTimer *tick);
// `grid` repainted (it shows what the ECU holds), the live tick on and the
// cursor back; a row that stopped at a refusal is told.
void EndWrites(IScreenContext &screen, QTimer *tick, QevDrawGrid *grid, const TWriteRow &row);

}  // namespace pagegrid
