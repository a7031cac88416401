// The INIETTORI page of the configuration screen (tab sheet TabIniezione):
// the electrical driving of the gas injectors, their opening and closing
// times, the extra-injection limit and the return to petrol on continuous
// injection. PanelTempiSviluppo (opening and closing times) is moved onto the
// CORREZIONI page by the layout by ECU model.
#pragma once

#include <memory>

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
    ~TTabIniezione() override;

    // TabIniezioneShow: the edits and check boxes from the image (loading
    // writes nothing), the holding-current rows by general flag 3.
    void TabShow() override;
    void ConnectHandlers() override;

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
    std::unique_ptr<injectorpage::IInjectorScreen> m_screen;
};
