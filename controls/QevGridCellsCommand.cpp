/*
 * Replays one recorded change of map cells through the grid's writeCell, backwards for undo and
 * forwards for redo; either run stops at the first write that returns false.
 */
#include "QevGridCellsCommand.h"

#include "Dialogs.h"
#include "QevGrid.h"

TQevGridCellsCommand::TQevGridCellsCommand(TQevGrid *grid, QList<Entry> entries)
    : m_grid(grid), m_entries(std::move(entries))
{
    setText(QStringLiteral("cells"));
}

void TQevGridCellsCommand::undo()
{
    // The first cell the map does not take ends it.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &e = m_entries[i];
        if (!m_grid->writeCell(e.row, e.col, e.before))
            break;
    }
    m_applied = false;
}

void TQevGridCellsCommand::redo()
{
    // QUndoStack::push calls redo at once, when the cells already hold the new values.
    if (m_applied)
        return;
    for (const Entry &e : m_entries)
        if (!m_grid->writeCell(e.row, e.col, e.after))
            break;
    m_applied = true;
}
