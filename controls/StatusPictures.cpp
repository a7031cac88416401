#include "StatusPictures.h"

#include <QFont>
#include <QPainter>
#include <QRadialGradient>

namespace statuspictures {

namespace {
constexpr int kLedSize = 14;
}

QPixmap led(const QColor &colour)
{
    QPixmap pm(kLedSize, kLedSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(160), 1));
    QRadialGradient g(QPointF(kLedSize * 0.35, kLedSize * 0.35), kLedSize * 0.7);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, kLedSize - 2, kLedSize - 2));
    return pm;
}

QPixmap fuel(const QColor &colour, const QString &letter)
{
    QPixmap pm(30, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 28, 28), 6, 6);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 30, 30), Qt::AlignCenter, letter);
    return pm;
}

QPixmap badge(const QColor &colour, const QString &symbol)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, 17, 17));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, symbol);
    return pm;
}

QPixmap gauge(const QColor &colour)
{
    QPixmap pm(12, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawRect(QRect(0, 0, 11, 29));
    return pm;
}

}  // namespace statuspictures
