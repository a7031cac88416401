// The INIETTORI page of the configuration screen (tab sheet TabIniezione):
// the electrical driving of the gas injectors, their opening and closing
// times, the extra-injection limit and the return to petrol on continuous
// injection. PanelTempiSviluppo (opening and closing times) is moved onto the
// CORREZIONI page by the layout by ECU model.
#pragma once

#include "ConfigPageBase.h"
#include "InjectorPageHandlers.h"

class QLabel;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;

class TTabIniezione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabIniezione(TFormConfig &form, QWidget *parent);

    // TabIniezioneShow: the edits and check boxes from the image (loading
    // writes nothing), the holding-current rows by general flag 3.
    void TabShow() override;
    void ConnectHandlers() override;

    // General flag 3 (not while loading); checked shows the holding current
    // and the impedance, cleared the percentage.
    void CheckTempoMaxCorrenteClick();
    // The return to petrol on continuous injection: off stores 5.1 ms (raw
    // 255) and remembers the time; on restores it (2.0 ms when none).
    void CheckIniezioneContinuaClick();
    // Second-word flag 20 where the ECU has current feedback (not while loading).
    void CheckRetroazioneInCorrenteClick();
    // Enter: the opening (EditAperturaInj) or closing time, then what the
    // data module holds.
    void EditAperturaInjKeyPress(TNumericEdit *sender, QChar key);

    // Framed panels.
    TPanelImage *PanelImageIniettori = nullptr;
    TPanelImage *PanelTempiSviluppo = nullptr;

    // Bound edits.
    TNumericEdit *EditTInjBenzMaxPerCambio = nullptr;
    TNumericEdit *EditTempoMassimaCorrente = nullptr;
    TNumericEdit *EditTempoInterSpegnimento = nullptr;
    TNumericEdit *EditParamInj = nullptr;
    TNumericEdit *EditCorrenteCutoff = nullptr;
    TNumericEdit *EditImpedenzaIniettori = nullptr;
    TNumericEdit *EditValPercHoldingCurrent = nullptr;
    TNumericEdit *EditSafeDelay = nullptr;
    TNumericEdit *EditCorrente = nullptr;
    TNumericEdit *EditIniezioneContinua = nullptr;
    TNumericEdit *EditAperturaExtra = nullptr;
    TNumericEdit *EditTMaxExtraInjBenz = nullptr;

    // Opening and closing times (written by their own Enter handler).
    TNumericEdit *EditAperturaInj = nullptr;
    TNumericEdit *EditChiusuraInj = nullptr;

    // Captions.
    QLabel *LabelTInjBenzMaxPerCambio = nullptr;
    QLabel *LabelTempoMaxCorr = nullptr;
    QLabel *LabelTempoInterSpegnimento = nullptr;
    QLabel *LabelCorrenteCutoff = nullptr;
    QLabel *LabelImpedenzaIniettori = nullptr;
    QLabel *LabelValPercHoldingCurrent = nullptr;
    QLabel *LabelCorrente = nullptr;
    QLabel *LabelTAperturaInj = nullptr;
    QLabel *LabelTChiusuraInj = nullptr;
    QLabel *LabelAperturaExtra = nullptr;
    QLabel *LabelTMaxExtraInjBenz = nullptr;
    QLabel *LabelSafeDelay = nullptr;
    QLabel *LabelIniezioneContinua = nullptr;

    // Check boxes.
    TQevCheckBox *CheckTempoMaxCorrente = nullptr;
    TQevCheckBox *CheckIniezioneContinua = nullptr;
    TQevCheckBox *CheckRetroazioneInCorrente = nullptr;

private:
    injectorpage::TInjectorControls injectorControls() const;
    injectorpage::TInjectorScreen injectorScreen() const;
};
