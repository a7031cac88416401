#include "MapGridPaint.h"

#include <QPainter>

namespace mapgrid {

QColor SelectionColour()
{
    return QColor(0xFF, 0xD2, 0x5A);
}

void PaintFixedCell(QPainter &canvas, const QRect &rect, const QColor &skin, const QString &text)
{
    canvas.fillRect(rect, skin);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(skin.darker(130));
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.setPen(Qt::white);
    canvas.drawText(rect, Qt::AlignCenter, text);
}

void PaintValueCell(QPainter &canvas, const QRect &rect, const QColor &fill, bool selected, const QString &text)
{
    const QColor back = selected ? SelectionColour() : fill;
    canvas.fillRect(rect, back);
    // The tile's frame, a shade deeper than its colour.
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(back.darker(selected ? 140 : 112));
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.setPen(Qt::black);
    canvas.drawText(rect, Qt::AlignCenter, text);
}

}  // namespace mapgrid
