// The change of scale of a control tree (the zoom of the windows): every
// child's place, size and font are multiplied by m / d, in integer arithmetic
// truncating toward zero, and so are a picture button's caption offsets. A field with a skin frame (numeric edit, combo box,
// value editor) is scaled with its frame: the frame's pieces (back shape, back
// picture, unit label) are not scaled on their own but refitted to the scaled
// field.
#pragma once

class QWidget;

void ChangeScale(QWidget *root, int m, int d);
