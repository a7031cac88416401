// One undo record of the map grid: the cells that one change (a value dialog,
// a paste) really wrote, with the value each had before and after. Undo
// writes the old values back, newest entry first.
#pragma once

#include <QList>
#include <QUndoCommand>

class TQevGrid;

class TQevGridCellsCommand : public QUndoCommand {
public:
    struct Entry {
        int col;  // map column
        int row;  // map row
        double before;
        double after;
    };

    // The change has already been written when the record is pushed: the
    // first redo() does nothing.
    TQevGridCellsCommand(TQevGrid *grid, QList<Entry> entries);

    const QList<Entry> &Entries() const { return m_entries; }
    void undo() override;
    void redo() override;

private:
    TQevGrid *m_grid;
    QList<Entry> m_entries;
    bool m_applied = true;
};
