// The INIETTORI page of the configuration screen (tab sheet TabIniezione).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabIniezione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabIniezione(TFormConfig &form, QWidget *parent);

    // TabIniezioneShow
    void TabShow() override;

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
};
