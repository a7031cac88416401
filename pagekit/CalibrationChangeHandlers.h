// The MODIFICA CALIBR page's handlers over a screen: acceleration
// enrichment, extra injections, the OBD type and the adaptivity options. Both
// configuration screens carry this page (the liquid-injection one without the
// manual carburation and the lean-out); each hands its controls (a missing
// one is null and skipped) and its screen context.
#pragma once

#include <initializer_list>

#include "IScreenContext.h"

class QAbstractButton;
class QRadioButton;
class QSlider;
class QWidget;
class TKeyComboBox;
class TNumericEdit;
class TQevLabel;
class TStreamDati;

namespace calibchange {

struct TCalibControls {
    QSlider *TrackBarArricchimento = nullptr;
    QAbstractButton *CheckExtraInj = nullptr;
    QWidget *PanelTrackInj = nullptr;
    QAbstractButton *ButtonMinusExtraInj = nullptr;
    QSlider *TrackBarExtraInj = nullptr;
    QAbstractButton *ButtonPlusExtraInj = nullptr;
    TNumericEdit *EditTempoExtrainiettate = nullptr;
    QAbstractButton *CheckTagliaExtraIniettate = nullptr;
    TNumericEdit *EditRiconoscimentoExtrainiettate = nullptr;
    TKeyComboBox *ComboTipoObd = nullptr;
    QAbstractButton *CheckAdattativita = nullptr;
    QRadioButton *RadioAdattaDiritti = nullptr;
    QRadioButton *RadioAdattaInvertiti = nullptr;
    QAbstractButton *CheckAzzeraErroriObd = nullptr;
    QAbstractButton *CheckAzzeraBlackListObd = nullptr;
    QAbstractButton *CheckBloccoAdattativitaAlMinimo = nullptr;
    TNumericEdit *EditSogliaGiriPerAdattativita = nullptr;
    // The status bar's gas correction, shown with the adaptivity (null: none).
    TQevLabel *RtLabelCorrGas = nullptr;
};

// The controls of a MODIFICA CALIBR page, which both screens' pages declare
// under these names, and the screen's gas-correction label.
template <class TPage>
TCalibControls CalibControlsOf(const TPage &page, TQevLabel *rtLabelCorrGas)
{
    TCalibControls c;
    c.TrackBarArricchimento = page.TrackBarArricchimento;
    c.CheckExtraInj = page.CheckExtraInj;
    c.PanelTrackInj = page.PanelTrackInj;
    c.ButtonMinusExtraInj = page.ButtonMinusExtraInj;
    c.TrackBarExtraInj = page.TrackBarExtraInj;
    c.ButtonPlusExtraInj = page.ButtonPlusExtraInj;
    c.EditTempoExtrainiettate = page.EditTempoExtrainiettate;
    c.CheckTagliaExtraIniettate = page.CheckTagliaExtraIniettate;
    c.EditRiconoscimentoExtrainiettate = page.EditRiconoscimentoExtrainiettate;
    c.ComboTipoObd = page.ComboTipoObd;
    c.CheckAdattativita = page.CheckAdattativita;
    c.RadioAdattaDiritti = page.RadioAdattaDiritti;
    c.RadioAdattaInvertiti = page.RadioAdattaInvertiti;
    c.CheckAzzeraErroriObd = page.CheckAzzeraErroriObd;
    c.CheckAzzeraBlackListObd = page.CheckAzzeraBlackListObd;
    c.CheckBloccoAdattativitaAlMinimo = page.CheckBloccoAdattativitaAlMinimo;
    c.EditSogliaGiriPerAdattativita = page.EditSogliaGiriPerAdattativita;
    c.RtLabelCorrGas = rtLabelCorrGas;
    return c;
}

// The design pixels the panels below the OBD panel move up on model 93.
inline constexpr int kModel93PanelShift = 237;

// The track bar position of an extra-injection time (0.2 ms steps, a half
// to the even neighbour).
int ExtraInjectionPosition(double ms);

// The page's values from the image (writes nothing): what the ECU offers,
// the enrichment and extra-injection bars, the check boxes and choices.
void ShowValues(IScreenContext &s, const TCalibControls &c);
// The enrichment by one step of 5 up or down.
void StepEnrichment(IScreenContext &s, const TCalibControls &c, bool up);
// The extra-injection time by one step of 0.2 ms up or down.
void StepExtraInjection(IScreenContext &s, const TCalibControls &c, bool up);
void CheckExtraInjClick(IScreenContext &s, const TCalibControls &c);
void CheckTagliaExtraIniettateClick(IScreenContext &s, const TCalibControls &c);
void CheckAdattativitaClick(IScreenContext &s, const TCalibControls &c);
void RadioAdattaDirittiClick(IScreenContext &s, QRadioButton *sender);
void CheckAzzeraErroriObdClick(IScreenContext &s, const TCalibControls &c);
void CheckAzzeraBlackListObdClick(IScreenContext &s, const TCalibControls &c);
void CheckBloccoAdattativitaAlMinimoClick(IScreenContext &s, const TCalibControls &c);
// Enter on the closed OBD list: the type written (255 for "None"), an ECU
// restart. Nothing without a choice.
void ComboTipoObdKeyPress(IScreenContext &s, const TCalibControls &c);
void EditSogliaGiriPerAdattativitaKeyPress(IScreenContext &s, const TCalibControls &c);
// The list on the stored OBD type (8 and 255 "None").
void SelectStoredObdType(TStreamDati &dm, TKeyComboBox *combo);
// Model 93: the hidden panels gone, the extra injections up by `shift`
// pixels and the enrichment to their top.
void MoveModel93Panels(std::initializer_list<QWidget *> hidden, QWidget *panelExtraInj, QWidget *panelArricchimento,
                       int shift);

}  // namespace calibchange
