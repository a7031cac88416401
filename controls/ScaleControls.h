// The zoom of the windows (platform/WidgetZoom.h) taught the controls of this
// library: a picture button's caption offsets and a caption label's spacing
// scale with it, a caption label is placed from its control, a grid's cells
// and the cell size it gives new rows and columns scale with the grid.
// Afterwards the controls that fit their text (caption labels, auto-sized
// bound labels, unit labels) fit it again at the new font, and the captions
// place themselves again beside their controls. A field with a skin frame
// (numeric edit, combo box, value editor) is scaled with its frame: the
// frame's pieces (back shape, back picture, unit label) are not scaled on
// their own but refitted to the scaled field.
#pragma once

#include "WidgetZoom.h"

class QWidget;

using qev::mulDiv;
using qev::mulDivRounded;
using qev::ShownZoom;

// What the zoom does to the controls of this library.
const qev::TZoomKinds &ControlZoomKinds();

// Scales the tree under `root` (its children, and the root's font) by m / d
// from its present look.
void ChangeScale(QWidget *root, int m, int d);

// Scales one control by m / d as the tree scales its controls (its font
// counted as its own), with its caption label and skin frame.
void ChangeControlScale(QWidget *control, int m, int d);

// Shows the tree under `root` at `zoom` percent of its design (see
// qev::ScaleToZoom): the look it had at the first call is the design, and
// each call scales from it, so steps never drift.
void ScaleToZoom(QWidget *root, int zoom);
