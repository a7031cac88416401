// How the map grids of the configuration screen paint a cell: fixed cells on
// the interface colour with white text, value cells as a framed tile of their
// colour with black text, selected cells on the selection colour.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace mapgrid {

// The colour of a selected cell.
QColor SelectionColour();

void PaintFixedCell(QPainter &canvas, const QRect &rect, const QColor &skin, const QString &text);
// A value cell of colour `fill` (the selection colour when `selected`).
void PaintValueCell(QPainter &canvas, const QRect &rect, const QColor &fill, bool selected, const QString &text);

}  // namespace mapgrid
