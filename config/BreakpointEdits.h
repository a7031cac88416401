// What the two breakpoint dialogs of the configuration screen share: a
// column of numeric edits inside a group, the value an edit holds as typed
// (within its limits, also when the user clicks OK without leaving it), and
// the order check of an axis.
#pragma once

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QWidget;
class TNumericEdit;

namespace breakpoints {

// Index of the first point of the first pair that does not strictly rise
// (values[i] >= values[i + 1]); -1 when the axis rises everywhere.
int FirstNotRising(const QList<double> &values);

// The value the edit shows: its text read as a number, snapped to its step
// and kept within its limits; the held value when the text is no number.
double EnteredValue(const TNumericEdit *edit);
// That value rounded to the nearest int, within the int range.
int EnteredInt(const TNumericEdit *edit);

// A numeric edit of a breakpoint dialog: limits, step, the value shown, and
// chained after `previous` (Enter and the arrow keys walk the chain).
TNumericEdit *AddEdit(QWidget *parent, const QString &name, int left, int top, int width, double minValue,
                      double maxValue, double precision, TNumericEdit *previous);

// The range balloon of an edit while it has the focus: "[min - max]" from
// the limits it stores.
QString RangeText(const TNumericEdit *edit);
void ShowRangeBalloon(TNumericEdit *edit);
void HideRangeBalloon();

}  // namespace breakpoints
