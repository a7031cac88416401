/*
 * Paints small status pictures with QPainter, each call starting from a transparent pixmap and
 * returning a new one, with nothing cached. The two pictures with text share one helper, which
 * takes the shape to draw as a callback; the light and the gauge bar paint themselves.
 */
#include "StatusPictures.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

namespace statuspictures {

namespace {

constexpr int kLedSize = 14;

// A white bold text centred on a coloured shape, `size` pixels square;
// `shape` draws the shape with the painter set up.
template <class Shape>
QPixmap lettered(int size, const QColor &colour, const QString &text, int fontPixels, Shape shape)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    shape(p);
    // The shape was filled without an outline; drawText takes its colour from the pen, so one is
    // set again here.
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(fontPixels);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pm;
}

}  // namespace

QPixmap led(const QColor &colour)
{
    QPixmap pm(kLedSize, kLedSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1));
    // Centre 4.9, radius 9.8: the bright spot sits up and left of the middle.
    QRadialGradient g(QPointF(kLedSize * 0.35, kLedSize * 0.35), kLedSize * 0.7);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, kLedSize - 2, kLedSize - 2));
    return pm;
}

QPixmap fuel(const QColor &colour, const QString &letter)
{
    return lettered(30, colour, letter, 13, [](QPainter &p) { p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6); });
}

QPixmap badge(const QColor &colour, const QString &symbol)
{
    return lettered(18, colour, symbol, 12, [](QPainter &p) { p.drawEllipse(QRectF(0.5, 0.5, 17, 17)); });
}

QPixmap gauge(const QColor &colour)
{
    QPixmap pm(12, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // A one-pixel pen makes drawRect cover one pixel more each way, so 11 x 29 fills 12 x 30.
    p.drawRect(QRect(0, 0, 11, 29));
    return pm;
}

}  // namespace statuspictures
