// Building blocks shared by the live screens (diagnosis, live view): the
// pictures they draw alike and the few constructors of their named controls.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;
class TPanelImage;

namespace screenkit {

// A design colour 0x00BBGGRR.
QColor bgr(uint32_t c);
// One quarter of the level gauge.
QPixmap quarterPicture(const QColor &colour);
// A rounded page button, lighter while selected.
QPixmap buttonPicture(const QSize &size, const QColor &colour, bool selected);
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &r,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A white panel.
TPanelImage *panel(QWidget *parent, const char *name, const QRect &r);

// A named picture scaled to its place.
template <typename T = QLabel> T *picture(QWidget *parent, const QString &name, const QPixmap &pm, const QRect &r)
{
    auto *l = new T(parent);
    l->setObjectName(name);
    l->setPixmap(pm);
    l->setGeometry(r);
    l->setScaledContents(true);
    return l;
}

}  // namespace screenkit
