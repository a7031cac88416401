// The LAMBDA page of the configuration screen (tab sheet TabLambda): the
// kind of lambda probe signal, the two probe inputs, the engine banks and the
// second bank's corrector, and the probe references (shown by the layout).
#pragma once

#include <QColor>

#include "ConfigPageBase.h"
#include "SensorPageHandlers.h"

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

    // The look of an edit whose value is stale (a new probe kind's defaults
    // not read back yet).
    static inline const QColor StaleColour = QColor::fromRgb(sensorpage::kStaleRgb);
    void ConnectHandlers() override;

    // Enter on the probe-kind list: the kind written, the references greyed
    // until the next live tick shows the kind's defaults, the map defaults
    // of the kind, an ECU restart.
    void ComboTipoLambdaKeyPress();
    // Enter on ComboSonda1 or ComboSonda2 (also with the list open).
    void ComboSonda1KeyPress(TKeyComboBox *sender);
    // Enter on ComboNumeroSonde, or on the SENSORI page's twin.
    void ComboNumeroSondeKeyPress(TKeyComboBox *sender);
    // Enter in EditCorrBancata2, or in the SENSORI page's twin: the value to
    // all twelve elements of the corrector.
    void EditCorrBancata2KeyPress(TNumericEdit *sender);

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
