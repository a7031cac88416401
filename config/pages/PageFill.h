// What the show handlers of the small pages share: an edit filled from the
// image (the parameter and element it is bound to), a check box set while the
// screen loads its controls, and the enabled state of a panel's controls.
#pragma once

#include <functional>

class QAbstractButton;
class QObject;
class QWidget;
class TFormConfig;
class TNumericEdit;
class TStreamDati;

namespace pagefill {

// The edit shows `value`; an edit with a step of 1 the value cut toward zero.
void Show(TNumericEdit *edit, double value);
// The edit shows its own parameter (DataCode) and element (DataIndex).
void ShowBound(TNumericEdit *edit, TStreamDati &dm);
// Sets the box under the screen's FillingControls: its click handler, raised
// by a change, only refreshes what it shows; an unchanged state runs
// `refresh` once instead.
void SetChecked(TFormConfig &form, QAbstractButton *box, bool checked, const std::function<void()> &refresh);

// The box's click handler: a click of the user and a change of its state by
// the program (a show handler's, under FillingControls) both run it.
void OnClick(QAbstractButton *box, QObject *context, const std::function<void()> &handler);

// Every child control of `panel` takes `enabled`; panels inside it (our
// panel classes) are descended into.
void SetPanelEnabled(QWidget *panel, bool enabled);

}  // namespace pagefill
