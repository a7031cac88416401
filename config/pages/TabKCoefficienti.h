// The MAPPA page of the configuration screen (tab sheet TabKCoefficienti):
// the K map with its adaptive-correction map over it, the map switch, the
// step buttons of a selection, the live fuel-trim correctors and the map's
// actions.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRect;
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
    // Lays DrawGridK out under its corner caption for the map's size (and
    // DrawGridAdatta over it) and redraws both.
    void LayoutKMapGrid();
    // Connects the screen's grid menu (built after the pages).
    void ConnectMenus();

    // Handlers.
    void DrawGridKDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridAdattaDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    // Enter, or a double click on a value cell: the cell-change dialog.
    void DrawGridKKeyPress(int &ch);
    void DrawGridKDblClick(int col, int row);
    void DrawGridAdattaKeyPress(int &ch);
    void DrawGridAdattaDblClick(int col, int row);
    void CheckColorClick();
    void RadioMappaCalClick();
    void RadioAdattaClick();
    void ButtonMappaKUpClick();
    void ButtonMappaKDownClick();
    void ButtonModificaRifTarClick();
    void ButtonAzzeraMappaClick();
    void MenuCopiaTaraturaClick();
    void MenuIncollaTaraturaClick();
    void PopupMenuGridPopup();
    void MenuEstendiRadialmenteSelezioneMappaClick();
    void MenuEstendiRigaSelezioneMappaClick();
    void MenuEstendiColonnaSelezioneMappaClick();
    void MenuUndoMappaClick();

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
