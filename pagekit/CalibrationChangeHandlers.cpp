/*
 * Loads a calibration page from the data module and writes the user's changes back. ShowValues
 * fills the controls under a TFillingScope, so the click handlers it calls adjust the page without
 * writing. When a write is refused, the stored value is read again for the control to show. The
 * pointers in TCalibControls may be null and are tested before use.
 */
#include "CalibrationChangeHandlers.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <cmath>
#include <initializer_list>

#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageHandlers.h"
#include "QevLabel.h"
#include "iodata.h"

namespace calibchange {

namespace {

// Parameters of the page.
constexpr int kEnrichmentParam = 116;
constexpr int kExtraInjParam = 155;  // element 1: recognition time, ms
constexpr int kRecognitionParam = 156;
constexpr int kObdTypeParam = 187;
constexpr int kCorrectorsParam = 185;
constexpr int kAdaptivityRpmParam = 239;
// Stored for the last item of the type list in place of its index.
constexpr int kObdTypeNone = 255;
constexpr int kEnrichmentStep = 5;

bool hasObdOptions(int model, int subVersion)
{
    switch (model) {
    case 53: case 55: case 56: case 94: case 99:
        return true;
    case 88:
        return subVersion == 3;
    default:
        return false;
    }
}

// Unlike hasObdOptions, this leaves out model 53 and accepts 88 with any sub-version. ShowValues
// also requires the OBD options, so 88 still needs sub-version 3 there.
bool hasStoredFullClear(int model)
{
    switch (model) {
    case 55: case 56: case 88: case 94: case 99:
        return true;
    default:
        return false;
    }
}

void setEnabled(QWidget *w, bool on)
{
    if (w)
        w->setEnabled(on);
}

void setChecked(QAbstractButton *b, bool on)
{
    if (b)
        b->setChecked(on);
}

// A missing box counts as not checked.
bool checked(const QAbstractButton *b) { return b && b->isChecked(); }

void showExtraInjection(TStreamDati &dm, const TCalibControls &c)
{
    const double ms = dm.GetParamElement(kExtraInjParam, 1);
    if (c.TrackBarExtraInj)
        c.TrackBarExtraInj->setValue(ExtraInjectionPosition(ms));
    if (c.EditTempoExtrainiettate)
        c.EditTempoExtrainiettate->SetValue(ms);
}

}  // namespace

// Turns milliseconds into a slider position, five positions to the millisecond: 1.0 ms gives 5,
// 0.5 ms gives 2 and 0.7 ms gives 4.
int ExtraInjectionPosition(double ms)
{
    // Steps of 0.2 ms; a half (within the stored value's rounding) goes to
    // the even neighbour.
    const double x = ms * 5.0;
    if (std::fabs(std::fabs(x - std::trunc(x)) - 0.5) < 1e-9) {
        // One of down and down + 1 is even: 2.5 has down 2 and keeps it, 3.5 has down 3 and goes
        // to 4.
        const double down = std::floor(x);
        return int(std::fmod(down, 2.0) == 0.0 ? down : down + 1.0);
    }
    // lround sends halves away from zero, which is why they are dealt with before this point.
    return int(std::lround(x));
}

void ShowValues(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    const int model = dm.GetEcuModelCode();
    // 1-3. What the ECU offers.
    const bool obd = hasObdOptions(model, dm.GetEcuSubVersion());
    for (QWidget *w : std::initializer_list<QWidget *>{c.ComboTipoObd, c.CheckAdattativita, c.RadioAdattaDiritti,
                                                       c.RadioAdattaInvertiti})
        setEnabled(w, obd);
    if (c.EditSogliaGiriPerAdattativita)
        c.EditSogliaGiriPerAdattativita->SetIntValue(int(dm.GetParamValue(kAdaptivityRpmParam)));
    setEnabled(c.CheckAzzeraErroriObd,
               obd && (dm.HasObdFullClear() || (dm.ParamPresent(192) && hasStoredFullClear(model))));
    setEnabled(c.CheckAzzeraBlackListObd, dm.HasObdSelectiveClear() && obd);
    // 4. The bars.
    if (c.TrackBarArricchimento)
        c.TrackBarArricchimento->setValue(int(dm.GetParamValue(kEnrichmentParam)));
    if (c.TrackBarExtraInj)
        c.TrackBarExtraInj->setValue(ExtraInjectionPosition(dm.GetParamElement(kExtraInjParam, 1)));
    // 5. Check boxes and choices: loading writes nothing.
    TFillingScope filling(s);
    // Flag 2 has the opposite sense to the box: a set flag means unchecked. CheckExtraInjClick
    // inverts it in the same way when writing.
    setChecked(c.CheckExtraInj, !dm.GetGeneralFlag(2));
    CheckExtraInjClick(s, c);
    if (c.EditTempoExtrainiettate)
        c.EditTempoExtrainiettate->SetValue(dm.GetParamElement(kExtraInjParam, 1));
    if (c.EditRiconoscimentoExtrainiettate)
        c.EditRiconoscimentoExtrainiettate->SetValue(dm.GetParamValue(kRecognitionParam));
    setChecked(c.CheckAdattativita, dm.GetGeneralFlag(25));
    setChecked(c.CheckAzzeraErroriObd, dm.GetGeneralFlag2(4));
    setChecked(c.CheckAzzeraBlackListObd, dm.GetGeneralFlag2(7));
    setChecked(c.CheckBloccoAdattativitaAlMinimo, dm.GetGeneralFlag2(21));
    // The cut hides the sensitivity as its click does.
    CheckTagliaExtraIniettateClick(s, c);
    // Only bit 0 of this element selects the radio button; the other bits have no influence.
    if (int(dm.GetParamElement(kCorrectorsParam, 0)) & 1)
        setChecked(c.RadioAdattaInvertiti, true);
    else
        setChecked(c.RadioAdattaDiritti, true);
    SelectStoredObdType(dm, c.ComboTipoObd);
}

// 255 selects the last item and a smaller value its own index. In a list of six, 255 gives index
// 5, 3 gives 3, and 9 gives -1.
void SelectStoredObdType(TStreamDati &dm, TKeyComboBox *combo)
{
    if (!combo)
        return;
    const int stored = int(dm.GetParamValue(kObdTypeParam));
    // A value that names no item leaves the list without a choice.
    combo->setCurrentIndex(stored == kObdTypeNone ? combo->count() - 1 : stored < combo->count() ? stored : -1);
}

void StepEnrichment(IScreenContext &s, const TCalibControls &c, bool up)
{
    QSlider *bar = c.TrackBarArricchimento;
    if (!bar)
        return;
    // The slider limits the value to its range, and the write takes the result from the slider:
    // with a maximum of 100, a step up from 98 writes 100.
    bar->setValue(bar->value() + (up ? kEnrichmentStep : -kEnrichmentStep));
    TStreamDati &dm = s.DataModule();
    const bool taken = pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(kEnrichmentParam, bar->value()); });
    // Read back in either case, so after a refused write the bar returns to the stored value
    // before the user is told.
    bar->setValue(int(dm.GetParamValue(kEnrichmentParam)));
    if (!taken)
        pagehandlers::TellRefused(s);
}

void StepExtraInjection(IScreenContext &s, const TCalibControls &c, bool up)
{
    QSlider *bar = c.TrackBarExtraInj;
    if (!bar)
        return;
    // One position is 0.2 ms, the inverse of ExtraInjectionPosition: position 6 writes 1.2 ms,
    // which maps back to 6.
    bar->setValue(bar->value() + (up ? 1 : -1));
    TStreamDati &dm = s.DataModule();
    const bool taken =
        pagehandlers::WriteTaken(dm, [&] { return dm.SetParamElement(kExtraInjParam, 1, bar->value() * 0.2); });
    showExtraInjection(dm, c);
    if (!taken)
        pagehandlers::TellRefused(s);
}

void CheckExtraInjClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckExtraInj && !dm.SetGeneralFlag(2, !c.CheckExtraInj->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckExtraInj, !dm.GetGeneralFlag(2));
    // Also runs while filling, and after a refusal has been handled, so the panel follows the
    // state the box ends up in.
    setEnabled(c.PanelTrackInj, checked(c.CheckExtraInj));
}

void CheckTagliaExtraIniettateClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckTagliaExtraIniettate && !dm.SetGeneralFlag2(0, c.CheckTagliaExtraIniettate->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckTagliaExtraIniettate, dm.GetGeneralFlag2(0));
    // With the box missing, the sensitivity controls stay visible.
    const bool sensitivity = !checked(c.CheckTagliaExtraIniettate);
    for (QWidget *w : std::initializer_list<QWidget *>{c.CheckExtraInj, c.ButtonMinusExtraInj, c.ButtonPlusExtraInj,
                                                       c.TrackBarExtraInj})
        if (w)
            w->setVisible(sensitivity);
}

void CheckAdattativitaClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckAdattativita && !dm.SetGeneralFlag(25, c.CheckAdattativita->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckAdattativita, dm.GetGeneralFlag(25));
    // Follows the stored flag and not the box, so a refused write does not change the label.
    if (c.RtLabelCorrGas)
        c.RtLabelCorrGas->SetVisible(s.DataModule().GetGeneralFlag(25));
}

// Serves both radio buttons, told apart by the sender's Tag property. Tag 1 sets bit 0 and
// anything else, a missing property included, clears it; the other bits are kept, so 6 becomes 7
// and 7 becomes 6.
void RadioAdattaDirittiClick(IScreenContext &s, QRadioButton *sender)
{
    if (s.Filling() || !sender)
        return;
    TStreamDati &dm = s.DataModule();
    const int value = int(dm.GetParamElement(kCorrectorsParam, 0));
    const int chosen = sender->property("Tag").toInt() == 1 ? (value | 1) : (value & ~1);
    if (!pagehandlers::WriteTaken(dm, [&] { return dm.SetParamElement(kCorrectorsParam, 0, chosen); }))
        pagehandlers::ShowRefusedRadio(s, sender, int(dm.GetParamElement(kCorrectorsParam, 0)) & 1);
}

void CheckAzzeraErroriObdClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    // The write comes last in the condition, so it is not attempted while filling or without the
    // box.
    if (!s.Filling() && c.CheckAzzeraErroriObd && !dm.SetGeneralFlag2(4, c.CheckAzzeraErroriObd->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckAzzeraErroriObd, dm.GetGeneralFlag2(4));
}

void CheckAzzeraBlackListObdClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckAzzeraBlackListObd && !dm.SetGeneralFlag2(7, c.CheckAzzeraBlackListObd->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckAzzeraBlackListObd, dm.GetGeneralFlag2(7));
}

void CheckBloccoAdattativitaAlMinimoClick(IScreenContext &s, const TCalibControls &c)
{
    TStreamDati &dm = s.DataModule();
    if (!s.Filling() && c.CheckBloccoAdattativitaAlMinimo &&
        !dm.SetGeneralFlag2(21, c.CheckBloccoAdattativitaAlMinimo->isChecked()))
        pagehandlers::ShowRefusedBox(s, c.CheckBloccoAdattativitaAlMinimo, dm.GetGeneralFlag2(21));
}

void ComboTipoObdKeyPress(IScreenContext &s, const TCalibControls &c)
{
    TKeyComboBox *combo = c.ComboTipoObd;
    // While the list is open the choice is not final, so nothing is written yet.
    if (!combo || combo->DroppedDown())
        return;
    // Reverses SelectStoredObdType: of six items, item 5 is written as 255 and item 2 as 2.
    const int item = combo->currentIndex();
    if (item < 0)
        return;  // no choice: nothing written, no restart
    // The ECU takes the type on its restart, even when it refused the write:
    // the restart comes either way, and the list shows the stored type.
    (void)s.DataModule().SetParamValue(kObdTypeParam, item == combo->count() - 1 ? kObdTypeNone : item);
    (void)s.DataModule().ResetEcu();  // a restart that does not come back is told by ResetEcu
    SelectStoredObdType(s.DataModule(), combo);
}

void EditSogliaGiriPerAdattativitaKeyPress(IScreenContext &s, const TCalibControls &c)
{
    TNumericEdit *e = c.EditSogliaGiriPerAdattativita;
    if (!e)
        return;
    TStreamDati &dm = s.DataModule();
    const bool taken =
        pagehandlers::WriteTaken(dm, [&] { return dm.SetParamValue(kAdaptivityRpmParam, e->GetIntValue()); });
    // Shows what the data module now holds, which after a refusal is the earlier threshold.
    e->SetIntValue(int(dm.GetParamValue(kAdaptivityRpmParam)));
    if (!taken)
        pagehandlers::TellRefused(s);
}

// The two panels must exist, while entries of the hidden list may be null. Each call shifts again,
// so a second one would move the panels further up.
void MoveModel93Panels(std::initializer_list<QWidget *> hidden, QWidget *panelExtraInj, QWidget *panelArricchimento,
                       int shift)
{
    for (QWidget *w : hidden)
        if (w)
            w->hide();
    // Moved first, because the other panel then takes its new y: from 200 with a shift of 50, both
    // end at 150.
    panelExtraInj->move(panelExtraInj->x(), panelExtraInj->y() - shift);
    panelArricchimento->move(panelArricchimento->x(), panelExtraInj->y());
}

}  // namespace calibchange
