// The PRESSIONE page of the configuration screen (tab sheet TabPressione):
// the kind of gas pressure meter and reading, the MAP sensor, and the guided
// search of the external MAP sensor's parameters.
#pragma once

#include "ConfigPageBase.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TKeyComboBox;
class TPanelImage;

class TTabPressione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabPressione(TFormConfig &form, QWidget *parent);

    // TabPressioneShow
    void TabShow() override;

    TPanelImage *PanelImagePressione = nullptr;
    QLabel *LabelTipoMisuratorePressione = nullptr;
    TKeyComboBox *ComboMisuratorePressione = nullptr;
    QLabel *LabelTipoPressioneMisurata = nullptr;
    TKeyComboBox *ComboPressioneMisurata = nullptr;
    QLabel *LabelTipoMap = nullptr;
    QRadioButton *RadioMapInterno = nullptr;
    QRadioButton *RadioMapEsterno = nullptr;
    QGroupBox *GroupParametri = nullptr;
    QLabel *LabelProcGuidata = nullptr;
    QPushButton *ButtonRicercaParametri = nullptr;
};
