// The change of scale of a widget tree (the zoom of the windows), for any
// QtWidgets window: every child's place and size are multiplied by m / d, in
// integer arithmetic truncating toward zero. Fonts: the root's font and every
// font size a widget sets for itself are multiplied by m / d; a widget that
// inherits its font size takes its parent's scaled one, so the factor never
// compounds with the depth of the tree. A widget that its parent lays out (in
// a layout, or a scroll area's viewport, bars and header) keeps the place its
// parent gives it. A line edit, check box or radio button made smaller keeps
// room for its text in step with its font. A picture as large as its label
// stretches with it, any other label's picture is shown at the zoom (the
// label never cuts what it showed whole at the design), and a button's or a
// view's pictures take the zoom.
//
// A widget library teaches the rule its own controls through a TZoomKinds
// (the controls library: caption offsets, caption labels placed from their
// control, grid cells, skin frames); without one, the plain rule above.
#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <vector>

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace qev {

// v * m / d truncated toward zero, as the change of scale of a tree uses it.
inline int mulDiv(int v, int m, int d) { return int(int64_t(v) * m / d); }

// v * m / d rounded to the nearest, as a single control's own zoom uses it
// (a skin frame's field, a label).
inline int mulDivRounded(int v, int m, int d) { return int(std::lround(double(v) * m / d)); }

// What a widget library adds to the rule for its own controls. Every member
// has a neutral default.
class TZoomKinds {
public:
    virtual ~TZoomKinds() = default;
    // Widgets under `root` that follow a control of theirs and are left out
    // of the tree's scaling (the pieces of a field's frame).
    virtual void followers(QWidget *root, QSet<QWidget *> *out) const {}
    // Lengths of `w` that scale with it besides its place, size and font (a
    // caption's offsets, a grid's cells), and how they are set again.
    virtual QList<int> lengths(const QWidget *w) const { return {}; }
    virtual void setLengths(QWidget *w, const QList<int> &lengths) const {}
    // Whether `w` is placed from another control: only its font and lengths
    // scale, never its place or size.
    virtual bool placedByOwner(const QWidget *w) const { return false; }
    // Around the change of `w`'s place and size.
    virtual void beforeGeometry(QWidget *w) const {}
    virtual void afterGeometry(QWidget *w) const {}
    // Once `controls` have their new fonts, places and lengths: the controls
    // that fit their text fit it again. m / d is the step from the look shown
    // so far.
    virtual void refit(const std::vector<QWidget *> &controls, int m, int d) const {}
};

// Scales the tree under `root` (its children, and the root's font) by m / d
// from its present look.
void ScaleTree(QWidget *root, int m, int d, const TZoomKinds *kinds = nullptr);

// Scales one control by m / d as the tree scales its controls (its font
// counted as its own, its children not), with the `companions` that go with
// it (their own font sizes only).
void ScaleControl(QWidget *control, const std::vector<QWidget *> &companions, int m, int d,
                  const TZoomKinds *kinds = nullptr);

// Shows the tree under `root` at `zoom` percent of its design: the look it had
// at the first call is the design, and each call scales from it, so steps
// never drift. A control that something else moved, resized or gave another
// font or length since the last call keeps that: it is taken back to the
// design by the zoom then shown. A picture a label was given since is taken
// as designed, as a program sets its pictures. 100 shows the design itself.
void ScaleToZoom(QWidget *root, int zoom, const TZoomKinds *kinds = nullptr);
// The zoom `root` is shown at (100 before any ScaleToZoom).
int ShownZoom(const QWidget *root);

// The stored zoom as a window applies it: 85..200, the zooms at which every
// screen shows whole; 100 for 0 or less.
int ClampZoom(int zoom);
// The zoom a window of `design` size (at 100 %) is shown at in `room`: the
// stored `zoom` (ClampZoom), or the largest below it at which the window fits
// the room (its size truncated as ZoomWindow truncates it), 85 at the least.
// So a zoom chosen on a large screen keeps every window, its status bar and
// exit button within a smaller one. `zoom` (ClampZoom) for an empty room.
int FitZoom(int zoom, const QSize &design, const QSize &room);
// The room a window has: the primary screen's work area less the window's
// frame (none before the window system has framed it).
QSize WorkAreaRoom(const QWidget *window);
// Shows `window` at `zoom` (FitZoom in the WorkAreaRoom) from its design look
// (ScaleToZoom) and gives it its design size at that zoom, truncated as the
// main window's (a size something else gave it since the last zoom is taken
// back to the design by the zoom shown); false when it already showed that
// zoom.
bool ZoomWindow(QWidget *window, int zoom, const TZoomKinds *kinds = nullptr);
// The place of a window in the work area: centred (true, *topLeft set) when
// the area is larger than 1024 x 745 and than the window, else the window is
// maximised (false).
bool CentreInWorkArea(const QRect &area, const QSize &window, QPoint *topLeft);
// Centres `window` in the primary screen's work area, or maximises it
// (CentreInWorkArea).
void PlaceInWorkArea(QWidget *window);

}  // namespace qev
