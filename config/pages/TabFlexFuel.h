// The FLEX FUEL page of the configuration screen (tab sheet TabFlexFuel):
// whether flex fuel is enabled, the live flex-fuel corrector and its reset.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class TButtonImage;
class TPanelImage;

class TTabFlexFuel : public TConfigPageBase {
    Q_OBJECT
public:
    TTabFlexFuel(TFormConfig &form, QWidget *parent);

    // TabFlexFuelShow
    void TabShow() override;

    TPanelImage *PanelImageFlex = nullptr;
    QLabel *StaticFlexFuel = nullptr;
    QLabel *LabelFlexFuel = nullptr;
    QLabel *LabFlexFuel = nullptr;
    TButtonImage *ButtonResetFlexFuel = nullptr;
    TButtonImage *ButtonFlexFuel = nullptr;
};
