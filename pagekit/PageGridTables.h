// The small grids that both configuration screens carry, over the grid
// family (PageGridFamily.h): the petrol filter map with its row breakpoints,
// the release row under it, and the test table. Each paints its cells from
// the data module's image and edits its selection through the screen's
// cell-change dialog (IGridScreen).
#pragma once

#include <QString>

#include "PageGridFamily.h"

class QPainter;
class QRect;
class QevDrawGrid;
class TStreamDati;

namespace pagegrid {

// The live point on the filter map: its zero-based K-map column and filter
// row, and whether the petrol filter is active (bit 0 of ZonaFiltro).
struct TFilterLive {
    int col = 0;
    int row = 0;
    bool filterActive = false;
};

// FILTRO map: K-map columns + 1 by K-map rows + 1, row 0 and column 0 fixed.
// (0,0) "bar/rpm"; row 0 the K map's rpm breakpoints; column 0 the filter's
// pressure breakpoints (bar, 2 decimals); cells 1 decimal. The live cell is
// yellow with navy text while the filter is active.
void PaintFilterCell(QevDrawGrid *grid, const TStreamDati &dm, const TFilterLive &live, int col, int row,
                     const QRect &rect, unsigned state, QPainter &canvas);
// The selection's data cells, by the entry (real; the absolute mode writes
// the entry's absolute value).
void EditFilterMapCells(IGridScreen &screen, QevDrawGrid *grid);
// Breakpoint i (0..rows - 1) of the filter map's pressure axis, kept strictly
// rising over the map's rows; true when it was written (the caller then
// builds the row limits again). Neither the cursor nor the live timer change.
bool EditFilterMapRowBreakpoint(IGridScreen &screen, QevDrawGrid *grid, int i);

// Release row: K-map columns + 1 by 2, row 0 and column 0 fixed. (0,0)
// `cornerText`; row 0 the K map's rpm breakpoints; (0,1) "Options"; row 1 the
// release values, the live column's cell on the menu colour.
void PaintReleaseCell(QevDrawGrid *grid, const TStreamDati &dm, int liveCol, const QString &cornerText, int col,
                      int row, const QRect &rect, unsigned state, QPainter &canvas);
// The selected release values (whole numbers; the absolute mode writes the
// entry's absolute value).
void EditReleaseCells(IGridScreen &screen, QevDrawGrid *grid);

// Test table: 11 by 3, column 0 fixed ("BYTE", "WORD", "TIME"): parameters
// 25, 153 and 154 (ms), elements 0..9.
int TestTableParam(int row);
void PaintTestCell(QevDrawGrid *grid, TStreamDati &dm, int col, int row, const QRect &rect, unsigned state,
                   QPainter &canvas);
// The selection's top row decides the parameter; only that row changes.
void EditTestCells(IGridScreen &screen, QevDrawGrid *grid);

}  // namespace pagegrid
