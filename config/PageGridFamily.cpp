/*
 * Gives the page grids their cell texts, cell looks and axis order check. It keeps no state: Paint
 * picks the look and leaves the drawing to mapgrid.
 */
#include "PageGridFamily.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <cmath>

#include "MapGridPaint.h"
#include "QevDrawGrid.h"

namespace pagegrid {

QString Integer(double value)
{
    // NaN and infinity have no integer value to cast to, so they give an empty text.
    return std::isfinite(value) ? QString::number((long long)std::trunc(value)) : QString();
}

QString Fixed(double value, int decimals, int significant)
{
    // Significant digits are cut first: 123.46 with 2, 4 becomes 123.5, then "123.50".
    const double rounded = QString::number(value, 'g', significant).toDouble();
    return QLocale().toString(rounded, 'f', decimals);
}

void Paint(QevDrawGrid *grid, QPainter &canvas, const QRect &rect, unsigned state, bool header, const QColor &skin,
           const QString &text)
{
    canvas.setFont(grid->font());
    if (header) {
        mapgrid::PaintFixedCell(canvas, rect, skin, text);
        return;
    }
    const bool selected = (state & (gdSelected | gdFocused)) && QApplication::focusWidget() == grid;
    mapgrid::PaintValueCell(canvas, rect, Qt::white, selected, text);
}

bool KeepsRising(const std::function<double(int)> &point, int n, int i, double v)
{
    if (i < 0 || i >= n)
        return false;
    // The negated comparison also rejects NaN and equal neighbours.
    if (i > 0 && !(point(i - 1) < v))
        return false;
    if (i < n - 1 && !(v < point(i + 1)))
        return false;
    return true;
}

}  // namespace pagegrid
