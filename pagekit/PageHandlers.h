// The handlers that every page of a configuration screen shares: Enter in a
// bound numeric edit writes its parameter and shows what the data module
// kept; the range balloon of an edit with the focus; Enter on a check box;
// the question before leaving a page with sensor parameters open; the
// gas/petrol switch; the mouse wheel; the arrow keys at a map grid's edge;
// the chart markers. They work on a screen through IPageScreen, so both
// configuration screens (the vehicle one and the liquid-injection one) use
// the same code.
#pragma once

#include <QString>
#include <functional>

#include "IScreenContext.h"
#include "RangeBalloon.h"
#include "WriteRow.h"

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QScrollArea;
class QTimer;
class QevDrawGrid;
class TNumericEdit;
class TStreamDati;
namespace qev {
class IDialogService;
}

// What the page-wide handlers need of their screen beyond the common
// questions.
class IPageScreen : public IScreenContext {
public:
    // The page-change question.
    virtual QString PageChangeQuestion() const = 0;
    // The active page is the one whose sensor parameters are open for
    // editing (a change of page asks first).
    virtual bool PageSensorEditingOpen() const = 0;
    // Ends that editing and writes the sensor parameters.
    virtual void ClosePageSensorEditing() = 0;
    // The status panel disabled during the fuel switch.
    virtual QWidget *PageStatusPanel() const = 0;
    // The scroll box of the active page (null: none).
    virtual QScrollArea *PageScrollBox() const = 0;
};

namespace pagehandlers {

// Enter in a bound edit (the edit has already clamped the typed value): with
// a parameter id, the value is written (element or scalar) and the edit shows
// what the data module holds afterwards, so a refused write shows the old
// value; ids 56 and 118 restart a connected ECU. Other keys: nothing.
void EditKeyPress(IPageScreen &screen, TNumericEdit *edit, QChar key);

// The title of the range balloon (controls/RangeBalloon.h).
using qev::RangeTitle;

// The balloon of an edit: its limits in the user's unit (converted), or as
// stored (standard: the autocalibration page's edits).
void ShowEditRange(TRangeBalloon &balloon, TNumericEdit *edit, bool standard = false);

// A Yes/No question with the screen's caption and text `textId`; No is
// Enter's answer unless `yesDefault`. True for Yes.
bool Ask(IScreenContext &screen, int textId, bool yesDefault = false);

// After a write the ECU refused, `screen` shows what the image holds again:
// `showStored` runs once the handler that wrote has finished (several
// refusals of one action run it once; refusals while it runs are its own and
// start nothing). So every list, box and edit shows what the ECU holds, not
// the choice it refused.
void ShowStoredAfterRefusal(QWidget *screen, TStreamDati &dm, std::function<void()> showStored);

// Tells the user that the ECU refused a write (TellWriteRefused, WriteRow.h)
// with the screen's caption: the end of a row of writes that stopped at its
// first refusal, or of a change whose success the screen would otherwise
// report.
void TellRefused(IScreenContext &screen);

// Runs `write`, a setter of the data module, as a row of its own: true when
// the ECU took every write it made. A setter's false for a value it could
// not convert or a parameter this ECU lacks is no refusal.
template <class TWrite> bool WriteTaken(TStreamDati &dm, TWrite &&write)
{
    TWriteRow row(dm);
    row.Step(write);
    return row.Taken();
}

// After a refused write of a box's setting: the refusal told with the
// screen's caption (TellRefused) and `box` showing `stored`, what the image
// holds, without its handlers writing.
void ShowRefusedBox(IScreenContext &screen, QAbstractButton *box, bool stored);
// The same for a radio button's choice: of the buttons that exclude
// `sender` (its button group, or its parent's radio buttons), the one whose
// "Tag" is `storedTag` checked.
void ShowRefusedRadio(IScreenContext &screen, QRadioButton *sender, int storedTag);

// General flag `n` (TParamAccessors::SetGeneralFlag) set to `on`, then the
// ECU restarted, as for a setting that takes effect on a restart. The
// restart comes only when the ECU took the flag and every write the flag
// brings with it (flags 9 and 10: each temperature written again in the
// flag's meaning); a refusal restarts nothing and is told once with the
// screen's caption. True when the ECU took it all.
[[nodiscard]] bool WriteFlagThenRestart(IScreenContext &screen, int n, bool on);
// The same for a box's click: the flag as `box` shows it; after a refusal
// the box shows the flag the image holds. Nothing while the screen fills
// its controls (false).
[[nodiscard]] bool WriteFlagThenRestart(IScreenContext &screen, int n, QAbstractButton *box);

// Enter on the box toggles it as a click does (its click handlers run).
void ToggleOnEnter(QAbstractButton *box);

// Leaving the active page: true when the change may go ahead (asking first
// while sensor parameters are open; Yes closes them first).
bool AllowPageChange(IPageScreen &screen);

// An ECU answers on the link.
bool EcuConnected(TStreamDati &dm);

// The gas/petrol switch: flags 5 and 4 pulsed with three waits (300, 150,
// 100 ms on model 93, else 500 each); nothing offline.
void SwitchFuel(IPageScreen &screen);

// The mouse wheel over the screen: false leaves it to a focused key combo
// box; else the active page's scroll box moves by -delta (true).
bool WheelScroll(IPageScreen &screen, QWidget *focus, int delta);

// Up on a grid's first data row or Down on its last row, without Shift: the
// focus walks the tab order (backwards for Up) to the next control of the
// grid's own parent; a grid alone in its parent keeps the focus. True when
// the focus moved.
bool GridEdgeKey(QevDrawGrid *grid, int key, Qt::KeyboardModifiers modifiers);

// Chart markers on the program's chart window (ScopeChart()): F12's manual
// marker (the chart applies its guards; no window, nothing); an automatic
// marker after a calibration change (the chart enabled for the edition, its
// "Auto marker" ticked, the window visible); an ECU-event marker (enabled,
// visible).
void RequestManualMarker();
void NotifyScopeAutoEvent(TStreamDati &dm);
void NotifyScopeEcuEvent(TStreamDati &dm);

}  // namespace pagehandlers
