// The K map's undo history: the screen keeps it in a QUndoStack (the same
// mechanism as the grids' own history), at most KMapUndoDepth steps, newest
// on top. A step holds values: the selection at the time and every selected
// cell with the value it held before the change.
#pragma once

#include <QList>
#include <QUndoCommand>
#include <functional>

#include "QevDrawGrid.h"

struct TKMapUndoCell {
    int col = 0;  // data indexes
    int row = 0;
    double value = 0;  // before the change
    bool operator==(const TKMapUndoCell &) const = default;
};

// The number of steps the history keeps: the oldest goes when a ninth comes.
inline constexpr int KMapUndoDepth = 8;

class TKMapUndoCommand : public QUndoCommand {
public:
    // Writes a step's cells back (the editor's job: through the data module).
    using Restore = std::function<void(const TKMapUndoCommand &)>;

    TKMapUndoCommand(const TGridRect &selection, QList<TKMapUndoCell> cells, Restore restore);

    const TGridRect &Selection() const { return m_selection; }
    const QList<TKMapUndoCell> &Cells() const { return m_cells; }

    void undo() override;
    // The change is written before its step is pushed, and the editor offers
    // no redo: nothing to do.
    void redo() override {}

private:
    TGridRect m_selection;
    QList<TKMapUndoCell> m_cells;
    Restore m_restore;
};
