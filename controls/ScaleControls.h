// The change of scale of a control tree (the zoom of the windows): every
// child's place and size are multiplied by m / d, in integer arithmetic
// truncating toward zero, and so are a picture button's caption offsets and a
// caption label's spacing. Fonts: the root's font and every font size a
// control sets for itself are multiplied by m / d; a control that inherits its
// font size takes its parent's scaled one, so the factor never compounds with
// the depth of the tree. Afterwards the controls that fit their text (caption
// labels, auto-sized bound labels, unit labels) fit it again at the new font,
// and the captions place themselves again beside their controls. A field with
// a skin frame (numeric edit, combo box, value editor) is scaled with its
// frame: the frame's pieces (back shape, back picture, unit label) are not
// scaled on their own but refitted to the scaled field.
#pragma once

#include <cmath>
#include <cstdint>

class QWidget;

// v * m / d truncated toward zero, as the change of scale of a tree uses it.
inline int mulDiv(int v, int m, int d) { return int(int64_t(v) * m / d); }

// v * m / d rounded to the nearest, as a single control's own zoom uses it
// (a skin frame's field, a label).
inline int mulDivRounded(int v, int m, int d) { return int(std::lround(double(v) * m / d)); }

// Scales the tree under `root` (its children, and the root's font) by m / d
// from its present look.
void ChangeScale(QWidget *root, int m, int d);

// Scales one control by m / d as the tree scales its controls (its font
// counted as its own), with its caption label and skin frame.
void ChangeControlScale(QWidget *control, int m, int d);

// Shows the tree under `root` at `zoom` percent of its design: the look it had
// at the first call is the design, and each call scales from it, so steps
// never drift. A control that something else moved, resized or gave another
// font, spacing or caption offset since the last call keeps that: it is taken
// back to the design by the zoom then shown. 100 shows the design itself.
void ScaleToZoom(QWidget *root, int zoom);
// The zoom `root` is shown at (100 before any ScaleToZoom).
int ShownZoom(const QWidget *root);
