// The MODIFICA CALIBR page of the configuration screen (tab sheet TabAutoTar).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabAutoTar : public TConfigPageBase {
    Q_OBJECT
public:
    TTabAutoTar(TFormConfig &form, QWidget *parent);

    // TabAutoTarShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditSmagrimento = nullptr;
    TNumericEdit *EditRiconoscimentoExtrainiettate = nullptr;
};
