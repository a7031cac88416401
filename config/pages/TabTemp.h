// The TEMPERATURA page of the configuration screen (tab sheet TabTemp): the
// temperatures that allow the changeover, and the car's engine-temperature
// sensor with its parameters and characteristic curve.
#pragma once

#include "ConfigPageBase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;

class TTabTemp : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTemp(TFormConfig &form, QWidget *parent);

    // TabTempShow
    void TabShow() override;
    // Ends the engine-temperature sensor editing (the page's new-parameters
    // button while the editing is open).
    void ButtonNuoviParametriClick();

    TPanelImage *PanelImageTemp = nullptr;
    QCheckBox *CheckTempRiduttore = nullptr;
    QCheckBox *CheckTempGas = nullptr;
    QCheckBox *CheckTempMotore = nullptr;
    QLabel *LabelInstr = nullptr;
    QLabel *LabelParametriTemp = nullptr;
    QLabel *LabelRPullUp = nullptr;
    TNumericEdit *EditRPullUp = nullptr;
    QLabel *LabelDeltaT = nullptr;
    TNumericEdit *EditDeltaT = nullptr;
    QLabel *LabelTMin = nullptr;
    TNumericEdit *EditTMin = nullptr;
    QLabel *LabelTMax = nullptr;
    TNumericEdit *EditTMax = nullptr;
    QPushButton *ButtonNuoviParametri = nullptr;
    QLabel *LabelCaratteristicaTemp = nullptr;

    // Grids.
    QevDrawGrid *DrawGridTemp = nullptr;
};
