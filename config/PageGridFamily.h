// What every small map or curve grid of the configuration pages shares: the
// number texts of its cells, the looks of its cells (header, ordinary, and
// selected while the grid has the focus) and the order check of an axis.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;
class QevDrawGrid;

namespace pagegrid {

// The value cut toward zero, in decimal.
QString Integer(double value);
// The value rounded to `significant` digits, written with `decimals`
// decimals and the locale's separator (2.5 with 2, 3 gives "2.50").
QString Fixed(double value, int decimals, int significant);

// Paints a cell of `grid`: the header look (white text on `skin`), or the
// ordinary look, or the selected look when the cell is selected or focused
// while `grid` has the focus.
void Paint(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header, const QColor &skin,
           const QString &text);

// Whether `v` at point i of an axis of n points keeps it strictly rising
// against the neighbours `point` gives.
bool KeepsRising(const std::function<double(int)> &point, int n, int i, double v);

}  // namespace pagegrid
