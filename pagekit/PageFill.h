// What the show handlers of the small pages share: an edit filled from the
// image (the parameter and element it is bound to), a check box set while the
// screen loads its controls, and the enabled state of a panel's controls.
#pragma once

#include <functional>
#include <initializer_list>

class IScreenContext;
class QAbstractButton;
class QLabel;
class QObject;
class QWidget;
class IConfigForm;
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
void SetChecked(IConfigForm &form, QAbstractButton *box, bool checked, const std::function<void()> &refresh);
// The same over a screen context.
void SetChecked(IScreenContext &screen, QAbstractButton *box, bool checked, const std::function<void()> &refresh);

// The box's click handler: a click of the user and a change of its state by
// the program (a show handler's, under FillingControls) both run it.
void OnClick(QAbstractButton *box, QObject *context, const std::function<void()> &handler);

// Every child control of `panel` takes `enabled`; panels inside it (our
// panel classes) are descended into.
void SetPanelEnabled(QWidget *panel, bool enabled);

// The corrections page's times: the petrol and gas dead times (injector
// times 3 and 4), the bound extra times, and the injectors page's opening
// and closing times (1 and 2) with its petrol extra-injection limit. The
// others follow the petrol dead time's enabled state in `page`. A null edit
// is skipped.
struct TInjectorTimeEdits {
    TNumericEdit *EditTempoMortoBenz = nullptr;
    TNumericEdit *EditTempoMortoGas = nullptr;
    TNumericEdit *EditTempoBenzExtra = nullptr;
    TNumericEdit *EditTempoGasExtra = nullptr;
    TNumericEdit *EditAperturaInj = nullptr;
    TNumericEdit *EditChiusuraInj = nullptr;
    TNumericEdit *EditTMaxExtraInjBenz = nullptr;
};
void ShowInjectorTimes(TStreamDati &dm, const TInjectorTimeEdits &e, QWidget *page);
// Enter in an injector-time edit: time `kind` written, the stored time shown
// (a refused write shows it again). False when the ECU did not take it (the
// caller tells it; else the data module does, after the event).
bool InjectorTimeKeyPress(TStreamDati &dm, TNumericEdit *sender, int kind);

// FLEX FUEL: the state box (yellow "ENABLED" with parameter 182 set, else
// "DISABLED" on the interface colour) and the controls that follow it.
void ShowFlexFuel(TStreamDati &dm, QLabel *state, std::initializer_list<QWidget *> follow);
// The learnt correction cleared: parameter 183 written 0 straight to the
// ECU (the image keeps no copy). Nothing offline by the user's choice; with
// the link lost the write fails. False when the ECU did not take it: the
// caller tells it (pagehandlers::TellRefused), and nothing follows.
[[nodiscard]] bool ResetFlexFuel(TStreamDati &dm);
// TEST: the test word, byte and time and the forced enrichment (parameters
// 18, 23, 24, 70); a null edit is skipped.
void ShowTestValues(TStreamDati &dm, TNumericEdit *word, TNumericEdit *byte, TNumericEdit *time,
                    TNumericEdit *enrichment);
// FILTRO: Enter in the petrol-time limit writes filter parameter 6 and shows
// the stored value. False when the ECU did not take it (told as for
// InjectorTimeKeyPress).
bool EditTInjSup22KeyPress(TStreamDati &dm, TNumericEdit *edit);

}  // namespace pagefill
