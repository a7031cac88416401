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

    // TabFlexFuelShow: enabled or disabled by parameter 182 (the live tick
    // refreshes the corrector).
    void TabShow() override;
    void ConnectHandlers() override;
    // Writes 0 to the flex-fuel corrector (183) straight into the ECU; the
    // image keeps its value until the configuration is read again.
    void ButtonResetFlexFuelClick();
    // Nothing yet.
    void ButtonFlexFuelClick() {}

    TPanelImage *PanelImageFlex = nullptr;
    QLabel *StaticFlexFuel = nullptr;
    QLabel *LabelFlexFuel = nullptr;
    QLabel *LabFlexFuel = nullptr;
    TButtonImage *ButtonResetFlexFuel = nullptr;
    TButtonImage *ButtonFlexFuel = nullptr;
};
