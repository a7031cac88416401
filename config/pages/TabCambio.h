// The CAMBIO page of the configuration screen (tab sheet TabCambio).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabCambio : public TConfigPageBase {
    Q_OBJECT
public:
    TTabCambio(TFormConfig &form, QWidget *parent);

    // TabCambioShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditTempRiduttore = nullptr;
    TNumericEdit *EditTempGasCaldo = nullptr;
    TNumericEdit *EditGiriCambio = nullptr;
    TNumericEdit *EditRitMin = nullptr;
    TNumericEdit *EditSovrapposizione = nullptr;
    TNumericEdit *EditCicchetto = nullptr;
    TNumericEdit *EditTempGas = nullptr;
    TNumericEdit *EditGiriFiltro = nullptr;
    TNumericEdit *EditTempoFiltro = nullptr;
    TNumericEdit *EditAttivitaFiltro = nullptr;
    TNumericEdit *EditIniettateMinMonofuel = nullptr;
    TNumericEdit *EditIniettateMaxMonofuel = nullptr;
    TNumericEdit *EditTempoMinMonofuel = nullptr;
    TNumericEdit *EditTempoMaxMonofuel = nullptr;
    TNumericEdit *EditTMotorePerCambioBaf = nullptr;
    TNumericEdit *EditTAriaPerCambioBaf = nullptr;
    TNumericEdit *EditRitardoCambioObdBaf = nullptr;
    TNumericEdit *EditCodeIniettore = nullptr;
};
