/*
 * Paints one antialiased shape with a brush and an optional outline, scaled to the widget's own
 * size. Each setter stores its value and schedules a repaint, and the mouse passes through to what
 * lies below.
 */
#include "Shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetShape(TShapeType s)
{
    m_shape = s;
    update();
}

void TShape::SetBrushColor(const QColor &c)
{
    m_brush = c;
    update();
}

void TShape::SetPenColor(const QColor &c)
{
    m_pen = c;
    update();
}

void TShape::SetPenWidth(int w)
{
    m_penWidth = w < 0 ? 0 : w;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(m_brush);
    // A QPen of width 0 would still draw a one-pixel line, so no outline needs NoPen.
    if (m_penWidth > 0)
        p.setPen(QPen(m_pen, m_penWidth));
    else
        p.setPen(Qt::NoPen);
    // The pen stays inside the bounds, as the forms library draws it.
    const qreal half = m_penWidth / 2.0;
    // The pen is centred on the path: a width of 4 insets each side by 2.
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    switch (m_shape) {
    case stRectangle:
        p.drawRect(r);
        break;
    case stRoundRect: {
        // A rectangle of 96 by 36 gets corners of radius 9.
        const qreal radius = std::min(r.width(), r.height()) / 4.0;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case stEllipse:
        p.drawEllipse(r);
        break;
    }
}
