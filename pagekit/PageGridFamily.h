// What every small map or curve grid of the configuration pages shares: the
// number texts of its cells, the looks of its cells (header, ordinary, and
// selected while the grid has the focus) and the order check of an axis.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

#include "IScreenContext.h"
#include "WriteRow.h"

class QPainter;
class QevDrawGrid;
class TStreamDati;

namespace pagegrid {

// What a grid's edit routine needs of the screen that carries the grid (the
// vehicle configuration screen, the liquid-injection screen).
class IGridScreen : public IScreenContext {
public:
    // The cell-change dialog offering `initial` in the absolute mode (a whole
    // number unless `real`); true on OK with the entry and the mode chosen.
    virtual bool AskCellChange(bool real, double initial, double *entered, int *mode) = 0;
    // Around the writes: hourglass, the live timer off and a repaint, and
    // the row of the writes starts; then the grid repainted, the timer on,
    // the cursor back, and a row that stopped at a refusal told
    // (pagegrid::BeginWrites, EndWrites).
    virtual TWriteRow BeginGridWrites() = 0;
    virtual void EndGridWrites(QevDrawGrid *grid, const TWriteRow &row) = 0;
};

// The value cut toward zero, in decimal.
QString Integer(double value);
// The value rounded to `significant` digits, written with `decimals`
// decimals and the locale's separator (2.5 with 2, 3 gives "2.50").
QString Fixed(double value, int decimals, int significant);

// Paints a cell of `grid`: the header look (white text on `skin`), or the
// ordinary look, or the selected look when the cell is selected or focused
// while `grid` has the focus. Text centred, or right-aligned `rightMargin`
// pixels from the right edge.
void Paint(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header, const QColor &skin,
           const QString &text, Qt::Alignment align = Qt::AlignCenter, int rightMargin = 0);
// An ordinary cell whose text takes `textColour` (a live cell).
void PaintMarked(QPainter &canvas, const QRect &rect, const QColor &textColour, const QString &text,
                 Qt::Alignment align = Qt::AlignCenter, int rightMargin = 0);

// The plain look: header cells with black text on the grid's fixed colour; a
// selected or focused cell navy with text in the grid's colour while `grid`
// has the focus, else in the grid's colour; other cells the grid's colour.
// `fill`/`textColour`, when valid, mark the cell before the selection.
void PaintPlain(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header,
                const QString &text, const QColor &fill = QColor(), const QColor &textColour = QColor());

// The cells of a selection inside the data cells [first..last] of each
// axis, rows top to bottom, columns left to right.
void ForEachCell(const QevDrawGrid *grid, int firstCol, int lastCol, int firstRow, int lastRow,
                 const std::function<void(int col, int row)> &cell);

// Whether `v` at point i of an axis of n points keeps it strictly rising
// against the neighbours `point` gives.
bool KeepsRising(const std::function<double(int)> &point, int n, int i, double v);

}  // namespace pagegrid
