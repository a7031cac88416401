// Window behaviour shared by the program's screens: the registry zoom as a
// screen applies it, the place in the work area, the minimise that takes
// the whole program off the desktop, and the keys that go back to the window
// that opened a screen when the screen closes.
#pragma once

#include "WidgetZoom.h"

class TQevRegistryData;

namespace screenwindow {

// Zoom as a screen applies it: 85..200, 100 for 0 or less.
using qev::ClampZoom;
// The registry's "Zoom" as a screen applies it (ClampZoom); 100 without a registry.
int StoredZoom(const TQevRegistryData *registry);
// The place of a window in the work area: centred (true, *topLeft set) when
// the area is larger than 1024 x 745 and than the window, else the window is
// maximised (false).
using qev::CentreInWorkArea;
// Centres `window` in the primary screen's work area, or maximises it.
using qev::PlaceInWorkArea;
// Shows `screen` at the stored zoom (ClampZoom) from its design look
// (ScaleToZoom) at the main window's size for that zoom (qev::ZoomWindow);
// false when it already showed that zoom.
bool ZoomScreen(QWidget *screen, int storedZoom);
// ZoomScreen, then centres the screen in the primary screen's work area or
// maximises it.
void ApplyZoomAndPlace(QWidget *screen, int storedZoom);
// Minimises the whole program: every visible top-level window leaves the
// desktop. A minimise that this causes does not start another.
void MinimizeApplication();
// Installed once on the application: when a window closes, the window that
// was active when it opened (its opener) is activated again, with the focus
// back on the control of the opener that last had it. Disabling a window
// takes the focus from its controls: enabled again, it gets that control
// back. Nothing moves when the opener is gone, hidden or disabled, or when
// another window has taken the keys meanwhile. Window systems without a
// window manager leave the keys nowhere otherwise.
void ReturnKeysToOpener();

}  // namespace screenwindow
