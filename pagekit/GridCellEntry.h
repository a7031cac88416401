// The steps every configuration screen takes around an edit of a page grid's
// cells: the cell-change dialog offering a value in the absolute mode, and
// the hourglass with the live tick stopped while the writes run.
#pragma once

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
// Hourglass, the live tick off and `form` repainted.
void BeginWrites(qev::IDialogService &dialogs, QTimer *tick, QWidget *form);
// `grid` repainted, the live tick on and the cursor back.
void EndWrites(qev::IDialogService &dialogs, QTimer *tick, QevDrawGrid *grid);

}  // namespace pagegrid
