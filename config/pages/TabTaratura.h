// The VARIE page of the configuration screen (tab sheet TabTaratura).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabTaratura : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTaratura(TFormConfig &form, QWidget *parent);

    // TabTaraturaShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditMinUgelli = nullptr;
    TNumericEdit *EditMaxUgelli = nullptr;
    TNumericEdit *EditTempTaratura = nullptr;
    TNumericEdit *EditGiriAutotaratura = nullptr;
    TNumericEdit *EditScartoMinAlMin = nullptr;
    TNumericEdit *EditDeltaK = nullptr;
    TNumericEdit *EditNumControlli = nullptr;
    TNumericEdit *EditNumControlliOk = nullptr;
    TNumericEdit *EditSafetyTime = nullptr;
};
