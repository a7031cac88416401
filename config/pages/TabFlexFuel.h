// The FLEX FUEL page of the configuration screen (tab sheet TabFlexFuel).
#pragma once

#include "ConfigPageBase.h"

class TNumericEdit;

class TTabFlexFuel : public TConfigPageBase {
    Q_OBJECT
public:
    TTabFlexFuel(TFormConfig &form, QWidget *parent);

    // TabFlexFuelShow
    void TabShow() override;
};
