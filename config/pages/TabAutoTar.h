// The MODIFICA CALIBR page of the configuration screen (tab sheet TabAutoTar):
// the OBD options across the top, the extra injections and the acceleration
// enrichment below them, the lean-out; the manual carburation corrections by
// load and zone with the live ball are kept in a panel that is not offered.
#pragma once

#include "CalibrationChangeHandlers.h"
#include "ConfigPageBase.h"

class QToolButton;

// Two arrow buttons, up and down (a spin button without a value).
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent);
    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;
signals:
    // The up arrow (true) or the down arrow was clicked.
    void Click(bool up);
};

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

    // TabAutoTarShow: what the ECU offers enabled, the values from the
    // image; for model 93 the one-time layout without lean-out and OBD.
    void TabShow() override;
    void ConnectHandlers() override;

    // The track bar position of an extra-injection time: steps of 0.2 ms, a
    // half to the even neighbour.
    static int ExtraInjectionPosition(double ms);
    // The design move of the extra-injection panel for model 93.
    static constexpr int Model93PanelShift = calibchange::kModel93PanelShift;

    // Handlers.
    void EditCorrCarbMinimoMKeyPress(TNumericEdit *sender, QChar key);
    void UpDownMapClick(bool up);
    // The OBD scan tool is not offered: nothing happens.
    void ButtonObdToolClick() {}

    // Acceleration enrichment.
    TPanelImage *PanelArricchimentoAcc = nullptr;
    QLabel *LabelArricchimento = nullptr;
    TShape *ShapeArricchimentoOn = nullptr;  // enrichment filter active (live)
    QPushButton *ButtonMinus = nullptr;
    QSlider *TrackBarArricchimento = nullptr;
    QPushButton *ButtonPlus = nullptr;
    // Extra injections; the sensitivity's controls in PanelTrackInj.
    TPanelImage *PanelExtraInj = nullptr;
    TQevCheckBox *CheckExtraInj = nullptr;
    QWidget *PanelTrackInj = nullptr;
    QPushButton *ButtonMinusExtraInj = nullptr;
    QSlider *TrackBarExtraInj = nullptr;
    QPushButton *ButtonPlusExtraInj = nullptr;
    TNumericEdit *EditTempoExtrainiettate = nullptr;
    TQevCheckBox *CheckTagliaExtraIniettate = nullptr;
    QLabel *LabelRiconoscimentoExtrainiettate = nullptr;
    TNumericEdit *EditRiconoscimentoExtrainiettate = nullptr;
    // Manual carburation corrections (load 0..3 top to bottom, idle and off
    // idle), with the arrows that move them all by 5.
    TPanelImage *PanelCarburazione = nullptr;
    TUpDown *UpDownMap = nullptr;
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
    QPushButton *ButtonObdTool = nullptr;
    QLabel *LabelSogliaGiriPerAdattativita = nullptr;
    TNumericEdit *EditSogliaGiriPerAdattativita = nullptr;

private:
    // The controls and members for the shared handlers.
    calibchange::TCalibControls calibControls() const;
    IScreenContext &calibScreen() const;
    // The stored OBD connection type selected (255: the last item).
    void SelectStoredObdType();
    // The carburation edits from the image.
    void ShowCarbCorrections();
    QList<TNumericEdit *> CarbEdits() const;
};
