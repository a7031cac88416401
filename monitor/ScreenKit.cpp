/*
 * Paints the live screens' small pictures in code and builds their named child controls. Each
 * picture starts transparent, so what lies behind it shows around the drawn shape.
 */
#include "ScreenKit.h"

#include <QLinearGradient>
#include <QPainter>

#include "PanelImage.h"
#include "WinQColor.h"

namespace screenkit {

QColor bgr(uint32_t c)
{
    return qev::winColor(c);
}

QPixmap quarterPicture(const QColor &colour)
{
    QPixmap pm(15, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    // A 1-pixel outline reaches one pixel past the rectangle's size: columns 1 to 13 and rows 0 to
    // 19, the full height.
    p.drawRect(QRect(1, 0, 12, 19));
    return pm;
}

QPixmap buttonPicture(const QSize &size, const QColor &c, bool selected)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, selected ? c.lighter(125) : c.lighter(110));
    g.setColorAt(1, selected ? c : c.darker(125));
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    // The half-pixel inset centres the 1-pixel pen on whole pixels, so antialiasing keeps the
    // straight edges sharp.
    p.drawRoundedRect(QRectF(2.5, 4.5, size.width() - 5, size.height() - 9), 10, 10);
    return pm;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &r, Qt::Alignment align)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(align);
    return l;
}

TPanelImage *panel(QWidget *parent, const char *name, const QRect &r)
{
    auto *p = new TPanelImage(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(r);
    p->SetColor(Qt::white);
    return p;
}

}  // namespace screenkit
