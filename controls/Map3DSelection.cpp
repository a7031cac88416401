/*
 * The selection is a rectangle held by its first and last points, with the last never before the
 * first. Map sizes are passed in by the caller on each call, and so is the choice to translate an
 * arrow with turned() before applying it.
 */
#include "Map3DSelection.h"

#include <algorithm>

Map3DSelection::Arrow Map3DSelection::turned(Arrow a)
{
    switch (a) {
    case Up:
        return Left;
    case Down:
        return Right;
    case Right:
        return Up;
    case Left:
        return Down;
    }
    return a;
}

void Map3DSelection::arrow(Arrow a, bool shift, int cols, int rows)
{
    // An empty map counts as one cell, which keeps the upper limits from falling below 1.
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    if (!shift) {
        int col = m_firstCol;
        int row = m_firstRow;
        switch (a) {
        case Left:
            col = std::max(col - 1, 1);
            break;
        case Up:
            row = std::max(row - 1, 1);
            break;
        case Right:
            col = std::min(col + 1, cols);
            break;
        case Down:
            row = std::min(row + 1, rows);
            break;
        }
        set(col, row, col, row);
        return;
    }
    // Each arrow pushes its own edge outwards, so Shift never shrinks the block.
    switch (a) {
    case Left:
        m_firstCol = std::max(m_firstCol - 1, 1);
        break;
    case Up:
        m_firstRow = std::max(m_firstRow - 1, 1);
        break;
    case Right:
        m_lastCol = std::min(m_lastCol + 1, cols);
        break;
    case Down:
        m_lastRow = std::min(m_lastRow + 1, rows);
        break;
    }
}

// With 6 columns a block over 5..8 becomes 5..6; with 3 it collapses to 3..3.
void Map3DSelection::clampTo(int cols, int rows)
{
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    set(std::min(m_firstCol, cols), std::min(m_firstRow, rows), std::min(m_lastCol, cols), std::min(m_lastRow, rows));
}

// There is no upper limit here, since the map size is unknown; callers must apply it first.
void Map3DSelection::set(int firstCol, int firstRow, int lastCol, int lastRow)
{
    m_firstCol = std::max(firstCol, 1);
    m_firstRow = std::max(firstRow, 1);
    m_lastCol = std::max(lastCol, m_firstCol);
    m_lastRow = std::max(lastRow, m_firstRow);
}
