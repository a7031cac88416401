/*
 * Paints and edits three small grids, the filter map, the release row and the test table, on top
 * of the shared cell painting and selection walk. A paint routine turns a column and row into a
 * text read from the data module and hands it to PaintPlain. A grid edit asks for one entry, then
 * applies it to the selected cells between BeginGridWrites and EndGridWrites; the row of writes
 * handed from one to the other ends the writing at the first refusal. Grid positions count the
 * fixed cells and the data module's indices do not, hence the - 1 in the reads and writes.
 */
#include "PageGridTables.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ModMappa.h"
#include "QevDrawGrid.h"
#include "iodata.h"

namespace pagegrid {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::max();

// Data columns and rows of a K-map-shaped grid (the fixed row and column
// excluded), as the data module bounds them.
int dataCols(const TStreamDati &dm)
{
    // A negative count becomes 0, so a walk from 1 to this count covers no cell.
    return std::max(0, dm.GetKMapColCount());
}
int dataRows(const TStreamDati &dm)
{
    return std::max(0, dm.GetKMapRowCount());
}

QString General(double v)
{
    // The shortest form uses just the digits needed to read the same double back, so 12.0 shows as
    // 12 and 2.5 keeps its one decimal.
    return QLocale().toString(v, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

// ---- filter map -------------------------------------------------------------------

void PaintFilterCell(QevDrawGrid *grid, const TStreamDati &dm, const TFilterLive &live, int col, int row,
                     const QRect &rect, unsigned state, QPainter &canvas)
{
    const bool header = col == 0 || row == 0;
    QString text;
    QColor fill, pen;
    if (col == 0 && row == 0)
        text = QStringLiteral("bar/rpm");
    else if (row == 0)
        text = Integer(dm.GetRifGiriK(col - 1));
    else if (col == 0)
        text = Fixed(dm.GetFilterRowTime(row - 1), 2, 3);
    else {
        text = Fixed(dm.GetFilterMapCell(row - 1, col - 1), 1, 3);
        // The live point is zero-based and the grid has a fixed row and column: live (0, 0) marks
        // grid cell (1, 1).
        if (live.filterActive && row == live.row + 1 && col == live.col + 1) {
            fill = Qt::yellow;
            pen = QColor(0x00, 0x00, 0x80);
        }
    }
    PaintPlain(grid, canvas, rect, state, header, text, fill, pen);
}

void EditFilterMapCells(IGridScreen &screen, QevDrawGrid *grid)
{
    // The cursor's cell supplies the dialog's first value, and a cursor in a fixed row or column
    // would give the index -1.
    if (!grid || grid->Col() < 1 || grid->Row() < 1)
        return;
    TStreamDati &dm = screen.DataModule();
    double e = 0;
    int mode = 0;
    // A cancel leaves before BeginGridWrites, so there is no timer or cursor to restore.
    if (!screen.AskCellChange(true, dm.GetFilterMapCell(grid->Row() - 1, grid->Col() - 1), &e, &mode))
        return;
    TWriteRow writes = screen.BeginGridWrites();
    const TCellChangeRule rule{0, 51, true, false};
    ForEachCell(grid, 1, dataCols(dm), 1, dataRows(dm), [&](int c, int r) {
        // The walk has no early end, so after a refusal the remaining cells come through here and
        // do nothing.
        if (!writes.Taken())
            return;
        // The change starts from each cell's own present value, not from the one shown in the
        // dialog; an empty result leaves the cell unwritten.
        if (const auto v = ApplyCellChange(dm.GetFilterMapCell(r - 1, c - 1), e, mode, rule))
            writes.Step([&] { return dm.SetFilterMapCell(r - 1, c - 1, *v); });
    });
    screen.EndGridWrites(grid, writes);
}

bool EditFilterMapRowBreakpoint(IGridScreen &screen, QevDrawGrid *grid, int i)
{
    TStreamDati &dm = screen.DataModule();
    // The axis has as many points as the map has rows.
    const int n = dataRows(dm);
    // Checked before the first read; with no rows, every index is turned away here.
    if (i < 0 || i >= n)
        return false;
    double e = 0;
    int mode = 0;
    if (!screen.AskCellChange(true, dm.GetFilterRowTime(i), &e, &mode))
        return false;
    bool written = false;
    const TCellChangeRule rule{0, 3, false, false};
    if (const auto v = ApplyCellChange(dm.GetFilterRowTime(i), e, mode, rule)) {
        const auto point = [&dm](int k) { return dm.GetFilterRowTime(k); };
        // The new value is held against its neighbours before it is written. With points 0.5, 1.0
        // and 1.5, point 1 accepts 1.2 but not 1.5, since equal neighbours do not rise.
        if (KeepsRising(point, n, i, *v))
            written = dm.SetFilterRowTime(i, *v);
    }
    // The grid serves only for this repaint, so it may be null; the repaint comes whether or not
    // the value was written.
    if (grid)
        grid->InvalidateGrid();
    return written;
}

// ---- release row ------------------------------------------------------------------

void PaintReleaseCell(QevDrawGrid *grid, const TStreamDati &dm, int liveCol, const QString &cornerText, int col,
                      int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    const bool header = col == 0 || row == 0;
    QString text;
    QColor fill, pen;
    if (col == 0)
        text = row == 0 ? cornerText : QStringLiteral("Options");
    else if (row == 0)
        text = Integer(dm.GetRifGiriK(col - 1));
    else {
        // The row plays no part in the index, because the release values form a single row.
        text = General(dm.GetReleaseValue(col - 1));
        // The live column is always marked.
        if (col == liveCol + 1) {
            fill = QApplication::palette("QMenu").color(QPalette::Window);
            pen = Qt::black;
        }
    }
    PaintPlain(grid, canvas, rect, state, header, text, fill, pen);
}

void EditReleaseCells(IGridScreen &screen, QevDrawGrid *grid)
{
    if (!grid || grid->Col() < 1 || grid->Row() < 1)
        return;
    TStreamDati &dm = screen.DataModule();
    double e = 0;
    int mode = 0;
    // The dialog takes whole numbers, so a stored 12.7 is offered as 12; the change itself still
    // starts from the uncut value.
    if (!screen.AskCellChange(false, std::trunc(dm.GetReleaseValue(grid->Col() - 1)), &e, &mode))
        return;
    TWriteRow writes = screen.BeginGridWrites();
    const TCellChangeRule rule{0, 255, true, false};
    // The row range 1 to 1 visits each selected column once.
    ForEachCell(grid, 1, dataCols(dm), 1, 1, [&](int c, int) {
        if (!writes.Taken())
            return;
        if (const auto v = ApplyCellChange(dm.GetReleaseValue(c - 1), e, mode, rule))
            writes.Step([&] { return dm.SetReleaseValue(c - 1, *v); });
    });
    screen.EndGridWrites(grid, writes);
}

// ---- test table -------------------------------------------------------------------

int TestTableParam(int row)
{
    constexpr int ids[] = {25, 153, 154};
    // -1 tells the callers that the row has no parameter.
    return row >= 0 && row < 3 ? ids[row] : -1;
}

void PaintTestCell(QevDrawGrid *grid, TStreamDati &dm, int col, int row, const QRect &rect, unsigned state,
                   QPainter &canvas)
{
    static const char *const titles[] = {"BYTE", "WORD", "TIME"};
    QString text;
    const int id = TestTableParam(row);
    // Tested first, so row lies within 0..2 when it picks a title below.
    if (id < 0)
        text = QString();
    else if (col == 0)
        text = QString::fromLatin1(titles[row]);
    else if (row == 2)
        text = Fixed(dm.GetParamElement(id, col - 1), 2, 3);
    else
        text = Integer(dm.GetParamElement(id, col - 1));
    // Only column 0 is a header: row 0 already holds data, so rows need no - 1 here.
    PaintPlain(grid, canvas, rect, state, col == 0, text);
}

void EditTestCells(IGridScreen &screen, QevDrawGrid *grid)
{
    if (!grid)
        return;
    TStreamDati &dm = screen.DataModule();
    const TGridRect s = grid->Selection();
    const int id = TestTableParam(s.Top);
    // A selection that reaches into the title column is left alone as a whole.
    if (id < 0 || s.Left < 1)
        return;
    double e = 0;
    int mode = 0;
    if (!screen.AskCellChange(true, dm.GetParamElement(id, s.Left - 1), &e, &mode))
        return;
    TWriteRow writes = screen.BeginGridWrites();
    // The parameter's own limits apply in the data module.
    const TCellChangeRule rule{-kUnbounded, kUnbounded, false, false};
    // The right end is held to the last column: in an 11-column grid, a selection from 3 to 12
    // writes columns 3 to 10, elements 2 to 9. Taken in the condition ends the loop at the first
    // refusal.
    for (int c = std::max(s.Left, 1); c <= std::min(s.Right, grid->ColCount() - 1) && writes.Taken(); ++c)
        if (const auto v = ApplyCellChange(dm.GetParamElement(id, c - 1), e, mode, rule))
            writes.Step([&] { return dm.SetParamElement(id, c - 1, *v); });
    screen.EndGridWrites(grid, writes);
}

}  // namespace pagegrid
