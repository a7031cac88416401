// The AUTOCALIBRAZIONE page of the configuration screen (tab sheet
// TabAutocalibrazione): the ECU's adaptive calibration. A menu of views and
// the phase panel above it, the adaptive-calibration buttons, and the views
// in ScrollBoxAutocal: the acquisition counts (PanelPetrolNum, with the
// interpolation arrows and the zone overlay), the petrol injection times
// (PanelPetrolMap), the K map being computed (PanelMappaKAutocal), the
// K differences (PanelMappaDiffK) and the parameters (PanelParamAutocal).
#pragma once

#include <array>

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRadioButton;
class QRect;
class QScrollArea;
class QevDrawGrid;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;

class TTabAutocalibrazione : public TConfigPageBase {
    Q_OBJECT
public:
    TTabAutocalibrazione(TFormConfig &form, QWidget *parent);

    // TabAutocalibrazioneShow: arrows, working point, grid layout, the
    // panels for an ECU with or without the advanced calibration, and the
    // parameter panel from the image.
    void TabShow() override;
    void ConnectHandlers() override;

    // Cell painting of the four grids.
    void DrawGridPetrolNumDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridPetrolMapDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridKAutocalDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridDiffKDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    // Both overlay buttons and F11: the zone overlay shown or hidden.
    void ButtonAutocalOverlayClick();
    // The adaptive calibration's commands (ECU command 36).
    void ButtonAdAutocalRestartClick();
    void ButtonAdAutocalEndClick();
    void ButtonAdAutocalResetClick();
    // Enter writes the rpm threshold and places the arrows again.
    void EditSogliaGiriPerInterpolSKeyPress(QChar &key);
    // The petrol times (their grid focused) or the counts to the clipboard.
    void MenuCopiaMappaAutocalClick();
    // The view and parameter-panel choices change nothing on this page.
    void RadioMappaKClick() {}
    void RadioPetroMapClick() {}
    void RadioPetrolNumClick() {}
    void RadioDiffKClick() {}
    void RadioParametriAutocalClick() {}
    void RadioModificaIntornoClick() {}
    void CheckCalibrazioneAutomaticaAvClick() {}
    void CheckAbilitaInterpolMappaClick() {}
    void CheckAbilitaModificaCelleAdiacentiClick() {}
    void CheckAbilitaAdattativitaConLambdaClick() {}

    // Menu of views and the phase panel that covers it.
    TPanelImage *PanelMenuAutocalibrazione = nullptr;
    QRadioButton *RadioMappaK = nullptr;
    QRadioButton *RadioPetroMap = nullptr;
    QRadioButton *RadioPetrolNum = nullptr;
    QRadioButton *RadioDiffK = nullptr;
    QRadioButton *RadioParametriAutocal = nullptr;
    TPanelImage *PanelStatoAutocalibrazione = nullptr;

    // Adaptive-calibration buttons.
    TPanelImage *PanelPulsantiAdAutocal = nullptr;
    TButtonImage *ButtonAdAutocalRestart = nullptr;
    TButtonImage *ButtonAdAutocalReset = nullptr;
    TButtonImage *ButtonAdAutocalEnd = nullptr;
    TButtonImage *ButtonAdAutoCalOverlay = nullptr;
    TButtonImage *ButtonAutocalOverlay = nullptr;

    // Views.
    TPanelImage *PanelAutocalMain = nullptr;
    QScrollArea *ScrollBoxAutocal = nullptr;
    TPanelImage *PanelPetrolNum = nullptr;
    TPanelImage *PanelPetrolMap = nullptr;
    TPanelImage *PanelMappaKAutocal = nullptr;
    TPanelImage *PanelMappaDiffK = nullptr;
    TPanelImage *PanelParamAutocal = nullptr;

    // Grid captions (framed like the map captions).
    TPanelImage *PanelLabelPetrolNum = nullptr;
    TPanelImage *PanelLabelPetrolMap = nullptr;
    TPanelImage *PanelLabelMappaKAutocal = nullptr;
    TPanelImage *PanelLabelMappaDiffK = nullptr;

    // Grids.
    QevDrawGrid *DrawGridKAutocal = nullptr;
    QevDrawGrid *DrawGridDiffK = nullptr;
    QevDrawGrid *DrawGridPetrolMap = nullptr;
    QevDrawGrid *DrawGridPetrolNum = nullptr;

    // Interpolation arrows around the count grid.
    QLabel *FrecciaVert = nullptr;
    QLabel *FrecciaOrizzSx1 = nullptr;
    QLabel *FrecciaOrizzSx2 = nullptr;
    QLabel *FrecciaOrizzDx1 = nullptr;
    QLabel *FrecciaOrizzDx2 = nullptr;
    // The grey cell picture of an incomplete zone.
    QLabel *ImageCell12Gray = nullptr;

    // Zone overlay: outer panels PanelOverOut1..6, inner panels, labels.
    std::array<TPanelImage *, 6> PanelOverOut{};
    std::array<TPanelImage *, 6> PanelOverIn{};
    std::array<QLabel *, 6> LabelOverlay{};

    // Rpm threshold of the interpolation (bound edit).
    TNumericEdit *EditSogliaGiriPerInterpolS = nullptr;
    QLabel *LabelSogliaGiriPerInterpolS = nullptr;

    // Parameter panel.
    TNumericEdit *EditNumElemPerMedia = nullptr;
    TNumericEdit *EditTempoAttesaInizioAcq = nullptr;
    TNumericEdit *EditMaxDeltaTempoAcquisito = nullptr;
    TNumericEdit *EditMaxCorrezioneSuK = nullptr;
    TNumericEdit *EditSogliaNumAcqValide = nullptr;
    TNumericEdit *EditSogliaGiriPerInterpol = nullptr;
    TNumericEdit *EditSogliaMAPPerInterpol = nullptr;
    TNumericEdit *EditLL = nullptr;
    TNumericEdit *EditLH = nullptr;
    TNumericEdit *EditML = nullptr;
    TNumericEdit *EditMH = nullptr;
    TNumericEdit *EditHL = nullptr;
    TNumericEdit *EditHH = nullptr;
    TQevCheckBox *CheckCalibrazioneAutomaticaAv = nullptr;
    TQevCheckBox *CheckAbilitaModificaCelleAdiacenti = nullptr;
    TQevCheckBox *CheckAbilitaInterpolMappa = nullptr;
    TQevCheckBox *CheckAbilitaAdattativitaConLambda = nullptr;
    QRadioButton *RadioModificaRiga = nullptr;
    QRadioButton *RadioModificaIntorno = nullptr;
};
