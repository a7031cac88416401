// The PRESSIONE page of the configuration screen (tab sheet TabPressione).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabPressione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabPressione(TFormConfig &form, QWidget *parent);

    // TabPressioneShow
    void TabShow() override;
};
