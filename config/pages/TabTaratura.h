// The VARIE page of the configuration screen (tab sheet TabTaratura): the
// auto-calibration settings (PanelTaratura) and the checks of the full
// calibration with the nozzle limits (PanelTaraturaFull).
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class TNumericEdit;
class TPanelImage;

class TTabTaratura : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTaratura(TFormConfig &form, QWidget *parent);

    // TabTaraturaShow
    void TabShow() override;

    // Framed panels.
    TPanelImage *PanelTaratura = nullptr;
    TPanelImage *PanelTaraturaFull = nullptr;

    // Bound edits.
    TNumericEdit *EditMinUgelli = nullptr;
    TNumericEdit *EditMaxUgelli = nullptr;
    TNumericEdit *EditTempTaratura = nullptr;
    TNumericEdit *EditGiriAutotaratura = nullptr;
    TNumericEdit *EditScartoMinAlMin = nullptr;
    TNumericEdit *EditDeltaK = nullptr;
    TNumericEdit *EditNumControlli = nullptr;
    TNumericEdit *EditNumControlliOk = nullptr;
    TNumericEdit *EditSafetyTime = nullptr;

    // Edits with Enter handlers of their own.
    TNumericEdit *EditScartoMinFuoriMin = nullptr;
    TNumericEdit *EditTInjDefault = nullptr;

    // Captions.
    QLabel *LabelSafetyTime = nullptr;
    QLabel *LabelTempTaratura = nullptr;
    QLabel *LabelGiriAutotaratura = nullptr;
    QLabel *LabelScartoMinFuoriMin = nullptr;
    QLabel *LabelScartoMinAlMin = nullptr;
    QLabel *LabelTInjDefault = nullptr;
    QLabel *LabelMinUgelli = nullptr;
    QLabel *LabelMaxUgelli = nullptr;
    QLabel *LabelDeltaK = nullptr;
    QLabel *LabelNumControlli = nullptr;
    QLabel *LabelNumControlliOk = nullptr;
};
