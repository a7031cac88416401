// The PRESSIONE page of the configuration screen (tab sheet TabPressione):
// the kind of gas pressure meter and reading, the MAP sensor, and the guided
// search of the external MAP sensor's parameters.
#pragma once

#include "ConfigPageBase.h"
#include "PressurePageHandlers.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TKeyComboBox;
class TMapParameterSearch;
class TPanelImage;

class TTabPressione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabPressione(TFormConfig &form, QWidget *parent);

    // TabPressioneShow: shows the page from the flags; writes nothing.
    void TabShow() override;
    void ConnectHandlers() override;

    // Hides the MAP source choice (the flag follows the pressure reading)
    // and shows the external MAP parameters only for an external MAP sensor
    // (general flag 12 clear) whose reading derives the differential
    // pressure (general flag 13 set).
    void UpdatePressurePageControls();

    // Starts the guided search of the external MAP sensor's parameters.
    void ButtonRicercaParametriClick();

    // The guided search (the SENSORI page shows its result).
    TMapParameterSearch *MapParameterSearch = nullptr;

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
    // Cancels a running search (Escape does the same).
    QPushButton *ButtonAnnullaRicerca = nullptr;

private:
    // Both lists from the stored flags.
    void showPressureLists();
    pressurepage::TPressureControls pressureControls() const;
};
