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
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry &e = m_entries[i];
        m_grid->writeCell(e.row, e.col, e.before);
    }
    m_applied = false;
}

void TQevGridCellsCommand::redo()
{
    if (m_applied)
        return;
    for (const Entry &e : m_entries)
        m_grid->writeCell(e.row, e.col, e.after);
    m_applied = true;
}
