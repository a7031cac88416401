// The BENZINA page of the configuration screen (tab sheet TabBenzina): petrol
// at idle and at high rpm, the changeover and injection-sequence options,
// split fuel and the return to petrol with the MIL on.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QevDrawGrid;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;
class TQevCheckBox;
class TShape;

class TTabBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabBenzina(TFormConfig &form, QWidget *parent);

    // TabBenzinaShow
    void TabShow() override;

    // Petrol at idle.
    TPanelImage *PanelMinimoBenzina = nullptr;
    QLabel *LabelMinimoBenzina = nullptr;
    QRadioButton *RadioGas = nullptr;
    QRadioButton *RadioRientro = nullptr;
    QRadioButton *RadioBenzina = nullptr;
    QLabel *LabelGiriMinimoPerBenzina = nullptr;
    TNumericEdit *EditGiriMinimoPerBenzina = nullptr;
    // Petrol at high rpm.
    TPanelImage *PanelAltiGiriBenzina = nullptr;
    TQevCheckBox *CheckParzializza = nullptr;
    TShape *ShapeBenzina = nullptr;  // petrol contribution light
    QRadioButton *RadioGasAltiGiri = nullptr;
    QRadioButton *RadioBenzinaAltiGiri = nullptr;
    QRadioButton *RadioContributoAltiGiri = nullptr;
    QLabel *LabelGiriPerBenzina = nullptr;
    QLabel *LabelRpmRangeStart = nullptr;
    TNumericEdit *EditGiriPerBenzina = nullptr;
    QLabel *LabelRpmRangeStop = nullptr;
    TNumericEdit *EditGiriSupBenzina = nullptr;
    QLabel *LabelTempiBenzina = nullptr;
    TNumericEdit *EditTempoBenzina0 = nullptr;
    TNumericEdit *EditTempoBenzina2 = nullptr;
    TNumericEdit *EditTempoBenzina3 = nullptr;
    QLabel *LabelTempoBenzina1 = nullptr;
    TNumericEdit *EditTempoBenzina1 = nullptr;
    // Changeover and injection sequence.
    TPanelImage *PanelGasBenzina = nullptr;
    TQevCheckBox *CheckIstantaneo = nullptr;
    TQevCheckBox *CheckGoToPetrolWhenTGasMin = nullptr;
    TQevCheckBox *CheckModificaSequenza = nullptr;
    QLabel *LabelSequenzaBenzina = nullptr;
    QevDrawGrid *GridSequenza = nullptr;
    TKeyComboBox *ComboSequenza = nullptr;
    QLabel *ImageFixedLargeSeq = nullptr;
    QLabel *ImageFixedSeq = nullptr;
    QLabel *ImageCellSeq = nullptr;
    QLabel *ImageGraySeq = nullptr;
    // Split fuel.
    TPanelImage *PanelSplitFuel = nullptr;
    TQevCheckBox *CheckSplitFuel = nullptr;
    QLabel *LabelRpmForSplitFuel = nullptr;
    TNumericEdit *EditRpmForSplitFuel = nullptr;
    QLabel *ImageRifSplitFuel = nullptr;
    QLabel *ImageCoeffSplitFuel = nullptr;
    QLabel *LabelRifSplitFuel = nullptr;
    QLabel *LabelCoeffSplitFuel = nullptr;
    QevDrawGrid *DrawGridSplitFuel = nullptr;
    // Return to petrol with the MIL on.
    TPanelImage *PanelRetropassaggioMil = nullptr;
    TQevCheckBox *CheckRetropassaggioBenzinaMilOn = nullptr;
    TQevCheckBox *CheckRetropassaggioSelettivoBenzinaMilOn = nullptr;
    QPushButton *ButtonBafErrorsHandling = nullptr;
    QLabel *LabelTempoBenzinaCutOffDefBaf = nullptr;
    TNumericEdit *EditTempoBenzinaCutOffDefBaf = nullptr;
};
