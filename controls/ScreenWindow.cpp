#include "ScreenWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>

#include "ScaleControls.h"

namespace screenwindow {

int ClampZoom(int zoom)
{
    if (zoom <= 0)
        return 100;
    return std::clamp(zoom, 50, 200);
}

bool CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft)
{
    const int w = area.width(), h = area.height();
    if (w > 1024 && h > 745 && w > window.width() && h > window.height()) {
        *topLeft = QPoint(area.left() + (w - window.width()) / 2, area.top() + (h - window.height()) / 2);
        return true;
    }
    return false;
}

void ApplyZoomAndPlace(QWidget *screen, int storedZoom)
{
    const int zoom = ClampZoom(storedZoom);
    if (zoom != 100) {
        ChangeScale(screen, zoom, 100);
        screen->resize(screen->width() * zoom / 100, screen->height() * zoom / 100);
    }
    QRect area(0, 0, 1024, 745);
    if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    QPoint topLeft;
    if (CentreInWorkArea(area, screen->size(), &topLeft)) {
        screen->move(topLeft);
        screen->setWindowState(screen->windowState() & ~Qt::WindowMaximized);
    } else {
        screen->setWindowState(screen->windowState() | Qt::WindowMaximized);
    }
}

void MinimizeApplication()
{
    static bool minimizing = false;
    if (minimizing)
        return;
    minimizing = true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized())
            w->showMinimized();
    }
    minimizing = false;
}

}  // namespace screenwindow
