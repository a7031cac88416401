// The MAPPA page of the configuration screen (tab sheet TabKCoefficienti):
// the K map with its adaptive-correction map over it, the map switch, the
// step buttons of a selection, the live fuel-trim correctors and the map's
// actions.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QevDrawGrid;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;

class TTabKCoefficienti : public TConfigPageBase {
    Q_OBJECT
public:
    TTabKCoefficienti(TFormConfig &form, QWidget *parent);

    // TabKCoefficientiShow
    void TabShow() override;

    // The map and its frame.
    TPanelImage *PanelImageMappa = nullptr;
    TPanelImage *PanelLabelMappa = nullptr;  // the corner caption over the grid
    QevDrawGrid *DrawGridK = nullptr;
    QevDrawGrid *DrawGridAdatta = nullptr;
    // Map switch.
    TPanelImage *PanelSwitchMappa = nullptr;
    QRadioButton *RadioMappaCal = nullptr;
    QRadioButton *RadioAdatta = nullptr;
    TQevCheckBox *CheckColor = nullptr;
    // Stepping a selection up or down.
    TPanelImage *PanelIncDecMappaK = nullptr;
    QPushButton *ButtonMappaKUp = nullptr;
    QPushButton *ButtonMappaKDown = nullptr;
    TNumericEdit *EditMappaKStep = nullptr;
    // Live fuel-trim correctors (filled by the live refresh).
    TPanelImage *PanelCorrettori = nullptr;
    QLabel *LabelCorrSlow = nullptr;
    QLabel *LabelCorrFast = nullptr;
    QLabel *ImageCorrSlow0 = nullptr;
    QLabel *ImageCorrSlow1 = nullptr;
    QLabel *ImageCorrFast0 = nullptr;
    QLabel *ImageCorrFast1 = nullptr;
    QLabel *LabCorrSlow0 = nullptr;
    QLabel *LabCorrSlow1 = nullptr;
    QLabel *LabCorrFast0 = nullptr;
    QLabel *LabCorrFast1 = nullptr;
    QLabel *LabelUnitCorrSlow = nullptr;
    QLabel *LabelUnitCorrFast = nullptr;
    QLabel *LabelOpenLoop = nullptr;
    // Actions.
    TButtonImage *ButtonModificaRifTar = nullptr;
    TButtonImage *ButtonAzzeraMappa = nullptr;
    // Hidden pictures that the grids draw from.
    QLabel *ImageFixedCell = nullptr;
    QLabel *ImageFixedCell12 = nullptr;
    QLabel *ImageCell = nullptr;
    QLabel *ImageCell12 = nullptr;
    QLabel *ImageCellSel = nullptr;
    QLabel *ImageCellSel12 = nullptr;
    QLabel *ImageSelected = nullptr;
    QLabel *ImageMap = nullptr;
    QLabel *ImageGreenBallEmi = nullptr;
    QLabel *ImageRedBallEmi = nullptr;
};
