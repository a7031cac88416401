// The change of scale of a control tree (the zoom of the windows): every
// child's place, size and font are multiplied by m / d, in integer arithmetic
// truncating toward zero, and so are a picture button's caption offsets. A field with a skin frame (numeric edit, combo box,
// value editor) is scaled with its frame: the frame's pieces (back shape, back
// picture, unit label) are not scaled on their own but refitted to the scaled
// field.
#pragma once

#include <cmath>
#include <cstdint>

class QWidget;

// v * m / d truncated toward zero, as the change of scale of a tree uses it.
inline int mulDiv(int v, int m, int d) { return int(int64_t(v) * m / d); }

// v * m / d rounded to the nearest, as a single control's own zoom uses it
// (a skin frame's field, a label).
inline int mulDivRounded(int v, int m, int d) { return int(std::lround(double(v) * m / d)); }

void ChangeScale(QWidget *root, int m, int d);
