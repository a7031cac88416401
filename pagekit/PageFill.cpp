/*
 * Carries values between the controls of a page and the data module. The show functions read
 * stored values into edits and set which controls are enabled; the key-press functions write the
 * entry, read the stored value back into the edit and return whether the write was taken.
 * SetChecked raises FillingControls around a change made by the program, so a handler attached
 * with OnClick still runs but can tell it from a user's click. Null is accepted for controls a
 * page may lack, but the flex-fuel label and the edit given to a key-press function must exist.
 */
#include "PageFill.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <cmath>

#include "EcuLink.h"
#include "IScreenContext.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevConnection.h"
#include "ScreenState.h"
#include "iodata.h"

namespace pagefill {

void Show(TNumericEdit *edit, double value)
{
    if (!edit)
        return;
    // Cut, not rounded: 12.9 shows as 12 and -3.7 as -3.
    edit->SetValue(edit->Precision() == 1 ? std::trunc(value) : value);
}

void ShowBound(TNumericEdit *edit, TStreamDati &dm)
{
    if (!edit || edit->DataCode() < 0)
        return;
    // A negative code means the edit is bound to nothing, and a negative index means the parameter
    // is read as a whole: code 70 with index -1 reads parameter 70, with index 2 its element 2.
    const int id = edit->DataCode(), index = edit->DataIndex();
    Show(edit, index >= 0 ? dm.GetParamElement(id, index) : dm.GetParamValue(id));
}

namespace {

void setChecked(QAbstractButton *box, bool checked, const std::function<void()> &refresh)
{
    // Qt emits toggled only on a real change, so a box already in the wanted state would never
    // reach its handler; refresh stands in for it then.
    if (box->isChecked() != checked)
        box->setChecked(checked);
    else if (refresh)
        refresh();
}

}  // namespace

void SetChecked(IConfigForm &form, QAbstractButton *box, bool checked, const std::function<void()> &refresh)
{
    if (!box)
        return;
    // The old flag is put back, not cleared, so a call made while the screen is still loading does
    // not end that state early.
    const bool loading = form.ScreenState().FillingControls;
    form.ScreenState().FillingControls = true;
    setChecked(box, checked, refresh);
    form.ScreenState().FillingControls = loading;
}

void SetChecked(IScreenContext &screen, QAbstractButton *box, bool checked, const std::function<void()> &refresh)
{
    if (!box)
        return;
    // It has to be a named object: it then lasts until after setChecked, inside which the toggled
    // handler runs.
    TFillingScope filling(screen);
    setChecked(box, checked, refresh);
}

void OnClick(QAbstractButton *box, QObject *context, const std::function<void()> &handler)
{
    if (!box)
        return;
    // A bound box toggles itself quietly on a click and reports it apart.
    if (auto *bound = qobject_cast<TQevCheckBox *>(box))
        bound->OnClick = [handler](QObject *) { handler(); };
    // Connect once per box: a second call adds another connection and both handlers would run. The
    // connection ends when context is destroyed.
    QObject::connect(box, &QAbstractButton::toggled, context, [handler] { handler(); });
}

namespace {

// Our panel classes: the framed picture panel and the plain containers.
bool isPanel(const QWidget *w)
{
    // The exact class name is compared because a cast would accept too much: QLabel derives from
    // QFrame, and every control from QWidget.
    const char *name = w->metaObject()->className();
    return qobject_cast<const TPanelImage *>(w) || qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

}  // namespace

void SetPanelEnabled(QWidget *panel, bool enabled)
{
    if (!panel)
        return;
    // Only direct children are visited, so the inner parts of a compound control are left to that
    // control. The panel itself keeps its own state.
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enabled);
        if (isPanel(child))
            SetPanelEnabled(child, enabled);
    }
}

void ShowInjectorTimes(TStreamDati &dm, const TInjectorTimeEdits &e, QWidget *page)
{
    bool enabled = true;
    if (e.EditTempoMortoBenz) {
        e.EditTempoMortoBenz->SetValue(dm.GetInjectorTime(3));
        e.EditTempoMortoBenz->setEnabled(true);
        // The edit has just been enabled, so this tells whether a container between it and the
        // page is disabled. Without that edit the others are enabled.
        enabled = e.EditTempoMortoBenz->isEnabledTo(page);
    }
    if (e.EditTempoMortoGas)
        e.EditTempoMortoGas->SetValue(dm.GetInjectorTime(4));
    ShowBound(e.EditTempoBenzExtra, dm);
    ShowBound(e.EditTempoGasExtra, dm);
    if (e.EditAperturaInj)
        e.EditAperturaInj->SetValue(dm.GetInjectorTime(1));
    if (e.EditChiusuraInj)
        e.EditChiusuraInj->SetValue(dm.GetInjectorTime(2));
    ShowBound(e.EditTMaxExtraInjBenz, dm);
    // EditTMaxExtraInjBenz is filled above but is not in this list, so its enabled state stays as
    // it was.
    for (TNumericEdit *f : {e.EditTempoMortoGas, e.EditTempoBenzExtra, e.EditTempoGasExtra, e.EditAperturaInj,
                            e.EditChiusuraInj})
        if (f)
            f->setEnabled(enabled);
}

bool InjectorTimeKeyPress(TStreamDati &dm, TNumericEdit *sender, int kind)
{
    const bool taken = dm.SetInjectorTime(kind, sender->GetValue());
    sender->SetValue(dm.GetInjectorTime(kind));
    return taken;
}

void ShowFlexFuel(TStreamDati &dm, QLabel *state, std::initializer_list<QWidget *> follow)
{
    const bool enabled = dm.GetParamValue(182) != 0;
    state->setEnabled(enabled);
    state->setText(enabled ? QStringLiteral("FLEX FUEL ENABLED") : QStringLiteral("FLEX FUEL DISABLED"));
    // Starting from the label's own palette keeps its other roles. A colour set without a group
    // also covers the disabled state, so the label keeps these colours when it is disabled.
    QPalette pal = state->palette();
    pal.setColor(QPalette::Window, enabled ? QColor(Qt::yellow) : pagekit::colour(kDesignInterfaceColour));
    pal.setColor(QPalette::WindowText, enabled ? QColor(Qt::black) : QColor(Qt::white));
    state->setPalette(pal);
    for (QWidget *w : follow)
        if (w)
            w->setEnabled(enabled);
}

bool ResetFlexFuel(TStreamDati &dm)
{
    // No connection or no link object counts as a failure, whereas a link that is merely offline
    // returns true below without writing.
    ecu::EcuLink *link = dm.QevConnection() ? dm.QevConnection()->Link() : nullptr;
    if (!link)
        return false;
    // A link lost behind the user's back holds the write: it fails, and
    // is counted and told as such.
    if (!link->IsConnected() && !dm.LinkLost())
        return true;
    // Parameter 183 has no place in the image: its descriptor (one signed
    // byte) is built here, as the live read of the correction builds it.
    const uint32_t code = uint32_t(dm.Personalisation().paramCodes().ParamCodeTable[183]) & ecu::kDescCodeMask;
    // The table entry was masked first, so the only bits sent beyond the mask are those of
    // kDescSigned.
    return link->WriteValue(code | ecu::kDescSigned, 0);
}

void ShowTestValues(TStreamDati &dm, TNumericEdit *word, TNumericEdit *byte, TNumericEdit *time,
                    TNumericEdit *enrichment)
{
    // Whole-number edits show the value cut toward zero.
    const struct {
        TNumericEdit *edit;
        int id;
    } edits[] = {{word, 18}, {byte, 23}, {time, 24}, {enrichment, 70}};
    for (const auto &e : edits)
        Show(e.edit, dm.GetParamValue(e.id));
}

bool EditTInjSup22KeyPress(TStreamDati &dm, TNumericEdit *edit)
{
    const bool taken = dm.SetTInjFilterParam(6, edit->GetValue());
    edit->SetValue(dm.GetTInjFilterParam(6));
    return taken;
}

}  // namespace pagefill
