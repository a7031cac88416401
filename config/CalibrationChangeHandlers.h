// The MODIFICA CALIBR page's handlers over a screen: acceleration
// enrichment, extra injections, the OBD type and the adaptivity options. Both
// configuration screens carry this page (the liquid-injection one without the
// manual carburation and the lean-out); each hands its controls (a missing
// one is null and skipped), its data module and its loading flag.
#pragma once

#include <initializer_list>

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

// What the handlers reach of their screen.
struct TCalibScreen {
    TStreamDati &dm;
    // Set while the screen fills its controls: the handlers write nothing.
    bool &filling;
};

// The design pixels the panels below the OBD panel move up on model 93.
inline constexpr int kModel93PanelShift = 237;

// The track bar position of an extra-injection time (0.2 ms steps, a half
// to the even neighbour).
int ExtraInjectionPosition(double ms);

// The page's values from the image (writes nothing): what the ECU offers,
// the enrichment and extra-injection bars, the check boxes and choices.
void ShowValues(TCalibScreen s, const TCalibControls &c);
// The enrichment by one step of 5 up or down.
void StepEnrichment(TCalibScreen s, const TCalibControls &c, bool up);
// The extra-injection time by one step of 0.2 ms up or down.
void StepExtraInjection(TCalibScreen s, const TCalibControls &c, bool up);
void CheckExtraInjClick(TCalibScreen s, const TCalibControls &c);
void CheckTagliaExtraIniettateClick(TCalibScreen s, const TCalibControls &c);
void CheckAdattativitaClick(TCalibScreen s, const TCalibControls &c);
void RadioAdattaDirittiClick(TCalibScreen s, QRadioButton *sender);
void CheckAzzeraErroriObdClick(TCalibScreen s, const TCalibControls &c);
void CheckAzzeraBlackListObdClick(TCalibScreen s, const TCalibControls &c);
void CheckBloccoAdattativitaAlMinimoClick(TCalibScreen s, const TCalibControls &c);
// Enter on the closed OBD list: the type written (255 for "None"), an ECU
// restart. Nothing without a choice.
void ComboTipoObdKeyPress(TCalibScreen s, const TCalibControls &c);
void EditSogliaGiriPerAdattativitaKeyPress(TCalibScreen s, const TCalibControls &c);
// The list on the stored OBD type (8 and 255 "None").
void SelectStoredObdType(TStreamDati &dm, TKeyComboBox *combo);
// Model 93: the hidden panels gone, the extra injections up by `shift`
// pixels and the enrichment to their top.
void MoveModel93Panels(std::initializer_list<QWidget *> hidden, QWidget *panelExtraInj, QWidget *panelArricchimento,
                       int shift);

}  // namespace calibchange
