/*
 * Keeps one undo step and passes it whole to the callback, if one is set.
 */
#include "KMapUndo.h"

#include <utility>

TKMapUndoCommand::TKMapUndoCommand(const TGridRect &selection, QList<TKMapUndoCell> cells, Restore restore)
    : m_selection(selection), m_cells(std::move(cells)), m_restore(std::move(restore))
{}

void TKMapUndoCommand::undo()
{
    if (m_restore)
        m_restore(*this);
}
