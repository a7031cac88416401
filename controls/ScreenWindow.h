// Window behaviour shared by the program's screens: the registry zoom as a
// screen applies it, the place in the work area, and the minimise that takes
// the whole program off the desktop.
#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace screenwindow {

// Zoom as a screen applies it: 50..200, 100 for 0 or less.
int ClampZoom(int zoom);
// The place of a window in the work area: centred (true, *topLeft set) when
// the area is larger than 1024 x 745 and than the window, else the window is
// maximised (false).
bool CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft);
// Scales `screen` by the stored zoom (ClampZoom) when it is not 100, then
// centres it in the primary screen's work area or maximises it.
void ApplyZoomAndPlace(QWidget *screen, int storedZoom);
// Minimises the whole program: every visible top-level window leaves the
// desktop. A minimise that this causes does not start another.
void MinimizeApplication();

}  // namespace screenwindow
