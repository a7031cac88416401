// The LAMBDA page of the configuration screen (tab sheet TabLambda): the
// kind of lambda probe signal, the two probe inputs, the engine banks and the
// second bank's corrector, and the probe references (shown by the layout).
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class TKeyComboBox;
class TNumericEdit;
class TPanelImage;

class TTabLambda : public TConfigPageBase {
    Q_OBJECT
public:
    TTabLambda(TFormConfig &form, QWidget *parent);

    // TabLambdaShow
    void TabShow() override;

    TPanelImage *PanelLambdaType = nullptr;
    TPanelImage *PanelBancate = nullptr;
    TPanelImage *PanelLambdaParam = nullptr;

    QLabel *LabelTipoLambda = nullptr;
    TKeyComboBox *ComboTipoLambda = nullptr;
    QLabel *LabelTipoSonda1 = nullptr;
    TKeyComboBox *ComboSonda1 = nullptr;
    QLabel *LabelTipoSonda2 = nullptr;
    TKeyComboBox *ComboSonda2 = nullptr;
    QLabel *LabelNumeroSonde = nullptr;
    TKeyComboBox *ComboNumeroSonde = nullptr;
    QLabel *LabelCorrBancata2 = nullptr;

    QLabel *LabelRitardoLambda = nullptr;
    TNumericEdit *EditRitardoLbd = nullptr;
    QLabel *LabelRifLambda = nullptr;
    TNumericEdit *EditRifLambda = nullptr;
    QLabel *LabelRifSupCalda = nullptr;
    TNumericEdit *EditRifSupCalda = nullptr;
    QLabel *LabelRifInfCalda = nullptr;
    TNumericEdit *EditRifInfCalda = nullptr;
    QLabel *LabelRifSupFredda = nullptr;
    TNumericEdit *EditRifSupFredda = nullptr;
    QLabel *LabelRifInfFredda = nullptr;
    TNumericEdit *EditRifInfFredda = nullptr;
    QLabel *LabelTempoSondaFredda = nullptr;
    TNumericEdit *EditSondaFredda = nullptr;

    // Bound edits.
    TNumericEdit *EditCorrBancata2 = nullptr;
};
