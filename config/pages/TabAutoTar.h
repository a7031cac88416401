// The MODIFICA CALIBR page of the configuration screen (tab sheet TabAutoTar):
// acceleration enrichment, extra injections, manual carburation corrections
// by load and zone with the live ball, the lean-out and the OBD options.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;
class TShape;

class TTabAutoTar : public TConfigPageBase {
    Q_OBJECT
public:
    TTabAutoTar(TFormConfig &form, QWidget *parent);

    // TabAutoTarShow
    void TabShow() override;

    // Acceleration enrichment.
    TPanelImage *PanelArricchimentoAcc = nullptr;
    QLabel *LabelArricchimento = nullptr;
    TShape *ShapeArricchimentoOn = nullptr;  // enrichment filter active (live)
    QPushButton *ButtonMinus = nullptr;
    QSlider *TrackBarArricchimento = nullptr;
    QPushButton *ButtonPlus = nullptr;
    // Extra injections.
    TPanelImage *PanelExtraInj = nullptr;
    TQevCheckBox *CheckExtraInj = nullptr;
    QPushButton *ButtonMinusExtraInj = nullptr;
    QSlider *TrackBarExtraInj = nullptr;
    QPushButton *ButtonPlusExtraInj = nullptr;
    TNumericEdit *EditTempoExtrainiettate = nullptr;
    TQevCheckBox *CheckTagliaExtraIniettate = nullptr;
    QLabel *LabelRiconoscimentoExtrainiettate = nullptr;
    TNumericEdit *EditRiconoscimentoExtrainiettate = nullptr;
    // Manual carburation corrections (load 0..3 top to bottom, idle and off idle).
    TPanelImage *PanelCorrCarb = nullptr;
    QLabel *LabelCarbCorr = nullptr;
    QLabel *LabelCorrMinimo = nullptr;
    QLabel *LabelCorrFuoriMinimo = nullptr;
    QLabel *LabelCorrCarbMinimo = nullptr;
    QLabel *LabelCorrCarbBasso = nullptr;
    QLabel *LabelCorrCarbMedio = nullptr;
    QLabel *LabelCorrCarbMassimo = nullptr;
    TNumericEdit *EditCorrCarbMinimoM = nullptr;
    TNumericEdit *EditCorrCarbMinimoFM = nullptr;
    TNumericEdit *EditCorrCarbBassoM = nullptr;
    TNumericEdit *EditCorrCarbBassoFM = nullptr;
    TNumericEdit *EditCorrCarbMedioM = nullptr;
    TNumericEdit *EditCorrCarbMedioFM = nullptr;
    TNumericEdit *EditCorrCarbMassimoM = nullptr;
    TNumericEdit *EditCorrCarbMassimoFM = nullptr;
    QLabel *ImagePallino = nullptr;  // the ball's scale
    QLabel *ImageGreenBall = nullptr;
    QLabel *ImageRedBall = nullptr;
    QLabel *ImageMappa = nullptr;     // background of an edit
    QLabel *ImageMappaSel = nullptr;  // background of the live edit
    // Lean-out.
    TPanelImage *PanelSmagrimento = nullptr;
    TShape *ShapeBackSmagrimento = nullptr;
    QLabel *LabelSmagrimento = nullptr;
    TNumericEdit *EditSmagrimento = nullptr;
    // OBD.
    TPanelImage *PanelObd = nullptr;
    QLabel *LabelTipoObd = nullptr;
    TKeyComboBox *ComboTipoObd = nullptr;
    QLabel *LabelCurrObdConnectionType = nullptr;
    QLabel *LabelCurrObdConnectionTypeResult = nullptr;
    TQevCheckBox *CheckAdattativita = nullptr;
    QLabel *LabelTipoCorrettori = nullptr;
    QRadioButton *RadioAdattaDiritti = nullptr;
    QLabel *LabelAdattaNota1 = nullptr;
    QRadioButton *RadioAdattaInvertiti = nullptr;
    QLabel *LabelAdattaNota2 = nullptr;
    TQevCheckBox *CheckAzzeraErroriObd = nullptr;
    TQevCheckBox *CheckAzzeraBlackListObd = nullptr;
    TQevCheckBox *CheckBloccoAdattativitaAlMinimo = nullptr;
    QLabel *LabelSogliaGiriPerAdattativita = nullptr;
    TNumericEdit *EditSogliaGiriPerAdattativita = nullptr;
};
