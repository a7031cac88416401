/*
 * Carries the user's actions on a page to the data module and brings the controls back in line
 * with what it holds. A write goes through a setter; if it is refused, the control is set back to
 * the stored value before the user is told, and a restart follows only a write that was taken. The
 * functions reach their screen through the interface passed in and keep no global state;
 * ShowStoredAfterRefusal alone leaves a connection with flags of its own. The rest moves the focus
 * or the scroll box, runs the fuel switch and passes marker requests to the chart.
 */
#include "PageHandlers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "Clock.h"
#include "Dialogs.h"
#include "FuelSwitch.h"
#include "KeyComboBox.h"
#include "NumberFormat.h"
#include "NumericEdit.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "ScopeChart.h"
#include "WriteRow.h"
#include "iodata.h"

namespace pagehandlers {

void EditKeyPress(IPageScreen &screen, TNumericEdit *edit, QChar key)
{
    // 13 is the carriage return, and a negative data code marks an edit bound to no parameter.
    if (!edit || key.unicode() != 13 || edit->DataCode() < 0)
        return;
    TStreamDati &dm = screen.DataModule();
    const int id = edit->DataCode(), index = edit->DataIndex();
    const double value = edit->GetValue();
    TWriteRow write(dm);
    // An index of 0 or more writes one element of the parameter, a negative one its scalar value.
    // Both branches read the value back whether or not the write was taken, so the edit is already
    // right when a refusal is told.
    if (index >= 0) {
        write.Step([&] { return dm.SetParamElement(id, index, value); });
        edit->SetValue(dm.GetParamElement(id, index));
    } else {
        write.Step([&] { return dm.SetParamValue(id, value); });
        edit->SetValue(dm.GetParamValue(id));
    }
    if (!write.Taken()) {
        TellRefused(screen);
        return;
    }
    // These two take effect on a restart (ResetEcu does nothing offline),
    // when the ECU took them.
    if (id == 56 || id == 118)
        (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
}

void ShowEditRange(TRangeBalloon &balloon, TNumericEdit *edit, bool standard)
{
    if (!edit)
        return;
    // Limit 2 is the lower end and limit 1 the upper one; swapping the numbers would turn the
    // range round.
    const double min = standard ? edit->GetLimit(2) : edit->GetMinValueUser();
    const double max = standard ? edit->GetLimit(1) : edit->GetMaxValueUser();
    balloon.ShowFor(edit, RangeTitle(min, max));
}

namespace {

// Enter on a check box: the same as a click (press and release).
class TEnterToggle : public QObject {
public:
    using QObject::QObject;

protected:
    // Runs before the box handles the key itself. Return and the keypad's Enter are separate key
    // codes, so both are tested.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            auto *box = qobject_cast<QAbstractButton *>(watched);
            if (box && (key == Qt::Key_Return || key == Qt::Key_Enter) && box->isEnabled())
                box->click();
        }
        return false;  // the key goes on
    }
};

}  // namespace

bool Ask(IScreenContext &screen, int textId, bool yesDefault)
{
    // Anything but Yes counts as No.
    return screen.Dialogs().messageBoxWithDefault(screen.Text(textId), screen.Window().windowTitle(),
                                                  qev::MsgIcon::Question, qev::BtnYes | qev::BtnNo,
                                                  yesDefault ? qev::BtnYes : qev::BtnNo) == qev::BtnYes;
}

void ShowStoredAfterRefusal(QWidget *screen, TStreamDati &dm, std::function<void()> showStored)
{
    // pending covers the time from a refusal to the queued call, showing the time showStored runs.
    // If one handler meets three refusals, the first queues the call, the other two return at
    // once, and the controls are filled once.
    struct TState {
        bool pending = false;
        bool showing = false;
    };
    // Shared by the slot and the queued call, so the flags live as long as either of them.
    auto state = std::make_shared<TState>();
    // With the screen as context, Qt drops the connection when the screen is destroyed.
    QObject::connect(&dm, &TParameterImage::WriteRefused, screen, [screen, state, showStored] {
        if (state->pending || state->showing)
            return;
        state->pending = true;
        // A zero timer fires from the event loop, not inside the setter that reported the refusal,
        // so the controls do not change under the code that is writing.
        QTimer::singleShot(0, screen, [screen, state, showStored] {
            // Cleared before the visibility test; otherwise a refusal on a hidden screen would
            // block all later ones.
            state->pending = false;
            if (!screen->isVisible())
                return;
            state->showing = true;
            showStored();
            state->showing = false;
        });
    });
}

void TellRefused(IScreenContext &screen)
{
    TellWriteRefused(screen.DataModule(), screen.Dialogs(), screen.Window().windowTitle());
}

void ShowRefusedBox(IScreenContext &screen, QAbstractButton *box, bool stored)
{
    if (box && box->isChecked() != stored) {
        // setChecked emits toggled, so the scope lets handlers that ask Filling() tell this change
        // from the user's. It ends before the message opens.
        TFillingScope filling(screen);
        box->setChecked(stored);
    }
    TellRefused(screen);
}

void ShowRefusedRadio(IScreenContext &screen, QRadioButton *sender, int storedTag)
{
    QList<QAbstractButton *> buttons;
    // Without a group, Qt makes the radio buttons of one parent exclusive, so the direct children
    // are searched. With no sender the list stays empty and the refusal is still told.
    if (sender && sender->group())
        buttons = sender->group()->buttons();
    else if (sender && sender->parentWidget())
        for (QRadioButton *r : sender->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            buttons.append(r);
    for (QAbstractButton *b : buttons) {
        // A button without a "Tag" property reads as 0 here, so the choices need tags that differ.
        if (b->property("Tag").toInt() == storedTag && !b->isChecked()) {
            TFillingScope filling(screen);
            b->setChecked(true);
            break;
        }
    }
    TellRefused(screen);
}

bool WriteFlagThenRestart(IScreenContext &screen, int n, bool on)
{
    TStreamDati &dm = screen.DataModule();
    if (!dm.SetGeneralFlag(n, on)) {
        TellRefused(screen);
        return false;
    }
    (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    return true;
}

bool WriteFlagThenRestart(IScreenContext &screen, int n, QAbstractButton *box)
{
    // Filling the controls also changes boxes; without this test, loading a screen could write the
    // flag and restart the ECU.
    if (!box || screen.Filling())
        return false;
    TStreamDati &dm = screen.DataModule();
    if (!dm.SetGeneralFlag(n, box->isChecked())) {
        ShowRefusedBox(screen, box, dm.GetGeneralFlag(n));
        return false;
    }
    (void)dm.ResetEcu();  // a restart that does not come back is told by ResetEcu
    return true;
}

void ToggleOnEnter(QAbstractButton *box)
{
    // The box owns the filter, which goes when the box does. Call this once for a box: two filters
    // would click it twice for one key press.
    if (box)
        box->installEventFilter(new TEnterToggle(box));
}

bool AllowPageChange(IPageScreen &screen)
{
    if (!screen.PageSensorEditingOpen())
        return true;
    const int answer =
        screen.Dialogs().messageBoxWithDefault(screen.PageChangeQuestion(), screen.Window().windowTitle(),
                                               qev::MsgIcon::Question, qev::BtnYes | qev::BtnNo, qev::BtnNo);
    if (answer != qev::BtnYes)
        return false;
    // The editing is closed, and its values written, before the caller hears that it may change
    // the page.
    screen.ClosePageSensorEditing();
    return true;
}

bool EcuConnected(TStreamDati &dm)
{
    // A missing connection or link counts as not connected.
    TQevConnection *c = dm.QevConnection();
    ecu::EcuLink *link = c ? c->Link() : nullptr;
    return link && link->IsConnected();
}

void SwitchFuel(IPageScreen &screen)
{
    TStreamDati &dm = screen.DataModule();
    if (!EcuConnected(dm))
        return;
    qev::IDialogService &dialogs = screen.Dialogs();
    dialogs.setBusyCursor(true);
    QWidget *panel = screen.PageStatusPanel();
    if (panel)
        panel->setEnabled(false);
    // True is passed when bit 3 or bit 4 of the live status is set: 0x08, 0x10 and 0x18 give true,
    // 0x04 gives false. The panel and the cursor are restored before the result is looked at, so a
    // refusal is told on a usable screen.
    const bool switched = fuelswitch::RunFuelSwitch(dm, (screen.LiveStatus() & 0x18) != 0);
    if (panel)
        panel->setEnabled(true);
    dialogs.setBusyCursor(false);
    if (!switched)
        TellRefused(screen);
}

bool WheelScroll(IPageScreen &screen, QWidget *focus, int delta)
{
    if (qobject_cast<TKeyComboBox *>(focus))
        return false;
    if (QScrollArea *box = screen.PageScrollBox()) {
        QScrollBar *bar = box->verticalScrollBar();
        // A positive delta scrolls up, and the bar keeps the value in its range: with a minimum of
        // 0, a delta of 120 takes 200 to 80 and 50 to 0.
        bar->setValue(bar->value() - delta);
    }
    return true;
}

bool GridEdgeKey(QevDrawGrid *grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (!grid || (modifiers & Qt::ShiftModifier))
        return false;
    // Row numbers include the fixed rows: with one fixed row and four rows in all, Up leaves from
    // row 1 and Down from row 3.
    const bool up = key == Qt::Key_Up && grid->Row() == grid->FixedRows();
    const bool down = key == Qt::Key_Down && grid->Row() == grid->RowCount() - 1;
    if (!up && !down)
        return false;
    QWidget *parent = grid->parentWidget();
    QWidget *w = grid;
    // One turn of the focus chain at most.
    for (int guard = 0; guard < 100000; ++guard) {
        w = up ? w->previousInFocusChain() : w->nextInFocusChain();
        // Back at the grid means that no other control qualified, so the focus stays.
        if (!w || w == grid)
            return false;
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() &&
                             w->isEnabled() && w->window() == grid->window();
        // The chain runs through the whole window; controls inside other containers are passed
        // over, not entered.
        if (tabStop && w->parentWidget() == parent) {
            w->setFocus(up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void RequestManualMarker()
{
    if (IScopeChart *chart = ScopeChart())
        chart->RequestMarker();
}

void NotifyScopeAutoEvent(TStreamDati &dm)
{
    IScopeChart *chart = ScopeChart();
    // The chart pointer is tested first, as there may be no chart window.
    if (chart && dm.IsScopeEnabled() && dm.ScopeAutoMarkerEnabled() && chart->IsChartVisible())
        chart->RequestAutoMarker();
}

void NotifyScopeEcuEvent(TStreamDati &dm)
{
    IScopeChart *chart = ScopeChart();
    if (chart && dm.IsScopeEnabled() && chart->IsChartVisible())
        chart->RequestEcuMarker();
}

}  // namespace pagehandlers
