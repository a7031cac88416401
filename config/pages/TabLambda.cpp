/*
 * Builds the page for the lambda probes and the engine banks, and passes Enter in its lists and in
 * the bank corrector to the shared sensorpage functions. The constructor only creates and places
 * the controls; TabShow fills them from the data module. ConnectHandlers comes after the pages are
 * built, since it also hooks the twin controls on the sensor page. The twins then run the same
 * methods as this page's own controls, with the sender telling which one was used.
 */
#include "TabLambda.h"

#include <QLabel>

#include <QAbstractButton>
#include <QSignalBlocker>
#include <cmath>

#include "ConfigS.h"
#include "PageHandlers.h"
#include "KeyComboBox.h"
#include "QevCheckBox.h"
#include "SensorPageHandlers.h"
#include "TabBenzina.h"
#include "TabEmissioni.h"
#include "TabSensore.h"
#include "iodata.h"
#include "NumericEdit.h"
#include "PageKit.h"
#include "PanelImage.h"

using namespace pagekit;

TTabLambda::TTabLambda(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Lambda, "TabLambda", "LAMBDA", parent)
{
    // Set on the page itself, so child widgets without a font of their own inherit the compact
    // size.
    QFont f = font();
    f.setPixelSize(kCompactTextPixels);
    setFont(f);
    // Created first without a useful position; placeEdit below puts it into PanelBancate, so this
    // line must stay ahead of that call.
    EditCorrBancata2 = AddBoundEdit("EditCorrBancata2", 0, 0);

    // row(i) gives the top of line i and also serves as a panel height: row(0) is 10, and row(3)
    // is 10 + 3 * 30 = 100, enough for three lines under a 10 pixel margin. Adding a line to a
    // panel therefore means raising the row() in its height too.
    constexpr int lx = 14, lw = 250, fx = 270, fw = 200, pitch = 30;
    auto row = [](int i) { return 10 + i * pitch; };
    const QStringList probeInputs = {QStringLiteral("Non connessa"), QStringLiteral("Anteriore"),
                                     QStringLiteral("Posteriore")};

    // The probe signal and the two probe inputs.
    PanelLambdaType = panel(this, "PanelLambdaType", 6, 6, 500, row(3));
    // p is the parent for the controls that follow and is moved on to the next panel twice below;
    // their coordinates are relative to it.
    QWidget *p = PanelLambdaType;
    LabelTipoLambda = label(p, "LabelTipoLambda", QStringLiteral("Tipo di sonda Lambda anteriore"), lx, row(0), lw);
    ComboTipoLambda = combo(p, "ComboTipoLambda",
                            {QStringLiteral("0 - 1 Volt"), QStringLiteral("0 - 5 Volt"), QStringLiteral("5 - 0 Volt"),
                             QStringLiteral("0.8 - 1.6 Volt"), QStringLiteral("UEGO")},
                            fx, row(0), fw, kCompactFieldHeight);
    LabelTipoSonda1 = label(p, "LabelTipoSonda1", QStringLiteral("Sonda Lambda 1 (filo viola)"), lx, row(1), lw);
    // Both probe lists take the same probeInputs, so an index has the same meaning in either.
    ComboSonda1 = combo(p, "ComboSonda1", probeInputs, fx, row(1), fw, kCompactFieldHeight);
    LabelTipoSonda2 = label(p, "LabelTipoSonda2", QStringLiteral("Sonda Lambda 2 (filo viola/nero)"), lx, row(2), lw);
    ComboSonda2 = combo(p, "ComboSonda2", probeInputs, fx, row(2), fw, kCompactFieldHeight);

    // Engine banks.
    PanelBancate = panel(this, "PanelBancate", 6, 6 + row(3) + 6, 500, row(2));
    // The panel's top is 6 + 100 + 6 = 112, which leaves a 6 pixel gap under the probe panel.
    p = PanelBancate;
    LabelNumeroSonde = label(p, "LabelNumeroSonde", QStringLiteral("Numero bancate"), lx, row(0), lw);
    ComboNumeroSonde =
        combo(p, "ComboNumeroSonde", {QStringLiteral("1"), QStringLiteral("2")}, fx, row(0), 60, kCompactFieldHeight);
    LabelCorrBancata2 = label(p, "LabelCorrBancata2", QStringLiteral("Correttore 2° bancata"), lx, row(1), lw);
    placeEdit(EditCorrBancata2, p, fx, row(1), 56, kCompactFieldHeight);

    // The probe references of the probe kind (the layout shows them).
    PanelLambdaParam = panel(this, "PanelLambdaParam", 6, PanelBancate->geometry().bottom() + 7, 500, row(7));
    // QRect::bottom() is the last row inside the rectangle, hence the 7: a panel at 112 with
    // height 70 ends at 181, and 181 + 7 = 188 keeps the same 6 pixel gap.
    p = PanelLambdaParam;
    constexpr int px = 380, pw = 56;
    LabelRitardoLambda =
        label(p, "LabelRitardoLambda", QStringLiteral("Ritardo lettura sonda Lambda"), lx, row(0), 360);
    EditRitardoLbd = edit(p, "EditRitardoLbd", px, row(0), pw, 1, 0, 255, QStringLiteral("s"), kCompactFieldHeight);
    LabelRifLambda = label(p, "LabelRifLambda", QStringLiteral("Riferimento sonda Lambda (0.54)"), lx, row(1), 360);
    EditRifLambda = edit(p, "EditRifLambda", px, row(1), pw, 0.02, 0, 5, QStringLiteral("V"), kCompactFieldHeight);
    LabelRifSupCalda =
        label(p, "LabelRifSupCalda", QStringLiteral("Riferimento superiore per scaldarsi (0.6)"), lx, row(2), 360);
    EditRifSupCalda = edit(p, "EditRifSupCalda", px, row(2), pw, 0.02, 0, 5, QStringLiteral("V"), kCompactFieldHeight);
    LabelRifInfCalda =
        label(p, "LabelRifInfCalda", QStringLiteral("Riferimento inferiore per scaldarsi (0.3)"), lx, row(3), 360);
    EditRifInfCalda = edit(p, "EditRifInfCalda", px, row(3), pw, 0.02, 0, 5, QStringLiteral("V"), kCompactFieldHeight);
    LabelRifSupFredda =
        label(p, "LabelRifSupFredda", QStringLiteral("Riferimento superiore per raffreddarsi (0.6)"), lx, row(4), 360);
    EditRifSupFredda =
        edit(p, "EditRifSupFredda", px, row(4), pw, 0.02, 0, 5, QStringLiteral("V"), kCompactFieldHeight);
    LabelRifInfFredda =
        label(p, "LabelRifInfFredda", QStringLiteral("Riferimento inferiore per raffreddarsi (0.3)"), lx, row(5), 360);
    EditRifInfFredda =
        edit(p, "EditRifInfFredda", px, row(5), pw, 0.02, 0, 5, QStringLiteral("V"), kCompactFieldHeight);
    LabelTempoSondaFredda =
        label(p, "LabelTempoSondaFredda", QStringLiteral("Tempo per ritenere sonda fredda (5)"), lx, row(6), 360);
    EditSondaFredda = edit(p, "EditSondaFredda", px, row(6), pw, 1, 0, 255, QStringLiteral("s"), kCompactFieldHeight);
    // Hiding the panel takes its labels and edits with it, so showing it again needs one call
    // only.
    PanelLambdaParam->hide();
}

void TTabLambda::TabShow()
{
    // The controls are matched by position, and the order is not that of the screen: the two
    // Fredda edits come before the two Calda ones. Swapping two edits still compiles but shows
    // values in the wrong fields.
    sensorpage::ShowLambdaValues(Form().DataModule(),
                                 {ComboTipoLambda, EditRitardoLbd, EditRifLambda, EditRifSupFredda, EditRifInfFredda,
                                  EditRifSupCalda, EditRifInfCalda, EditSondaFredda, ComboSonda1, ComboSonda2,
                                  ComboNumeroSonde});
    LabelTipoSonda1->setVisible(true);
    LabelTipoSonda2->setVisible(true);
}

// Needs the form's TabSensore to exist already, as its members are read here. OnKeyPress is
// assigned, not added to, so a handler set earlier on one of these controls is replaced.
void TTabLambda::ConnectHandlers()
{
    // Returns the list only when Enter (13) arrives while it is closed, otherwise null. An Enter
    // that belongs to an open list thus starts no write through the handlers that use this test.
    auto closedEnter = [](QObject *sender, QChar key) {
        auto *c = qobject_cast<TKeyComboBox *>(sender);
        return c && key.unicode() == 13 && !c->DroppedDown() ? c : nullptr;
    };
    // closedEnter is captured by copy because the stored handler outlives this function.
    ComboTipoLambda->OnKeyPress = [this, closedEnter](QObject *s, QChar &k) {
        if (closedEnter(s, k))
            ComboTipoLambdaKeyPress();
    };
    for (TKeyComboBox *c : {ComboSonda1, ComboSonda2}) {
        c->OnKeyPress = [this, c](QObject *, QChar &k) {
            if (k.unicode() == 13)
                ComboSonda1KeyPress(c);
        };
    }
    TTabSensore *sensors = Form().TabSensore;
    // The sensor page's twin may be null and is then skipped. The handler passes on the list that
    // got the key, so the choice comes from the control the user worked in.
    for (TKeyComboBox *c : {ComboNumeroSonde, sensors->ComboNumeroSondeKX46}) {
        if (!c)
            continue;
        c->OnKeyPress = [this, closedEnter](QObject *s, QChar &k) {
            if (TKeyComboBox *combo = closedEnter(s, k))
                ComboNumeroSondeKeyPress(combo);
        };
    }
    // Same pairing for the corrector, but an edit has no list to be open, so Enter alone is
    // enough.
    for (TNumericEdit *e : {EditCorrBancata2, sensors->EditCorrBancata2KX46}) {
        if (!e)
            continue;
        e->OnKeyPress = [this, e](QObject *, QChar &k) {
            if (k.unicode() == 13)
                EditCorrBancata2KeyPress(e);
        };
    }
}

void TTabLambda::ComboTipoLambdaKeyPress()
{
    TFormConfig &form = Form();
    // The emissions page is optional here: without it, its three edits go in as null. The pending
    // flag and tick count live in form.State, not in this page, so they are shared with the rest
    // of the screen.
    TTabEmissioni *e = form.TabEmissioni;
    sensorpage::ComboTipoLambdaKeyPress(form.PageScreen(), ComboTipoLambda,
                                        {EditRifLambda, EditRifSupFredda, EditRifInfFredda, EditRifSupCalda,
                                         EditRifInfCalda, e ? e->EditLambdaOffset : nullptr,
                                         e ? e->EditLivEmulAlto : nullptr, e ? e->EditLivEmulBasso : nullptr},
                                        form.State.LambdaThresholdsPending, form.State.LambdaThresholdsTicks);
}

void TTabLambda::ComboSonda1KeyPress(TKeyComboBox *sender)
{
    TFormConfig &form = Form();
    // The probe number comes from the sender: ComboSonda2 gives 2, anything else 1. The callback
    // lets the shared function refresh the second probe's controls without knowing the form.
    sensorpage::ComboSondaKeyPress(form.DataModule(), sender, sender == ComboSonda2 ? 2 : 1,
                                   [&form] { form.UpdateSecondProbeControls(); });
}

void TTabLambda::ComboNumeroSondeKeyPress(TKeyComboBox *sender)
{
    TFormConfig &form = Form();
    // On false the method stops, leaving the second probe's controls and the injection sequence as
    // they were.
    if (!sensorpage::ComboNumeroSondeKeyPress(form.PageScreen(), sender))
        return;
    form.UpdateSecondProbeControls();
    // A change of banks switches the advanced injection sequence off, through
    // the box's own handler: the box may be disabled (model 53), where a
    // click does nothing.
    if (QAbstractButton *advanced = form.TabBenzina->CheckModificaSequenza; advanced && advanced->isChecked()) {
        // Unchecked before the handler is called, so that the handler finds the new state.
        // setChecked does not emit clicked, which is why the handler is called directly; if the
        // box is already off, neither step runs.
        advanced->setChecked(false);
        form.TabBenzina->CheckModificaSequenzaClick();
    }
}

void TTabLambda::EditCorrBancata2KeyPress(TNumericEdit *sender)
{
    // Passes the sender rather than EditCorrBancata2, so that the sensor page's twin can share
    // this method.
    sensorpage::EditCorrBancata2KeyPress(Form().PageScreen(), sender);
}
