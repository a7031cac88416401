// The SENSORI page of the configuration screen (tab sheet TabSensore).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabSensore : public TConfigPageBase {
    Q_OBJECT
public:
    TTabSensore(TFormConfig &form, QWidget *parent);

    // TabSensoreShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditCorrBancata2KX46 = nullptr;
    TNumericEdit *EditRitornoBenzina = nullptr;
    TNumericEdit *EditRitardoAttivazioneIniettori = nullptr;
    TNumericEdit *EditPiccoRiscaldamento = nullptr;
    TNumericEdit *EditPeriodoRiscaldamento = nullptr;
    TNumericEdit *EditTempRiscaldamento = nullptr;
};
